// The browser build's figures, measured in headless Chromium on this machine: how much the page
// downloads, how soon a warm start draws its first frame, and what a minute of auto-spin costs
// a frame. It only measures and prints; nothing here passes or fails.
//
//   node bench/web_figures.mjs PAGE_DIR
//
// The starts run on a fresh profile with service workers blocked, so every file comes from the
// HTTP cache (warmed by one load first), never from the service worker's cache. The server lets
// the browser keep each file for an hour, so a warm start asks it for nothing; the line says
// how many requests the measured starts made all the same.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {checkPageBuilt, launchOnFreshProfile, Unavailable} from '../tests/web/chromium.mjs';
import {GameTab, waitUntil} from '../tests/web/game_tab.mjs';
import {serveFolder} from '../tests/web/static_server.mjs';

const DOWNLOADS = ['boothill.wasm', 'boothill.js', 'boothill.data'];
const START_QUERY = '?seed=6&mute=1&ads=none';
const BENCH_QUERY = '?bench-frames=3600&seed=6&mute=1&ads=none';
const MEASURED_STARTS = 5;
const DESKTOP = {
  viewport: {width: 1280, height: 720},
  deviceScaleFactor: 1,
  serviceWorkers: 'block'
};
const WHOLE_RUN_LIMIT_MS = 290_000;

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node bench/web_figures.mjs PAGE_DIR');
  process.exit(2);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const bytes = (count) => `${count.toLocaleString('en-US')} B`;

function printDownloadSizes() {
  let total = 0;
  for (const file of DOWNLOADS) {
    const raw = readFileSync(join(pageDir, file));
    const packed = gzipSync(raw, {level: 9}).length;
    total += packed;
    console.log(`gzip -9 ${file}: ${bytes(packed)} (${bytes(raw.length)} unpacked)`);
  }
  console.log(`gzip -9 total of ${DOWNLOADS.join(', ')}: ${bytes(total)}`);
}

// One start from a blank page; gives the first frame's time after the navigation started.
async function firstFrameMs(tab, url) {
  await tab.page.goto('about:blank');
  await tab.page.goto(url, {timeout: 30_000});
  const event = await tab.waitForGameEvent(['first-frame', 'message'], {timeout: 30_000});
  if (event.name !== 'first-frame') throw new Error(`the game did not start: ${event.detail}`);
  return event.at;
}

async function printFirstFrame(tab, server) {
  await firstFrameMs(tab, server.url + START_QUERY);  // warms the HTTP cache
  const before = server.totalRequests();
  const times = [];
  for (let start = 0; start < MEASURED_STARTS; ++start) {
    times.push(await firstFrameMs(tab, server.url + START_QUERY));
  }
  const requests = server.totalRequests() - before;
  console.log(
      `first frame after navigation, warm HTTP cache, no service worker (1280x720): median ` +
      `${median(times).toFixed(1)} ms of ${MEASURED_STARTS} starts ` +
      `[${times.map((t) => t.toFixed(1)).join(', ')}]; ${requests} requests reached the server`);
}

async function webGlRenderer(page) {
  return page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2') ||
        document.createElement('canvas').getContext('webgl');
    if (!gl) return 'no WebGL';
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });
}

async function printFrameFigures(tab, server) {
  const page = tab.page;
  let figures = null;
  page.on('console', (message) => {
    if (message.text().startsWith('frames ')) figures = message.text();
  });
  await page.goto('about:blank');
  await page.goto(server.url + BENCH_QUERY, {timeout: 30_000});
  const gl = await webGlRenderer(page);
  await waitUntil(() => figures, {timeout: 240_000, what: 'the frame figures line'});
  console.log(`${BENCH_QUERY.slice(1)} (WebGL: ${gl}): ${figures}`);
}

let browser;
try {
  checkPageBuilt(pageDir);
  printDownloadSizes();
  browser = await launchOnFreshProfile(DESKTOP);
} catch (error) {
  if (error instanceof Unavailable) {
    console.log(`skipped: ${error.message}`);
    process.exit(77);
  }
  throw error;
}
const watchdog = setTimeout(() => {
  console.error(`the figures took over ${WHOLE_RUN_LIMIT_MS / 1000} s and were stopped`);
  browser.removeProfileNow();
  process.exit(1);
}, WHOLE_RUN_LIMIT_MS);
watchdog.unref();

const server = await serveFolder(pageDir, {cacheControl: 'max-age=3600'});
try {
  const tab = await GameTab.watch(await browser.context.newPage());
  await printFirstFrame(tab, server);
  await printFrameFigures(tab, server);
} finally {
  clearTimeout(watchdog);
  await browser.close();
  await server.close();
}
