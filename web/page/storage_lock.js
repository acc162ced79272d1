// One editor a folder: the page holds the browser's lock on its folder (the Web Locks API) while its editor
// may run, and a closed or crashed tab lets it go with the tab. A second tab finds it held and says so,
// with a button that asks the first tab to end as at its Exit (its picture kept) and then takes the folder
// over; only a tab that does not answer has the lock taken from it, and it then writes nothing more.
import { showGate } from './folder_gate.js';
import { LOCK, firstAsk } from './start.js';

// A tab asked to end answers within this time: ending writes its picture and what changed.
const ANSWER_MS = 10000;

const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
let letGoOfLock = null;
let onTakeOver = null;

function hold(lock, resolve) {
  resolve(lock);
  return new Promise((release) => {
    letGoOfLock = release;
  });
}

function takeAnyway(resolve) {
  return navigator.locks.request(LOCK, { steal: true }, (lock) => hold(lock, resolve));
}

// Asks the tab that holds the folder to end, and holds the folder once it has (or, when it does not answer,
// takes the lock from it).
function takeOver(resolve, button, waiting) {
  button.disabled = true;
  button.textContent = 'Waiting for the other tab to end…';
  channel.postMessage({ end: true });
  setTimeout(() => {
    if (waiting.signal.aborted || letGoOfLock) return;
    waiting.abort();
    takeAnyway(resolve).catch(() => {});
  }, ANSWER_MS);
}

// Resolves once this page holds the folder. `tookOver` is called when another tab asks for it (the editor
// is to end, and then the page calls letGoOfFolder) or takes it (nothing more is to be written).
export function holdFolder(tookOver) {
  onTakeOver = tookOver;
  if (!firstAsk) return Promise.resolve(null);
  firstAsk.request.catch(() => lost());
  return firstAsk.granted.then((held) => {
    if (!held) return new Promise((resolve) => waitForFolder(resolve));
    letGoOfLock = held.letGo;
    return held.lock;
  });
}

// Held elsewhere: the page says so and waits, for the other tab to close or for the button.
function waitForFolder(resolve) {
  const waiting = new AbortController();
  navigator.locks.request(LOCK, { signal: waiting.signal }, (lock) => hold(lock, resolve)).catch((problem) => {
    if (problem.name !== 'AbortError' || !waiting.signal.aborted) lost();
  });
  const buttons = channel ? [{
    text: 'Use it here',
    label: 'Take the folder over: TINTOR in the other tab ends as at its Exit, keeping its picture, and starts here',
    action: (button) => takeOver(resolve, button, waiting),
  }] : [];
  showGate([
    'TINTOR is already open on this folder in another tab or window of this browser.',
    'One TINTOR works in a folder at a time, so that neither deletes or overwrites the other\'s files. ' +
      'Close the other one, or use the folder here.',
  ], buttons);
}

// The lock taken by another tab that this one did not answer in time.
function lost() {
  letGoOfLock = null;
  if (onTakeOver) onTakeOver('taken');
}

if (channel) {
  channel.onmessage = (event) => {
    if (event.data && event.data.end && letGoOfLock && onTakeOver) onTakeOver('asked');
  };
}

export function letGoOfFolder() {
  if (!letGoOfLock) return;
  const release = letGoOfLock;
  letGoOfLock = null;
  release();
}
