// The browser's folder as two tabs of one browser share it, and as the browser refuses it: one editor a
// folder, taken over from one tab to the other; a write-back that sends only what its page changed; a
// file the storage has no room for told by name and not sent again, while later saves that fit are kept;
// a storage cleared under the page; and what the panel says of the browser's promise to keep the files.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  click, drag, openEditor, saveBsv, saveWithoutRoom, screenText, serverAndBrowser, settle, startEditor,
  storageWithRoom, type, waitFor,
} from './support.mjs';

const CELL = { exit: [9, 9], box: [9, 47] };

const started = serverAndBrowser();

async function pageIn(context) {
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  return page;
}

async function openAndStart(page) {
  await openEditor(page, started.server.url);
  await startEditor(page);
}

// What the browser keeps for the page's folder, not what a page has in memory: read from IndexedDB, from
// any page of the site.
function keptFiles(page) {
  return page.evaluate(async () => {
    if (!(await indexedDB.databases()).some((database) => database.name === '/tintor')) return [];
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/tintor');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const keys = await new Promise((resolve) => {
      const request = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    return keys.map((key) => key.split('/').pop()).filter((name) => name !== 'tintor').sort();
  });
}

const state = (page) => page.evaluate(() => window.tintor.state());
const gateText = (page) => page.evaluate(() => document.getElementById('folder-gate')?.innerText || '');

describe('two tabs of one browser', () => {
  it('never run two editors on the folder: the second takes it over, and every file either saved is kept',
    async () => {
      const context = await started.browser.createBrowserContext();
      const first = await pageIn(context);
      await openAndStart(first);
      await click(first, ...CELL.box);
      await drag(first, 60, 10, 90, 40);
      await saveBsv(first, 55, 5, 95, 45, 'first');

      // The second tab: the folder is in use, the editor does not start, and a button says what it does.
      const second = await pageIn(context);
      await second.goto(started.server.url);
      await waitFor(second, () => document.getElementById('folder-gate')?.offsetParent, 'the folder in use');
      assert.match(await gateText(second), /already open on this folder in another tab/);
      const button = await second.$('#folder-gate button');
      const label = await button.evaluate((b) => `${b.textContent} ${b.title} ${b.getAttribute('aria-label')}`);
      assert.match(label, /Use it here/);
      assert.match(label, /Take the folder over/);
      await settle(second, 10);
      assert.equal(await state(second), 'loading');
      assert.equal(await state(first), 'running');

      // Taken over: the first ends through its exit sequence, the second starts with the first's file.
      await second.bringToFront();
      await button.click();
      await waitFor(first, () => window.tintor.state() === 'ended', 'the first tab to end');
      await waitFor(second, () => window.tintor && window.tintor.screenText().includes('Press any key'),
        'the second tab\'s editor');
      assert.ok((await second.evaluate(() => window.tintor.files().map((f) => f.name))).includes('FIRST.BSV'));
      await second.keyboard.press('Space');
      await waitFor(second, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
      await saveBsv(second, 60, 10, 70, 20, 'second');

      // Both reload: the one that reloads first holds the folder, the other waits; every file is there.
      await first.bringToFront();
      await first.reload();
      await waitFor(first, () => document.getElementById('folder-gate')?.offsetParent, 'the folder in use');
      await second.close();
      await waitFor(first, () => window.tintor && window.tintor.screenText().includes('Press any key'),
        'the first tab to start once the second closed');
      const names = await first.evaluate(() => window.tintor.files().map((f) => f.name));
      for (const name of ['FIRST.BSV', 'SECOND.BSV']) assert.ok(names.includes(name), `${name} in ${names}`);
      for (const name of ['FIRST.BSV', 'SECOND.BSV']) assert.ok((await keptFiles(first)).includes(name));
      await context.close();
    });

  it('send only what their page changed, and an old tab left ended never removes a newer tab\'s file',
    async () => {
      const context = await started.browser.createBrowserContext();
      const old = await pageIn(context);
      await openAndStart(old);
      await saveBsv(old, 60, 10, 70, 20, 'mine');
      await click(old, ...CELL.exit);
      await waitFor(old, () => window.tintor.state() === 'ended', 'the old tab to end');

      // A newer tab saves while the old one stays open, ended.
      const newer = await pageIn(context);
      await openAndStart(newer);
      await saveBsv(newer, 60, 10, 80, 30, 'newer');
      // A file kept behind the newer page's back, as another page of the site would keep it.
      await newer.evaluate(async () => {
        const db = await new Promise((resolve) => {
          const request = indexedDB.open('/tintor');
          request.onsuccess = () => resolve(request.result);
        });
        const transaction = db.transaction('FILE_DATA', 'readwrite');
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644,
          contents: new Uint8Array([1, 2, 3]) }, '/tintor/BEHIND.DAT');
        await new Promise((resolve) => { transaction.oncomplete = resolve; });
        db.close();
      });
      // The newer page saves again and deletes its own file: the file behind its back stays.
      await saveBsv(newer, 60, 10, 90, 40, 'newer2');
      await newer.evaluate(() => window.tintor.write('GONE.DAT', new Uint8Array([9])));
      await newer.$eval('#file-list', () => {});
      const remove = await newer.waitForSelector('#file-list button[title="Delete GONE.DAT"]');
      await remove.click();
      await waitFor(newer, () => !window.tintor.files().some((f) => f.name === 'GONE.DAT'), 'GONE.DAT deleted');
      await waitFor(newer, () => !window.Module.tintorWriteBacksPending, 'the write-back');
      // The old tab's panel changes nothing now.
      await old.bringToFront();
      await (await old.waitForSelector('#file-list button[title="Delete MINE.BSV"]')).click();
      await settle(old, 10);

      await newer.bringToFront();
      const kept = await keptFiles(newer);
      for (const name of ['MINE.BSV', 'NEWER.BSV', 'NEWER2.BSV', 'BEHIND.DAT']) {
        assert.ok(kept.includes(name), `${name} kept: ${kept}`);
      }
      assert.ok(!kept.includes('GONE.DAT'), `GONE.DAT deleted: ${kept}`);
      await old.bringToFront();
      await old.reload();
      await waitFor(old, () => document.getElementById('folder-gate')?.offsetParent, 'the folder in use');
      await context.close();
    });
});

