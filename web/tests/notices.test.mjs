// Notices that inform and stay out of the way: every one on the line below the screen and in the log,
// none dropped, none moving the screen, each naming its file once and saying what to do; and the screen's
// own "Saved TINTORnn.PNG" for two seconds whatever the editor is doing.
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { encode as encodePng } from 'fast-png';
import { click, drag, openEditor, point, settle, serverAndBrowser, type, waitFor } from './support.mjs';
import { readCanvas } from './screen_reading.mjs';

const shared = serverAndBrowser();
let work;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-notices-'));
});

after(() => {
  fs.rmSync(work, { recursive: true, force: true });
});

async function startEditor() {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await openEditor(page, shared.server.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
  await settle(page);
  return { page, context };
}

// A PNG of `width` x `height` pixels in `colours` colours, one after another along the rows.
function picture(name, width, height, colours = 2) {
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i += 1) rgb.set([(i % colours) * 7 % 256, (i % colours) >> 8, 200], i * 3);
  const file = path.join(work, name);
  fs.writeFileSync(file, encodePng({ width, height, data: rgb, channels: 3, depth: 8 }));
  return file;
}

function plainFile(name, bytes = 10) {
  const file = path.join(work, name);
  fs.writeFileSync(file, Buffer.alloc(bytes, 7));
  return file;
}

const canvasBox = (page) => page.$eval('#screen', (canvas) => JSON.stringify(canvas.getBoundingClientRect()));
const logged = (page) => page.$$eval('#notices p', (entries) => entries.map((entry) => ({
  text: entry.firstChild.textContent, problem: entry.classList.contains('problem') })));

describe('the notices', () => {
  it('keeps every notice in the log, moves nothing, names each file once and says what to do', async () => {
    const { page, context } = await startEditor();
    const box = await canvasBox(page);
    const files = [
      plainFile('one.dat'), plainFile('TWO.DAT'), plainFile('three.dat'), plainFile('four.dat'),
      picture('small.png', 8, 4), picture('many.png', 300, 2, 600), picture('big.png', 400, 300),
      plainFile('huge.bin', 17 * 1024 * 1024),
    ];
    const input = await page.$('#upload');
    await input.uploadFile(...files);
    await waitFor(page, (n) => document.querySelectorAll('#notices p').length === n, 'a notice for each file', 20000,
      files.length);
    assert.equal(await canvasBox(page), box, 'the screen did not move');

    const notices = await logged(page);
    assert.deepEqual(notices.map((n) => n.problem), [false, false, false, false, false, false, true, true]);
    files.forEach((file, i) => {
      const name = path.basename(file);
      const times = notices[i].text.split(name).length - 1;
      assert.equal(times, 1, `${name} named once: ${notices[i].text}`);
    });
    assert.equal(notices[1].text, 'TWO.DAT is in the folder.');
    assert.match(notices[0].text, /^one\.dat is in the folder as ONE\.DAT\.$/);
    assert.match(notices[4].text, /load the colours with Load, then P, and the picture with Load, then B\./);
    assert.match(notices[5].text, /load it with Load, then B\./);
    assert.match(notices[6].text, /Crop it to 320 x 200 at most first/);
    assert.match(notices[7].text, /larger than any file the editor reads/);
    for (const notice of notices) assert.doesNotMatch(notice.text, /\(Load, [A-Z]\)/);

    // The newest is on the line; the log, opened by its button, has them all, and a problem not yet seen
    // is counted on the button.
    assert.equal(await page.$eval('#notice-line', (line) => line.textContent), notices[7].text);
    assert.match(await page.$eval('#notices-toggle', (button) => button.textContent), /Notices \(2\)/);
    await page.click('#notices-toggle');
    await waitFor(page, () => !document.getElementById('notice-log').hidden, 'the log');
    assert.equal(await page.$$eval('#notices p', (entries) => entries.filter((e) => e.getClientRects().length).length),
      files.length);
    assert.equal(await page.$eval('#notices-toggle', (button) => button.textContent), 'Notices');
    assert.equal(await canvasBox(page), box, 'the log lies over the page, the screen did not move');
    await page.click('#notices-close');
    await context.close();
  });

  it('moves nothing on a phone either, where the line has a row of its own above the strip', async () => {
    const context = await shared.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await openEditor(page, shared.server.url);
    const box = await canvasBox(page);
    await page.evaluate(() => window.tintor.write('a.dat', new Uint8Array([1])));
    await waitFor(page, () => document.getElementById('notice-line').textContent !== '', 'the notice');
    assert.equal(await canvasBox(page), box);
    await context.close();
  });

  it('shows "Saved TINTORnn.PNG" on the screen for about two seconds in every state', async () => {
    const { page, context } = await startEditor();
    const noticeShown = async () => (await readCanvas(page)).some((row) => /Saved TINTOR\d\d\.PNG/.test(row));
    const states = [
      ['the main loop, the pointer off the screen', async () => page.mouse.move(2, 2)],
      ['the main loop, the pointer on the canvas', async () => point(page, 150, 60)],
      ['Box running, the pointer off the screen', async () => {
        await click(page, 9, 47);
        await page.mouse.move(2, 2);
      }],
      ['Box running, the pointer on the canvas', async () => point(page, 150, 60)],
      ['a question waiting for its answer', async () => {
        await click(page, 28, 85);  // Save
        await drag(page, 60, 10, 160, 70);
        await type(page, 'ab');
      }],
    ];
    for (const [state, reach] of states) {
      await reach();
      await settle(page);
      const asked = Date.now();
      await page.click('#screenshot');
      let shownAt = null;
      let goneAt = null;
      while (Date.now() - asked < 6000 && goneAt === null) {
        const shown = await noticeShown();
        if (shown && shownAt === null) shownAt = Date.now() - asked;
        if (!shown && shownAt !== null) goneAt = Date.now() - asked;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      // Seen while the screen is read now and then, by a browser that may be busy: the first screenshot
      // also loads the PNG encoder.
      assert.ok(shownAt !== null && shownAt < 3000, `${state}: the notice came (${shownAt} ms)`);
      assert.ok(goneAt !== null && goneAt > 1500 && goneAt < 4500,
        `${state}: it went two seconds after the screenshot (gone ${goneAt} ms after the click, come at ${shownAt} ms)`);
    }
    await context.close();
  });
});
