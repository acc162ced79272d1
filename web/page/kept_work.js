// The work the page keeps when it is hidden or goes away, as the window keeps it when it is closed: the
// picture and the colours not on disk are written as LASTPIC.BSV and LASTPIC.PAL (or the pair the program
// says stands in for them) and written back at once to where the folder is kept; page.js keeps it too when
// the page is about to go, and asks first while it is on disk nowhere. A browser may end a page before that
// write-back is done (it gives a closing page no time to wait), so the pair's bytes are also put at once in
// the page's local storage, which is written before the call returns, until the write-back has kept them;
// the next start puts them in the folder if they are not there. It then says where the work is and how to
// load it.
import { editor } from './state.js';
import { notice } from './notices.js';
import { FOLDER, findFile, keepFiles } from './folder.js';
import { folderPlace } from './kept_folder.js';

// The pair the last keep wrote, told at the next start: in the browser's storage for the page's origin, with
// the pair's bytes while they may not be in the folder yet, and the folder they belong in.
const KEPT = 'tintor-kept-work';

function remember(pair) {
  try {
    localStorage.setItem(KEPT, JSON.stringify(pair));
    return true;
  } catch {
    // A browser that keeps nothing for the page (or no more) has only the write-back to go by.
    return false;
  }
}

function forget() {
  try {
    localStorage.removeItem(KEPT);
  } catch {
    // As above.
  }
}

function remembered() {
  try {
    return JSON.parse(localStorage.getItem(KEPT));
  } catch {
    return null;
  }
}

// Which folder the page keeps its files in: a kept pair goes back only into the folder it was made in.
function placeName() {
  const place = folderPlace();
  if (!place || place.kind === 'memory') return null;
  return place.kind === 'disk' ? `disk:${place.folder}` : place.kind;
}

const CHUNK = 0x8000;

function textOf(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += CHUNK) {
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + CHUNK));
  }
  return btoa(text);
}

function bytesOf(text) {
  return Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, at) => byte === b[at]);
}

// The pair remembered with its bytes until the folder's place has kept both files.
function rememberWithBytes(pair) {
  const where = placeName();
  if (!where) return;
  const read = (name) => textOf(Module.FS.readFile(`${FOLDER}/${name}`));
  const record = { ...pair, where, bytes: [read(pair.picture), read(pair.palette)] };
  if (!remember(record)) remember(pair);
  keepBytes(record);
}

// The files of `record` written back; then its bytes forgotten, unless a later keep replaced them.
async function keepBytes(record) {
  if (!(await keepFiles([record.picture, record.palette]))) return;
  const now = remembered();
  if (now && now.bytes && now.bytes.every((text, at) => text === record.bytes[at])) {
    remember({ picture: record.picture, palette: record.palette });
  }
}

// 1 written now, 2 in the pair already, 0 nothing to keep (saved by the user), -1 not written.
export function keepWork() {
  if (!editor.running) return;
  const kept = Module._tintor_keep_work();
  const [picture, palette, problem] = Module.UTF8ToString(Module._tintor_kept_work()).split('\n');
  if (kept === 0) {
    forget();
  } else if (kept > 0) {
    if (kept === 1) rememberWithBytes({ picture, palette });
    else if (!remembered()) remember({ picture, palette });
  } else {
    notice(`The work not saved could not be kept: ${problem}. Save it with the editor's Save.`, 'problem',
      'kept-work');
  }
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') keepWork();
});
window.addEventListener('pagehide', keepWork);

// The names the program gives a kept pair (LASTPIC.BSV, LASTPI01.PAL, ...): a file of the folder itself.
const plainName = (name) => typeof name === 'string' && /^[A-Z0-9_]{1,8}\.[A-Z]{3}$/i.test(name);

// Once the folder is loaded: the work the page kept when it last went, while its files are there.
let told = false;
export function tellOfKeptWork() {
  if (told) return;
  told = true;
  const pair = remembered();
  if (!pair || !plainName(pair.picture) || !plainName(pair.palette)) {
    forget();
    return;
  }
  if (pair.bytes) {
    // Kept for another folder: told of when that one is open again.
    if (pair.where !== placeName()) return;
    try {
      putBackBytes(pair);
    } catch {
      // A record the browser kept broken (or another program wrote) holds no work to put back.
      forget();
      return;
    }
  }
  if (!findFile(pair.picture) || !findFile(pair.palette)) {
    forget();
    return;
  }
  // Work kept in this run goes to a pair of its own.
  if (pair.picture.toUpperCase() === 'LASTPIC.BSV') Module._tintor_keep_apart_from_last_picture();
  const stem = (name) => name.replace(/\.[^.]*$/, '');
  notice(`${pair.picture} holds the picture you had when this page last closed or was hidden, and ` +
    `${pair.palette} its colours. To get them back, use Load: key P, ${stem(pair.palette)}, for the colours; ` +
    `then key B, ${stem(pair.picture)}, Append N, In Box N, for the picture. Then save them under names of ` +
    'your own.', 'problem', 'kept-work');
}

// The pair's bytes of a page that went before their write-back was done, put in the folder where its files
// are not already those bytes, and written back.
function putBackBytes(pair) {
  if (!Array.isArray(pair.bytes) || pair.bytes.length !== 2) throw new Error('not a kept pair');
  // Both read before either is written: a broken record writes nothing.
  const kept = pair.bytes.map(bytesOf);
  let changed = false;
  [pair.picture, pair.palette].forEach((name, at) => {
    const file = findFile(name);
    const path = `${FOLDER}/${file ? file.name : name}`;
    const bytes = kept[at];
    if (file && sameBytes(Module.FS.readFile(path), bytes)) return;
    Module.FS.writeFile(path, bytes);
    changed = true;
  });
  if (changed) keepBytes(pair);
  else remember({ picture: pair.picture, palette: pair.palette });
}
