// A folder on this computer as the editor's working folder, through the browser's own File System Access
// API: the picker's answer is a real directory of the browser's origin-private file system, so every read,
// write and delete runs through the browser's implementation. A Box saved lands in the folder with the
// native editor's bytes; a file put there from outside is there for Load; the choice comes back after a
// reload, after one click where the browser asks again; a write refused midway leaves the old file; the
// browser's folder is one click away; a browser without the API says why the button is missing.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  click, drag, openEditor, point, saveBsv, screenText, serverAndBrowser, shownColour, startEditor, type, waitFor,
} from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const NATIVE = process.env.TINTOR_BINARY || path.join(ROOT, 'build/shell/tintor16');
const NATIVE_DATA = process.env.TINTOR_DATA_DIR || path.join(ROOT, 'build/data');

const CELL = { box: [9, 47], load: [9, 85], save: [28, 85] };
// The user's own start-up palette, already in the folder: the default one with colour 1 made green.
const OWN_PALETTE = (() => {
  const bytes = fs.readFileSync(path.join(NATIVE_DATA, 'DEFAULT.PAL'));
  bytes.set([0, 63, 0, 0], 128);
  return bytes;
})();

const started = serverAndBrowser();

// A page whose directory picker answers with the origin-private folder "project", in a browser context of
// its own; `before` runs in every document first (to stand in for the browser's permission, say).
async function pageWithPicker(context, beforeEach = null, argument = null) {
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await page.evaluateOnNewDocument(() => {
    window.showDirectoryPicker = async () => (await navigator.storage.getDirectory())
      .getDirectoryHandle('project', { create: true });
  });
  if (beforeEach) await page.evaluateOnNewDocument(beforeEach, argument);
  return page;
}

// The folder as the browser's file system has it, not as the page has it in memory.
function onDisk(page) {
  return page.evaluate(async () => {
    const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('project', { create: true });
    const files = {};
    for await (const [name, entry] of folder.entries()) {
      if (entry.kind === 'file') files[name] = [...new Uint8Array(await (await entry.getFile()).arrayBuffer())];
    }
    return files;
  });
}

function putOnDisk(page, name, bytes) {
  return page.evaluate(async (file, content) => {
    const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('project', { create: true });
    const writable = await (await folder.getFileHandle(file, { create: true })).createWritable();
    await writable.write(new Uint8Array(content));
    await writable.close();
  }, name, [...bytes]);
}

const welcome = (page) => waitFor(page, () => window.tintor && window.tintor.screenText().includes('Press any key'),
  'the welcome text');

async function openProjectFolder(page) {
  await openEditor(page, started.server.url);
  const reloaded = page.waitForNavigation();
  await page.click('#open-disk-folder');
  await reloaded;
  await welcome(page);
  assert.match(await page.$eval('#place-where', (line) => line.textContent), /in the folder project on this computer/);
}

