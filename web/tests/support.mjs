// What the browser tests share: a static server for the site on 127.0.0.1, headless Chromium (Debian's,
// driven by puppeteer-core; nothing is downloaded), and a person's ways with the page: a key, a click or
// a drag at a pixel of the 320x200 screen, text read off the screen.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

export const SITE = path.resolve(process.env.TINTOR_SITE_DIR ||
  path.join(path.dirname(new URL(import.meta.url).pathname), '../../build-web'));

// A plain static server, as any would serve the site: no special headers.
export function startServer(root = SITE) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => {
        server.close(r);
        server.closeAllConnections();
      }) });
    });
  });
}

// Chromium with nothing of its own going out to the network, in a profile of its own.
export async function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions', '--no-default-browser-check',
    '--disable-dev-shm-usage', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 800 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export async function waitFor(page, predicate, what, timeout = 10000, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout, polling: 20 }, ...args);
  } catch (problem) {
    throw new Error(`waited ${timeout} ms for ${what}: ${problem.message}\nscreen:\n${await screenText(page)}`);
  }
}

export function screenText(page) {
  return page.evaluate(() => (window.tintor ? window.tintor.screenText() : ''));
}

export async function openEditor(page, url) {
  await page.goto(url);
  await waitFor(page, () => window.tintor && window.tintor.screenText().includes('Press any key'), 'the welcome text');
}

// Where a screen pixel (x, y) is on the page: the middle of its driver unit 2x across (so the pointer is
// at x itself) and of its row.
export async function pagePoint(page, x, y) {
  const box = await page.$eval('#screen', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height };
  });
  return { x: box.left + ((2 * x + 0.5) * box.width) / 640, y: box.top + ((y + 0.5) * box.height) / 200 };
}

export async function point(page, x, y) {
  const at = await pagePoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await settle(page);
}

// Gives the program time to take in what came: a few animation frames.
export function settle(page, frames = 3) {
  return page.evaluate((n) => new Promise((resolve) => {
    const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
    step();
  }), frames);
}

export async function click(page, x, y, button = 'left') {
  await point(page, x, y);
  await page.mouse.down({ button });
  await settle(page);
  await page.mouse.up({ button });
  await settle(page);
}

export async function drag(page, x1, y1, x2, y2, steps = 4) {
  await point(page, x1, y1);
  await page.mouse.down();
  await settle(page);
  for (let i = 1; i <= steps; i += 1) {
    await point(page, Math.round(x1 + ((x2 - x1) * i) / steps), Math.round(y1 + ((y2 - y1) * i) / steps));
  }
  await page.mouse.up();
  await settle(page);
}

export async function type(page, text) {
  for (const c of text) {
    if (c === '\r') await page.keyboard.press('Enter');
    else await page.keyboard.type(c);
    await settle(page, 1);
  }
  await settle(page);
}

// The colour index of the screen's pixel as the canvas shows it, as "r,g,b".
export function shownColour(page, x, y) {
  return page.$eval('#screen', (canvas, px, py) => {
    const data = canvas.getContext('2d').getImageData(px, py, 1, 1).data;
    return `${data[0]},${data[1]},${data[2]}`;
  }, x, y);
}

// The browser's storage of the page, from its next document on, with room for a write of at most
// window.tintorRoom bytes (set by the test; no limit at first): a transaction with a bigger one fails as the
// browser fails it when the page's quota is used up, all of it, as it would commit. The browser's real quota
// cannot show this dependably: it compresses what it stores, and a picture of a few boxes takes almost no
// room.
export async function storageWithRoom(page) {
  await page.evaluateOnNewDocument(() => {
    window.tintorRoom = Infinity;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function limited(value, key) {
      const result = put.call(this, value, key);
      const { transaction } = this;
      if (value && value.contents && value.contents.length > window.tintorRoom && !transaction.tintorRefused) {
        transaction.tintorRefused = true;
        Object.defineProperty(transaction, 'error',
          { value: new DOMException('The quota has been exceeded.', 'QuotaExceededError') });
        queueMicrotask(() => transaction.abort());
      }
      return result;
    };
  });
}

// With storageWithRoom, once the start's files are kept: room for a small file at a time, not for the
// canvas window's picture (35,923 bytes); a Box drawn, and the whole canvas window saved as WHOLE.BSV, which
// the editor reports as error 61. The newest problem of the notices' log (each write-back that finds files
// unkept says so again), once it names the file.
export async function saveWithoutRoom(page) {
  await waitFor(page, () => !Module.tintorWriteBacksPending, 'the start\'s write-back');
  await page.evaluate(() => {
    window.tintorRoom = 20000;
  });
  await click(page, 9, 47);  // Box
  await drag(page, 80, 20, 200, 100);
  await click(page, 28, 85);  // Save
  await drag(page, 51, 1, 318, 134);
  await type(page, 'whole\r');
  await waitFor(page, () => window.tintor.screenText().includes('Error Number 61'), 'error 61');
  await waitFor(page, () => [...document.querySelectorAll('#notices p.problem')].pop()?.firstChild.textContent
    .includes('WHOLE.BSV'), 'the newest notice naming the file');
  return page.evaluate(() => [...document.querySelectorAll('#notices p.problem')].pop().firstChild.textContent);
}

// A static server for the site and a browser, started before a file's tests and closed after them.
export function serverAndBrowser() {
  const started = {};
  before(async () => {
    started.server = await startServer();
    started.browser = await startBrowser();
  });
  after(async () => {
    await started.browser?.close();
    await started.server?.close();
  });
  return started;
}

// The editor started from the welcome text with a key, once its first scratch file is there.
export async function startEditor(page) {
  await waitFor(page, () => window.tintor && window.tintor.screenText().includes('Press any key'), 'the welcome text');
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
  await settle(page);
}

// Save with the rectangle dragged and the name typed, done once the file is there and written back.
export async function saveBsv(page, x1, y1, x2, y2, name) {
  await click(page, 28, 85);
  await drag(page, x1, y1, x2, y2);
  await type(page, `${name}\r`);
  await waitFor(page, (file) => window.tintor.files().some((f) => f.name === file) &&
    !window.Module.tintorWriteBacksPending, `${name} saved`, 10000, `${name.toUpperCase()}.BSV`);
}
