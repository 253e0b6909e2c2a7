// Before the game's main() runs (emscripten's pre-js): this tab takes the saved game's lock,
// then mounts the saved game's folder on IndexedDB and reads it back. main() waits for both
// (a run dependency), so the game never opens a save another tab plays on, nor a save not yet
// read. What was found is left on Module for page.cpp:
//   boothillHoldsLock       false when another tab on the same save holds the lock
//   boothillStorageProblem  why the save cannot be kept in this browser; unset when it can
// The lock is held as long as the page lives: its promise never settles.
Module.preRun = [].concat(Module.preRun || [], function boothillOpenSave() {
  const folder = '/libsdl';  // SDL's preferences folder in the browser is under it
  addRunDependency('boothill-save');
  const ready = () => removeRunDependency('boothill-save');
  const mountAndRead = () => {
    FS.mkdir(folder);
    if (!self.indexedDB) {
      Module.boothillStorageProblem = 'this browser keeps no saved games here';
      ready();
      return;
    }
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, (error) => {
      if (error) Module.boothillStorageProblem = 'IndexedDB refused: ' + String(error.message || error);
      ready();
    });
  };
  if (!self.navigator || !navigator.locks) {
    Module.boothillHoldsLock = true;
    mountAndRead();
    return;
  }
  navigator.locks.request('boothill-saved-game', {ifAvailable: true}, (lock) => {
    Module.boothillHoldsLock = lock !== null;
    if (!lock) {
      ready();
      return undefined;
    }
    mountAndRead();
    return new Promise(() => {});
  });
});

// A page brought back from the back-forward cache had closed its game when it was left (its
// saves made): it starts again as a fresh load.
self.addEventListener('pageshow', (event) => {
  if (event.persisted) self.location.reload();
});
