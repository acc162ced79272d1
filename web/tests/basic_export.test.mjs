// "Export for BASIC" in the page's folder panel, used as a person uses it: a block and its palette put in the
// folder, the file's button, the dialog's choices, Export; what lands in the folder is byte for byte what
// tintor-convert writes with the same options, since both run the same code.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { openEditor, serverAndBrowser, settle, waitFor } from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const CONVERTER = process.env.TINTOR_CONVERT_BINARY || path.join(ROOT, 'build/convert/tintor-convert');
const SHOTS = process.env.TINTOR_SHOT_DIR || os.tmpdir();

const started = serverAndBrowser();

// A BSV file of a width x height block whose pixels `pixel` gives.
function bsvFile(width, height, pixel) {
  const length = 4 + width * height;
  const bytes = [0xfd, 0x40, 0x9c, 0, 0, length & 0xff, length >> 8, (width * 8) & 0xff, (width * 8) >> 8, height, 0];
  for (let y = 0; y < height; y += 1) for (let x = 0; x < width; x += 1) bytes.push(pixel(x, y));
  return Buffer.from(bytes);
}

// A PAL file of 256 records: colour i has levels i % 64, (i * 3) % 64, 63 - i % 64.
function palFile() {
  const bytes = Buffer.alloc(256 * 128);
  for (let i = 0; i < 256; i += 1) bytes.writeInt32LE((i % 64) + 256 * ((i * 3) % 64) + 65536 * (63 - (i % 64)), i * 128);
  return bytes;
}

const sprite = (x, y) => (((x - 6) ** 2 + (y - 5) ** 2 < 20) ? 4 + ((x + y) % 3) : 7);
const sheet = (x, y) => {
  const tile = Math.floor(x / 8) + 4 * Math.floor(y / 6);
  return tile === 1 || (x + y) % 4 !== 0 ? 0 : 20 + tile;
};

async function startWithFiles(files) {
  const context = await started.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await openEditor(page, started.server.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
  for (const [name, bytes] of Object.entries(files)) {
    await page.evaluate((n, b) => window.tintor.write(n, new Uint8Array(b)), name, [...bytes]);
  }
  await waitFor(page, (n) => [...document.querySelectorAll('#file-list li a')].some((a) => a.textContent === n),
    'the files listed', 10000, Object.keys(files)[0]);
  return { page, context };
}

// Clicks the file's "Export for BASIC", fills the dialog as given and clicks Export.
async function exportForBasic(page, file, choices, shot = null) {
  const row = await page.evaluateHandle((n) => [...document.querySelectorAll('#file-list li')]
    .find((item) => item.querySelector('a')?.textContent === n), file);
  const button = await row.$('button[title$="and a loader"]');
  assert.equal(await button.evaluate((b) => b.textContent), 'Export for BASIC');
  await button.click();
  await waitFor(page, () => document.querySelector('#basic-export')?.open, 'the dialog');
  await fillAndExport(page, choices, shot);
}

async function fillAndExport(page, choices, shot = null) {
  await page.evaluate((given) => {
    const form = document.querySelector('#basic-export form').elements;
    for (const [name, value] of Object.entries(given)) {
      if (form[name].type === 'checkbox') form[name].checked = value;
      else form[name].value = value;
    }
  }, choices);
  if (shot) await page.screenshot({ path: shot });
  await page.click('#basic-export button[value="export"]');
  await settle(page);
}

const readFile = async (page, name) => Buffer.from(await page.evaluate((n) => [...window.tintor.read(n)], name));

function converted(inputs, args) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-basic-'));
  for (const [name, bytes] of Object.entries(inputs)) fs.writeFileSync(path.join(work, name), bytes);
  execFileSync(CONVERTER, args, { cwd: work, stdio: 'pipe' });
  return { read: (name) => fs.readFileSync(path.join(work, name)), done: () => fs.rmSync(work, { recursive: true }) };
}

describe('Export for BASIC', () => {
  it('writes a block, its mask and a loader as tintor-convert does', async () => {
    const inputs = { 'SPR.BSV': bsvFile(13, 11, sprite), 'SPR.PAL': palFile() };
    const { page, context } = await startWithFiles(inputs);
    await exportForBasic(page, 'SPR.BSV', { form: 'bsv', name: 'hero', mask: true, transparent: '7', loader: true },
      path.join(SHOTS, 'basic-export-dialog.png'));
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'LOADER.BAS'), 'the loader');
    const native = converted(inputs, ['SPR.BSV', 'HERO.BSV', '--palette', 'SPR.PAL', '--mask', 'HEROM.BSV',
      '--transparent', '7', '--basic', 'LOADER.BAS']);
    for (const name of ['HERO.BSV', 'HEROM.BSV', 'LOADER.BAS']) {
      assert.deepEqual(await readFile(page, name), native.read(name), name);
    }
    native.done();
    assert.equal(await page.evaluate(() => document.querySelector('#basic-export').open), false, 'the dialog closed');
    assert.match(await page.$eval('#notices p:last-child', (p) => p.firstChild.textContent),
      /SPR\.BSV for BASIC: HERO\.BSV, HEROM\.BSV, LOADER\.BAS\./);
    await context.close();
  });

  it('writes a sheet of tiles as DATA statements, and says what the tiles leave out', async () => {
    const inputs = { 'SHEET.BSV': bsvFile(32, 15, sheet) };
    const { page, context } = await startWithFiles(inputs);
    await exportForBasic(page, 'SHEET.BSV', { form: 'bas', tiles: '8x6', skip: true, mask: true, label: 'Tiles',
      loader: true });
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'SHEET.BAS'), 'the DATA');
    const native = converted(inputs, ['SHEET.BSV', 'SHEET.BAS', '--tiles', '8x6', '--skip-empty', '--mask', '--label',
      'Tiles', '--basic', 'LOADER.BAS']);
    for (const name of ['SHEET.BAS', 'LOADER.BAS']) assert.deepEqual(await readFile(page, name), native.read(name), name);
    native.done();
    assert.match(await page.$eval('#notices p:last-child', (p) => p.firstChild.textContent),
      /the 3 rows at the bottom make no whole tile of 8 x 6/);
    await context.close();
  });

  it('tells in the dialog what cannot be done, and writes nothing', async () => {
    const { page, context } = await startWithFiles({ 'SPR.BSV': bsvFile(13, 11, sprite) });
    const before = await page.evaluate(() => window.tintor.files().map((f) => f.name));
    await exportForBasic(page, 'SPR.BSV', { form: 'bas', label: 'PRINT' });
    await waitFor(page, () => !document.querySelector('#basic-export .problem').hidden, 'the problem told');
    assert.match(await page.$eval('#basic-export .problem', (p) => p.textContent), /no word of BASIC's own/);
    await fillAndExport(page, { label: '', tiles: '14x2' });
    assert.match(await page.$eval('#basic-export .problem', (p) => p.textContent), /holds no tile of 14 x 2/);
    assert.deepEqual(await page.evaluate(() => window.tintor.files().map((f) => f.name)), before);
    await page.click('#basic-export button[value="cancel"]');
    await context.close();
  });
});
