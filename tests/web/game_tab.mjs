// One tab of the game, watched and played as a tester would: what it says on the console (the
// ledger's JSON lines, the game's "boothill: " lines), the events the game gives the page, and
// taps on the canvas at points of the game's 1280x720 design space.
//
// Rules it keeps:
// - A tab's ledger is split into runs, one per start of the game in it: the ledger's time is
//   the game's time since its start, so a line earlier than the one before it begins a run.
// - The game's events are recorded inside the page, each with performance.now() (milliseconds
//   since the navigation started), by wrapping Module.onGameEvent as index.html defines it.
// - Every wait is bounded, and a wait that runs out says what it waited for and what it saw.
import {setTimeout as sleep} from 'node:timers/promises';

export const DESIGN_WIDTH = 1280;
export const DESIGN_HEIGHT = 720;

// Where the buttons are drawn in the design space.
export const PLAY_BUTTON = {
  x: 641,
  y: 537
};
export const SPIN_BUTTON = {
  x: 1130,
  y: 629
};

export const LEDGER_REASONS = ['load', 'charge', 'top-up', 'credit', 'save', 'save-failed'];

// The entry a console line of the ledger holds, or null when the line is not the ledger's.
export function parseLedgerLine(text) {
  if (!text.startsWith('{')) return null;
  let entry;
  try {
    entry = JSON.parse(text);
  } catch {
    return null;
  }
  const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
  if (!entry || !LEDGER_REASONS.includes(entry.reason)) return null;
  if (!isNumber(entry.time) || !isNumber(entry.amount) || !isNumber(entry.balance)) return null;
  return entry;
}

// Runs before any script of each document: records the game's events in
// window.__boothillEvents. The page's `var Module = {...}` and boothill.js's reuse of it both
// assign the global, so a setter sees the object and wraps its onGameEvent once.
function recordGameEvents() {
  const seen = [];
  Object.defineProperty(window, '__boothillEvents', {value: seen});
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      const handler = value && value.onGameEvent;
      if (typeof handler === 'function' && !handler.recorded) {
        const recorded = function(name, detail) {
          seen.push({name: String(name), detail: String(detail), at: performance.now()});
          return handler.apply(this, arguments);
        };
        recorded.recorded = true;
        value.onGameEvent = recorded;
      }
      module = value;
    },
  });
}

// Waits until `probe()` gives something other than undefined/null/false, and gives it back.
export async function waitUntil(probe, {timeout = 20_000, what, seen = () => ''}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = await probe();
    if (found !== undefined && found !== null && found !== false) return found;
    if (Date.now() >= deadline) {
      const context = seen();
      throw new Error(`waited ${timeout / 1000} s for ${what}${context ? `; ${context}` : ''}`);
    }
    await sleep(50);
  }
}

export class GameTab {
  // Watches `page` from now on; call before its first navigation.
  static async watch(page) {
    const tab = new GameTab(page);
    await page.addInitScript(recordGameEvents);
    return tab;
  }

  constructor(page) {
    this.page = page;
    this.runs = [];       // each a list of ledger entries
    this.gameLines = [];  // the console's "boothill: " lines, as said
    this.pageErrors = [];
    page.on('console', (message) => this.#heard(message.text()));
    page.on('pageerror', (error) => this.pageErrors.push(String(error)));
  }

  #heard(text) {
    if (text.startsWith('boothill: ')) {
      this.gameLines.push(text);
      return;
    }
    const entry = parseLedgerLine(text);
    if (!entry) return;
    const run = this.runs.at(-1);
    const last = run && run.at(-1);
    if (!last || entry.time < last.time)
      this.runs.push([entry]);
    else
      run.push(entry);
  }

  // The ledger of the latest run, [] before the first line.
  get ledger() { return this.runs.at(-1) || []; }

  describeLedger() {
    const lines = this.ledger.map((e) => `${e.reason} ${e.amount} -> ${e.balance}`);
    return `this run's ledger: [${lines.join(', ')}]`;
  }

  // The latest run's entries from index `from` on that match.
  entriesSince(from, reason) {
    return this.ledger.slice(from).filter((entry) => !reason || entry.reason === reason);
  }

  // Waits for a ledger entry of this run from index `from` on, with the reason and, when
  // given, meeting `test`; gives the entry and its index.
  async waitForEntry(reason, {from = 0, test = () => true, timeout = 20_000} = {}) {
    return waitUntil(() => {
      const index = this.ledger.findIndex((e, at) => at >= from && e.reason === reason && test(e));
      return index < 0 ? null : {entry: this.ledger[index], index};
    }, {timeout, what: `a "${reason}" line in the ledger`, seen: () => this.describeLedger()});
  }

  // Waits for a new run of the ledger (a start after `runsBefore` runs) and its first line.
  async waitForNewRun(runsBefore, {timeout = 20_000} = {}) {
    return waitUntil(
        () => (this.runs.length > runsBefore ? this.ledger[0] : null),
        {timeout, what: 'the ledger of a new start', seen: () => this.describeLedger()});
  }

  async gameEvents() { return this.page.evaluate(() => window.__boothillEvents || []); }

  // Waits for the first of the game's events named (one name or a list) in this document;
  // gives {name, detail, at}.
  async waitForGameEvent(names, {timeout = 20_000} = {}) {
    const wanted = [].concat(names);
    const handle =
        await this.page
            .waitForFunction(
                (wanted) =>
                    (window.__boothillEvents || []).find((event) => wanted.includes(event.name)),
                wanted, {timeout, polling: 50})
            .catch(async (error) => {
              const events = await this.gameEvents().catch(() => []);
              throw new Error(
                  `waited ${timeout / 1000} s for the game's ${wanted.join(' or ')} event; ` +
                  `events so far: ${JSON.stringify(events.map((e) => e.name))} ` +
                  `(${error.message.split('\n')[0]})`);
            });
    return handle.jsonValue();
  }

  // The canvas's box on the page, in CSS pixels.
  async canvasBox() {
    const box = await this.page.locator('#canvas').boundingBox();
    if (!box) throw new Error('the page has no #canvas box');
    return box;
  }

  async tap(point) {
    const box = await this.canvasBox();
    await this.page.touchscreen.tap(
        box.x + (point.x * box.width) / DESIGN_WIDTH,
        box.y + (point.y * box.height) / DESIGN_HEIGHT);
  }

  // Taps `point` every `every` ms until `done()` holds, watching for it between taps; a tap
  // made while the button does not answer yet (a fade, a win still shown) is simply not heard.
  async tapUntil(point, done, {what, every = 700, timeout = 25_000}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      await this.tap(point);
      const tappedAt = Date.now();
      do {
        const found = done();
        if (found) return found;
        await sleep(25);
      } while (Date.now() - tappedAt < every);
      if (Date.now() >= deadline) {
        throw new Error(
            `tapped for ${timeout / 1000} s waiting for ${what}; ${this.describeLedger()}`);
      }
    }
  }
}
