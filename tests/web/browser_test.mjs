// The browser's build end to end, in a real headless Chromium: the page served over HTTP on the
// loopback address, played by touch at a phone's landscape size, its saved game carried across
// a reload, refused to a second tab, started offline from the service worker's cache and kept
// when the tab closes in the middle of a count; a bad option in its address is said and passed
// over.
//
//   node tests/web/browser_test.mjs PAGE_DIR
//
// Exits 77 (ctest's skip) with one line "skipped: <reason>" when there is no Chromium, it cannot
// start, or PAGE_DIR holds no build. With BOOTHILL_WEB_SCREENSHOT=FILE it also writes a
// picture of the game scene, at the phone's size in CSS pixels, to FILE.
//
// The steps share one browser profile and run in order, each from where the one before left
// the game; once one fails, the ones after it are skipped rather than fail for the same cause.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {setTimeout as sleep} from 'node:timers/promises';

import {checkPageBuilt, launchOnFreshProfile, Unavailable} from './chromium.mjs';
import {GameTab, PLAY_BUTTON, SPIN_BUTTON, waitUntil} from './game_tab.mjs';
import {serveFolder} from './static_server.mjs';

const QUERY = '?seed=5&clock=2026-12-22T12:00:00&ads=none&ledger=console&mute=1';
const PHONE = {
  viewport: {width: 844, height: 390},
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true
};
const REFUSAL = 'Boothill Bonanza is already open in another tab.';
const FRESH_BALANCE = 50_000;
// No run of this file may hang: past this it ends, failed, whatever it was waiting for.
const WHOLE_RUN_LIMIT_MS = 150_000;

function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node tests/web/browser_test.mjs PAGE_DIR');
  process.exit(2);
}

let browser;
try {
  checkPageBuilt(pageDir);
  browser = await launchOnFreshProfile(PHONE);
} catch (error) {
  if (error instanceof Unavailable) skip(error.message);
  throw error;
}
const server = await serveFolder(pageDir);
const pageUrl = server.url + QUERY;

const watchdog = setTimeout(() => {
  console.error(`the run took over ${WHOLE_RUN_LIMIT_MS / 1000} s and was stopped`);
  browser.removeProfileNow();
  process.exit(1);
}, WHOLE_RUN_LIMIT_MS);
watchdog.unref();

// Saves what every open tab showed when a step failed, so the failure can be seen.
async function picturesOnFailure(name) {
  const files = [];
  for (const [index, page] of browser.context.pages().entries()) {
    const file = join(tmpdir(), `boothill-web-test-${name}-tab${index + 1}.png`);
    try {
      await page.screenshot({path: file, scale: 'css', timeout: 5_000});
      files.push(file);
    } catch {
      // A tab that cannot be pictured any more shows nothing worth keeping.
    }
  }
  return files.length > 0 ? ` (the tabs showed ${files.join(', ')})` : '';
}

async function openTab(url = pageUrl) {
  const page = await browser.context.newPage();
  const tab = await GameTab.watch(page);
  await page.goto(url, {timeout: 20_000});
  return tab;
}

// A load line at each scene's start: the splash's opens the run, the title's and the
// machine's follow.
function loadsOf(tab) { return tab.ledger.filter((entry) => entry.reason === 'load').length; }

async function playFromTheTitle(tab) {
  await waitUntil(
      () => loadsOf(tab) >= 2,
      {timeout: 25_000, what: 'the title after the splash', seen: () => tab.describeLedger()});
  const loadsOnTitle = loadsOf(tab);
  // PLAY answers once the title has faded in; with ads=none the first play offers no ad.
  await tab.tapUntil(
      PLAY_BUTTON, () => loadsOf(tab) > loadsOnTitle, {what: 'the machine after tapping PLAY'});
}

// Taps SPIN until it is heard; gives the charge and its index in the run's ledger.
async function spin(tab) {
  const from = tab.ledger.length;
  const charged = () => {
    const index = tab.ledger.findIndex((entry, at) => at >= from && entry.reason === 'charge');
    return index < 0 ? null : {entry: tab.ledger[index], index};
  };
  return tab.tapUntil(SPIN_BUTTON, charged, {what: 'a charge after tapping SPIN', every: 1_000});
}

function lastOf(entries, reason) { return entries.findLast((entry) => entry.reason === reason); }

