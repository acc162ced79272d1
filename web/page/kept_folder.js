// The working folder as the program sees it: a directory in the browser's memory (Emscripten's file
// system), kept in step with the place where the files live: the browser's storage (browser_folder.js) or
// a folder on this computer (disk_folder.js).
//
// Only what this page changed is sent there. Every change the program or the page makes in the directory
// is noted by name as it happens: a file written, made, cut short or renamed to a name is to be written
// there, a file deleted or renamed away is to be deleted there, and nothing else is touched, so files that
// another tab or another program put there meanwhile stay as they are. A write-back takes what was noted
// since the last one, one after another; the program waits for the one that holds the file it saved, and
// learns what became of that file. A file the place did not keep is told by name: one refused for want of
// room is not sent again until it changes again, one it could not take for a while (its permission taken
// back, its connection closed) is sent again with every write-back until it is kept.
import { FOLDER } from './folder.js';

// The place the folder is kept in, as browser_folder.js and disk_folder.js make it: {kind ('browser',
// 'disk' or 'memory'), where (words: "in this browser", "in the folder PROJECT"), problem (words: why
// nothing is kept, for 'memory'), load() -> [{name, bytes, modified, mode}], send(files, gone, first) ->
// Map(name -> {kept, full, again, why}), and for a place that others change outside(changing) -> {files,
// gone}}.
let place = null;
// Names noted since the last write-back took them.
const changed = new Set();
const removed = new Set();
// What the place did not keep at the last write-back of each: name -> {why, again, permission}. A file
// refused for good (no room) is sent again only once it changes again; the others (`again`) with every
// write-back until they are kept.
const unkept = new Map();
// What became of each name at its last write-back: 'kept', 'full' or 'refused'.
const outcomes = new Map();
// Above zero while the page itself takes files in from the place: those are no change of this page's.
let quiet = 0;
let queue = Promise.resolve();
// The name the program waits for goes first, so a file the place has room for alone is kept.
let firstWanted = null;
let backgroundTimer = 0;
let lastLook = 0;

// The state the page shows: Module.tintorStorage {kept, problem}; Module.onTintorStorage hears of each
// change, Module.onTintorWrittenBack of each write-back done, Module.tintorWriteBacksPending counts those
// under way.
const state = { kept: false, problem: '', where: '', permission: false };

// Changes no save waits for (the scratch files the editor rewrites at every view switch, deletes at its
// exit) are sent after this pause, or when the page is hidden.
const BACKGROUND_DELAY_MS = 1500;
// Outside changes are looked for at most this often when the program asks (a name it did not find).
const LOOK_INTERVAL_MS = 250;

function fs() {
  return Module.FS;
}

