// The page in headless Chromium, used as a person uses it: the welcome text and a key, a Box drawn with the
// mouse, a BSV saved and loaded back after a reload, pictures uploaded and loaded, files downloaded, the
// storage refused, Exit; and the same input given to the native editor as a session script, which must
// write the very same files.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync } from 'fflate';
import { decode as decodePng, encode as encodePng } from 'fast-png';
import {
  click, drag, openEditor, point, saveWithoutRoom, screenText, serverAndBrowser, settle, shownColour, SITE,
  storageWithRoom, type, waitFor,
} from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const NATIVE = process.env.TINTOR_BINARY || path.join(ROOT, 'build/shell/tintor16');
const NATIVE_DATA = process.env.TINTOR_DATA_DIR || path.join(ROOT, 'build/data');

// The tool cells, by the middle of each (column 1 at x 9, column 2 at x 28).
const CELL = {
  exit: [9, 9], box: [9, 47], load: [9, 85], circle: [28, 28], line: [28, 47], save: [28, 85],
};

const started = serverAndBrowser();

// A page in a browser context of its own (its own storage), its questions answered yes.
async function freshPage(context = null) {
  const browserContext = context || await started.browser.createBrowserContext();
  const page = await browserContext.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  return { page, context: browserContext };
}

async function startEditor(page) {
  await openEditor(page, started.server.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
  await settle(page);
}

const fileNames = (page) => page.evaluate(() => window.tintor.files().map((f) => f.name));
const readFile = async (page, name) => Buffer.from(await page.evaluate((n) => [...window.tintor.read(n)], name));

async function saveBsv(page, x1, y1, x2, y2, name) {
  await click(page, ...CELL.save);
  await drag(page, x1, y1, x2, y2);
  await type(page, `${name}\r`);
  await waitFor(page, (n) => window.tintor.files().some((f) => f.name === n), `${name} saved`, 10000,
    `${name.toUpperCase()}.BSV`);
}

async function upload(page, file) {
  const input = await page.$('#upload');
  const before = await page.$$eval('#notices p', (lines) => lines.length);
  await input.uploadFile(file);
  await waitFor(page, (n) => document.querySelectorAll('#notices p').length > n, 'the upload to be told', 10000, before);
  return page.$eval('#notices p:last-child', (line) => line.firstChild.textContent);
}

describe('the page', () => {
  it('starts at the welcome text, opens the editor at a key, and draws a Box with the mouse', async () => {
    const { page, context } = await freshPage();
    await openEditor(page, started.server.url);
    const welcome = await screenText(page);
    assert.match(welcome, /Welcome to TINTOR : The QuickBasic Graphics Generator!/);
    assert.match(welcome, /Press any key to begin\./);
    // A click on the welcome screen is no key: it waits on.
    await click(page, 150, 60);
    assert.match(await screenText(page), /Press any key/);
    await page.keyboard.press('x');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
    assert.deepEqual((await fileNames(page)).filter((n) => !n.includes('FULL')),
      ['DEFAULT.PAL', 'TINTOR.DOC', 'TOOLS.ICO']);
    await click(page, ...CELL.box);
    await drag(page, 100, 30, 140, 60);
    await point(page, 200, 100);
    for (const [x, y] of [[100, 30], [120, 30], [140, 45], [100, 60]]) {
      assert.equal(await shownColour(page, x, y), '255,255,255', `the Box's outline at (${x}, ${y})`);
    }
    assert.equal(await shownColour(page, 120, 45), '0,0,0', 'inside the Box');
    // The status line while the pointer is over the canvas.
    assert.match(await screenText(page), /149 +99 Box/);
    await context.close();
  });

  it('lays a grid over the canvas at Ctrl+G and the Grid button, never into the picture or a screenshot',
    async () => {
      const { page, context } = await freshPage();
      await startEditor(page);
      // The canvas's pixels: the screen's, or as many times more as the display's pixels allow (up to 4).
      const canvas = () => page.$eval('#screen', (c) => ({ width: c.width, height: c.height,
        across: Math.floor((c.getBoundingClientRect().width * devicePixelRatio) / 320) }));
      const pixel = (x, y) => page.$eval('#screen', (c, px, py) => [...c.getContext('2d').getImageData(px, py, 1, 1)
        .data.slice(0, 3)].join(','), x, y);
      assert.equal((await canvas()).width, 320);

      // Ctrl+G in the middle of a question is no key: the name typed after it is the name saved.
      await click(page, ...CELL.save);
      await drag(page, 60, 10, 70, 20);
      await page.keyboard.down('Control');
      await page.keyboard.press('g');
      await page.keyboard.up('Control');
      await type(page, 'dot\r');
      await waitFor(page, () => window.tintor.files().some((f) => f.name === 'DOT.BSV'), 'DOT.BSV saved');
      const { width, height, across } = await canvas();
      const scale = Math.min(Math.max(across, 1), 4);
      assert.equal(width, 320 * scale);
      assert.equal(height, 200 * scale);
      assert.ok(scale >= 2, `the test's canvas is ${across} display pixels to the screen's`);
      // Picture pixel (64, 100) of the black canvas: the line on its first column, white there and black on
      // the next row down; the rest of the pixel the picture's.
      assert.equal(await pixel(64 * scale, 100 * scale + 1), '255,255,255', 'a white dash of the line');
      assert.equal(await pixel(64 * scale + 1, 100 * scale + 1), '0,0,0', 'the picture beside the line');
      await point(page, 30, 150);
      await page.keyboard.down('Control');
      await page.keyboard.press('g');
      await page.keyboard.up('Control');
      await settle(page);
      assert.equal(await pixel(72 * scale, 100 * scale + 1), '0,0,0', 'a grid of 16: no line at 72');
      assert.equal(await pixel(80 * scale, 100 * scale + 1), '255,255,255', 'a grid of 16: a line at 80');

      // The screenshot holds the picture alone.
      await page.click('#screenshot');
      await waitFor(page, () => window.tintor.files().some((f) => f.name === 'TINTOR00.PNG'), 'the screenshot');
      const shot = decodePng(await readFile(page, 'TINTOR00.PNG'));
      assert.equal(shot.width, 320);
      assert.equal(shot.data[100 * 320 + 64], 0, 'no grid in the screenshot');

      // The button steps on: 32 pixels, then none, then 8 again.
      for (const lines of [true, false, true]) {
        await page.click('#grid');
        await settle(page);
        assert.equal((await canvas()).width, lines ? 320 * scale : 320);
      }
      assert.equal(await pixel(72 * scale, 100 * scale + 1), '255,255,255', 'a grid of 8');
      await context.close();
    });

  it('keeps a saved BSV across a reload, and loads it back', async () => {
    const { page, context } = await freshPage();
    await startEditor(page);
    await click(page, ...CELL.box);
    await drag(page, 60, 10, 90, 40);
    await saveBsv(page, 55, 5, 95, 45, 'square');
    const saved = await readFile(page, 'SQUARE.BSV');
    assert.equal(saved.length, 7 + 4 + 41 * 41);

    await page.reload();
    await openEditor(page, started.server.url);
    assert.deepEqual(await readFile(page, 'SQUARE.BSV'), saved);
    await page.keyboard.press('Space');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
    await settle(page);
    await click(page, ...CELL.load);
    await type(page, 'b');
    await type(page, 'square\r');
    await type(page, 'n');  // not appended
    await type(page, 'y');  // in the box: from the canvas window's corner (51, 1)
    await point(page, 300, 120);
    assert.equal(await shownColour(page, 56, 6), '255,255,255', 'the loaded square\'s corner');
    assert.equal(await shownColour(page, 70, 20), '0,0,0', 'inside the loaded square');
    await context.close();
  });

  it('has the kept folder loaded when the program starts, also when the program comes long after it', async () => {
    const { page, context } = await freshPage();
    await startEditor(page);
    const kept = new Uint8Array([3, 1, 4, 1, 5]);
    await page.evaluate((bytes) => window.tintor.write('KEPT.DAT', new Uint8Array(bytes)), [...kept]);
    // The program's code held back: the folder's database, opened as the page's first script ran, is open
    // long before the program's memory is there to load the folder into.
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/tintor.wasm')) setTimeout(() => request.continue(), 700);
      else request.continue();
    });
    await page.reload();
    await startEditor(page);
    assert.deepEqual([...await readFile(page, 'KEPT.DAT')], [...kept]);
    await click(page, ...CELL.box);
    await drag(page, 100, 30, 140, 60);
    assert.equal(await shownColour(page, 100, 30), '255,255,255');
    await context.close();
  });

  it('starts without its first script, and says so when the program\'s code cannot be had', async () => {
    const page404 = (request) => request.respond({ status: 404, body: '' });
    // The page as another one embedding the editor might have it: its first script not in its head.
    const withoutFirstScript = async (request) => {
      const html = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
      const stripped = html.replace(/<head>([\s\S]*?)<script>[\s\S]*?<\/script>/, '<head>$1');
      assert.notEqual(stripped, html, 'the page has a first script to leave out');
      request.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: stripped });
    };
    const cases = [
      { what: 'the page without its first script', path: '/', answer: withoutFirstScript, starts: true },
      { what: 'tintor.wasm missing', path: '/tintor.wasm', answer: page404, starts: false,
        told: /TINTOR stopped \(its code would not load: tintor\.wasm: 404/ },
    ];
    for (const { what, path: changed, answer, starts, told } of cases) {
      const { page, context } = await freshPage();
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (new URL(request.url()).pathname === changed) answer(request);
        else request.continue();
      });
      if (starts) {
        await startEditor(page);
        await click(page, ...CELL.box);
        await drag(page, 100, 30, 140, 60);
        assert.equal(await shownColour(page, 100, 30), '255,255,255', `a Box drawn with ${what}`);
      } else {
        await page.goto(started.server.url);
        await waitFor(page, () => document.getElementById('notice-line').textContent.includes('stopped'),
          `the page to say it cannot start with ${what}`);
        assert.match(await page.$eval('#notice-line', (line) => line.textContent), told);
        assert.equal(await page.evaluate(() => window.tintor.state()), 'loading');
      }
      await context.close();
    }
  });

  it('takes in an uploaded GIF87a as it is and a PNG as a BSV with its PAL, and loads them', async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-upload-'));
    try {
      // A GIF87a of the whole screen: red left, blue right.
      const gif = path.join(work, 'halves.gif');
      execFileSync('convert', ['-size', '160x200', 'xc:#ff0000', '-size', '160x200', 'xc:#0000ff', '+append',
        `GIF87:${gif}`]);
      assert.equal(fs.readFileSync(gif).subarray(0, 6).toString(), 'GIF87a');
      // A PNG of 10 x 4 pixels of two greens, with a name to be made DOS-typeable.
      const png = path.join(work, 'my green picture.png');
      const rgb = new Uint8Array(10 * 4 * 3);
      for (let i = 0; i < 40; i += 1) rgb.set(i % 10 < 5 ? [0, 252, 0] : [0, 128, 0], i * 3);
      fs.writeFileSync(png, encodePng({ width: 10, height: 4, data: rgb, channels: 3, depth: 8 }));

      const { page, context } = await freshPage();
      await startEditor(page);
      assert.match(await upload(page, gif), /halves\.gif is in the folder as HALVES\.GIF/);
      assert.match(await upload(page, png), /as MY_GREEN\.BSV .* MY_GREEN\.PAL/);
      const names = await fileNames(page);
      assert.ok(names.includes('HALVES.GIF') && names.includes('MY_GREEN.BSV') && names.includes('MY_GREEN.PAL'));
      const bsv = await readFile(page, 'MY_GREEN.BSV');
      assert.deepEqual([...bsv.subarray(7, 11)], [80, 0, 4, 0], 'a 10 x 4 block');
      assert.deepEqual([...bsv.subarray(11, 21)], [0, 0, 0, 0, 0, 1, 1, 1, 1, 1], 'its first row');
      const pal = await readFile(page, 'MY_GREEN.PAL');
      assert.deepEqual([...pal.subarray(0, 4)], [0, 63, 0, 0], 'colour 0 is 252 green as a 6-bit level');
      assert.deepEqual([...pal.subarray(128, 132)], [0, 32, 0, 0], 'colour 1 is 128 green');

      // The GIF through Load, G: its colours become the palette, its pixels the picture.
      await click(page, ...CELL.load);
      await type(page, 'g');
      await type(page, 'halves\r');
      await type(page, 'halves\r');  // the palette's name
      await waitFor(page, () => window.tintor.files().some((f) => f.name === 'HALVES.PAL'), 'the GIF\'s palette');
      await point(page, 300, 100);
      await settle(page, 10);
      assert.equal(await shownColour(page, 100, 50), '255,0,0', 'the GIF\'s left half');
      assert.equal(await shownColour(page, 250, 50), '0,0,255', 'the GIF\'s right half');

      // The PNG's palette through Load, P, and its block through Load, B at the canvas's corner.
      await click(page, ...CELL.load);
      await type(page, 'p');
      await type(page, 'my_green\r');
      await click(page, ...CELL.load);
      await type(page, 'b');
      await type(page, 'my_green\r');
      await type(page, 'n');
      await type(page, 'y');
      await point(page, 300, 120);
      assert.equal(await shownColour(page, 51, 1), '0,255,0');
      assert.equal(await shownColour(page, 56, 1), '0,130,0');
      await context.close();
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  it('downloads a file, a screenshot and the whole folder as they are in the folder', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-downloads-'));
    try {
      const { page, context } = await freshPage();
      const session = await started.browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
        browserContextId: context.id });
      await startEditor(page);
      await saveBsv(page, 60, 10, 70, 20, 'dot');
      const link = await page.waitForSelector('#file-list a::-p-text(DOT.BSV)');
      await link.click();
      const downloaded = path.join(downloads, 'DOT.BSV');
      await waitForFile(downloaded);
      assert.deepEqual(fs.readFileSync(downloaded), await readFile(page, 'DOT.BSV'));

      // The screenshot button: TINTOR00.PNG in the folder, and downloaded.
      await page.click('#screenshot');
      const shot = path.join(downloads, 'TINTOR00.PNG');
      await waitForFile(shot);
      assert.deepEqual(fs.readFileSync(shot), await readFile(page, 'TINTOR00.PNG'));

      await page.click('#download-all');
      const zip = path.join(downloads, 'TINTOR.ZIP');
      await waitForFile(zip);
      // The user's files, without the editor's own.
      const own = ['FULL.BSV', 'NFULL.BSV', 'NOTFULL.BSV', 'OOPS.BSV', 'OOPSF.BSV', 'ZOOM.BSV', 'MERGE.TMP'];
      const entries = unzipSync(fs.readFileSync(zip));
      const names = await fileNames(page);
      assert.deepEqual(Object.keys(entries).sort(), names.filter((name) => !own.includes(name)));
      for (const name of Object.keys(entries)) {
        assert.deepEqual(Buffer.from(entries[name]), await readFile(page, name), name);
      }
      await context.close();
    } finally {
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });

  it('saves a screenshot taken before its PNG encoder came, and says so when it cannot come', async () => {
    const { page, context } = await freshPage();
    // The page's PNG encoder held back until the screenshot is asked for.
    let release = null;
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith('/png.js')) release = () => request.continue();
      else request.continue();
    });
    await startEditor(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('F5');
    await page.keyboard.up('Control');
    await settle(page, 10);
    assert.ok(!(await fileNames(page)).includes('TINTOR00.PNG'), 'no screenshot before its encoder');
    release();
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'TINTOR00.PNG'), 'the screenshot');
    const shot = decodePng(await readFile(page, 'TINTOR00.PNG'));
    assert.equal(shot.width, 320);
    assert.ok(shot.palette, 'indexed');
    // The editor went on meanwhile and goes on: a Box drawn.
    await click(page, ...CELL.box);
    await drag(page, 100, 30, 140, 60);
    assert.equal(await shownColour(page, 100, 30), '255,255,255');
    await context.close();

    // A page whose encoder never comes: the page says that the screenshot is not saved (and the screen
    // "Can't save TINTOR00.PNG").
    const second = await freshPage();
    await second.page.setRequestInterception(true);
    second.page.on('request', (request) => {
      if (request.url().endsWith('/png.js')) request.abort();
      else request.continue();
    });
    await startEditor(second.page);
    await second.page.click('#screenshot');
    await waitFor(second.page, () => [...document.querySelectorAll('#notices p.problem')]
      .some((line) => line.textContent.includes('could not load its PNG encoder')), 'the page to say so');
    await settle(second.page, 10);
    assert.ok(!(await fileNames(second.page)).includes('TINTOR00.PNG'));
    await click(second.page, ...CELL.box);
    await drag(second.page, 100, 30, 140, 60);
    assert.equal(await shownColour(second.page, 100, 30), '255,255,255');
    await second.context.close();
  });

  it('ends at the Exit cell, keeps the files, and starts again', async () => {
    const { page, context } = await freshPage();
    await startEditor(page);
    await click(page, ...CELL.box);
    await click(page, ...CELL.exit);
    await waitFor(page, () => !document.getElementById('ended').hidden, 'the page to say TINTOR has ended');
    const names = await page.evaluate(async () => {
      // What the browser keeps, not the folder in memory: read back from IndexedDB.
      const db = await new Promise((resolve, reject) => {
        const request = indexedDB.open('/tintor');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const keys = await new Promise((resolve) => {
        const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        request.onsuccess = () => resolve(request.result);
      });
      return keys.map((key) => key.split('/').pop()).filter((name) => name !== 'tintor').sort();
    });
    assert.deepEqual(names, ['DEFAULT.PAL', 'OOPS.BSV', 'OOPSF.BSV', 'TINTOR.DOC', 'TOOLS.ICO']);
    await page.click('#restart');
    await openEditor(page, started.server.url);
    await context.close();
  });

  it('warns before deleting one of the editor\'s own files, not the user\'s, and deletes each', async () => {
    const { page, context } = await freshPage();
    const asked = [];
    page.on('dialog', (dialog) => asked.push(dialog.message()));
    await startEditor(page);
    await click(page, ...CELL.box);  // its undo snapshot writes OOPS.BSV
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'OOPS.BSV'), 'the undo snapshot');
    const block = [...await readFile(page, 'OOPS.BSV')];
    await page.evaluate(async (bytes) => {
      await window.tintor.write('MINE.BSV', bytes);
      await window.tintor.write('LASTPIC.BSV', bytes);  // the work a run ended from outside kept: the user's
    }, block);
    await page.click('#show-own');
    for (const name of ['OOPS.BSV', 'MINE.BSV', 'LASTPIC.BSV']) {
      const button = `button[title="Delete ${name}"]`;
      await waitFor(page, (b) => document.querySelector(b), `${name} in the list`, 10000, button);
      await page.click(button);
      await waitFor(page, (n) => !window.tintor.files().some((f) => f.name === n), `${name} deleted`, 10000, name);
    }
    assert.deepEqual(asked, [
      'Delete OOPS.BSV, which the editor is using right now?',
      'Delete MINE.BSV from this browser for good?',
      'Delete LASTPIC.BSV from this browser for good?',
    ]);
    await context.close();
  });

  it('says plainly when the browser keeps no files, and the editor reports a save as a full disk', async () => {
    const { page, context } = await freshPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { value: undefined });
    });
    await startEditor(page);
    const said = await page.$eval('#notices p.problem', (line) => line.textContent);
    assert.match(said, /does not keep files for this page/);
    await click(page, ...CELL.save);
    await drag(page, 60, 10, 70, 20);
    await type(page, 'lost\r');
    await waitFor(page, () => window.tintor.screenText().includes('Error Number 61'), 'error 61');
    // What was saved is still in the folder, to be downloaded.
    assert.ok((await fileNames(page)).includes('LOST.BSV'));
    await context.close();
  });

  it('reports a save the browser\'s quota refuses as a full disk, and goes on', async () => {
    const { page, context } = await freshPage();
    await storageWithRoom(page);
    await startEditor(page);
    assert.match(await saveWithoutRoom(page), /WHOLE\.BSV.*no more room/);
    // The editor goes on after the message: a key, and the main loop takes the next tool.
    await type(page, ' ');
    await click(page, ...CELL.line);
    await drag(page, 60, 120, 300, 10);
    assert.equal(await shownColour(page, 60, 120), '255,255,255');
    await context.close();
  });
});

