// Starting the headless Chromium that the page's test and figures drive, through playwright-core
// (installed in this folder by `npm ci`), each time on a profile of its own.
//
// Rules it keeps:
// - Only the system's Chromium is used (BOOTHILL_CHROMIUM, else /usr/bin/chromium): nothing is
//   downloaded. Whatever stands in the way of starting it is an Unavailable error, with the
//   reason in a few words, so a caller can skip instead of fail.
// - A profile is a fresh temporary folder, kept while the browser runs (so IndexedDB and the
//   service worker survive reloads and restarts on it) and removed by close().
import {existsSync, rmSync} from 'node:fs';
import {mkdtemp} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

export class Unavailable extends Error {}

export function chromiumPath() { return process.env.BOOTHILL_CHROMIUM || '/usr/bin/chromium'; }

async function loadPlaywright() {
  try {
    return await import('playwright-core');
  } catch (error) {
    throw new Unavailable(
        `playwright-core is not installed (npm ci in tests/web): ${error.message}`);
  }
}

// The page's files that a build leaves; without them there is nothing to test.
export const PAGE_FILES = ['index.html', 'boothill.js', 'boothill.wasm', 'boothill.data'];

export function checkPageBuilt(pageDir) {
  const missing = PAGE_FILES.filter((file) => !existsSync(join(pageDir, file)));
  if (missing.length > 0)
    throw new Unavailable(`no page built in ${pageDir} (missing ${missing.join(', ')})`);
}

// A browser on a new profile: {context, profileDir, close()}. `options` are playwright's
// context options (viewport, isMobile, hasTouch, serviceWorkers, ...).
export async function launchOnFreshProfile(options = {}) {
  const executablePath = chromiumPath();
  if (!existsSync(executablePath)) throw new Unavailable(`no Chromium at ${executablePath}`);
  const {chromium} = await loadPlaywright();
  const profileDir = await mkdtemp(join(tmpdir(), 'boothill-chromium-'));
  const removeProfile = () => rmSync(profileDir, {recursive: true, force: true});
  // Chromium's sandbox refuses to run as root; elsewhere it stays on.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  let context;
  try {
    context = await chromium.launchPersistentContext(profileDir, {
      executablePath,
      headless: true,
      args,
      timeout: 30_000,
      ...options,
    });
  } catch (error) {
    removeProfile();
    throw new Unavailable(`Chromium did not start: ${error.message.split('\n')[0]}`);
  }
  let closed = false;
  return {
    context,
    profileDir,
    async close() {
      if (closed) return;
      closed = true;
      await context.close().catch(() => {});
      removeProfile();
    },
    // For a process that must end at once: the browser is left to playwright's own exit.
    removeProfileNow: removeProfile,
  };
}
