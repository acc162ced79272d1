// The work the page keeps when it is hidden or goes away, as the window keeps it when it is closed: the
// picture and the colours not on disk are written as LASTPIC.BSV and LASTPIC.PAL (or the pair the program
// says stands in for them) and written back at once to where the folder is kept; page.js keeps it too when
// the page is about to go, and asks first while it is on disk nowhere. The next start says where the work is
// and how to load it.
import { editor } from './state.js';
import { notice } from './notices.js';
import { findFile, keepFiles } from './folder.js';

// The pair the last keep wrote, told at the next start: in the browser's storage for the page's origin.
const KEPT = 'tintor-kept-work';

function remember(pair) {
  try {
    localStorage.setItem(KEPT, JSON.stringify(pair));
  } catch {
    // A browser that keeps nothing for the page keeps no folder either.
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

// 1 written now, 2 in the pair already, 0 nothing to keep (saved by the user), -1 not written.
export function keepWork() {
  if (!editor.running) return;
  const kept = Module._tintor_keep_work();
  const [picture, palette, problem] = Module.UTF8ToString(Module._tintor_kept_work()).split('\n');
  if (kept === 0) {
    forget();
  } else if (kept > 0) {
    remember({ picture, palette });
    if (kept === 1) keepFiles([picture, palette]);
  } else {
    notice(`The work not saved could not be kept: ${problem}. Save it with the editor's Save.`, 'problem',
      'kept-work');
  }
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') keepWork();
});
window.addEventListener('pagehide', keepWork);

// Once the folder is loaded: the work the page kept when it last went, while its files are there.
let told = false;
export function tellOfKeptWork() {
  if (told) return;
  told = true;
  const pair = remembered();
  if (!pair || !pair.picture || !findFile(pair.picture) || !findFile(pair.palette)) {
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
