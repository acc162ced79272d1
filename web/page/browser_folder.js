// The browser's folder: the files kept in the browser's own storage for this page (IndexedDB), one record a
// file under its path, as Emscripten's IDBFS kept them (so a folder kept by an earlier version of the page
// is read as it was). Each write-back is one transaction: a reload while one is under way leaves the files
// as they were before it or as they are after it. Where the browser refuses it for want of room, each file
// is tried alone, the one the program waits for first, so that those with room are kept and the others are
// told by name. A connection the browser closed (its storage cleared, another version of the page) is
// opened again at the next write-back.
import { FOLDER } from './folder.js';
import { FILES, openFolderDatabase } from './start.js';

// The browser's reasons, in words a user reads.
export function storageWords(problem) {
  switch (problem && problem.name) {
    case 'QuotaExceededError':
      return 'the browser has no more room for this page\'s files';
    case 'SecurityError':
      return 'the browser does not let this page keep files (a private window, or site data blocked)';
    case 'InvalidStateError':
    case 'TransactionInactiveError':
      return 'the browser closed its storage';
    case 'VersionError':
      return 'a newer version of TINTOR uses this storage: reload the page';
    case 'AbortError':
      return 'the browser stopped the write';
    default:
      return 'the browser could not write its storage';
  }
}

function request(what) {
  return new Promise((resolve, reject) => {
    what.onsuccess = () => resolve(what.result);
    what.onerror = () => reject(what.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error || new DOMException('stopped', 'AbortError'));
  });
}

function record(file) {
  return { timestamp: file.modified, mode: file.mode, contents: file.bytes };
}

export function browserPlace() {
  let db = null;
  let opened = false;

  // The connection, opened anew when the browser closed the last one. `emptied` when the database had to
  // be made again after the first opening: the browser cleared it while the page ran.
  async function connect() {
    if (db) return { db, emptied: false };
    const { db: connection, made } = await openFolderDatabase();
    db = connection;
    const forget = () => {
      if (db === connection) db = null;
    };
    connection.onclose = forget;
    connection.onversionchange = () => {
      connection.close();
      forget();
    };
    const emptied = opened && made;
    opened = true;
    return { db: connection, emptied };
  }

  async function transact(change) {
    const { db: connection, emptied } = await connect();
    let transaction;
    try {
      transaction = connection.transaction([FILES], 'readwrite');
    } catch (problem) {
      if (db === connection) db = null;
      throw problem;
    }
    change(transaction.objectStore(FILES));
    await finished(transaction);
    return emptied;
  }

  // Once more after a connection found closed.
  async function transactAgain(change) {
    try {
      return await transact(change);
    } catch (problem) {
      if (problem.name !== 'InvalidStateError') throw problem;
      db = null;
      return transact(change);
    }
  }

  const path = (name) => `${FOLDER}/${name}`;

  return {
    kind: 'browser',
    where: 'in this browser',

    async load() {
      const { db: connection } = await connect();
      const files = connection.transaction([FILES], 'readonly').objectStore(FILES);
      const [keys, values] = await Promise.all([request(files.getAllKeys()), request(files.getAll())]);
      const loaded = [];
      keys.forEach((key, i) => {
        const value = values[i];
        const name = String(key).slice(FOLDER.length + 1);
        if (!String(key).startsWith(`${FOLDER}/`) || name.includes('/') || !value || !value.contents) return;
        loaded.push({ name, bytes: new Uint8Array(value.contents), modified: new Date(value.timestamp),
          mode: value.mode });
      });
      return loaded;
    },

    async send(files, gone, first) {
      const results = new Map();
      const put = (store, list) => {
        for (const file of list) store.put(record(file), path(file.name));
      };
      const settle = (names, problem) => {
        for (const name of names) {
          results.set(name, problem
            ? { kept: false, full: true, again: problem.name !== 'QuotaExceededError', why: storageWords(problem) }
            : { kept: true });
        }
      };
      try {
        results.emptied = await transactAgain((store) => {
          put(store, files);
          for (const name of gone) store.delete(path(name));
        });
        settle([...files.map((file) => file.name), ...gone]);
        return results;
      } catch (problem) {
        if (problem.name !== 'QuotaExceededError') {
          settle([...files.map((file) => file.name), ...gone], problem);
          return results;
        }
      }
      // No room for all of them: the deletes first (they free room), then each file alone.
      try {
        await transactAgain((store) => {
          for (const name of gone) store.delete(path(name));
        });
        settle(gone);
      } catch (problem) {
        settle(gone, problem);
      }
      const order = [...files].sort((a, b) => (b.name === first) - (a.name === first));
      for (const file of order) {
        try {
          await transactAgain((store) => put(store, [file]));
          settle([file.name]);
        } catch (problem) {
          settle([file.name], problem);
        }
      }
      return results;
    },
  };
}

// A place that keeps nothing: the folder lives in the page's memory until it is closed.
export function memoryPlace(problem) {
  return {
    kind: 'memory',
    where: 'anywhere',
    problem,
    load: async () => [],
    send: async (files, gone) => new Map([...files.map((file) => file.name), ...gone]
      .map((name) => [name, { kept: false, full: true, again: false, why: problem }])),
  };
}

// The browser's folder, its files read at once, when the browser gives the page storage; else one in
// memory saying why not.
export async function openBrowserFolder() {
  if (typeof indexedDB === 'undefined' || !indexedDB) {
    return memoryPlace('this browser gives the page no storage (a private window, or site data blocked)');
  }
  const place = browserPlace();
  let files;
  try {
    files = await place.load();
  } catch (problem) {
    return memoryPlace(storageWords(problem));
  }
  return { ...place, load: async () => files };
}

// Whether the browser promised to keep this page's storage until the user clears it: asked once a page
// (a browser that asks its user does so once); 'granted', 'refused' or 'unknown' (no way to ask).
export async function askToPersist() {
  if (!navigator.storage || !navigator.storage.persist) return 'unknown';
  try {
    if (await navigator.storage.persisted()) return 'granted';
    return (await navigator.storage.persist()) ? 'granted' : 'refused';
  } catch {
    return 'refused';
  }
}
