// The page as an app: a manifest with the program's own icon, and a service worker that keeps the whole
// site, so that after one visit the editor starts and saves with every request failing (the page's and
// the service worker's own, the server gone).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { decode as decodePng } from 'fast-png';
import { click, drag, openEditor, settle, SITE, startBrowser, startServer, type, waitFor } from './support.mjs';

let browser;

before(async () => {
  browser = await startBrowser();
});

after(async () => {
  await browser?.close();
});

describe('the page as an app', () => {
  it('has a manifest that installs it standalone, with the program\'s icon', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(SITE, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.name.startsWith('TINTOR'), true);
    assert.equal(manifest.display, 'standalone');
    const own = decodePng(fs.readFileSync(path.join(SITE, 'tintor.png')));
    for (const icon of manifest.icons) {
      const png = decodePng(fs.readFileSync(path.join(SITE, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      assert.deepEqual(png.palette, own.palette, `${icon.src} is the program's icon`);
    }
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'), 'large enough to install');
    const html = fs.readFileSync(path.join(SITE, 'index.html'), 'utf8');
    assert.match(html, /<link rel="manifest" href="manifest.webmanifest">/);
  });

  it('starts and saves with no network after one visit', async () => {
    const server = await startServer();
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('dialog', (dialog) => dialog.accept());
    await openEditor(page, server.url);
    // Once the service worker has the whole site.
    await page.evaluate(() => navigator.serviceWorker.ready);
    const workerTarget = await browser.waitForTarget((target) => target.type() === 'service_worker' &&
      target.url().startsWith(server.url));

    // Offline: the server gone, the page's network and the service worker's cut.
    await server.close();
    await page.setOfflineMode(true);
    const worker = await workerTarget.createCDPSession();
    await worker.send('Network.enable');
    await worker.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1,
      uploadThroughput: -1 });
    const fails = (where) => where.evaluate((url) => fetch(`${url}not-in-the-site?${Math.random()}`)
      .then(() => 'answered', () => 'failed'), server.url);
    assert.equal(await fails(page), 'failed', 'the page reaches nothing');
    assert.equal(await fails(await workerTarget.worker()), 'failed', 'the service worker reaches nothing');

    const started = Date.now();
    await page.reload();
    await waitFor(page, () => window.tintor && window.tintor.screenText().includes('Press any key'),
      'the welcome text');
    assert.ok(Date.now() - started < 10000, 'the editor starts within seconds');
    await page.keyboard.press('Space');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
    await settle(page);
    await click(page, 28, 85);
    await drag(page, 60, 10, 70, 20);
    await type(page, 'offline\r');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'OFFLINE.BSV') &&
      !window.Module.tintorWriteBacksPending, 'the save');
    assert.doesNotMatch(await page.evaluate(() => window.tintor.screenText()), /Error Number/);
    await context.close();
  });
});
