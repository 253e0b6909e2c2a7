// A small static file server for the page's tests and figures: serves one folder on the
// loopback address only, on a port the system picks, with the content types a browser needs
// to run the page (.wasm as application/wasm, or streaming compilation refuses it).
//
// Rules it keeps:
// - Nothing outside the folder is served: a path that climbs out of it is a 404.
// - Only GET and HEAD; a folder's address serves its index.html.
// - Files are read on each request, so a rebuilt page is served as built.
// - Every response carries Last-Modified and the Cache-Control asked for (by default
//   no-cache: the browser may keep a file but asks each time, and gets a 304 when unchanged).
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve, sep} from 'node:path';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

function contentTypeOf(path) {
  return CONTENT_TYPES[extname(path).toLowerCase()] || 'application/octet-stream';
}

// The file a URL path names inside root, or null when it would leave root.
function fileFor(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = normalize(join(root, decoded));
  return file === root || file.startsWith(root + sep) ? file : null;
}

async function readable(file) {
  try {
    const info = await stat(file);
    if (info.isDirectory()) return readable(join(file, 'index.html'));
    return info.isFile() ? {file, info} : null;
  } catch {
    return null;
  }
}

// Starts serving `folder`; resolves to {url, requests, totalRequests(), close()} once listening.
// `requests` counts what was asked for, by path, so a caller can tell what reached the server.
export async function serveFolder(folder, {cacheControl = 'no-cache', port = 0} = {}) {
  const root = resolve(folder);
  const requests = new Map();
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    requests.set(path, (requests.get(path) || 0) + 1);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    const named = fileFor(root, path);
    const found = named && (await readable(named));
    if (!found) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': contentTypeOf(found.file),
      'Content-Length': found.info.size,
      'Last-Modified': found.info.mtime.toUTCString(),
      'Cache-Control': cacheControl,
    };
    const since = Date.parse(request.headers['if-modified-since'] || '');
    if (since >= Math.floor(found.info.mtimeMs / 1000) * 1000) {
      response
          .writeHead(
              304, {'Last-Modified': headers['Last-Modified'], 'Cache-Control': cacheControl})
          .end();
      return;
    }
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    response.end(await readFile(found.file));
  });
  await new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolveListen);
  });
  const listening = server.address().port;
  return {
    url: `http://127.0.0.1:${listening}/`,
    requests,
    totalRequests: () => [...requests.values()].reduce((sum, count) => sum + count, 0),
    close: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(() => done());
    }),
  };
}
