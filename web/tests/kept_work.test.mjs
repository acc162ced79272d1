// The work a tab keeps when it is closed, reloaded or hidden, as the window keeps it at its close: the
// picture and its colours in LASTPIC.BSV and LASTPIC.PAL, written back to the browser's storage; a question
// before a tab with work on disk nowhere goes; and, at the next start, where the work is and how to load it.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { click, drag, openEditor, point, serverAndBrowser, settle, waitFor } from './support.mjs';

const BOX = [9, 47];
const LINE = [28, 47];
const ZOOM = [28, 140];

const started = serverAndBrowser();

// A page of the context whose dialogs are answered yes and noted, by their kind.
async function pageOf(context) {
  const page = await context.newPage();
  const dialogs = [];
  page.on('dialog', (dialog) => {
    dialogs.push(dialog.type());
    dialog.accept();
  });
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  return { page, dialogs };
}

async function startEditor(page) {
  await openEditor(page, started.server.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
  await settle(page);
}

// The pointer moved, and seen by the program: the status line shows where.
async function pointerSeen(page, x, y, status) {
  await point(page, x, y);
  await waitFor(page, (text) => new RegExp(text).test(window.tintor.screenText()), 'the status line', 10000,
    status.source);
}

// Closed as a person closes a tab: the page asked first whether it may go, and its questions answered.
async function closeTab(page) {
  const closed = new Promise((resolve) => page.once('close', resolve));
  await page.close({ runBeforeUnload: true });
  await closed;
}

// The page hidden (another tab in front, the browser minimised), and shown again once the write-back is done.
async function hideAndShow(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor(page, () => !Module.tintorWriteBacksPending, 'the write-back');
  await page.evaluate(() => {
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

// A file as the browser's storage keeps it: read back from IndexedDB, not the folder in memory, so that
// what a tab gone would leave is seen.
async function keptBytes(page, name) {
  return page.evaluate(async (file) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/tintor');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const entry = await new Promise((resolve) => {
      const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(`/tintor/${file}`);
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    return entry && entry.contents ? [...entry.contents] : null;
  }, name);
}

// The whole picture in LASTPIC.BSV (or the file named) as the browser's storage keeps it.
async function keptPicture(page, name = 'LASTPIC.BSV') {
  const bytes = await keptBytes(page, name);
  if (!bytes) return null;
  assert.equal(bytes.length, 7 + 4 + 320 * 200, `${name} is one whole-screen block`);
  return { at: (x, y) => bytes[11 + y * 320 + x] };
}

// The kept picture once the page's start has written back what an earlier tab could not.
async function keptPictureSoon(page, name = 'LASTPIC.BSV') {
  await waitFor(page, () => !Module.tintorWriteBacksPending, 'the write-back');
  return keptPicture(page, name);
}

// The browser's storage no longer takes the page's writes, as when the browser ends a closing page before
// its write-back is done.
async function cutWriteBacks(page) {
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('The page is going.', 'AbortError');
    };
  });
}