describe('storage that refuses', () => {
  it('tells a file the quota refuses by name, sends it no more, and keeps later saves that fit', async () => {
    const context = await started.browser.createBrowserContext();
    const page = await pageIn(context);
    // What the browser puts through to its storage, by key.
    await page.evaluateOnNewDocument(() => {
      window.tintorPuts = [];
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function traced(value, key) {
        window.tintorPuts.push(String(key).split('/').pop());
        return put.call(this, value, key);
      };
    });
    await storageWithRoom(page);
    await openEditor(page, started.server.url);
    await page.keyboard.press('Space');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
    const said = await saveWithoutRoom(page);
    assert.match(said, /WHOLE\.BSV/);
    assert.match(said, /no more room/);
    assert.doesNotMatch(said, /QuotaExceeded|DOMException|Error:/);
    await type(page, ' ');

    const putsBefore = await page.evaluate(() => window.tintorPuts.length);
    await saveBsv(page, 60, 10, 70, 20, 'small');
    assert.doesNotMatch(await screenText(page), /Error Number/);
    const putsSince = await page.evaluate((n) => window.tintorPuts.slice(n), putsBefore);
    assert.ok(putsSince.includes('SMALL.BSV'), `SMALL.BSV sent: ${putsSince}`);
    assert.ok(!putsSince.includes('WHOLE.BSV'), `WHOLE.BSV not sent again: ${putsSince}`);
    const kept = await keptFiles(page);
    assert.ok(kept.includes('SMALL.BSV') && !kept.includes('WHOLE.BSV'), `kept: ${kept}`);
    // What the browser would not keep is still in the page's folder, to be downloaded.
    assert.ok((await page.evaluate(() => window.tintor.files().map((f) => f.name))).includes('WHOLE.BSV'));
    await context.close();
  });

  it('opens the storage again after the browser cleared it under the page, and keeps the folder there again',
    async () => {
      const context = await started.browser.createBrowserContext();
      const page = await pageIn(context);
      await openAndStart(page);
      await saveBsv(page, 60, 10, 70, 20, 'before');
      const session = await page.createCDPSession();
      await session.send('Storage.clearDataForOrigin', { origin: started.server.url.replace(/\/$/, ''),
        storageTypes: 'indexeddb' });
      assert.deepEqual(await keptFiles(page), []);
      await saveBsv(page, 60, 10, 80, 30, 'after');
      assert.doesNotMatch(await screenText(page), /Error Number/);
      await waitFor(page, () => !window.Module.tintorWriteBacksPending, 'the write-back');
      const kept = await keptFiles(page);
      for (const name of ['AFTER.BSV', 'BEFORE.BSV', 'DEFAULT.PAL']) assert.ok(kept.includes(name), `${name}: ${kept}`);
      await context.close();
    });

  it('says in the panel whether the browser promised to keep the folder', async () => {
    for (const [granted, words] of [[true, /promised to keep them until you clear/],
      [false, /not promised to keep them.*in a private window they end with the window/]]) {
      const context = await started.browser.createBrowserContext();
      const page = await pageIn(context);
      await page.evaluateOnNewDocument((answer) => {
        navigator.storage.persist = async () => answer;
        navigator.storage.persisted = async () => false;
      }, granted);
      await openEditor(page, started.server.url);
      await waitFor(page, () => document.getElementById('place-promise').textContent, 'the promise told');
      assert.match(await page.$eval('#place-promise', (line) => line.textContent), words);
      assert.match(await page.$eval('#place-where', (line) => line.textContent), /kept in this browser/);
      await context.close();
    }
  });
});
