// The page around the editor: the canvas fitted to the window (layout.js), the notices (notices.js), the
// folder panel (folder.js) and the files coming in (uploads.js), the buttons, the end of the program, and
// window.tintor for scripts. The program itself is tintor.js and tintor.wasm.
//
// The libraries for a screenshot's PNG and for the folder's ZIP (zip.js, png.js) are loaded apart, once the
// editor is shown or when first wanted: the welcome screen does not wait for them.
import { $, editor } from './state.js';
import { stage } from './layout.js';
import { notice } from './notices.js';
import { downloadAll, folderFiles, readFile, showFiles } from './folder.js';
import { takeIn } from './uploads.js';
import { folderHooks, loadFolderBeforeStart } from './kept_folder.js';
import { chooseFolder, folderEnded, storageChanged } from './folder_place.js';
import { workOffline } from './offline.js';

// The folder: held against a second editor, its place chosen and its files read while the program's code
// comes; the program starts once they are in its directory.
const choosing = chooseFolder();
workOffline();

// ---- The buttons. A button gives the focus back, so that keys go on reaching the editor.
function button(id, action) {
  $(id).addEventListener('click', (event) => {
    event.currentTarget.blur();
    action();
  });
}
button('fullscreen', () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().catch(() => {});
});
button('screenshot', () => {
  if (editor.running) Module._tintor_take_screenshot();
});
button('files-toggle', () => {
  const panel = $('files');
  panel.hidden = !panel.hidden;
  $('files-toggle').setAttribute('aria-expanded', String(!panel.hidden));
  if (!panel.hidden) showFiles();
});
button('restart', () => window.location.reload());
$('download-all').addEventListener('click', downloadAll);

// A write-back under way is the last save still on its way into the browser's storage.
window.addEventListener('beforeunload', (event) => {
  if (!window.Module || !Module.tintorWriteBacksPending) return;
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
      notice(`The page could not load its PNG encoder (${problem.message || problem}), so a screenshot is not ` +
        'saved. Reload the page.', 'problem', 'png');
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
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    editor.running = true;
    $('loading').hidden = true;
  },
  onTintorWrittenBack: () => showFiles(),
  // The program waits for this to start: the list is made once the browser has a moment.
  onTintorStorage(state) {
    storageChanged(state);
    setTimeout(() => {
      showFiles();
      loadPngEncoder().catch(() => {});
    }, 0);
  },
  onTintorEnded(failure) {
    editor.running = false;
    editor.ended = true;
    folderEnded().finally(() => {
      if (failure) notice(`TINTOR stopped: ${failure}`, 'problem');
      $('ended').hidden = false;
      $('restart').focus();
    });
  },
  onAbort(what) {
    editor.running = false;
    notice(`TINTOR stopped: ${what}`, 'problem');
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