describe('the work a tab keeps', () => {
  it('is in LASTPIC.BSV after the tab is closed, which asks first, and the next start says how to load it',
    async () => {
    const context = await started.browser.createBrowserContext();
    const first = await pageOf(context);
    await startEditor(first.page);
    await closeTab(first.page);
    assert.deepEqual(first.dialogs, [], 'nothing to keep: the tab goes without a question');

    const second = await pageOf(context);
    await startEditor(second.page);
    await click(second.page, ...BOX);
    await drag(second.page, 100, 40, 130, 60);
    await pointerSeen(second.page, 200, 100, /149 +99 Box/);
    await closeTab(second.page);
    assert.deepEqual(second.dialogs, ['beforeunload'], 'the work on disk nowhere: the tab asks first');

    const third = await pageOf(context);
    await openEditor(third.page, started.server.url);
    let picture = await keptPictureSoon(third.page);
    assert.ok(picture, 'LASTPIC.BSV is kept');
    assert.equal(picture.at(100, 40), 15, 'the box\'s corner');
    assert.equal(picture.at(130, 60), 15, 'the box\'s far corner');
    assert.equal(picture.at(115, 50), 0, 'inside the box');
    const told = await third.page.$eval('#notices', (notices) => notices.textContent);
    assert.match(told, /LASTPIC\.BSV holds the picture you had when this page last closed/);
    assert.match(told, /key P, LASTPIC, for the colours; then key B, LASTPIC, Append N, In Box N/);

    // A line drawn on a new picture, not loading the one told of, then the tab closed again: the line is
    // kept apart from the picture told of, which stays.
    await third.page.keyboard.press('Space');
    await waitFor(third.page, () => !window.tintor.screenText().includes('Loading'), 'the editor');
    await settle(third.page);
    await click(third.page, ...LINE);
    await drag(third.page, 150, 70, 200, 110);
    await pointerSeen(third.page, 250, 100, /199 +99 Line/);
    await closeTab(third.page);
    assert.deepEqual(third.dialogs, ['beforeunload']);
    const fourth = await pageOf(context);
    await openEditor(fourth.page, started.server.url);
    picture = await keptPictureSoon(fourth.page, 'LASTPI01.BSV');
    assert.equal(picture.at(200, 110), 15, 'the line');
    assert.equal(picture.at(100, 40), 0, 'no box: a new picture');
    assert.equal((await keptPicture(fourth.page)).at(100, 40), 15, 'the box in LASTPIC.BSV still');
    assert.match(await fourth.page.$eval('#notices', (notices) => notices.textContent),
      /LASTPI01\.BSV holds the picture you had when this page last closed/);
    await context.close();
  });

  it('is in LASTPIC.BSV at the next start when the browser ended the tab before its write-back was done',
    async () => {
    const context = await started.browser.createBrowserContext();
    const first = await pageOf(context);
    await startEditor(first.page);
    await click(first.page, ...BOX);
    await drag(first.page, 100, 40, 130, 60);
    await pointerSeen(first.page, 200, 100, /149 +99 Box/);
    await cutWriteBacks(first.page);
    await closeTab(first.page);
    assert.deepEqual(first.dialogs, ['beforeunload']);

    const second = await pageOf(context);
    await openEditor(second.page, started.server.url);
    await waitFor(second.page, () => document.getElementById('notices').textContent.includes('LASTPIC.BSV holds'),
      'the notice of the kept work');
    const picture = await keptPictureSoon(second.page);
    assert.ok(picture, 'LASTPIC.BSV is kept now');
    assert.equal(picture.at(100, 40), 15, 'the box\'s corner');
    assert.ok(await keptBytes(second.page, 'LASTPIC.PAL'), 'and its colours');
    await context.close();
  });

  it('is nothing a broken record of it can put anywhere: the page starts, tells of nothing and forgets it',
    async () => {
    const records = [
      'not JSON',
      JSON.stringify({ picture: '../OUTSIDE.BSV', palette: 'LASTPIC.PAL', where: 'browser', bytes: ['AA==', 'AA=='] }),
      JSON.stringify({ picture: 'LASTPIC.BSV', palette: 'LASTPIC.PAL', where: 'browser', bytes: 'AA==' }),
      JSON.stringify({ picture: 'LASTPIC.BSV', palette: 'LASTPIC.PAL', where: 'browser', bytes: ['AA==', '@@'] }),
    ];
    for (const record of records) {
      const context = await started.browser.createBrowserContext();
      const { page } = await pageOf(context);
      await page.evaluateOnNewDocument((text) => {
        if (!sessionStorage.getItem('set')) localStorage.setItem('tintor-kept-work', text);
        sessionStorage.setItem('set', '1');
      }, record);
      await startEditor(page);
      assert.equal(await page.evaluate(() => localStorage.getItem('tintor-kept-work')), null, record);
      assert.doesNotMatch(await page.$eval('#notices', (notices) => notices.textContent), /holds the picture/, record);
      const names = await page.evaluate(() => window.tintor.files().map((file) => file.name));
      assert.ok(!names.includes('LASTPIC.BSV') && !names.includes('OUTSIDE.BSV'), `${record}: ${names}`);
      await context.close();
    }
  });

  it('is kept when the tab is hidden, as the picture without a figure still following the pointer and with '
    + 'Zoom\'s edit so far', async () => {
    const context = await started.browser.createBrowserContext();
    const { page, dialogs } = await pageOf(context);
    await startEditor(page);
    await click(page, ...BOX);
    await drag(page, 100, 40, 130, 60);
    // A line being drawn, the button still down, when the tab is hidden.
    await click(page, ...LINE);
    await point(page, 150, 70);
    await page.mouse.down();
    await settle(page);
    await point(page, 200, 110);
    await hideAndShow(page);
    let picture = await keptPicture(page);
    assert.equal(picture.at(100, 40), 15, 'the box');
    assert.equal(picture.at(150, 70), 0, 'no line being drawn');
    await page.mouse.up();
    await settle(page);
    await hideAndShow(page);
    picture = await keptPicture(page);
    assert.equal(picture.at(200, 110), 15, 'the line, once drawn');

    // Zoom on the box's corner, one pixel inside the box painted: the enlargement over the canvas is no part
    // of the picture.
    await click(page, ...ZOOM);
    await point(page, 100, 40);
    await click(page, 100, 40);
    await click(page, 78, 67);
    await hideAndShow(page);
    picture = await keptPicture(page);
    assert.equal(picture.at(105, 45), 15, 'Zoom\'s edit');
    assert.equal(picture.at(60, 50), 0, 'no enlargement');
    assert.equal(picture.at(200, 110), 15, 'the line');

    // Kept, the work is on disk: the tab goes without a question.
    await closeTab(page);
    assert.deepEqual(dialogs, []);
    await context.close();
  });
});
