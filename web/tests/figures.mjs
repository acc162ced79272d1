// The page's figures, measured side by side in one run and printed (not a test: the machine is shared and
// its timings are noisy, so nothing here passes or fails):
//   - navigation to the welcome screen against a minimal Emscripten page that draws one canvas frame;
//   - the transfer size of the whole site, gzip-compressed;
//   - the renderer process's CPU while the page waits at the welcome screen, in the main loop, and with a
//     tool on the canvas;
//   - a Box drag's cost per pass of the program in the page against the native editor's (headless, the
//     same drag as a session script).
// Usage: node tests/figures.mjs   (after the site, build-emscripten/web/minimal and build/ are built)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { click, openEditor, point, settle, startBrowser, startServer, waitFor, pagePoint, SITE } from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const MINIMAL = path.join(ROOT, 'build-emscripten/web/minimal');
const NATIVE = path.join(ROOT, 'build/shell/tintor16');
const NATIVE_DATA = path.join(ROOT, 'build/data');
const ROUNDS = Number(process.env.ROUNDS || 9);
const CPU_SECONDS = Number(process.env.CPU_SECONDS || 20);
// For a minute and more after the page is loaded the browser goes on with work of its own (compiling the
// program's code again in the background, its storage's housekeeping): 0.6-0.9 % of a core in the first
// minute here, falling to the floor's after 90 s. That is a cost of the start, not of waiting; the welcome
// screen's share is read after it, the others a few seconds after the state is reached.
const START_SECONDS = Number(process.env.START_SECONDS || 90);
const SETTLE_SECONDS = Number(process.env.SETTLE_SECONDS || 5);
const pause = (seconds) => new Promise((resolve) => setTimeout(resolve, seconds * 1000));

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// Milliseconds from the navigation's start to the first frame on the canvas (the welcome text, for the
// editor), in a fresh browser context: nothing cached, no storage.
async function firstFrame(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await waitFor(page, () => performance.getEntriesByName('tintor-first-frame').length > 0, 'the first frame', 20000);
  const ms = await page.evaluate(() => performance.getEntriesByName('tintor-first-frame')[0].startTime);
  await context.close();
  return ms;
}

async function navigation(browser, site, minimal) {
  const editor = [];
  const floor = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    editor.push(await firstFrame(browser, site.url));
    floor.push(await firstFrame(browser, minimal.url));
  }
  return { editor: median(editor), floor: median(floor) };
}

function transferSize(root) {
  let total = 0;
  const files = {};
  for (const name of fs.readdirSync(root)) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(root, name)), { level: 9 }).length;
    files[name] = bytes;
    total += bytes;
  }
  return { total, files };
}

// The CPU time of the browser's renderer processes over a few seconds, as a share of one core.
async function rendererShare(browser, seconds) {
  const session = await browser.target().createCDPSession();
  const cpu = async () => {
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const start = await cpu();
  const began = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const used = (await cpu()) - start;
  const wall = Number(process.hrtime.bigint() - began) / 1e9;
  await session.detach();
  return (100 * used) / wall;
}

async function idleShares(browser, site) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await openEditor(page, site.url);
  await point(page, 200, 60);
  await pause(START_SECONDS);
  const welcome = await rendererShare(browser, CPU_SECONDS);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor');
  await point(page, 200, 160);
  await pause(SETTLE_SECONDS);
  const mainLoop = await rendererShare(browser, CPU_SECONDS);
  await click(page, 9, 47);
  await point(page, 200, 60);
  await pause(SETTLE_SECONDS);
  const tool = await rendererShare(browser, CPU_SECONDS);
  await context.close();
  return { welcome, mainLoop, tool };
}

// A write-back to the browser's storage, as the file layer waits for one after every user's file it
// writes: with one 64 KB file changed (a scratch file's size) and with nothing changed.
async function writeBacks(browser, site) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await openEditor(page, site.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor');
  const times = await page.evaluate(async () => {
    const once = async (change) => {
      if (change) Module.FS.writeFile('/tintor/FIGURES.BSV', new Uint8Array(64011).fill(change));
      const began = performance.now();
      await Module.tintorKeepFiles();
      return performance.now() - began;
    };
    const changed = [];
    const unchanged = [];
    for (let i = 1; i <= 11; i += 1) {
      changed.push(await once(i));
      unchanged.push(await once(0));
    }
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    return { changed: median(changed), unchanged: median(unchanged) };
  });
  await context.close();
  return times;
}

