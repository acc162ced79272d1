// The page's figures, measured side by side in one run and printed beside their floors and targets (not a
// test: the machine is shared and its timings are noisy, so nothing here passes or fails):
//   - navigation to the welcome screen against two floors: a minimal Emscripten page that draws one canvas
//     frame, and the same page on the program's runtime (exceptions, Asyncify, the data file, a store of
//     IndexedDB read before main as the page reads its folder), in turn in fresh browser contexts;
//   - the transfer size of the whole site, gzip-compressed;
//   - the renderer process's CPU while the page waits at the welcome screen, in the main loop, and with a
//     tool on the canvas;
//   - a Box drag's whole pass (the mouse read with the frame decision, the status line, the rubber band)
//     in the page against the native benchmark's (bench/drag_pass.h drives both): rounds of 4000 passes,
//     each timed by one clock reading at each end, the first rounds (while V8 still optimises the code)
//     left out and the median of the rest reported.
// Usage: node tests/figures.mjs   (after the site, build-emscripten/web/{minimal,minimal-runtime,drag} and
// build/ are built; the native benchmark is build-release's when there is one)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { click, openEditor, point, startBrowser, startServer, waitFor, SITE } from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const MINIMAL = path.join(ROOT, 'build-emscripten/web/minimal');
const MINIMAL_RUNTIME = path.join(ROOT, 'build-emscripten/web/minimal-runtime');
const DRAG = path.join(ROOT, 'build-emscripten/web/drag');
const NATIVE_BENCH = ['build-release', 'build'].map((dir) => path.join(ROOT, dir, 'bench/editor_paths'))
  .find((file) => fs.existsSync(file));
// The drag page's rounds left out while the code warms up.
const WARM_ROUNDS = Number(process.env.WARM_ROUNDS || 4);
const START_TARGET = 1.5;
const DRAG_TARGET = 2.0;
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

// The pages one after the other each round, in a random order.
async function navigation(browser, sites) {
  const times = Object.fromEntries(Object.keys(sites).map((name) => [name, []]));
  for (let round = 0; round < ROUNDS; round += 1) {
    const order = Object.keys(sites).sort(() => Math.random() - 0.5);
    for (const name of order) times[name].push(await firstFrame(browser, sites[name].url));
  }
  return Object.fromEntries(Object.entries(times).map(([name, values]) => [name, median(values)]));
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

// The page's microseconds a drag pass, the rounds after the warm ones: their median, least and most.
async function pageDrag(browser, drag) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(drag.url);
  await waitFor(page, () => performance.getEntriesByName('tintor-drag-done').length > 0, 'the drag rounds', 300000);
  const rounds = await page.evaluate(() => window.tintorDragRounds);
  await context.close();
  if (rounds.some((us) => us < 0)) throw new Error('the drag page drew no box');
  const steady = rounds.slice(WARM_ROUNDS);
  return { microseconds: median(steady), least: Math.min(...steady), most: Math.max(...steady), first: rounds[0],
    rounds: steady.length };
}

// The native benchmark's microseconds a drag pass: the median of its repetitions.
function nativeDrag() {
  const out = execFileSync(NATIVE_BENCH, ['--benchmark_filter=^BM_DragPass$', '--benchmark_repetitions=9',
    '--benchmark_format=json'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const runs = JSON.parse(out).benchmarks.filter((run) => run.run_type === 'iteration');
  const units = { ns: 1e-3, us: 1, ms: 1e3 };
  return median(runs.map((run) => run.real_time * units[run.time_unit]));
}

const site = await startServer(SITE);
const minimal = await startServer(MINIMAL);
const minimalRuntime = await startServer(MINIMAL_RUNTIME);
const drag = await startServer(DRAG);
const browser = await startBrowser();
const verdict = (ratio, target) => `${ratio.toFixed(2)}x (target ${target.toFixed(1)}x${ratio <= target ? '' : ', MISSED'})`;
try {
  const size = transferSize(SITE);
  console.log(`transfer size, gzip -9: ${(size.total / 1024).toFixed(1)} KiB ` +
    `(${Object.entries(size.files).map(([n, b]) => `${n} ${(b / 1024).toFixed(1)}`).join(', ')})`);
  const start = await navigation(browser, { editor: site, minimal, runtime: minimalRuntime });
  console.log(`navigation to the first frame, median of ${ROUNDS}: page ${start.editor.toFixed(1)} ms; ` +
    `minimal page ${start.minimal.toFixed(1)} ms, ratio ${(start.editor / start.minimal).toFixed(2)}x; ` +
    `minimal page on the same runtime ${start.runtime.toFixed(1)} ms, ratio ` +
    `${verdict(start.editor / start.runtime, START_TARGET)}`);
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
  const web = await pageDrag(browser, drag);
  const native = nativeDrag();
  console.log(`Box drag, the whole pass: page ${web.microseconds.toFixed(2)} us (median of ${web.rounds} rounds ` +
    `after ${WARM_ROUNDS} warm ones, ${web.least.toFixed(2)}-${web.most.toFixed(2)}; the first ` +
    `${web.first.toFixed(2)}), native ${native.toFixed(2)} us (${path.relative(ROOT, NATIVE_BENCH)}), ratio ` +
    `${verdict(web.microseconds / native, DRAG_TARGET)}`);
} finally {
  await browser.close();
  await site.close();
  await minimal.close();
  await minimalRuntime.close();
  await drag.close();
}
