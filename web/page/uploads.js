// Files coming in: uploads, files dropped on the page, and window.tintor.write. A picture becomes a BSV block
// and its PAL through the program's own colour code; every name becomes one the editor can type.
import { $, editor } from './state.js';
import { FOLDER, findFile, keepFiles, replaceQuestion } from './folder.js';
import { notice } from './notices.js';

// Larger files are none the editor makes or reads (a whole-screen MRG is about 2 MB).
const LARGEST_UPLOAD = 16 * 1024 * 1024;
const BLOCK_WIDTH = 320;
const BLOCK_HEIGHT = 200;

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
export async function decodePicture(bytes) {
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
export function convertPicture(picture) {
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
  throw new Error(`${name} was not taken in: at ${size.toLocaleString('en')} bytes it is larger than any ` +
    `file the editor reads (${LARGEST_UPLOAD.toLocaleString('en')} bytes at most).`);
}

// What an upload puts in the folder: [name, bytes] pairs, and what the page says of it.
async function filesFor(givenName, bytes) {
  if (bytes.length > LARGEST_UPLOAD) tooLarge(givenName, bytes.length);
  const name = dosName(givenName);
  const kind = kindOf(bytes);
  if (!kind.picture) {
    return { files: [[name, bytes]], said: givenName === name ? `${name} is in the folder.` :
      `${givenName} is in the folder as ${name}.` };
  }
  if (kind.width < 1 || kind.height < 1 || kind.width > BLOCK_WIDTH || kind.height > BLOCK_HEIGHT) {
    throw new Error(`${givenName} was not taken in: at ${kind.width} x ${kind.height} pixels it is larger ` +
      'than the 320 x 200 screen. Crop it to 320 x 200 at most first (tintor-convert --crop X,Y,W,H does).');
  }
  let picture;
  try {
    picture = await decodePicture(bytes);
  } catch {
    throw new Error(`${givenName} was not taken in: it could not be read as a ${kind.picture} picture. ` +
      'Save it again from a paint program and upload it again.');
  }
  let converted;
  try {
    converted = convertPicture(picture);
  } catch (problem) {
    throw new Error(`${givenName} was not taken in: ${problem.message || problem}.`);
  }
  const bsv = `${stem(name)}.BSV`;
  const pal = `${stem(name)}.PAL`;
  let said = `${givenName} is in the folder as ${bsv} and its colours as ${pal}: load the colours with ` +
    'Load, then P, and the picture with Load, then B.';
  if (converted.mapped) {
    said = `${givenName} is in the folder as ${bsv}: load it with Load, then B. It had more than 256 ` +
      'colours, so each pixel took the nearest of the colours the editor shows now; for a closer picture, ' +
      `reduce it with tintor-convert first. ${pal} holds those colours.`;
  }
  return { files: [[bsv, converted.bsv], [pal, converted.pal]], said };
}

// The names written, as the folder has them.
function writeFiles(files) {
  return files.map(([name, bytes]) => {
    const existing = findFile(name);
    const written = existing ? existing.name : name;
    Module.FS.writeFile(`${FOLDER}/${written}`, bytes);
    return written;
  });
}

// Puts the file in the folder as an upload does; `ask` asks before replacing a file. Gives the names
// written (none when the user kept the old files).
export async function takeIn(givenName, bytes, ask) {
  if (!editor.running) {
    throw new Error(editor.ended ? `${givenName} was not taken in: TINTOR has ended. Start it again, then ` +
      'upload the file again.' : `${givenName} was not taken in yet: wait until TINTOR has loaded, then ` +
      'upload it again.');
  }
  const { files, said } = await filesFor(givenName, bytes);
  const taken = files.map(([name]) => name).filter((name) => findFile(name));
  if (ask && taken.length > 0 && !window.confirm(replaceQuestion(taken))) {
    return [];
  }
  const kept = await keepFiles(writeFiles(files));
  notice(kept ? said : `${said} It was not kept where the folder lives: download it before you leave the page.`,
    kept ? 'info' : 'problem');
  return files.map(([name]) => name);
}

async function upload(fileList) {
  for (const file of fileList) {
    try {
      if (file.size > LARGEST_UPLOAD) tooLarge(file.name, file.size);
      await takeIn(file.name, new Uint8Array(await file.arrayBuffer()), true);
    } catch (problem) {
      const said = String(problem.message || problem);
      notice(said.includes(file.name) ? said : `${file.name} was not taken in: ${said}.`, 'problem');
    }
  }
}

$('upload').addEventListener('change', async (event) => {
  const input = event.target;
  await upload([...input.files]);
  input.value = '';
});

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
