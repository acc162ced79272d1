// The page around the editor: the canvas fitted to the window, the buttons, the files panel (files in and
// out of the working folder, which the program keeps in the browser's storage), the notices, the end of
// the program, and window.tintor for scripts. The program itself is tintor.js and tintor.wasm.
//
// The libraries for a screenshot's PNG and for the folder's ZIP (zip.js, png.js) are loaded apart, once the
// editor is shown or when first wanted: the welcome screen does not wait for them.

const FOLDER = '/tintor';
// Larger files are none the editor makes or reads (a whole-screen MRG is about 2 MB).
const LARGEST_UPLOAD = 16 * 1024 * 1024;
const BLOCK_WIDTH = 320;
const BLOCK_HEIGHT = 200;
const MOST_NOTICES = 4;

const $ = (id) => document.getElementById(id);
const stage = $('stage');
const canvas = $('screen');
const notices = $('notices');
const fileRows = document.querySelector('#file-list tbody');

let running = false;
let ended = false;

// ---- The canvas: the largest 4:3 box the stage holds, on whole pixels so that the pixels stay even.
function fitCanvas() {
  const width = stage.clientWidth;
  const height = stage.clientHeight;
  let w = width;
  let h = Math.floor((width * 3) / 4);
  if (h > height) {
    h = height;
    w = Math.floor((height * 4) / 3);
  }
  canvas.style.width = `${w}px`;
  canvas.style.height = `${h}px`;
  canvas.style.left = `${Math.floor((width - w) / 2)}px`;
  canvas.style.top = `${Math.floor((height - h) / 2)}px`;
}
new ResizeObserver(fitCanvas).observe(stage);
document.addEventListener('fullscreenchange', fitCanvas);
fitCanvas();

// The browser's own use of the buttons on the canvas: the context menu, and the middle button's
// scrolling (which starts at the press and, on some systems, pastes at the release).
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('auxclick', (event) => event.preventDefault());

// ---- Notices above the screen.
function notice(text, kind = 'info', key = null) {
  if (key) {
    const old = notices.querySelector(`[data-key="${key}"]`);
    if (old) old.remove();
    if (!text) return;
  }
  const line = document.createElement('p');
  line.className = kind;
  if (key) line.dataset.key = key;
  line.textContent = text;
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'OK';
  close.addEventListener('click', () => line.remove());
  line.append(close);
  notices.append(line);
  // The newest few are enough; older ones go.
  while (notices.children.length > MOST_NOTICES) notices.firstElementChild.remove();
}

function storageChanged(state) {
  if (state.kept && !state.problem) {
    notice(null, 'problem', 'storage');
    return;
  }
  const why = state.problem || 'the browser refuses it';
  notice(
    state.kept
      ? `This browser did not keep the last change to the folder (${why}). The editor reports such a save ` +
          'as error 61, a full disk. Download what you need from the files panel.'
      : `This browser does not keep files for this page (${why}). Files stay in the folder only until the ` +
          'page is closed or reloaded, and the editor reports every save as error 61, a full disk: ' +
          'download what you want to keep from the files panel.',
    'problem',
    'storage',
  );
}

// ---- The folder.
function fs() {
  return window.Module && Module.FS;
}

function folderFiles() {
  if (!fs() || !Module.tintorStorage) return [];
  let names = [];
  try {
    names = Module.FS.readdir(FOLDER);
  } catch {
    return [];
  }
  const files = [];
  for (const name of names) {
    // A name with a leading dot is a save under way (a temporary), never the user's.
    if (name.startsWith('.')) continue;
    const stat = Module.FS.stat(`${FOLDER}/${name}`);
    if (!Module.FS.isFile(stat.mode)) continue;
    files.push({ name, size: stat.size, modified: new Date(stat.mtime) });
  }
  files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return files;
}

// The file of that name whatever its case, as the editor finds it.
function findFile(name) {
  const upper = name.toUpperCase();
  return folderFiles().find((file) => file.name === name) ||
    folderFiles().find((file) => file.name.toUpperCase() === upper);
}

function readFile(name) {
  const file = findFile(name);
  if (!file) throw new Error(`${name} is not in the folder`);
  return Module.FS.readFile(`${FOLDER}/${file.name}`);
}

// Written back to the browser's storage: true when it is kept there.
function keepFiles() {
  return Module.tintorKeepFiles ? Module.tintorKeepFiles() : Promise.resolve(false);
}

