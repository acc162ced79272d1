// Where the working folder lives, chosen as the page starts: the browser's folder, or a folder on this
// computer remembered from an earlier visit; the folder held against a second editor on it; and the folder
// panel's lines and buttons for it (where the files are, whether the browser promised to keep them, the
// choice of another place).
import { $, editor } from './state.js';
import { notice } from './notices.js';
import { askToPersist, openBrowserFolder } from './browser_folder.js';
import { diskFolderOffered, diskPlace, diskWords, mayWrite, pickFolder, rememberFolder, rememberedFolder }
  from './disk_folder.js';
import { hideGate, showGate } from './folder_gate.js';
import { keepFiles, letGo, takeOutsideChanges } from './kept_folder.js';
import { holdFolder, letGoOfFolder } from './storage_lock.js';

// While a folder on disk is shown, what others put in it is looked for this often.
const OUTSIDE_LOOK_MS = 3000;

let chosen = null;
let takenOver = false;
let ended = null;
const endedPromise = new Promise((resolve) => {
  ended = resolve;
});

// ---- The folder panel's part.

const section = document.createElement('div');
section.id = 'place';
section.innerHTML = `
  <p id="place-where"></p>
  <p id="place-promise" class="small"></p>
  <div class="file-actions">
    <button id="open-disk-folder" type="button" hidden>Open a folder on this computer…</button>
    <button id="use-browser-folder" type="button" hidden>Use the browser's folder</button>
    <button id="allow-disk-folder" type="button" hidden>Allow</button>
  </div>
  <p id="place-no-disk" class="small" hidden></p>`;
const heading = document.querySelector('#files .panel-title');
if (heading) heading.after(section);

function line(id, text) {
  const element = $(id);
  element.textContent = text || '';
  element.hidden = !text;
}

async function showPlace(place) {
  const offered = diskFolderOffered();
  $('open-disk-folder').hidden = !offered;
  $('use-browser-folder').hidden = place.kind !== 'disk';
  line('place-no-disk', offered ? '' : 'This browser cannot give the page a folder on this computer: only ' +
    'Chrome, Edge, Opera and other Chromium browsers on a desktop can, on a page served over https (or from ' +
    'this computer). The files stay in the browser\'s folder; download them from the list below.');
  if (place.kind === 'disk') {
    line('place-where', `The files are in the folder ${place.folder} on this computer: every save goes ` +
      'straight into it, and what other programs put there is there for Load.');
    line('place-promise', '');
    return;
  }
  if (place.kind === 'memory') {
    line('place-where', `This browser keeps no files for this page (${place.problem}).`);
    line('place-promise', 'The folder ends when the page is closed or reloaded: download what you want to ' +
      'keep.');
    return;
  }
  line('place-where', 'The files are kept in this browser, for this page.');
  const promise = await askToPersist();
  line('place-promise', promise === 'granted'
    ? 'The browser has promised to keep them until you clear this site\'s data yourself.'
    : 'The browser has not promised to keep them: it may clear them when the disk runs low or after weeks ' +
      'without a visit, and in a private window they end with the window. Download what you want to keep' +
      (offered ? ', or open a folder on this computer.' : '.'));
}

// The notice while the place keeps nothing, or refused files.
export function storageChanged(state) {
  const allow = $('allow-disk-folder');
  allow.hidden = !state.permission;
  if (chosen && chosen.kind === 'disk') allow.title = `Let TINTOR write in the folder ${chosen.folder} again`;
  if (state.kept && !state.problem) {
    notice(null, 'problem', 'storage');
    return;
  }
  notice(state.kept
    ? `${state.problem}. The editor reported the save as an error (61, a full disk; 75 when the folder ` +
        'would not take it), and the file is still in the list below: ' +
        (state.permission ? 'click "Allow" there to let TINTOR write again.'
          : 'download it, or make room and save again.')
    : `This browser does not keep files for this page (${state.problem || 'it refuses them'}). Files stay ` +
        'in the folder only until the page is closed or reloaded, and the editor reports every save as ' +
        'error 61, a full disk: download what you want to keep from the files panel.',
  'problem', 'storage');
}

// ---- Choosing the place as the page starts.

function gateForPermission(handle, resolve) {
  showGate([
    `TINTOR works in the folder ${handle.name} on this computer.`,
    'The browser asks again before the page may change the files in it.',
  ], [
    { text: 'Reopen folder', label: `Let TINTOR work in ${handle.name} again`, action: async () => {
      if (await mayWrite(handle, true)) resolve(openDiskFolder(handle));
    } },
    { text: 'Use the browser\'s folder', label: 'Work in the folder kept in this browser instead',
      action: () => resolve(useBrowserFolder()) },
  ]);
}

