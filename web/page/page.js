// The page around the editor: the canvas fitted to the window (layout.js), the notices (notices.js), the
// folder panel (folder.js), the files coming in (uploads.js), the work kept when the page goes
// (kept_work.js), the manual (manual.js), fingers and the device's keyboard (touch.js), the buttons, the end
// of the program, and window.tintor for scripts. The program itself is tintor.js and tintor.wasm.
//
// The libraries for a screenshot's PNG and for the folder's ZIP (zip.js, png.js) are loaded apart, once the
// editor is shown or when first wanted: the welcome screen does not wait for them.
import { $, editor } from './state.js';
import { canvas, openPanel, panelIsDrawer, panelOpen, stage } from './layout.js';
import { notice } from './notices.js';
import { downloadAll, folderFiles, readFile, showFiles } from './folder.js';
import { closeManual, manualOpen, openManual } from './manual.js';
import { takeIn } from './uploads.js';
import './touch.js';
// Before kept_folder.js, so that the work kept when the page is hidden goes with that moment's write-back.
import { keepWork, tellOfKeptWork } from './kept_work.js';
import { folderHooks, loadFolderBeforeStart } from './kept_folder.js';
import { chooseFolder, folderEnded, storageChanged } from './folder_place.js';
import { workOffline } from './offline.js';
import { preloadedData, programCode } from './start.js';

// The folder: held against a second editor, its place chosen and its files read while the program's code
// comes; the program starts once they are in its directory.
const choosing = chooseFolder();

// ---- The buttons. One clicked with the pointer gives the keys back to the editor; one worked from the
// keyboard keeps the focus, for the next Tab.
function button(id, action, { keysBack = false } = {}) {
  $(id).addEventListener('click', (event) => {
    action();
    if (keysBack && event.detail > 0) canvas.focus();
  });
}
$('help').addEventListener('click', (event) => {
  if (manualOpen()) closeManual();
  else openManual(null, event.detail > 0 ? canvas : event.currentTarget);
});
button('fullscreen', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().catch(() => {});
}, { keysBack: true });
if (!document.fullscreenEnabled) $('fullscreen').hidden = true;
button('screenshot', () => {
  if (editor.running) Module._tintor_take_screenshot();
}, { keysBack: true });
button('grid', () => {
  if (editor.running) Module._tintor_step_grid();
}, { keysBack: true });
// The Files button: a drawer opened from the keyboard takes the focus; the panel beside the screen, opened
// or closed with the pointer, leaves the keys to the editor.
$('files-toggle').addEventListener('click', (event) => {
  const open = !panelOpen();
  if (open) closeManual(false);
  openPanel(open);
  if (open && panelIsDrawer() && event.detail === 0) $('files-close').focus();
  else if (!(open && panelIsDrawer()) && event.detail > 0) canvas.focus();
});
$('files-close').addEventListener('click', (event) => {
  openPanel(false);
  (event.detail > 0 ? canvas : $('files-toggle')).focus();
});
$('files').addEventListener('tintor-opened', () => showFiles());
// The drawer closes at Esc.
$('files').addEventListener('keydown', (event) => {
  if (event.key !== 'Escape' || !panelIsDrawer()) return;
  openPanel(false);
  $('files-toggle').focus();
});
button('upload-button', () => $('upload').click());
// A press on the screen gives it the keys (the editor's own handling of the press keeps the browser from
// doing so); a finger does it in touch.js.
canvas.addEventListener('pointerdown', (event) => {
  if (event.pointerType !== 'touch') canvas.focus({ preventScroll: true });
});
button('restart', () => window.location.reload());
$('download-all').addEventListener('click', downloadAll);

// Before the page goes (a reload, F5, the tab closed), the browser asks while there is work to lose: a
// picture or colours not saved, or the last save still on its way into the browser's storage.
window.addEventListener('beforeunload', (event) => {
  const pending = window.Module && Module.tintorWriteBacksPending;
  const unsaved = editor.running && Module._tintor_has_unsaved_work();
  // That work is kept now, as when the page is hidden; the question gives its write-back the time to finish.
  if (unsaved) keepWork();
  if (!pending && !unsaved) return;
  event.preventDefault();
  event.returnValue = '';
});

