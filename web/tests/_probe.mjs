import { startBrowser, startServer, openEditor, waitFor, settle } from './support.mjs';
const server = await startServer();
const browser = await startBrowser();
const ctx = await browser.createBrowserContext();
const page = await ctx.newPage();
page.on('console', (m) => console.log('console:', m.text()));
page.on('pageerror', (m) => console.log('pageerror:', m.message));
const session = await page.createCDPSession();
await session.send('Storage.overrideQuotaForOrigin', { origin: server.url.replace(/\/$/, ''), quotaSize: 120000 });
await openEditor(page, server.url);
await new Promise((r) => setTimeout(r, 1000));
console.log(await page.evaluate(() => JSON.stringify(Module.tintorStorage)));
await page.keyboard.press('Space');
await new Promise((r) => setTimeout(r, 3000));
console.log(await page.evaluate(() => JSON.stringify(Module.tintorStorage)));
console.log(await page.evaluate(async () => {
  const out = [];
  const db = await new Promise((res, rej) => { const q = indexedDB.open('/tintor'); q.onsuccess = () => res(q.result); q.onerror = () => rej(q.error); });
  for (const size of [1000, 10000, 30000]) {
    const ok = await new Promise((res) => { const t = db.transaction('FILE_DATA', 'readwrite'); t.objectStore('FILE_DATA').put({contents: new Uint8Array(size)}, 'k' + size); t.oncomplete = () => res('ok'); t.onabort = () => res(t.error && t.error.name); });
    const e = await navigator.storage.estimate();
    out.push(`${size}:${ok}:usage=${e.usage}`);
  }
  return out.join(' | ');
}));
await browser.close(); await server.close();
