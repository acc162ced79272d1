// The folder: the editor's working folder (in memory, kept where kept_folder.js keeps it), and the panel
// that lists it, downloads its files (one, or all of them as a ZIP) and deletes them.
import { $, editor } from './state.js';
import { notice } from './notices.js';
import { canExportForBasic, openBasicExport } from './basic_export.js';

export const FOLDER = '/tintor';
const fileRows = document.querySelector('#file-list tbody');

export function fs() {
  return window.Module && Module.FS;
}

export function folderFiles() {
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
export function findFile(name) {
  const upper = name.toUpperCase();
  return folderFiles().find((file) => file.name === name) ||
    folderFiles().find((file) => file.name.toUpperCase() === upper);
}

export function readFile(name) {
  const file = findFile(name);
  if (!file) throw new Error(`${name} is not in the folder`);
  return Module.FS.readFile(`${FOLDER}/${file.name}`);
}

// Written back where the folder lives (the browser's storage, or a folder on disk): true when the files
// of those names (or, with none named, everything changed) are kept there.
export async function keepFiles(names = []) {
  if (!Module.tintorKeepFiles) return false;
  if (names.length === 0) return (await Module.tintorKeepFiles()) === 'kept';
  const outcomes = await Promise.all(names.map((name) => Module.tintorKeepFiles(`${FOLDER}/${name}`)));
  return outcomes.every((outcome) => outcome === 'kept');
}

export function saveDownload(name, bytes, type = 'application/octet-stream') {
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

export function showFiles() {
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
    if (canExportForBasic(file.name)) {
      const basic = document.createElement('button');
      basic.type = 'button';
      basic.textContent = 'Export for BASIC';
      basic.title = `${file.name} as DATA statements, masks, tiles and a loader`;
      basic.addEventListener('click', () => openBasicExport(file.name));
      actions.append(' ', basic);
    }
    row.append(name, size, date, actions);
    return row;
  });
  fileRows.replaceChildren(...rows);
}

// The editor's own files, which it rewrites or reads back while it runs: the program's list, asked for once.
let scratchFiles = null;
function isScratchFile(name) {
  scratchFiles ||= new Set(Module.UTF8ToString(Module._tintor_scratch_files()).split('\n').filter(Boolean));
  return scratchFiles.has(name.toUpperCase());
}

export function scratchWarning(names) {
  const own = names.filter(isScratchFile);
  return own.length === 0 ? '' : ` (${own.join(' and ')}: the editor's own, which it reads back while it runs; ` +
    'the picture or the undo kept there is lost)';
}

export async function deleteFile(name) {
  if (!editor.running) {
    notice(`${name} is not deleted: TINTOR is not running here, so this page does not hold the folder.`, 'problem');
    return;
  }
  // "from this browser", or from the folder on disk.
  const where = (Module.tintorStorage.where || 'in this browser').replace(/^in /, 'from ');
  if (!window.confirm(`Delete ${name}?${scratchWarning([name])} It is gone ${where} for good.`)) return;
  try {
    Module.FS.unlink(`${FOLDER}/${name}`);
  } catch (problem) {
    notice(`${name} could not be deleted (${problem.message || problem}).`, 'problem');
    return;
  }
  await keepFiles([name]);
}

export async function downloadAll() {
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
