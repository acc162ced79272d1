// "Export for BASIC": a BSV block or a picture of the folder made ready for a BASIC program by the same code
// as tintor-convert's --mask, --transparent, --tiles, --skip-empty, --label and --basic: DATA statements or
// blocks for BLOAD, masks, sheets of tiles, and a loader. What it makes lands in the folder.
import { FOLDER, findFile, folderFiles, isOwnFile, keepFiles, readFile, replaceQuestion } from './folder.js';
import { notice } from './notices.js';
import { editor } from './state.js';
import { convertPicture, decodePicture } from './uploads.js';

const SOURCES = /\.(bsv|png|gif)$/i;

export const canExportForBasic = (name) => SOURCES.test(name) && !isOwnFile(name);

function stem(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

// A DOS name of at most eight characters, as the editor types them.
function dosStem(text) {
  return String(text).toUpperCase().replace(/[^A-Z0-9_]/g, '').slice(0, 8);
}

function field(labelText, input, hint = '') {
  const label = document.createElement('label');
  label.append(labelText, ' ', input);
  if (hint) label.append(' ', Object.assign(document.createElement('span'), { className: 'small', textContent: hint }));
  return label;
}

function input(name, attributes = {}) {
  return Object.assign(document.createElement('input'), { name, ...attributes });
}

function select(name, options) {
  const list = document.createElement('select');
  list.name = name;
  for (const [value, text] of options) list.append(new Option(text, value));
  return list;
}

// The dialog, made once and filled for each file.
let dialog = null;
function theDialog() {
  if (dialog) return dialog;
  dialog = document.createElement('dialog');
  dialog.id = 'basic-export';
  const form = document.createElement('form');
  form.method = 'dialog';
  const loader = input('loader', { type: 'checkbox', checked: true });
  form.append(
    document.createElement('h2'),
    field('Form', select('form', [['bas', 'DATA statements (.BAS)'], ['bsv', 'Blocks for BLOAD (.BSV)']])),
    field('Name', input('name', { maxLength: 8, required: true }), 'NAME.BAS or NAME.BSV'),
    field('Palette', select('palette', [])),
    field('Mask', input('mask', { type: 'checkbox' }), 'for PUT ..., AND then PUT ..., OR'),
    field('Transparent colour', input('transparent', { type: 'number', min: 0, max: 255, value: 0 })),
    field('Tiles', input('tiles', { placeholder: '16x16', size: 7 }), 'W x H; empty: one block'),
    field('Skip empty tiles', input('skip', { type: 'checkbox' })),
    field('Label', input('label', { size: 12 }), '.BAS: the DATA label and array'),
    field('Loader', loader, 'LOADER.BAS, a program that shows it all'),
    Object.assign(document.createElement('p'), { className: 'problem', hidden: true }),
  );
  const buttons = document.createElement('div');
  buttons.className = 'file-actions';
  buttons.append(Object.assign(document.createElement('button'), { value: 'export', textContent: 'Export' }),
    Object.assign(document.createElement('button'), { value: 'cancel', textContent: 'Cancel', formNoValidate: true }));
  form.append(buttons);
  dialog.append(form);
  document.body.append(dialog);
  form.addEventListener('submit', (event) => {
    if (event.submitter && event.submitter.value === 'export') {
      event.preventDefault();
      exportNow().catch((problem) => showProblem(problem.message || String(problem)));
    }
  });
  return dialog;
}

let source = '';

function showProblem(text) {
  const line = theDialog().querySelector('.problem');
  line.textContent = text;
  line.hidden = !text;
}

export function openBasicExport(name) {
  const box = theDialog();
  const form = box.querySelector('form');
  source = name;
  form.querySelector('h2').textContent = `Export ${name} for BASIC`;
  form.elements.name.value = dosStem(stem(name));
  const palettes = form.elements.palette;
  const isBlock = /\.bsv$/i.test(name);
  palettes.replaceChildren(new Option(isBlock ? 'none' : `its own, as ${dosStem(stem(name))}.PAL`, ''));
  if (isBlock) {
    for (const file of folderFiles().filter((f) => /\.pal$/i.test(f.name))) palettes.append(new Option(file.name, file.name));
    const same = findFile(`${stem(name)}.PAL`);
    if (same) palettes.value = same.name;
  }
  palettes.disabled = !isBlock;
  showProblem('');
  box.showModal();
}

function bytesAt(pointer, length) {
  return Module.HEAPU8.slice(pointer, pointer + length);
}

// Calls the program's export with the bytes and the texts in its memory for the call's length.
function runExport(bsv, pal, texts, numbers) {
  const encoder = new TextEncoder();
  const blocks = [bsv, pal || new Uint8Array(0), ...texts.map((text) => encoder.encode(`${text}\0`))];
  const pointers = blocks.map((bytes) => {
    const pointer = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, pointer);
    return pointer;
  });
  try {
    const [output, about, maskFile, label, loader, paletteFile] = pointers.slice(2);
    const count = Module._tintor_basic_export(pointers[0], bsv.length, pointers[1], pal ? pal.length : 0, output, about,
      maskFile, numbers.masks, numbers.transparent, numbers.tileWidth, numbers.tileHeight, numbers.skip, label, loader,
      paletteFile);
    if (count < 0) throw new Error(Module.UTF8ToString(Module._tintor_basic_problem()));
    const files = [];
    for (let i = 0; i < count; i += 1) {
      files.push([Module.UTF8ToString(Module._tintor_basic_file_name(i)),
        bytesAt(Module._tintor_basic_file_bytes(i), Module._tintor_basic_file_size(i))]);
    }
    return { files, notes: Module.UTF8ToString(Module._tintor_basic_notes()).trim() };
  } finally {
    pointers.forEach((pointer) => Module._free(pointer));
  }
}