// The native editor's BSV of the same Box, saved the same way.
function nativeBox() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tintor-disk-'));
  try {
    fs.writeFileSync(path.join(work, 'DEFAULT.PAL'), OWN_PALETTE);
    fs.copyFileSync(path.join(NATIVE_DATA, 'TOOLS.ICO'), path.join(work, 'TOOLS.ICO'));
    const lines = ['keys \\s'];
    const mouse = (x, y, buttons, ticks = 5) => lines.push(`mouse ${2 * x} ${y} ${buttons} ${ticks}`);
    const clickAt = ([x, y]) => {
      mouse(x, y, 0);
      mouse(x, y, 1, 10);
      mouse(x, y, 0);
    };
    const dragFrom = (x1, y1, x2, y2) => {
      mouse(x1, y1, 0);
      mouse(x1, y1, 1);
      for (let i = 1; i <= 4; i += 1) {
        mouse(Math.round(x1 + ((x2 - x1) * i) / 4), Math.round(y1 + ((y2 - y1) * i) / 4), 1);
      }
      mouse(x2, y2, 0);
    };
    clickAt(CELL.box);
    dragFrom(60, 10, 90, 40);
    clickAt(CELL.save);
    dragFrom(55, 5, 95, 45);
    lines.push('keys box\\r');
    mouse(0, 0, 0, 10);
    fs.writeFileSync(path.join(work, 'session.txt'), `${lines.join('\n')}\n`);
    execFileSync(NATIVE, [], { cwd: work, env: { ...process.env, TINTOR_SESSION: path.join(work, 'session.txt') } });
    return [...fs.readFileSync(path.join(work, 'BOX.BSV'))];
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

describe('a folder on this computer', () => {
  it('is the working folder: its data copied in where missing, a Box saved into it with the native bytes, ' +
    'a file put there from outside loaded', async () => {
    const context = await started.browser.createBrowserContext();
    const page = await pageWithPicker(context);
    await page.goto(`${started.server.url}tintor.png`);
    await putOnDisk(page, 'DEFAULT.PAL', OWN_PALETTE);
    await openProjectFolder(page);
    let disk = await onDisk(page);
    assert.deepEqual(disk['DEFAULT.PAL'], [...OWN_PALETTE], 'the user\'s own palette, there before the page');
    await startEditor(page);
    await waitFor(page, () => !window.Module.tintorWriteBacksPending, 'the data written');
    await new Promise((resolve) => setTimeout(resolve, 2500));
    disk = await onDisk(page);
    for (const name of ['TOOLS.ICO', 'TINTOR.DOC', 'FULL.BSV', 'NFULL.BSV']) {
      assert.ok(disk[name], `${name} in the folder`);
    }
    assert.deepEqual(disk['DEFAULT.PAL'], [...OWN_PALETTE], 'the user\'s own palette is left as it was');

    await click(page, ...CELL.box);
    await drag(page, 60, 10, 90, 40);
    await saveBsv(page, 55, 5, 95, 45, 'box');
    disk = await onDisk(page);
    assert.deepEqual(disk['BOX.BSV'], nativeBox());

    // A block put in the folder by another program (the Box's, every pixel colour 4) is there for Load.
    const outside = [...disk['BOX.BSV']];
    outside.fill(4, 11);
    await putOnDisk(page, 'OUTSIDE.BSV', outside);
    await click(page, ...CELL.load);
    await type(page, 'b');
    await type(page, 'outside\r');
    await type(page, 'n');
    await type(page, 'y');
    await point(page, 300, 120);
    assert.equal(await shownColour(page, 60, 10), '170,0,0', 'the block from outside, loaded at the canvas corner');
    await context.close();
  });

  it('comes back after a reload, at once or after one click on "Reopen folder"', async () => {
    const context = await started.browser.createBrowserContext();
    const page = await pageWithPicker(context);
    await openProjectFolder(page);
    await startEditor(page);
    await saveBsv(page, 60, 10, 70, 20, 'kept');
    await page.reload();
    await welcome(page);
    assert.ok((await page.evaluate(() => window.tintor.files().map((f) => f.name))).includes('KEPT.BSV'));

    // The browser asks again: one click, and the folder is back.
    const asking = await pageWithPicker(context, () => {
      let answer = 'prompt';
      FileSystemHandle.prototype.queryPermission = async () => answer;
      FileSystemHandle.prototype.requestPermission = async () => {
        answer = 'granted';
        return answer;
      };
    });
    await page.close();
    await asking.goto(started.server.url);
    const reopen = await asking.waitForSelector('#folder-gate button::-p-text(Reopen folder)');
    assert.match(await asking.$eval('#folder-gate', (gate) => gate.innerText), /folder project on this computer/);
    await reopen.click();
    await welcome(asking);
    assert.ok((await asking.evaluate(() => window.tintor.files().map((f) => f.name))).includes('KEPT.BSV'));

    // And back to the browser's folder, which has none of the project's files.
    const reloaded = asking.waitForNavigation();
    await asking.click('#use-browser-folder');
    await reloaded;
    await welcome(asking);
    assert.match(await asking.$eval('#place-where', (line) => line.textContent), /kept in this browser/);
    assert.ok(!(await asking.evaluate(() => window.tintor.files().map((f) => f.name))).includes('KEPT.BSV'));
    await context.close();
  });

  it('reports a write the folder refuses as the editor\'s error, and leaves the old file', async () => {
    for (const [refusal, number] of [['quota', 61], ['permission', 75]]) {
      const context = await started.browser.createBrowserContext();
      const page = await pageWithPicker(context);
      await openProjectFolder(page);
      await startEditor(page);
      await saveBsv(page, 60, 10, 70, 20, 'pic');
      const old = (await onDisk(page))['PIC.BSV'];
      if (refusal === 'quota') {
        const usage = await page.evaluate(async () => (await navigator.storage.estimate()).usage);
        const session = await page.createCDPSession();
        await session.send('Storage.overrideQuotaForOrigin', { origin: started.server.url.replace(/\/$/, ''),
          quotaSize: usage + 20000 });
      } else {
        await page.evaluate(() => {
          FileSystemFileHandle.prototype.createWritable = async () => {
            throw new DOMException('The user took the permission back.', 'NotAllowedError');
          };
        });
      }
      await click(page, ...CELL.save);
      await drag(page, 51, 1, 318, 134);
      await type(page, 'pic\r');
      await waitFor(page, (n) => window.tintor.screenText().includes(`Error Number ${n}`), `error ${number}`, 10000,
        number);
      assert.deepEqual((await onDisk(page))['PIC.BSV'], old, `${refusal}: the old PIC.BSV`);
      const said = await page.$eval('#notices p.problem', (line) => line.firstChild.textContent);
      assert.match(said, /PIC\.BSV/);
      assert.doesNotMatch(said, /DOMException|NotAllowedError|QuotaExceededError/);
      await context.close();
    }
  });

  it('is not offered where the browser has no File System Access API, and the panel says why', async () => {
    const context = await started.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      delete window.showDirectoryPicker;
    });
    await openEditor(page, started.server.url);
    await waitFor(page, () => !document.getElementById('place-no-disk').hidden, 'the reason');
    assert.equal(await page.$eval('#open-disk-folder', (button) => button.hidden), true);
    assert.match(await page.$eval('#place-no-disk', (line) => line.textContent), /cannot give the page a folder/);
    assert.match(await screenText(page), /Press any key/);
    await context.close();
  });
});