function gateForMissing(handle, problem, resolve) {
  showGate([
    `The folder ${handle.name} could not be read: ${diskWords(problem, handle.name).why}.`,
    'Choose it again where it is now, or another one.',
  ], [
    ...(diskFolderOffered() ? [{ text: 'Open a folder on this computer…', action: async () => {
      const picked = await pickFolder().catch(() => null);
      if (picked) {
        await rememberFolder(picked);
        resolve(openDiskFolder(picked));
      }
    } }] : []),
    { text: 'Use the browser\'s folder', action: () => resolve(useBrowserFolder()) },
  ]);
}

async function useBrowserFolder() {
  await rememberFolder(null).catch(() => {});
  hideGate();
  return openBrowserFolder();
}

// The folder's files read at once, while the program's code is still coming.
async function openDiskFolder(handle) {
  if (!(await mayWrite(handle, false))) return new Promise((resolve) => gateForPermission(handle, resolve));
  const place = diskPlace(handle);
  let files;
  try {
    files = await place.load();
  } catch (problem) {
    return new Promise((resolve) => gateForMissing(handle, problem, resolve));
  }
  hideGate();
  return { ...place, load: async () => files };
}

// The browser's folder is read while the choice of a folder on disk is looked up: one of them is wanted.
async function openPlace() {
  const browserFolder = openBrowserFolder();
  const handle = await rememberedFolder();
  return handle ? openDiskFolder(handle) : browserFolder;
}

// The editor ends as at a window's close, at its next input call: a wait is woken for it at once, which in a
// hidden tab the browser might hold back for long.
function endEditor() {
  Module.tintorEndAsked = true;
  if (Module.tintorWake) Module.tintorWake();
}

// Another tab asks for the folder (the editor ends as at its Exit, and the folder goes once the end is
// written back), or took it (nothing more is written here).
function tookOver(how) {
  takenOver = true;
  endEditor();
  if (how === 'taken') {
    letGo();
    notice('TINTOR in another tab took this folder over: nothing more is written to it from here.', 'problem',
      'storage');
  }
  if (!editor.running) {
    letGo();
    letGoOfFolder();
    showGate(['TINTOR goes on in another tab, in this folder.',
      'Reload this page to take the folder back.']);
  }
}

// The place, once this page holds the folder: what the program's start waits for.
export async function chooseFolder() {
  await holdFolder(tookOver);
  if (takenOver) return new Promise(() => {});
  hideGate();
  chosen = await openPlace();
  showPlace(chosen);
  if (chosen.kind === 'disk') {
    setInterval(() => {
      if (editor.running && document.visibilityState === 'visible') takeOutsideChanges();
    }, OUTSIDE_LOOK_MS);
  }
  return chosen;
}

// ---- The end, and another place.

// The program has ended: what it changed last is written back, and the folder is let go for another tab.
export async function folderEnded() {
  await keepFiles();
  letGo();
  letGoOfFolder();
  // Another place is chosen only where TINTOR runs: the choice is the next start's for every tab.
  $('open-disk-folder').hidden = true;
  $('use-browser-folder').hidden = true;
  const small = $('ended').querySelector('.small');
  if (small && takenOver) small.textContent = 'TINTOR goes on in another tab, in this folder. Start it again ' +
    'here to take the folder back.';
  else if (small && chosen && chosen.kind === 'disk') small.textContent = `Your files are in the folder ` +
    `${chosen.folder} on this computer.`;
  ended();
}

// Starts the editor again in the place just remembered: a running editor ends first, as at its Exit, its
// picture kept where it works now.
async function startAgainElsewhere() {
  if (editor.running) {
    endEditor();
    await endedPromise;
  }
  window.location.reload();
}

$('open-disk-folder').addEventListener('click', async () => {
  let handle;
  try {
    handle = await pickFolder();
  } catch (problem) {
    notice(`The browser would not open that folder (${diskWords(problem, 'it').why}).`, 'problem');
    return;
  }
  if (!handle) return;
  await rememberFolder(handle);
  startAgainElsewhere();
});

$('allow-disk-folder').addEventListener('click', async () => {
  if (chosen && chosen.kind === 'disk' && (await mayWrite(chosen.handle, true).catch(() => false))) keepFiles();
});

$('use-browser-folder').addEventListener('click', async () => {
  await rememberFolder(null);
  startAgainElsewhere();
});

// Whether this page may change the folder's files (the panel's delete and uploads): not once it has let
// the folder go.
export function folderHeld() {
  return Boolean(chosen) && !takenOver && !editor.ended;
}
