// The manual, TINTOR.DOC, as a page over the editor: its chapters linked from its contents, its prose
// flowing to the width of the window, its tables and pictures as the manual draws them.
import { $, editor } from './state.js';

const manual = $('manual');
const text = $('manual-text');
let made = null;
let cameFrom = null;

// The manual as the program has it (its data, in the program's files), or from the site while the program
// is still loading.
async function manualText() {
  try {
    if (window.Module && Module.FS) return new TextDecoder('latin1').decode(Module.FS.readFile('/data/TINTOR.DOC'));
  } catch {
    // Not there yet: the site has it too.
  }
  const response = await fetch('TINTOR.DOC');
  if (!response.ok) throw new Error(`the site answered ${response.status}`);
  return new TextDecoder('latin1').decode(await response.arrayBuffer());
}

const chapterId = (number) => `chapter-${number}`;

// A line of prose with each "chapter N" and "section N" a link to that chapter.
function withLinks(line, chapters) {
  const parts = [];
  let last = 0;
  for (const match of line.matchAll(/\b(?:chapter|section) (\d+)\b/g)) {
    if (!chapters.has(match[1])) continue;
    parts.push(line.slice(last, match.index));
    const link = document.createElement('a');
    link.href = `#${chapterId(match[1])}`;
    link.textContent = match[0];
    parts.push(link);
    last = match.index + match[0].length;
  }
  parts.push(line.slice(last));
  return parts;
}

function element(tag, ...children) {
  const node = document.createElement(tag);
  node.append(...children);
  return node;
}

// Lines at the left edge are prose, and so is a numbered step with its lines indented under it; a block
// with any other indented line is a table, an example or a picture, kept as it stands.
function isProse(lines) {
  return lines.every((line, i) => !/^ /.test(line) || (i > 0 && /^ {3}\S/.test(line) &&
    lines.slice(0, i).some((before) => /^\d+\. /.test(before))));
}

function proseBlock(lines, chapters) {
  const paragraphs = [];
  for (const line of lines) {
    if (paragraphs.length === 0 || /^\d+\. /.test(line)) paragraphs.push([]);
    paragraphs[paragraphs.length - 1].push(line.trim());
  }
  return paragraphs.map((words) => {
    const paragraph = element('p', ...withLinks(words.join(' '), chapters));
    if (/^\d+\. /.test(words[0])) paragraph.className = 'step';
    return paragraph;
  });
}

// The contents: each chapter's line a link to it.
function contentsBlock(lines) {
  const list = element('ol');
  for (const line of lines) {
    const [, number, title] = line.match(/^\s*(\d+)\. (.+)$/) || [];
    if (!number) continue;
    const link = element('a', title);
    link.href = `#${chapterId(number)}`;
    const item = element('li', link);
    item.value = Number(number);
    list.append(item);
  }
  return list;
}

export function manualElements(source) {
  const lines = source.replace(/\r/g, '').split('\n');
  const chapters = new Set();
  for (let i = 0; i + 1 < lines.length; i += 1) {
    const heading = lines[i].match(/^(\d+)\. /);
    if (heading && /^=+$/.test(lines[i + 1])) chapters.add(heading[1]);
  }
  const blocks = [];
  let block = [];
  for (const line of [...lines, '']) {
    if (line.trim()) {
      block.push(line);
    } else if (block.length > 0) {
      blocks.push(block);
      block = [];
    }
  }
  const out = [];
  let afterContents = false;
  for (let lines of blocks) {
    // Headings: a line underlined with "=" (a chapter) or "-" (a part of one).
    while (lines.length >= 2 && /^(=+|-+)$/.test(lines[1])) {
      const chapter = lines[1][0] === '=';
      const heading = element(chapter ? 'h3' : 'h4', lines[0]);
      const number = lines[0].match(/^(\d+)\. /);
      if (chapter && number) heading.id = chapterId(number[1]);
      out.push(heading);
      lines = lines.slice(2);
    }
    if (lines.length === 0) continue;
    if (afterContents) {
      out.push(contentsBlock(lines));
      afterContents = false;
    } else if (lines.length === 1 && lines[0] === 'CONTENTS') {
      out.push(element('h3', 'Contents'));
      afterContents = true;
    } else if (isProse(lines)) {
      out.push(...proseBlock(lines, chapters));
    } else {
      out.push(element('pre', ...withLinks(lines.join('\n'), chapters)));
    }
  }
  return out;
}