// The page: the Box drawn while the pointer goes back and forth over the canvas, the button held.
async function pageDrag(browser, site, moves) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await openEditor(page, site.url);
  await page.keyboard.press('Space');
  await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor');
  await click(page, 9, 47);
  await point(page, 60, 10);
  await page.mouse.down();
  await settle(page);
  const a = await pagePoint(page, 300, 120);
  const b = await pagePoint(page, 250, 100);
  const before = await page.evaluate(() => [window.tintor.programSeconds(), window.tintor.mouseReads()]);
  for (let i = 0; i < moves; i += 1) {
    const at = i % 2 === 0 ? a : b;
    await page.mouse.move(at.x, at.y);
  }
  await settle(page);
  const after = await page.evaluate(() => [window.tintor.programSeconds(), window.tintor.mouseReads()]);
  await page.mouse.up();
  await context.close();
  return { microseconds: (1e6 * (after[0] - before[0])) / (after[1] - before[1]), passes: after[1] - before[1] };
}

// The native editor: the same drag, one pass a tick, timed against the same session without it.
function nativeSession(work, ticks) {
  const lines = ['keys \\s', 'mouse 18 47 0 5', 'mouse 18 47 1 10', 'mouse 18 47 0 5', 'mouse 120 10 0 5',
    'mouse 120 10 1 5'];
  for (let i = 0; i < ticks; i += 1) lines.push(i % 2 === 0 ? 'mouse 600 120 1 1' : 'mouse 500 100 1 1');
  lines.push('mouse 500 100 0 5');
  fs.writeFileSync(path.join(work, 'session.txt'), `${lines.join('\n')}\n`);
  const began = process.hrtime.bigint();
  execFileSync(NATIVE, [], { cwd: work, env: { ...process.env, TINTOR_SESSION: path.join(work, 'session.txt') } });
  return Number(process.hrtime.bigint() - began) / 1e9;
}

function nativeDrag(ticks) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-figures-'));
  try {
    for (const name of ['DEFAULT.PAL', 'TOOLS.ICO']) fs.copyFileSync(path.join(NATIVE_DATA, name), path.join(work, name));
    const without = [];
    const withDrag = [];
    for (let round = 0; round < 5; round += 1) {
      without.push(nativeSession(work, 0));
      withDrag.push(nativeSession(work, ticks));
    }
    return { microseconds: (1e6 * (median(withDrag) - median(without))) / ticks, passes: ticks };
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const site = await startServer(SITE);
const minimal = await startServer(MINIMAL);
const browser = await startBrowser();
try {
  const size = transferSize(SITE);
  console.log(`transfer size, gzip -9: ${(size.total / 1024).toFixed(1)} KiB ` +
    `(${Object.entries(size.files).map(([n, b]) => `${n} ${(b / 1024).toFixed(1)}`).join(', ')})`);
  const start = await navigation(browser, site, minimal);
  console.log(`navigation to the first frame, median of ${ROUNDS}: page ${start.editor.toFixed(1)} ms, ` +
    `minimal page ${start.floor.toFixed(1)} ms, ratio ${(start.editor / start.floor).toFixed(2)}`);
  const idle = await idleShares(browser, site);
  const blank = await browser.newPage();
  await blank.goto(minimal.url);
  await pause(START_SECONDS);
  const floorShare = await rendererShare(browser, CPU_SECONDS);
  await blank.close();
  console.log(`renderer CPU over ${CPU_SECONDS} s (the minimal page: ${floorShare.toFixed(2)} %): welcome ${idle.welcome.toFixed(2)} %, ` +
    `main loop ${idle.mainLoop.toFixed(2)} %, Box on the canvas ${idle.tool.toFixed(2)} % of a core`);
  const kept = await writeBacks(browser, site);
  console.log(`write-back to IndexedDB, median of 11: one 64 KB file changed ${kept.changed.toFixed(1)} ms, ` +
    `nothing changed ${kept.unchanged.toFixed(1)} ms`);
  const web = await pageDrag(browser, site, 400);
  const native = nativeDrag(20000);
  console.log(`Box drag per pass: page ${web.microseconds.toFixed(1)} us (${web.passes} passes), ` +
    `native ${native.microseconds.toFixed(1)} us (${native.passes} passes), ratio ` +
    `${(web.microseconds / native.microseconds).toFixed(2)}`);
} finally {
  await browser.close();
  await site.close();
  await minimal.close();
}
