// A folder on this computer as the working folder, where the browser offers the File System Access API
// (Chromium's browsers on a desktop): the files go straight into the folder the user chose, beside their
// BASIC program, and what other programs put there is there for Load.
//
// The program works in memory (kept_folder.js); the folder's files are read in when the page starts, every
// file this page changed is written out by name, and what changed in the folder from outside is read in
// again when the program misses a name, when the page is seen again, and now and then while it is shown. A
// file is written through the API's own createWritable, which puts the new content in place only when it is
// closed complete: a write refused midway (no room, the permission taken back) leaves the old file.
//
// The choice is remembered (the folder's handle, in the browser's storage); after a reload the folder comes
// back at once where the browser kept the permission, else after one click on "Reopen folder".
import { CHOICES, openChoiceDatabase } from './start.js';

// Larger files are none the editor makes or reads; they stay in the folder untouched.
const LARGEST_FILE = 16 * 1024 * 1024;
const CHOICE_KEY = 'folder';

export function diskFolderOffered() {
  return typeof window.showDirectoryPicker === 'function';
}

// The browser's reasons, in words a user reads; `full` when it was room that lacked.
export function diskWords(problem, folder) {
  switch (problem && problem.name) {
    case 'QuotaExceededError':
      return { full: true, again: false, why: `the disk holding ${folder} is full` };
    case 'NotAllowedError':
    case 'SecurityError':
      return { full: false, again: true, permission: true,
        why: `the browser no longer lets TINTOR write in ${folder}` };
    case 'NotFoundError':
      return { full: false, again: true, why: `${folder} is not there any more (moved or deleted)` };
    case 'NoModificationAllowedError':
    case 'InvalidStateError':
      return { full: false, again: true, why: `another program holds the file in ${folder}` };
    case 'TypeError':
      return { full: false, again: false, why: `the name cannot be used in ${folder}` };
    default:
      return { full: false, again: true, why: `the computer would not write in ${folder}` };
  }
}

function usable(name, entry) {
  return entry.kind === 'file' && !name.startsWith('.') && !name.endsWith('.crswap');
}

export function diskPlace(handle) {
  const folder = `the folder ${handle.name}`;
  // What the page last saw of each file in the folder: its time and size, to tell a change from outside.
  const seen = new Map();
  const look = (file) => ({ modified: file.lastModified, size: file.size });
  const sameLook = (a, b) => a && b && a.modified === b.modified && a.size === b.size;

  async function read(name, file) {
    return { name, bytes: new Uint8Array(await file.arrayBuffer()), modified: new Date(file.lastModified) };
  }

  async function write(file) {
    const entry = await handle.getFileHandle(file.name, { create: true });
    const stream = await entry.createWritable();
    try {
      await stream.write(file.bytes);
      await stream.close();
    } catch (problem) {
      await stream.abort().catch(() => {});
      throw problem;
    }
    seen.set(file.name, look(await entry.getFile()));
  }

  async function remove(name) {
    try {
      await handle.removeEntry(name);
    } catch (problem) {
      if (problem.name !== 'NotFoundError') throw problem;
    }
    seen.delete(name);
  }

  return {
    kind: 'disk',
    where: `in ${folder}`,
    folder: handle.name,
    handle,

    async load() {
      const files = [];
      for await (const [name, entry] of handle.entries()) {
        if (!usable(name, entry)) continue;
        const file = await entry.getFile();
        seen.set(name, look(file));
        if (file.size <= LARGEST_FILE) files.push(await read(name, file));
      }
      return files;
    },

    async send(files, gone, first) {
      const results = new Map();
      const order = [...files].sort((a, b) => (b.name === first) - (a.name === first));
      for (const file of order) {
        try {
          await write(file);
          results.set(file.name, { kept: true });
        } catch (problem) {
          results.set(file.name, { kept: false, ...diskWords(problem, folder) });
        }
      }
      for (const name of gone) {
        try {
          await remove(name);
          results.set(name, { kept: true });
        } catch (problem) {
          results.set(name, { kept: false, ...diskWords(problem, folder) });
        }
      }
      return results;
    },

    // What changed in the folder since the page last saw it, but the names it is changing itself.
    async outside(changing) {
      const files = [];
      const there = new Set();
      try {
        for await (const [name, entry] of handle.entries()) {
          if (!usable(name, entry)) continue;
          there.add(name);
          if (changing.has(name)) continue;
          const file = await entry.getFile();
          if (sameLook(seen.get(name), look(file))) continue;
          seen.set(name, look(file));
          if (file.size <= LARGEST_FILE) files.push(await read(name, file));
        }
      } catch {
        // A folder that cannot be read now (moved, its permission taken back) changes nothing here; its
        // next write-back says why.
        return { files: [], gone: [] };
      }
      const gone = [...seen.keys()].filter((name) => !there.has(name) && !changing.has(name));
      for (const name of gone) seen.delete(name);
      return { files, gone };
    },
  };
}

// ---- The remembered choice: a folder's handle, or none for the browser's folder.

async function choiceStore(mode, work) {
  const { db } = await openChoiceDatabase();
  try {
    const transaction = db.transaction([CHOICES], mode);
    const result = work(transaction.objectStore(CHOICES));
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    });
    return result.result;
  } finally {
    db.close();
  }
}

// The folder chosen last, or null for the browser's folder (and where the browser keeps nothing).
export async function rememberedFolder() {
  if (!diskFolderOffered() || typeof indexedDB === 'undefined' || !indexedDB) return null;
  try {
    const chosen = await choiceStore('readonly', (store) => store.get(CHOICE_KEY));
    return chosen && chosen.kind === 'disk' ? chosen.handle : null;
  } catch {
    return null;
  }
}

export function rememberFolder(handle) {
  return choiceStore('readwrite', (store) => (handle
    ? store.put({ kind: 'disk', handle }, CHOICE_KEY)
    : store.delete(CHOICE_KEY)));
}

// Whether the page may write in the folder now; `ask` asks the user (only from a click).
export async function mayWrite(handle, ask) {
  const options = { mode: 'readwrite' };
  if ((await handle.queryPermission(options)) === 'granted') return true;
  if (!ask) return false;
  return (await handle.requestPermission(options)) === 'granted';
}

// The picker's answer: a folder the page may write in, or null when the user closed the picker.
export async function pickFolder() {
  let handle;
  try {
    handle = await window.showDirectoryPicker({ id: 'tintor', mode: 'readwrite' });
  } catch (problem) {
    if (problem.name === 'AbortError') return null;
    throw problem;
  }
  return (await mayWrite(handle, true)) ? handle : null;
}
