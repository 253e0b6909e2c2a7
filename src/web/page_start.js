// Before the game's main() runs (emscripten's pre-js): this tab takes the saved game's lock,
// then reads the saved game's folder back from IndexedDB into the file system the game writes.
// main() waits for both (a run dependency), so the game never opens a save another tab plays
// on, nor a save not yet read. What was found is left on Module for page.cpp:
//   boothillHoldsLock       false when another tab on the same save holds the lock
//   boothillStorageProblem  why the save cannot be kept in this browser; unset when it can
// The lock is held as long as the page lives: its promise never settles.
//
// The folder is kept in IndexedDB file by file, one record per file under its path. After each
// commit page.cpp calls boothillFlush(): the files that changed since the last flush are put,
// those gone are deleted, in one transaction issued there and then and committed at once, so
// its writes are on their way to the browser before the game takes another step, and a tab
// closed a moment later keeps them. boothillFlushing is true until IndexedDB has them all;
// boothillFlushError says why one failed.
const boothillSaves = {
  folder: '/libsdl',  // SDL's preferences folder in the browser is under it
  database: null,
  flushed: new Map(),  // path -> the bytes IndexedDB holds (or was last asked to hold)
  pending: 0,
};

function boothillFilesOf(folder, found) {
  for (const name of FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = folder + '/' + name;
    const mode = FS.stat(path).mode;
    if (FS.isDir(mode)) {
      boothillFilesOf(path, found);
    } else if (FS.isFile(mode) && !name.endsWith('-journal')) {
      // A journal lives only inside a transaction: after a commit there is none to keep.
      found.set(path, FS.readFile(path));
    }
  }
  return found;
}

function boothillSameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) return false;
  }
  return true;
}

Module.boothillFlush = function () {
  const saves = boothillSaves;
  if (!saves.database) return;
  const now = boothillFilesOf(saves.folder, new Map());
  const transaction = saves.database.transaction('files', 'readwrite', {durability: 'strict'});
  const files = transaction.objectStore('files');
  // (forEach rather than a destructuring for-of: emscripten's own JavaScript optimiser, which
  // reads this file, misreads that.)
  now.forEach((bytes, path) => {
    if (!boothillSameBytes(saves.flushed.get(path), bytes)) files.put(bytes, path);
  });
  saves.flushed.forEach((bytes, path) => {
    if (!now.has(path)) files.delete(path);
  });
  saves.flushed = now;
  ++saves.pending;
  Module.boothillFlushing = true;
  const settled = (error) => {
    if (error) {
      Module.boothillFlushError = String(error && (error.message || error.name) || error);
      saves.flushed = new Map();  // the next flush writes every file again
    }
    Module.boothillFlushing = --saves.pending > 0;
  };
  transaction.oncomplete = () => settled(null);
  transaction.onabort = () => settled(transaction.error || 'the write was abandoned');
  if (transaction.commit) transaction.commit();
};

Module.preRun = [].concat(Module.preRun || [], function boothillOpenSave() {
  const saves = boothillSaves;
  addRunDependency('boothill-save');
  FS.mkdir(saves.folder);
  const ready = (problem) => {
    if (problem) Module.boothillStorageProblem = problem;
    removeRunDependency('boothill-save');
  };
  const readBack = (database) => {
    const transaction = database.transaction('files', 'readonly');
    const paths = transaction.objectStore('files').getAllKeys();
    const contents = transaction.objectStore('files').getAll();
    transaction.oncomplete = () => {
      paths.result.forEach((path, index) => {
        const parts = String(path).split('/').filter((part) => part.length > 0);
        let folder = '';
        for (const part of parts.slice(0, -1)) {
          folder += '/' + part;
          if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
        }
        FS.writeFile(path, contents.result[index]);
        saves.flushed.set(path, contents.result[index]);
      });
      saves.database = database;
      ready('');
    };
    transaction.onabort = () => ready('IndexedDB could not be read');
  };
  const open = () => {
    if (!self.indexedDB) {
      ready('this browser keeps no saved games here');
      return;
    }
    let request;
    try {
      request = indexedDB.open('boothill-saved-game', 1);
    } catch (error) {
      ready('IndexedDB refused: ' + String(error.message || error));
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore('files');
    request.onsuccess = () => readBack(request.result);
    request.onerror = () => ready('IndexedDB refused: ' + String(request.error));
  };
  if (!self.navigator || !navigator.locks) {
    Module.boothillHoldsLock = true;
    open();
    return;
  }
  navigator.locks.request('boothill-saved-game', {ifAvailable: true}, (lock) => {
    Module.boothillHoldsLock = lock !== null;
    if (!lock) {
      ready('');
      return undefined;
    }
    open();
    return new Promise(() => {});
  });
});

// A page brought back from the back-forward cache had closed its game when it was left (its
// saves made): it starts again as a fresh load.
self.addEventListener('pageshow', (event) => {
  if (event.persisted) self.location.reload();
});
