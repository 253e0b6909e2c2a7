// `make web-play`: serves the browser's build (build/web/) on the loopback address and prints
// the address to open, until Ctrl+C. PORT picks the port (default 8080; 0 for any free one).
//   node scripts/web-play.mjs build/web
import {existsSync} from 'node:fs';
import {join} from 'node:path';

import {serveFolder} from '../tests/web/static_server.mjs';

const folder = process.argv[2] || 'build/web';
if (!existsSync(join(folder, 'index.html'))) {
  console.error(`web-play: ${folder} holds no page; make web builds it`);
  process.exit(1);
}
const port = Number(process.env.PORT ?? 8080);
try {
  const server = await serveFolder(folder, {port});
  console.log(`web-play: open ${server.url} (Ctrl+C stops the server)`);
} catch (error) {
  console.error(`web-play: cannot serve on port ${port}: ${error.message}; try PORT=0`);
  process.exit(1);
}