// ---- The program.

// The screenshot's PNG encoder once loaded; the program waits for it when a screenshot comes before.
let encodePng = null;
let pngLoading = null;
function loadPngEncoder() {
  if (!pngLoading) {
    pngLoading = import('./png.js').then((library) => {
      encodePng = library.encode;
    }, (problem) => {
      pngLoading = null;
      const why = problem.message || problem;
      notice(`Screenshots cannot be saved: the page could not load its PNG encoder (${why}). Reload the ` +
        'page, then take the screenshot again.', 'problem', 'png');
      throw problem;
    });
  }
  return pngLoading;
}

const screenshotPalette = (palette) => {
  const colours = [];
  for (let i = 0; i < palette.length; i += 3) colours.push([palette[i], palette[i + 1], palette[i + 2]]);
  return colours;
};

window.Module = {
  ...folderHooks,
  preInit: [() => loadFolderBeforeStart(choosing)],
  // The program's code and data, come while the page was laid out and its scripts ran.
  getPreloadedPackage: preloadedData,
  instantiateWasm(imports, received) {
    programCode.then((code) => WebAssembly.instantiate(code, imports)).then((instance) => received(instance),
      (problem) => window.Module.onAbort(`its code would not load: ${problem.message || problem}`));
    return {};
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    editor.running = true;
    $('loading').hidden = true;
    // The keys go to the editor from the start, unless the user has gone elsewhere on the page meanwhile.
    if (!document.activeElement || document.activeElement === document.body) canvas.focus({ preventScroll: true });
  },
  onTintorWrittenBack: () => showFiles(),
  // The program waits for this to start: the list is made once the browser has a moment, after the welcome
  // screen's first frame, and so is the service worker's copy of the site, whose downloads would otherwise
  // compete with the start's.
  onTintorStorage(state) {
    storageChanged(state);
    setTimeout(() => {
      showFiles();
      tellOfKeptWork();
      workOffline();
      loadPngEncoder().catch(() => {});
    }, 0);
  },
  onTintorEnded(failure) {
    editor.running = false;
    editor.ended = true;
    folderEnded().finally(() => {
      if (failure) {
        notice(`TINTOR stopped at a fault (${failure}). The files it saved are in the Files panel; start it ` +
          'again with the button on the screen.', 'problem');
      }
      $('ended').hidden = false;
      $('restart').focus();
    });
  },
  onAbort(what) {
    editor.running = false;
    notice(`TINTOR stopped (${what}). The files it saved are kept in this browser: reload the page.`, 'problem');
  },
  // The screenshot's PNG (the program asks for it): indexed, the screen's palette in its order. Null
  // while the encoder is not loaded, which tintorLoadPngEncoder does (a promise).
  tintorEncodeIndexedPng(width, height, indices, palette) {
    if (!encodePng) return null;
    return encodePng({ width, height, data: indices, depth: 8, channels: 1,
      palette: screenshotPalette(palette) }, { zlib: { level: 9 } });
  },
  tintorLoadPngEncoder: () => loadPngEncoder(),
};

// For tests and for pages that embed the editor: the folder, and what the screen's text says.
window.tintor = {
  // [{name, size, modified}] of the folder's files.
  files: () => folderFiles(),
  // A file's bytes (its name in any case), as a Uint8Array.
  read: (name) => readFile(name),
  // As an upload (a picture becomes its BSV and PAL), replacing files without a question; a promise of
  // the names written.
  write: (name, bytes) => takeIn(name, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes), false),
  // The 25 text rows of the screen, as a session script's "text" writes them.
  screenText: () => (editor.running ? Module.UTF8ToString(Module._tintor_screen_text()) : ''),
  // The program's mouse reads so far: the passes of its polling loops.
  mouseReads: () => (editor.running ? Module._tintor_mouse_reads() : 0),
  // The seconds the program worked between its input calls so far.
  programSeconds: () => (editor.running ? Module._tintor_program_seconds() : 0),
  state: () => (editor.ended ? 'ended' : editor.running ? 'running' : 'loading'),
};
