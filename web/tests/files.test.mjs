// The user's files first: the folder panel lists them, each an item of its own, and keeps the editor's own
// scratch files behind a switch; the ZIP takes those only while they are shown, and replacing or deleting
// one while the editor runs asks first, in one plain sentence.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { unzipSync } from 'fflate';
import { click, openEditor, settle, serverAndBrowser, waitFor } from './support.mjs';

const shared = serverAndBrowser();

const listed = (page) => page.$$eval('#file-list > li', (items) => items.map((item) => item.querySelector('a').textContent));

async function waitForFile(file) {
  for (let i = 0; i < 200 && !fs.existsSync(file); i += 1) await new Promise((resolve) => setTimeout(resolve, 50));
  assert.ok(fs.existsSync(file), `${file} was not downloaded`);
}

describe('the folder panel', () => {
  it('lists the user\'s files, and the editor\'s own only behind its switch, in the ZIP too', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-files-'));
    const context = await shared.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const asked = [];
      page.on('dialog', (dialog) => {
        asked.push(dialog.message());
        dialog.dismiss();
      });
      const session = await shared.browser.target().createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
        browserContextId: context.id });
      await openEditor(page, shared.server.url);
      await page.keyboard.press('Space');
      await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
      await click(page, 9, 47);  // Box: its undo snapshot writes OOPS.BSV and OOPSF.BSV
      await waitFor(page, () => window.tintor.files().some((f) => f.name === 'OOPSF.BSV'), 'the undo snapshot');
      await page.evaluate(() => window.tintor.write('LASTPIC.BSV', new Uint8Array([253, 0, 0])));
      await waitFor(page, () => document.querySelector('#file-list [data-name="LASTPIC.BSV"]'), 'the list');

      const user = ['DEFAULT.PAL', 'LASTPIC.BSV', 'TINTOR.DOC', 'TOOLS.ICO'];
      const own = ['FULL.BSV', 'NFULL.BSV', 'NOTFULL.BSV', 'OOPS.BSV', 'OOPSF.BSV'];
      assert.deepEqual(await listed(page), user);
      assert.match(await page.$eval('label.switch', (label) => label.innerText), /Show the editor's own files \(5 hidden\)/);
      // Each an item of its own: its name to download, its size and time, its Delete.
      const item = await page.$eval('#file-list > li[data-name="TOOLS.ICO"]', (element) => ({
        link: element.querySelector('a').title, facts: element.querySelector('.facts').textContent,
        remove: element.querySelector('button').getAttribute('aria-label'),
      }));
      assert.deepEqual({ ...item, facts: item.facts.replace(/, .*/, '') },
        { link: 'Download TOOLS.ICO', facts: '6,368 bytes', remove: 'Delete TOOLS.ICO' });

      await page.click('#download-all');
      await waitForFile(path.join(downloads, 'TINTOR.ZIP'));
      assert.deepEqual(Object.keys(unzipSync(fs.readFileSync(path.join(downloads, 'TINTOR.ZIP')))).sort(), user);
      fs.rmSync(path.join(downloads, 'TINTOR.ZIP'));

      await page.click('#show-own');
      assert.deepEqual(await listed(page), [...user, ...own].sort());
      assert.deepEqual(await page.$$eval('#file-list > li.own', (items) => items.map((item) => item.dataset.name)), own);
      await page.click('#download-all');
      await waitForFile(path.join(downloads, 'TINTOR.ZIP'));
      assert.deepEqual(Object.keys(unzipSync(fs.readFileSync(path.join(downloads, 'TINTOR.ZIP')))).sort(),
        [...user, ...own].sort());

      // Deleting or replacing one of them while the editor runs asks; answered no, nothing changes.
      const oops = await page.evaluate(() => [...window.tintor.read('OOPS.BSV')]);
      await page.click('#file-list [data-name="OOPS.BSV"] button');
      const upload = path.join(downloads, 'oops.bsv');
      fs.writeFileSync(upload, Buffer.from([253, 1, 2, 3]));
      await (await page.$('#upload')).uploadFile(upload);
      for (let i = 0; i < 100 && asked.length < 2; i += 1) await settle(page);
      assert.deepEqual(asked, ['Delete OOPS.BSV, which the editor is using right now?',
        'Replace OOPS.BSV, which the editor is using right now?']);
      assert.deepEqual(await page.evaluate(() => [...window.tintor.read('OOPS.BSV')]), oops);
    } finally {
      await context.close();
      fs.rmSync(downloads, { recursive: true, force: true });
    }
  });
});