function saveDownload(name, bytes, type = 'application/octet-stream') {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

function dateText(date) {
  return `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())} ` +
    `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

function showFiles() {
  const rows = folderFiles().map((file) => {
    const row = document.createElement('tr');
    const name = document.createElement('td');
    const link = document.createElement('a');
    link.href = '#';
    link.textContent = file.name;
    link.title = `Download ${file.name}`;
    link.addEventListener('click', (event) => {
      event.preventDefault();
      saveDownload(file.name, readFile(file.name));
    });
    name.append(link);
    const size = document.createElement('td');
    size.className = 'size';
    size.textContent = String(file.size);
    const date = document.createElement('td');
    date.textContent = dateText(file.modified);
    const actions = document.createElement('td');
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Delete';
    remove.title = `Delete ${file.name}`;
    remove.addEventListener('click', () => deleteFile(file.name));
    actions.append(remove);
    row.append(name, size, date, actions);
    return row;
  });
  fileRows.replaceChildren(...rows);
}

// The editor's own files, which it rewrites or reads back while it runs.
const SCRATCH = new Set(['FULL.BSV', 'NOTFULL.BSV', 'NFULL.BSV', 'OOPS.BSV', 'OOPSF.BSV', 'ZOOM.BSV', 'MERGE.TMP']);
function scratchWarning(names) {
  const own = names.filter((name) => SCRATCH.has(name.toUpperCase()));
  return own.length === 0 ? '' : ` (${own.join(' and ')}: the editor's own, which it reads back while it runs; ` +
    'the picture or the undo kept there is lost)';
}

async function deleteFile(name) {
  if (!window.confirm(`Delete ${name}?${scratchWarning([name])} It is gone from this browser for good.`)) return;
  try {
    Module.FS.unlink(`${FOLDER}/${name}`);
  } catch (problem) {
    notice(`${name} could not be deleted (${problem.message || problem}).`, 'problem');
    return;
  }
  await keepFiles();
}

async function downloadAll() {
  const entries = {};
  for (const file of folderFiles()) {
    entries[file.name] = [readFile(file.name), { mtime: file.modified }];
  }
  if (Object.keys(entries).length === 0) {
    notice('The folder is empty.');
    return;
  }
  let zipSync;
  try {
    ({ zipSync } = await import('./zip.js'));
  } catch (problem) {
    notice(`The page could not load its ZIP maker (${problem.message || problem}). Reload the page.`, 'problem',
      'zip');
    return;
  }
  saveDownload('TINTOR.ZIP', zipSync(entries, { level: 6 }), 'application/zip');
}

// ---- Files coming in.

// DOS devices: a file of such a name cannot be opened as a file on DOS, where the user's QuickBASIC
// programs may take it.
const DEVICES = new Set(['CON', 'PRN', 'AUX', 'NUL', 'CLOCK$',
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((n) => [`COM${n}`, `LPT${n}`])]);

// A name the editor can type and DOS can hold: upper case, the characters DOS allows in a name (others
// become "_"), at most eight before the dot and three after it, no directory.
function dosName(given) {
  const base = String(given).split(/[\\/]/).pop();
  const dot = base.lastIndexOf('.');
  const clean = (text) => text.normalize('NFKD').replace(/[\u0300-\u036f]/g, '').toUpperCase()
    .replace(/[^A-Z0-9_!#$%&'()@^`{}~-]/g, '_');
  let stem = clean(dot > 0 ? base.slice(0, dot) : base.replace(/^\.+/, '')).slice(0, 8);
  const extension = dot > 0 ? clean(base.slice(dot + 1)).slice(0, 3) : '';
  if (!stem.replace(/_/g, '')) stem = 'UPLOAD';
  if (DEVICES.has(stem)) stem = `_${stem}`.slice(0, 8);
  return extension ? `${stem}.${extension}` : stem;
}

function startsWith(bytes, text) {
  if (bytes.length < text.length) return false;
  for (let i = 0; i < text.length; i += 1) if (bytes[i] !== text.charCodeAt(i)) return false;
  return true;
}

// What an upload's bytes are, from their first bytes, with a picture's size from its header.
function kindOf(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (startsWith(bytes, '\x89PNG\r\n\x1a\n') && bytes.length >= 24) {
    return { picture: 'PNG', width: view.getUint32(16), height: view.getUint32(20) };
  }
  if (startsWith(bytes, 'GIF89a') && bytes.length >= 10) {
    return { picture: 'GIF89a', width: view.getUint16(6, true), height: view.getUint16(8, true) };
  }
  return { picture: null };
}

// The browser decodes the picture (a GIF's first frame) to its exact RGBA bytes: no colour management.
async function decodePicture(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes]), {
    premultiplyAlpha: 'none',
    colorSpaceConversion: 'none',
  });
  const surface = document.createElement('canvas');
  surface.width = bitmap.width;
  surface.height = bitmap.height;
  const context = surface.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  return { width: bitmap.width, height: bitmap.height, pixels };
}

// The picture as a BSV file and its PAL, through the program's own colour code.
function convertPicture(picture) {
  const size = picture.pixels.length;
  const memory = Module._malloc(size);
  try {
    Module.HEAPU8.set(picture.pixels, memory);
    const result = Module._tintor_convert_picture(memory, picture.width, picture.height);
    if (result < 0) throw new Error(Module.UTF8ToString(Module._tintor_converted_problem()));
    const bytes = (at, length) => Module.HEAPU8.slice(at, at + length);
    return {
      bsv: bytes(Module._tintor_converted_bsv(), Module._tintor_converted_bsv_size()),
      pal: bytes(Module._tintor_converted_pal(), Module._tintor_converted_pal_size()),
      mapped: result === 1,
    };
  } finally {
    Module._free(memory);
  }
}

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

function tooLarge(name, size) {
  throw new Error(`${name} is ${size.toLocaleString('en')} bytes; the editor uses no file larger than ` +
    `${LARGEST_UPLOAD.toLocaleString('en')}`);
}

// What an upload puts in the folder: [name, bytes] pairs, and what the page says of it.
async function filesFor(givenName, bytes) {
  if (bytes.length > LARGEST_UPLOAD) tooLarge(givenName, bytes.length);
  const name = dosName(givenName);
  const kind = kindOf(bytes);
  if (!kind.picture) return { files: [[name, bytes]], said: `${givenName} is in the folder as ${name}.` };
  if (kind.width < 1 || kind.height < 1 || kind.width > BLOCK_WIDTH || kind.height > BLOCK_HEIGHT) {
    throw new Error(`${givenName} is ${kind.width} x ${kind.height} pixels: a BSV block holds at most ` +
      '320 x 200. tintor-convert --crop X,Y,W,H takes a part of a larger picture.');
  }
  let picture;
  try {
    picture = await decodePicture(bytes);
  } catch {
    throw new Error(`${givenName} could not be read as a ${kind.picture} picture`);
  }
  const converted = convertPicture(picture);
  const bsv = `${stem(name)}.BSV`;
  const pal = `${stem(name)}.PAL`;
  let said = `${givenName} is in the folder as ${bsv} (Load, B) and its colours as ${pal} (Load, P).`;
  if (converted.mapped) {
    said += ' It has more than 256 colours, so each pixel took the nearest colour of the palette the ' +
      'editor shows; tintor-convert reduces such a picture better.';
  }
  return { files: [[bsv, converted.bsv], [pal, converted.pal]], said };
}

function writeFiles(files) {
  for (const [name, bytes] of files) {
    const existing = findFile(name);
    Module.FS.writeFile(`${FOLDER}/${existing ? existing.name : name}`, bytes);
  }
}

// Puts the file in the folder as an upload does; `ask` asks before replacing a file. Gives the names
// written (none when the user kept the old files).
async function takeIn(givenName, bytes, ask) {
  if (!running) throw new Error('the editor is not running');
  const { files, said } = await filesFor(givenName, bytes);
  const taken = files.map(([name]) => name).filter((name) => findFile(name));
  if (ask && taken.length > 0 &&
      !window.confirm(`${taken.join(' and ')} ${taken.length > 1 ? 'are' : 'is'} in the folder already` +
        `${scratchWarning(taken)}. Replace?`)) {
    return [];
  }
  writeFiles(files);
  const kept = await keepFiles();
  notice(kept ? said : `${said} The browser did not keep it: download it before you leave the page.`,
    kept ? 'info' : 'problem');
  return files.map(([name]) => name);
}

async function upload(fileList) {
  for (const file of fileList) {
    try {
      if (file.size > LARGEST_UPLOAD) tooLarge(file.name, file.size);
      await takeIn(file.name, new Uint8Array(await file.arrayBuffer()), true);
    } catch (problem) {
      notice(`${file.name}: ${problem.message || problem}`, 'problem');
    }
  }
}

$('upload').addEventListener('change', async (event) => {
  const input = event.target;
  await upload([...input.files]);
  input.value = '';
});
$('download-all').addEventListener('click', downloadAll);

// Dropping files anywhere on the page.
let dragDepth = 0;
const dropHint = $('drop-hint');
const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
window.addEventListener('dragenter', (event) => {
  if (!carriesFiles(event)) return;
  dragDepth += 1;
  dropHint.hidden = false;
});
window.addEventListener('dragleave', () => {
  dragDepth = Math.max(0, dragDepth - 1);
  if (dragDepth === 0) dropHint.hidden = true;
});
window.addEventListener('dragover', (event) => {
  if (carriesFiles(event)) event.preventDefault();
});
window.addEventListener('drop', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  dragDepth = 0;
  dropHint.hidden = true;
  upload([...event.dataTransfer.files]);
});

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
  if (running) Module._tintor_take_screenshot();
});
button('files-toggle', () => {
  const panel = $('files');
  panel.hidden = !panel.hidden;
  $('files-toggle').setAttribute('aria-expanded', String(!panel.hidden));
  if (!panel.hidden) showFiles();
});
button('restart', () => window.location.reload());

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
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    running = true;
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
    running = false;
    ended = true;
    keepFiles().finally(() => {
      if (failure) notice(`TINTOR stopped: ${failure}`, 'problem');
      $('ended').hidden = false;
      $('restart').focus();
    });
  },
  onAbort(what) {
    running = false;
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
  screenText: () => (running ? Module.UTF8ToString(Module._tintor_screen_text()) : ''),
  // The program's mouse reads so far: the passes of its polling loops.
  mouseReads: () => (running ? Module._tintor_mouse_reads() : 0),
  // The seconds the program worked between its input calls so far.
  programSeconds: () => (running ? Module._tintor_program_seconds() : 0),
  state: () => (ended ? 'ended' : running ? 'running' : 'loading'),
};