// The name in the folder that a path of the file system is, or null: a file of the folder itself, never
// a temporary (a save under way, whose name starts with a dot).
function folderName(path) {
  const parts = [];
  const full = path.startsWith('/') ? path : `${fs().cwd()}/${path}`;
  for (const part of full.split('/')) {
    if (!part || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  const folder = FOLDER.split('/').filter(Boolean);
  if (parts.length !== folder.length + 1 || folder.some((part, i) => parts[i] !== part)) return null;
  const name = parts[parts.length - 1];
  return name.startsWith('.') ? null : name;
}

function noteChanged(path) {
  const name = folderName(path);
  if (quiet || !name) return;
  changed.add(name);
  removed.delete(name);
  sendLater();
}

function noteRemoved(path) {
  const name = folderName(path);
  if (quiet || !name) return;
  removed.add(name);
  changed.delete(name);
  sendLater();
}

// Every way the file system changes a file, noted after it succeeded.
function trackChanges() {
  const FS = fs();
  const after = (method, note) => {
    const original = FS[method];
    FS[method] = function tracked(...args) {
      const result = original.apply(this, args);
      note(...args);
      return result;
    };
  };
  after('write', (stream) => noteChanged(FS.getPath(stream.node)));
  after('mknod', (path) => noteChanged(path));
  after('truncate', (file) => noteChanged(typeof file === 'string' ? file : FS.getPath(file)));
  after('unlink', (path) => noteRemoved(path));
  after('rename', (from, to) => {
    noteRemoved(from);
    noteChanged(to);
  });
}

function isFile(path) {
  try {
    return fs().isFile(fs().stat(path).mode);
  } catch {
    return false;
  }
}

// Files taken in from the place, as they are there: no change of this page's.
function takeIn(files, gone = []) {
  const FS = fs();
  quiet += 1;
  try {
    for (const name of gone) {
      if (isFile(`${FOLDER}/${name}`)) FS.unlink(`${FOLDER}/${name}`);
    }
    for (const file of files) {
      const path = `${FOLDER}/${file.name}`;
      FS.writeFile(path, file.bytes);
      if (file.mode) FS.chmod(path, file.mode & 0o777);
      const time = file.modified.getTime();
      FS.utime(path, time, time);
    }
  } finally {
    quiet -= 1;
  }
}

function tell() {
  state.where = place ? place.where : '';
  Module.tintorStorage = { ...state };
  if (Module.onTintorStorage) Module.onTintorStorage(Module.tintorStorage);
}

// ---- Loading, before the program starts.

// Holds the program's start until the folder is loaded from the place `choosing` gives (a promise: the
// folder's lock held, the place chosen), so that main() finds it there. Run as the program's script starts.
export function loadFolderBeforeStart(choosing) {
  Module.addRunDependency('tintor-folder');
  fs().mkdir(FOLDER);
  choosing.then(async (chosen) => {
    place = chosen;
    state.kept = place.kind !== 'memory';
    state.problem = place.problem || '';
    try {
      takeIn(await place.load());
    } catch (problem) {
      state.kept = false;
      state.problem = 'the browser would not read the files';
    }
    trackChanges();
    Module.removeRunDependency('tintor-folder');
  });
}

// As the installed program does, and the manual the welcome screen names with them: each of the page's data
// files that the folder lacks, whatever the case of a name there, is copied in; a user's own file is never
// written over. Called by the program as it starts in the folder (Module.tintorOpenFolder).
function openFolder(path, data) {
  const FS = fs();
  const here = FS.readdir(path).map((name) => name.toUpperCase());
  for (const name of FS.readdir(data)) {
    if (name === '.' || name === '..' || here.includes(name.toUpperCase())) continue;
    FS.writeFile(`${path}/${name}`, FS.readFile(`${data}/${name}`));
  }
  tell();
  keepFiles();
}

// ---- Writing back.

function snapshot(names) {
  const FS = fs();
  const files = [];
  const gone = [];
  for (const name of names) {
    const path = `${FOLDER}/${name}`;
    let status;
    try {
      status = FS.stat(path);
    } catch {
      gone.push(name);
      continue;
    }
    // A directory made in the folder is none of the files kept.
    if (!FS.isFile(status.mode)) continue;
    files.push({ name, bytes: FS.readFile(path), modified: new Date(status.mtime), mode: status.mode });
  }
  return { files, gone };
}

function unkeptText() {
  const names = [...unkept.keys()];
  if (names.length === 0) return '';
  const why = [...new Set([...unkept.values()].map((file) => file.why))].join('; ');
  return `${names.join(', ')} ${names.length > 1 ? 'were' : 'was'} not kept ${state.where} (${why})`;
}

// What the place answered for each file: kept, to be sent again, or refused until it changes again.
function settle(results, batch) {
  for (const [name, result] of results) {
    if (result.kept) {
      outcomes.set(name, 'kept');
      unkept.delete(name);
      continue;
    }
    outcomes.set(name, result.full ? 'full' : 'refused');
    unkept.set(name, result);
    // A newer change of the file is noted already, and wins.
    if (!result.again || changed.has(name) || removed.has(name)) continue;
    if (batch.files.some((file) => file.name === name)) changed.add(name);
    else removed.add(name);
  }
}

// Whether everything sent was kept.
async function writeBack() {
  const names = [...changed];
  const gone = [...removed];
  changed.clear();
  removed.clear();
  if (names.length === 0 && gone.length === 0) return state.kept;
  if (!place || !state.kept) {
    for (const name of [...names, ...gone]) outcomes.set(name, 'full');
    return false;
  }
  const batch = snapshot(names);
  const results = await place.send(batch.files, [...gone, ...batch.gone], firstWanted);
  settle(results, batch);
  if (results.emptied) {
    // The place lost every file (the browser's storage cleared while the page ran): the folder the page
    // shows is kept there again, whole, in the write-back queued next (and counted as pending from now).
    for (const name of fs().readdir(FOLDER)) {
      if (folderName(`${FOLDER}/${name}`) && isFile(`${FOLDER}/${name}`)) changed.add(name);
    }
    keepFiles();
  }
  const problem = unkeptText();
  const permission = [...unkept.values()].some((file) => file.permission);
  if (problem !== state.problem || permission !== state.permission) {
    state.problem = problem;
    state.permission = permission;
    tell();
  }
  return [...results.values()].every((result) => result.kept);
}

function enqueue(step) {
  const next = queue.then(step, step);
  queue = next.catch(() => {});
  return next;
}

// Writes back what changed; a promise of what became of the file at `path` ('kept', 'full', 'refused'), or
// without one, 'kept' when everything sent was kept.
export function keepFiles(path = null) {
  clearTimeout(backgroundTimer);
  backgroundTimer = 0;
  const name = path ? folderName(path) : null;
  Module.tintorWriteBacksPending = (Module.tintorWriteBacksPending || 0) + 1;
  return enqueue(async () => {
    firstWanted = name;
    let allKept = false;
    try {
      allKept = await writeBack();
    } finally {
      firstWanted = null;
      Module.tintorWriteBacksPending -= 1;
    }
    if (Module.onTintorWrittenBack) Module.onTintorWrittenBack();
    if (!name) return allKept ? 'kept' : 'full';
    return outcomes.get(name) || 'kept';
  });
}

function sendLater() {
  if (backgroundTimer) return;
  backgroundTimer = setTimeout(() => {
    backgroundTimer = 0;
    keepFiles();
  }, BACKGROUND_DELAY_MS);
}

// ---- Changes from outside (a folder on disk that other programs write in).

export function takeOutsideChanges() {
  if (!place || !place.outside) return Promise.resolve(false);
  return enqueue(async () => {
    lastLook = Date.now();
    const found = await place.outside(new Set([...changed, ...removed]));
    if (found.files.length === 0 && found.gone.length === 0) return false;
    takeIn(found.files, found.gone);
    if (Module.onTintorWrittenBack) Module.onTintorWrittenBack();
    return true;
  });
}

// The program's question, from the file layer: only now and then, and only where others change the place.
function takeOutsideChangesForProgram() {
  if (!place || !place.outside || Date.now() - lastLook < LOOK_INTERVAL_MS) return null;
  return takeOutsideChanges();
}

// ---- The page's side.

// Nothing more is written back: the folder went to another tab, or the program ended and let it go.
export function letGo() {
  clearTimeout(backgroundTimer);
  backgroundTimer = 0;
  place = null;
  state.kept = false;
}

export function folderPlace() {
  return place;
}

// What the program asks for (web/storage.cpp, dosfs/web/kept_directory.cpp), put in Module by the page.
export const folderHooks = {
  tintorOpenFolder: openFolder,
  tintorKeepFiles: keepFiles,
  tintorTakeOutsideChanges: takeOutsideChangesForProgram,
};

// What changed is sent before the page is hidden (closed, reloaded, another tab shown), as far as the
// browser lets it finish; what others changed is taken in when the page is seen again.
document.addEventListener('visibilitychange', () => {
  if (!fs() || !place) return;
  if (document.visibilityState === 'hidden') keepFiles();
  else takeOutsideChanges();
});
window.addEventListener('focus', () => {
  if (fs() && place) takeOutsideChanges();
});