describe('the page in headless Chromium at a phone size', {timeout: WHOLE_RUN_LIMIT_MS}, () => {
  let first;  // the tab that plays throughout
  let failed = false;

  // Each step: skipped after a failure, its failure shown on a picture of the tab.
  function step(name, body, timeout = 60_000) {
    it(name, {timeout}, async (t) => {
      if (failed) {
        t.skip('an earlier step failed');
        return;
      }
      try {
        await body(t);
      } catch (error) {
        failed = true;
        error.message += await picturesOnFailure(name.replace(/\W+/g, '-'));
        throw error;
      }
    });
  }

  before(async () => {
    first = await openTab();
  });

  after(async () => {
    clearTimeout(watchdog);
    await browser.close();
    await server.close();
  });

  step('starts on a fresh save, is tapped through the title and spins by touch', async () => {
    await first.waitForGameEvent('first-frame');
    assert.equal(
        await first.page.locator('#loader').isHidden(), true,
        'the loader hides at the first frame');
    const opening = await first.waitForEntry('load');
    assert.equal(opening.index, 0, 'a start opens its ledger with a load');
    assert.equal(opening.entry.balance, FRESH_BALANCE);

    await playFromTheTitle(first);
    const charge = await spin(first);
    assert.equal(
        charge.entry.amount < 0, true,
        `a spin's charge is negative: ${JSON.stringify(charge.entry)}`);
    const before = first.ledger[charge.index - 1];
    assert.equal(
        charge.entry.balance, before.balance + charge.entry.amount,
        'the charge leads from the balance before it');
    const saved = await first.waitForEntry('save', {from: charge.index});
    assert.equal(saved.entry.balance, charge.entry.balance, 'the spin is saved with its charge');

    const complaints = first.gameLines.filter((line) => line.includes('the page\'s query'));
    assert.deepEqual(complaints, [], 'every option of the query is the page\'s');
    assert.deepEqual(first.pageErrors, []);
  });

  step('writes the picture of the game scene when asked', async (t) => {
    const file = process.env.BOOTHILL_WEB_SCREENSHOT;
    if (!file) {
      t.skip('BOOTHILL_WEB_SCREENSHOT names no file');
      return;
    }
    // Not a condition of any kind: the reels and the win lines are given time to come to rest
    // so that the picture shows the machine as a player sees it between spins.
    await sleep(3_000);
    mkdirSync(dirname(resolve(file)), {recursive: true});
    await first.page.screenshot({path: file, scale: 'css'});
    console.log(`# wrote ${file}`);
  });

  step('carries the saved balance across a reload', async () => {
    // At once after the save's line: the save is on its way to IndexedDB before the line is
    // written, and a reload must find it there.
    const runsBefore = first.runs.length;
    await first.page.reload({timeout: 20_000});
    const opening = await first.waitForNewRun(runsBefore);
    // Saves the closing run made as the page went count as before the reload.
    const savedLast = lastOf(first.runs[runsBefore - 1], 'save');
    assert.equal(opening.reason, 'load', 'a start opens its ledger with a load');
    assert.equal(opening.balance, savedLast.balance, 'the start loads the balance last saved');
    assert.notEqual(opening.balance, FRESH_BALANCE, 'the spin before the reload was kept');
    await first.waitForGameEvent('first-frame');
  });

  step('refuses a second tab on the same save while the first plays on', async () => {
    const second = await openTab();
    try {
      const refusal = await second.waitForGameEvent(['message', 'first-frame']);
      assert.deepEqual(
          [refusal.name, refusal.detail], ['message', REFUSAL], 'the second tab is refused');
      await waitUntil(
          () => second.page.locator('#message').isVisible(),
          {timeout: 5_000, what: 'the refusal on the page'});
      assert.equal(await second.page.locator('#message-text').textContent(), REFUSAL);
      await waitUntil(() => second.gameLines.some((line) => line.includes('another tab')), {
        timeout: 5_000,
        what: 'the refusal on the console',
        seen: () => second.gameLines.join(' | ')
      });
      assert.deepEqual(second.runs, [], 'a refused tab notes no balance');
      assert.equal(
          (await second.gameEvents()).some((event) => event.name === 'first-frame'), false,
          'a refused tab draws no game');
    } finally {
      await second.page.close();
    }

    await first.page.bringToFront();
    await playFromTheTitle(first);
    const charge = await spin(first);
    await first.waitForEntry('save', {from: charge.index});
  });

  step('starts offline from the service worker\'s cache', async () => {
    const worker = await first.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return {
        active: Boolean(registration.active),
        controlled: Boolean(navigator.serviceWorker.controller)
      };
    });
    assert.deepEqual(worker, {active: true, controlled: true}, 'the service worker has the page');

    const requestsBefore = server.totalRequests();
    const runsBefore = first.runs.length;
    await browser.context.setOffline(true);
    try {
      await first.page.reload({timeout: 20_000});
      await first.waitForGameEvent('first-frame');
      const opening = await first.waitForNewRun(runsBefore);
      assert.equal(opening.reason, 'load');
      assert.equal(opening.balance, lastOf(first.runs[runsBefore - 1], 'save').balance);
    } finally {
      await browser.context.setOffline(false);
    }
    assert.equal(
        server.totalRequests(), requestsBefore,
        'nothing of the offline start came from the server');
  });

  step('keeps the balance when the tab closes in the middle of a count', async () => {
    await playFromTheTitle(first);
    // Spins until one wins. SPIN is not heard while a win is shown, so the taps stop at its
    // credit, which is noted with the balance the count runs up to; the tab is closed at once,
    // while the count still runs.
    let from = first.ledger.length;
    await first.tapUntil(SPIN_BUTTON, () => {
      const outcome =
          first.entriesSince(from).find((e) => e.reason === 'credit' || e.reason === 'charge');
      if (outcome && outcome.reason === 'charge') from = first.ledger.indexOf(outcome) + 1;
      return outcome && outcome.reason === 'credit' ? outcome : null;
    }, {what: 'a winning spin', every: 1_000, timeout: 60_000});
    const closing = first.ledger;
    let closed = false;
    first.page.once('close', () => (closed = true));
    // With its unload handlers run, the close is only asked for here; it ends on 'close'.
    await first.page.close({runBeforeUnload: true});
    await waitUntil(() => closed, {timeout: 10_000, what: 'the tab to close'});
    const lastBalance = closing.at(-1).balance;
    const closingTail = closing.slice(-4).map((e) => `${e.time} ${e.reason} ${e.balance}`);

    const next = await openTab();
    first = next;
    const opening = await next.waitForEntry('load');
    assert.equal(opening.index, 0);
    assert.equal(
        opening.entry.balance, lastBalance,
        `the next start loads the ledger's last balance; the closed tab's ledger ended ` +
            `[${closingTail.join(', ')}]`);
  }, 90_000);

  step('reports a bad query on the console and starts all the same', async () => {
    await first.page.close();
    const tab = await openTab(server.url + '?seed=five&volume=3&mute=1&ads=none&ledger=console');
    first = tab;
    await tab.waitForGameEvent('first-frame');
    await tab.waitForEntry('load');
    const complaints =
        tab.gameLines.filter((line) => line.startsWith('boothill: the page\'s query: '));
    assert.equal(
        complaints.length, 2, `one complaint for each bad pair: ${JSON.stringify(tab.gameLines)}`);
    assert.match(complaints.join('\n'), /"seed"/);
    assert.match(complaints.join('\n'), /"volume"/);
  });

  // As in some private modes: the page has no IndexedDB. The game plays, and every save fails
  // in the game's words (its Not Saved box), never reported as made.
  step('plays and says so where the browser keeps no saved games', async () => {
    await first.page.close();
    const page = await browser.context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});
    });
    const tab = await GameTab.watch(page);
    first = tab;
    // Straight to the machine, which saves a moment after it starts.
    await page.goto(pageUrl + '&scene=Game', {timeout: 20_000});
    await tab.waitForGameEvent('first-frame');
    const failedSave = await tab.waitForEntry('save-failed');
    assert.ok(
        !tab.ledger.some((entry) => entry.reason === 'save'), 'no save is said to be made');
    assert.ok(
        tab.gameLines.some((line) => line.includes('this browser keeps no saved games here')),
        `the reason on the console: ${JSON.stringify(tab.gameLines)}`);
    assert.equal(failedSave.entry.balance, FRESH_BALANCE);
  });
});