function tilesOf(text) {
  const trimmed = text.trim();
  if (!trimmed) return [0, 0];
  const match = /^(\d+)\s*[xX]\s*(\d+)$/.exec(trimmed);
  if (!match) throw new Error('Tiles are W x H, as 16x16');
  return [Number(match[1]), Number(match[2])];
}

async function exportNow() {
  if (!editor.running) throw new Error('the editor is not running');
  const form = theDialog().querySelector('form').elements;
  const name = dosStem(form.name.value);
  if (!name) throw new Error('Give the files a name');
  const extension = form.form.value === 'bas' ? 'BAS' : 'BSV';
  const output = `${name}.${extension}`;
  const [tileWidth, tileHeight] = tilesOf(form.tiles.value);
  const masks = form.mask.checked;
  const maskFile = masks && extension === 'BSV' && !tileWidth ? `${name.slice(0, 7)}M.BSV` : '';
  let bsv;
  let pal = null;
  let paletteFile = '';
  const extra = [];
  if (/\.bsv$/i.test(source)) {
    bsv = readFile(source);
    if (form.palette.value) {
      paletteFile = form.palette.value;
      pal = readFile(paletteFile);
    }
  } else {
    let picture;
    try {
      picture = await decodePicture(readFile(source));
    } catch {
      throw new Error(`${source} could not be read as a picture`);
    }
    const converted = convertPicture(picture);
    bsv = converted.bsv;
    pal = converted.pal;
    paletteFile = `${name}.PAL`;
    extra.push([paletteFile, pal]);
  }
  const { files, notes } = runExport(bsv, pal, [output, source, maskFile, form.label.value.trim(),
    form.loader.checked ? 'LOADER.BAS' : '', paletteFile], {
    masks: masks ? 1 : 0, transparent: Number(form.transparent.value) || 0, tileWidth, tileHeight,
    skip: form.skip.checked ? 1 : 0,
  });
  files.push(...extra);
  const taken = files.map(([file]) => file).filter((file) => findFile(file));
  if (taken.length > 0 && !window.confirm(replaceQuestion(taken))) return;
  for (const [file, bytes] of files) {
    const existing = findFile(file);
    Module.FS.writeFile(`${FOLDER}/${existing ? existing.name : file}`, bytes);
  }
  theDialog().close();
  const kept = await keepFiles();
  const said = `${source} for BASIC: ${files.map(([file]) => file).join(', ')}.${notes ? ` Note: ${notes}.` : ''}`;
  notice(kept ? said : `${said} The browser did not keep them: download them before you leave the page.`,
    kept ? 'info' : 'problem');
}
