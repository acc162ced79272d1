// The text screen read back from a screenshot of the page, as a person's eyes would read it: every pixel of
// the canvas looked up where the page shows it, and each 8 x 8 text cell matched against the program's own
// font (vga/font.cpp). A column of pixels the page's scaling leaves out reads as its neighbour, and the
// letters it belongs to no longer match.
import fs from 'node:fs';
import path from 'node:path';
import { decode as decodePng } from 'fast-png';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const CELL = 8;
const FIRST_GLYPH = 32;

// The font's pictures, '#' a lit pixel, by the 64 pixels of each glyph.
function loadFont() {
  const source = fs.readFileSync(path.join(ROOT, 'vga/font.cpp'), 'utf8');
  const picture = source.slice(source.indexOf('kFontPicture[]'), source.indexOf('};', source.indexOf('kFontPicture[]')));
  const lines = [...picture.matchAll(/^\s*"([.# ]+)",?$/gm)].map((match) => match[1].split(/\s+/));
  const glyphs = new Map();
  let code = FIRST_GLYPH;
  for (let band = 0; band * CELL < lines.length; band += 1) {
    const rows = lines.slice(band * CELL, band * CELL + CELL);
    for (let i = 0; i < rows[0].length; i += 1) glyphs.set(rows.map((row) => row[i]).join(''), String.fromCharCode(code++));
  }
  return glyphs;
}
const FONT = loadFont();

// Whether the pixel at (x, y) of the PNG is lit (the text is light on black).
function litAt(png, x, y) {
  const at = (y * png.width + x) * png.channels;
  return png.data[at] + png.data[at + 1] + png.data[at + 2] > 3 * 64;
}

// The cells of a lit-pixel test as rows of text, '?' for a cell that is no glyph of the font.
function cellsAsText(columns, rows, lit) {
  const lines = [];
  for (let row = 0; row < rows / CELL; row += 1) {
    let line = '';
    for (let column = 0; column < columns / CELL; column += 1) {
      let bits = '';
      for (let y = 0; y < CELL; y += 1) {
        for (let x = 0; x < CELL; x += 1) bits += lit(column * CELL + x, row * CELL + y) ? '#' : '.';
      }
      line += FONT.get(bits) ?? '?';
    }
    lines.push(line);
  }
  return lines;
}

// The text the canvas itself holds now, whatever the page does with it: the screen's rows as a person
// would read them on the program's own pixels (a notice drawn over the prompt area included).
export async function readCanvas(page) {
  const canvas = await page.$eval('#screen', (element) => ({
    width: element.width, height: element.height,
    data: [...element.getContext('2d').getImageData(0, 0, element.width, element.height).data],
  }));
  return cellsAsText(canvas.width, canvas.height, (x, y) => litAt({ ...canvas, channels: 4 }, x, y));
}

// The screen's rows as the page shows them ('?' for a cell that is no glyph of the font), and what the
// program holds, with the canvas's place on the page.
export async function readScreenBack(page) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, columns: canvas.width,
      rows: canvas.height, ratio: window.devicePixelRatio, text: window.tintor.screenText() };
  });
  // The page's link over the welcome text's "TINTOR.DOC" is not the screen's.
  await page.$eval('#manual-link', (link) => { link.style.visibility = 'hidden'; });
  const png = decodePng(await page.screenshot({ type: 'png' }));
  await page.$eval('#manual-link', (link) => { link.style.visibility = ''; });
  const pixelLit = (x, y) => litAt(png,
    Math.floor((shown.left + ((x + 0.5) * shown.width) / shown.columns) * shown.ratio),
    Math.floor((shown.top + ((y + 0.5) * shown.height) / shown.rows) * shown.ratio));
  const rows = cellsAsText(shown.columns, shown.rows, pixelLit);
  return { rows, expected: shown.text.split('\n').slice(0, rows.length), shown };
}
