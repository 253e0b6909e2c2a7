// Offline play: every file of the page is cached on install and served from the cache,
// the network only filling in what the cache lacks.
//
// The cache is named after the build. The build writes its files' hash into the name
// below, so a new build changes this script's bytes; the browser then installs the new
// worker on the next visit, which takes over at once and drops the older caches.
'use strict';

const CACHE_PREFIX = 'boothill-';
const CACHE_NAME = CACHE_PREFIX + '__BUILD_ID__';
const PAGE_FILES = [
  './',
  'index.html',
  'boothill.js',
  'boothill.wasm',
  'boothill.data',
  'manifest.webmanifest',
  'icon.svg',
];

// 'reload' skips the HTTP cache: the file names do not change between builds, so it could
// still hold the previous build's files.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE_NAME);
    await cache.addAll(PAGE_FILES.map((file) => new Request(file, {cache: 'reload'})));
    await self.skipWaiting();
  })());
});

// Only caches of ours go: another app on the same origin keeps its own.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME)
                          .map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The query string is ignored because the page is opened with options
// (index.html?seed=5&scene=Game) that do not change the files; './' is cached as an entry
// of its own, so the folder opened with options finds the page as well.
async function fromCacheFirst(request) {
  const cache = await caches.open(CACHE_NAME);
  const cached = await cache.match(request, {ignoreSearch: true});
  return cached || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromCacheFirst(request));
});