async function waitForFile(file) {
  for (let i = 0; i < 200; i += 1) {
    if (fs.existsSync(file)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${file} was not downloaded`);
}

// ---- The same input to both builds.

// A session as steps both builds can be given: keys, clicks and drags at screen pixels.
const SESSION = [
  { keys: ' ' },
  { click: CELL.box },
  { drag: [[80, 20], [150, 70]] },
  { screenshot: true },  // Ctrl+F5: TINTOR00.PNG
  { click: [108, 150] },  // colour 2 from the strip
  { click: CELL.circle },
  { drag: [[200, 60], [230, 80]] },
  { click: CELL.line },
  { drag: [[60, 120], [310, 10]] },
  { click: CELL.save },
  { drag: [[70, 10], [250, 100]] },
  { keys: 'pic\r' },
  { click: CELL.save, button: 'right' },
  { keys: 'm\r' },
  { keys: 'y\r' },
  { click: CELL.save },
  { drag: [[75, 15], [160, 75]] },
  { keys: 'pic\r' },
  { click: CELL.exit },
];

function sessionScript(steps) {
  const lines = [];
  const mouse = (x, y, buttons, ticks) => lines.push(`mouse ${2 * x} ${y} ${buttons} ${ticks}`);
  for (const step of steps) {
    if (step.screenshot) lines.push('screenshot');
    if (step.keys) lines.push(`keys ${step.keys.replace(/ /g, '\\s').replace(/\r/g, '\\r')}`);
    if (step.click) {
      const [x, y] = step.click;
      const buttons = step.button === 'right' ? 2 : 1;
      mouse(x, y, 0, 5);
      mouse(x, y, buttons, 10);
      mouse(x, y, 0, 5);
    }
    if (step.drag) {
      const [[x1, y1], [x2, y2]] = step.drag;
      mouse(x1, y1, 0, 5);
      mouse(x1, y1, 1, 5);
      for (let i = 1; i <= 4; i += 1) {
        mouse(Math.round(x1 + ((x2 - x1) * i) / 4), Math.round(y1 + ((y2 - y1) * i) / 4), 1, 5);
      }
      mouse(x2, y2, 0, 5);
    }
  }
  mouse(0, 0, 0, 10);
  return `${lines.join('\n')}\n`;
}

async function runInPage(page, steps) {
  for (const step of steps) {
    if (step.screenshot) {
      await page.keyboard.down('Control');
      await page.keyboard.press('F5');
      await page.keyboard.up('Control');
      await settle(page);
    }
    if (step.keys) await type(page, step.keys);
    if (step.click) await click(page, ...step.click, step.button || 'left');
    if (step.drag) await drag(page, ...step.drag[0], ...step.drag[1]);
  }
}

describe('the page and the native editor', () => {
  it('write the same files from the same input', async () => {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-differential-'));
    try {
      for (const name of ['DEFAULT.PAL', 'TOOLS.ICO']) fs.copyFileSync(path.join(NATIVE_DATA, name), path.join(work, name));
      fs.writeFileSync(path.join(work, 'session.txt'), sessionScript(SESSION));
      execFileSync(NATIVE, [], { cwd: work, env: { ...process.env, TINTOR_SESSION: path.join(work, 'session.txt') } });
      fs.rmSync(path.join(work, 'session.txt'));
      const native = fs.readdirSync(work).sort();
      assert.ok(native.includes('PIC.BSV') && native.includes('PIC.MRG'), `the native editor wrote ${native}`);

      const { page, context } = await freshPage();
      await openEditor(page, started.server.url);
      await runInPage(page, SESSION);
      await waitFor(page, () => window.tintor.state() === 'ended', 'the page\'s editor to end');
      const web = (await fileNames(page)).filter((name) => name !== 'TINTOR.DOC');
      assert.deepEqual(web, native);
      for (const name of native.filter((n) => !n.endsWith('.PNG'))) {
        assert.ok((await readFile(page, name)).equals(fs.readFileSync(path.join(work, name))), `${name} differs`);
      }
      // The screenshot is encoded by another PNG encoder in the page: the same indexed picture.
      const shot = (bytes) => {
        const png = decodePng(bytes);
        return { width: png.width, height: png.height, data: [...png.data], palette: png.palette };
      };
      const webShot = shot(await readFile(page, 'TINTOR00.PNG'));
      assert.ok(webShot.palette, 'the page\'s screenshot is indexed');
      assert.deepEqual(webShot, shot(fs.readFileSync(path.join(work, 'TINTOR00.PNG'))));
      await context.close();
    } finally {
      fs.rmSync(work, { recursive: true, force: true });
    }
  });
});