async function makeManual() {
  try {
    const page = element('article', ...manualElements(await manualText()));
    text.replaceChildren(page);
  } catch (problem) {
    made = null;
    text.replaceChildren(element('p', `The manual could not be loaded (${problem.message || problem}). ` +
      'Reload the page, or read TINTOR.DOC from the Files panel.'));
  }
}

export function manualOpen() {
  return !manual.hidden;
}

// Opens the manual, at a chapter when one is named; it gives the focus back to `returnTo` when it closes
// (where the focus was, unless told).
export async function openManual(chapter = null, returnTo = document.activeElement) {
  if (manual.hidden) cameFrom = returnTo;
  manual.hidden = false;
  if (!made) made = makeManual();
  await made;
  const target = chapter ? document.getElementById(chapterId(chapter)) : null;
  if (target) target.scrollIntoView();
  else text.scrollTop = 0;
  text.focus({ preventScroll: true });
}

// Closes the manual; the focus goes back where it came from, unless `giveBackFocus` is false (the user has
// gone on to another control).
export function closeManual(giveBackFocus = true) {
  if (manual.hidden) return;
  manual.hidden = true;
  const back = cameFrom && document.contains(cameFrom) && cameFrom !== document.body ? cameFrom : $('screen');
  cameFrom = null;
  if (giveBackFocus) back.focus();
}

// The chapters' links move within the manual, not the page's address.
text.addEventListener('click', (event) => {
  const link = event.target.closest('a[href^="#chapter-"]');
  if (!link) return;
  event.preventDefault();
  document.getElementById(link.getAttribute('href').slice(1))?.scrollIntoView();
});
manual.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape') return;
  event.preventDefault();
  closeManual();
});
$('manual-close').addEventListener('click', () => closeManual());

// ---- The welcome text's "TINTOR.DOC", a link to the manual while the text screen shows it.
const canvas = $('screen');
const link = $('manual-link');
const TEXT_COLUMNS = 80;
const TEXT_ROWS = 25;
const WELCOME_CHECK_MS = 250;

function placeManualLink() {
  const rows = editor.running && textScreen() ? window.tintor.screenText().split('\n') : [];
  const row = rows.findIndex((line) => line.includes('refer to TINTOR.DOC'));
  link.hidden = row < 0;
  if (row < 0) return;
  const column = rows[row].indexOf('TINTOR.DOC');
  const cellWidth = canvas.offsetWidth / TEXT_COLUMNS;
  const cellHeight = canvas.offsetHeight / TEXT_ROWS;
  link.style.left = `${canvas.offsetLeft + column * cellWidth}px`;
  link.style.top = `${canvas.offsetTop + row * cellHeight}px`;
  link.style.width = `${'TINTOR.DOC'.length * cellWidth}px`;
  link.style.height = `${cellHeight}px`;
}

// Looked for until it shows (the welcome text comes soon after the start); a new mode or a new size of the
// screen places it again, or takes it away.
let watching = false;
const textScreen = () => canvas.width === TEXT_COLUMNS * 8;
function watchStep() {
  placeManualLink();
  watching = link.hidden && !editor.ended && (!editor.running || textScreen());
  if (watching) setTimeout(watchStep, WELCOME_CHECK_MS);
}
function watchWelcome() {
  if (!watching) watchStep();
}
canvas.addEventListener('tintor-fitted', watchWelcome);
link.addEventListener('click', (event) => {
  event.preventDefault();
  openManual(null, event.detail > 0 ? canvas : link);
});
watchWelcome();
