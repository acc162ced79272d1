// The page's first script (put in the head of index.html by the site's build, web/make_page.mjs, and run
// as the browser reads it; the page's script, page.js, has it bundled too): it begins the waits of the program's start that need
// nothing of the page (the program's code and data coming and compiled, the folder's lock, the databases of
// the folder and of its place opened), so that they pass while the browser lays the page out and runs the
// page's script and the program's (tintor.js), which take them from here. It touches nothing of the page,
// and reads no file: the folder is read once its lock is held.

// ---- The program's code, compiled once it is all there (the page's preload has it coming already). Not as
// it comes: a streaming compile takes in the bytes on the page's main thread, in the way of the page's own
// start, where a compile of the whole is done by the browser's other threads.

function compileProgram() {
  const compiling = fetch('tintor.wasm', { credentials: 'same-origin' }).then((response) => {
    if (!response.ok) throw new Error(`tintor.wasm: ${response.status} ${response.statusText}`);
    return response.arrayBuffer();
  }).then((bytes) => WebAssembly.compile(bytes));
  compiling.catch(() => {});
  return compiling;
}

// ---- The program's data (tintor.data: its palette, icons and manual), for Module.getPreloadedPackage:
// the bytes once they are all there, else null (and Emscripten fetches them itself).

function fetchData() {
  let bytes = null;
  fetch('tintor.data', { credentials: 'same-origin' })
    .then((response) => (response.ok ? response.arrayBuffer() : null))
    .then((arrived) => {
      bytes = arrived;
    }, () => {});
  return (name, size) => (name === 'tintor.data' && bytes && bytes.byteLength === size ? bytes : null);
}

// ---- One editor a folder (storage_lock.js): the folder's lock, asked for while it is free. One for the
// page's address: the folder remembered there (the browser's, or one on disk) is the same for every tab.

const LOCK = 'tintor-folder';

// Null where the browser has no locks; else {granted: a promise of {lock, letGo} or of null when another
// tab holds the folder, request: the request's promise, which fails when another tab takes the lock}.
function askForFreeLock() {
  if (!navigator.locks) return null;
  let answer = null;
  const granted = new Promise((resolve) => {
    answer = resolve;
  });
  const request = navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
    if (!lock) {
      answer(null);
      return null;
    }
    return new Promise((letGo) => answer({ lock, letGo }));
  });
  request.catch(() => {});
  return { granted, request };
}

// ---- The databases: opening one (made at a first visit) reads no file, so the folder's and its place's
// are opened while the lock is asked for, and read once it is held.

// A function that opens the database: a promise of {db, made: whether the opening made the database}. Its
// first call takes the opening begun by `begin`, if one was; the others (a connection the browser closed,
// or closed after use) open it anew.
function opener(name, version, upgrade) {
  const open = () => new Promise((resolve, reject) => {
    const opening = indexedDB.open(name, version);
    let made = false;
    opening.onupgradeneeded = (event) => {
      made = event.oldVersion === 0;
      upgrade(opening.result, opening.transaction);
    };
    opening.onsuccess = () => {
      const db = opening.result;
      // Until the page takes it: a newer version of the page, in another tab, waits for no connection of this
      // one (the page's own handler, once it has the connection, closes it too).
      db.onversionchange = () => db.close();
      resolve({ db, made });
    };
    opening.onerror = () => reject(opening.error);
  });
  let begun = null;
  const opened = () => {
    const opening = begun || open();
    begun = null;
    return opening;
  };
  opened.begin = () => {
    begun = open();
    begun.catch(() => {});
  };
  return opened;
}

// The browser's folder (browser_folder.js): one record a file under its path in the store FILES, as
// Emscripten's IDBFS kept them, in a database named after the folder's path, so that a folder kept by an
// earlier version of the page is read as it was.
const FILES = 'FILE_DATA';
const folderDatabase = () => opener('/tintor', 21, (database, upgrading) => {
  const files = database.objectStoreNames.contains(FILES)
    ? upgrading.objectStore(FILES)
    : database.createObjectStore(FILES);
  if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
});

// The place chosen for the folder: a folder on disk, where the browser offers one (disk_folder.js).
const CHOICES = 'place';
const choiceDatabase = () => opener('tintor-place', 1, (database) => database.createObjectStore(CHOICES));

function begin() {
  const firstAsk = askForFreeLock();
  const openFolderDatabase = folderDatabase();
  const openChoiceDatabase = choiceDatabase();
  if (typeof indexedDB !== 'undefined' && indexedDB) {
    openFolderDatabase.begin();
    // Where the page may keep the folder on disk (disk_folder.js, diskFolderOffered).
    if (typeof window.showDirectoryPicker === 'function') openChoiceDatabase.begin();
  }
  const programCode = compileProgram();
  const preloadedData = fetchData();
  return { firstAsk, openFolderDatabase, openChoiceDatabase, programCode, preloadedData };
}

// Begun once a page, by whichever copy runs first (the head's, or the one bundled in page.js where the
// head's did not run); the other takes what it began.
const started = window.tintorStart || (window.tintorStart = begin());

// A promise of the program's WebAssembly.Module, for Module.instantiateWasm.
export const { programCode } = started;
// For Module.getPreloadedPackage.
export const { preloadedData } = started;
export const { firstAsk, openChoiceDatabase, openFolderDatabase } = started;
export { CHOICES, FILES, LOCK };
