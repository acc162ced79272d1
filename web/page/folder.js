// The folder: the editor's working folder (in memory, kept where kept_folder.js keeps it), and the panel
// that lists it, downloads its files (one, or all of them as a ZIP) and deletes them.
import { $, editor } from './state.js';
import { notice } from './notices.js';
import { canExportForBasic, openBasicExport } from './basic_export.js';

export const FOLDER = '/tintor';
const fileRows = $('file-list');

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

// The editor's own files (its views, its undo, its zoom and its MRG statements before they are named),
// as the program names them: the panel lists them, and the ZIP takes them, only when asked to.
let ownNames = null;
export function isOwnFile(name) {
  if (!ownNames) {
    if (!window.Module || !Module._tintor_scratch_files) return false;
    ownNames = new Set(Module.UTF8ToString(Module._tintor_scratch_files()).split('\n').filter(Boolean));
  }
  return ownNames.has(name.toUpperCase());
}

const showOwn = $('show-own');
const ownCount = $('own-count');

// The files the panel shows and the ZIP takes: the user's, and the editor's own when the switch is on.
export function listedFiles() {
  return folderFiles().filter((file) => showOwn.checked || !isOwnFile(file.name));
}

function fileItem(file) {
  const item = document.createElement('li');
  item.className = isOwnFile(file.name) ? 'file own' : 'file';
  item.dataset.name = file.name;
  const about = document.createElement('span');
  about.className = 'about';
  const link = document.createElement('a');
  link.href = '#';
  link.textContent = file.name;
  link.title = `Download ${file.name}`;
  link.dataset.action = 'download';
  link.addEventListener('click', (event) => {
    event.preventDefault();
    saveDownload(file.name, readFile(file.name));
  });
  const facts = document.createElement('span');
  facts.className = 'facts';
  facts.textContent = `${file.size.toLocaleString('en')} bytes, ${dateText(file.modified)}`;
  about.append(link, facts);
  const actions = document.createElement('span');
  actions.className = 'actions';
  if (canExportForBasic(file.name)) {
    const basic = document.createElement('button');
    basic.type = 'button';
    basic.dataset.action = 'export';
    basic.textContent = 'Export for BASIC';
    basic.title = `${file.name} as DATA statements, masks, tiles and a loader`;
    basic.addEventListener('click', () => openBasicExport(file.name));
    actions.append(basic);
  }
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.dataset.action = 'delete';
  remove.textContent = 'Delete';
  remove.title = `Delete ${file.name}`;
  remove.setAttribute('aria-label', `Delete ${file.name}`);
  remove.addEventListener('click', () => deleteFile(file.name));
  actions.append(remove);
  item.append(about, actions);
  return item;
}

export function showFiles() {
  const all = folderFiles();
  const own = all.filter((file) => isOwnFile(file.name)).length;
  ownCount.textContent = own === 0 ? '' : showOwn.checked ? `(${own} shown)` : `(${own} hidden)`;
  // The focus stays on the file it was on when the list is made again.
  const focused = fileRows.contains(document.activeElement) ?
    [document.activeElement.closest('li')?.dataset.name, document.activeElement.dataset.action] : null;
  fileRows.replaceChildren(...listedFiles().map(fileItem));
  if (focused) {
    const again = [...fileRows.children].find((item) => item.dataset.name === focused[0]);
    (again?.querySelector(`[data-action="${focused[1]}"]`) || fileRows.querySelector('button') || showOwn).focus();
  }
}
showOwn.addEventListener('change', showFiles);

// Those of the names that the editor is using now: its own files, while it runs.
function usedByEditor(names) {
  return editor.running ? names.filter((name) => isOwnFile(name)) : [];
}

// What the user is asked before files of the folder are replaced.
export function replaceQuestion(names) {
  const list = names.join(' and ');
  if (usedByEditor(names).length > 0) return `Replace ${list}, which the editor is using right now?`;
  return names.length > 1 ? `${list} are in the folder already. Replace them?` :
    `${list} is in the folder already. Replace it?`;
}

export async function deleteFile(name) {
  if (!editor.running) {
    notice(`${name} is not deleted: TINTOR is not running here, so this page does not hold the folder.`, 'problem');
    return;
  }
  // "from this browser", or from the folder on disk.
  const where = (Module.tintorStorage.where || 'in this browser').replace(/^in /, 'from ');
  const question = usedByEditor([name]).length > 0 ?
    `Delete ${name}, which the editor is using right now?` :
    `Delete ${name} ${where} for good?`;
  if (!window.confirm(question)) return;
  try {
    Module.FS.unlink(`${FOLDER}/${name}`);
  } catch (problem) {
    notice(`${name} could not be deleted (${problem.message || problem}). Reload the page and try again.`,
      'problem');
    return;
  }
  showFiles();
  await keepFiles([name]);
}

export async function downloadAll() {
  const entries = {};
  for (const file of listedFiles()) {
    entries[file.name] = [readFile(file.name), { mtime: file.modified }];
  }
  if (Object.keys(entries).length === 0) {
    notice('The folder has no files of yours to download yet.');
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
