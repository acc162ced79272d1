// Help where a newcomer looks: the Help button and the welcome text's "TINTOR.DOC" open the manual in the
// page, whole, monospaced, its chapters linked from its contents; Esc or the button goes back to the
// editor, which has the keys again.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { openEditor, settle, serverAndBrowser, waitFor } from './support.mjs';

const ROOT = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const MANUAL = fs.readFileSync(path.join(ROOT, 'data/TINTOR.DOC.txt'), 'latin1');
const CHAPTERS = [...MANUAL.matchAll(/^(\d+)\. (.+)\r?\n=+$/gm)].map((match) => ({ number: match[1], title: match[2] }));
// The contents' lines: "   1. Starting TINTOR".
const CONTENTS = [...MANUAL.slice(MANUAL.indexOf('CONTENTS'), MANUAL.indexOf('1. STARTING')).matchAll(/^ *\d+\. (.+)$/gm)]
  .map((match) => match[1]);

const shared = serverAndBrowser();

async function freshPage() {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  return { page, context };
}

const manualShown = (page) => page.$eval('#manual', (manual) => !manual.hidden && manual.getClientRects().length > 0);

// The words of a text, one space between them, for comparing the manual as the page flows it.
const words = (text) => text.replace(/\s+/g, ' ').trim();

describe('the manual in the page', () => {
  it('opens from the Help button, whole and monospaced, with every chapter a link from its contents', async () => {
    const { page, context } = await freshPage();
    await openEditor(page, shared.server.url);
    const help = await page.$('header button::-p-text(Help)');
    assert.ok(help, 'a Help button in the header');
    await help.click();
    await waitFor(page, () => document.querySelector('#manual article'), 'the manual');
    assert.ok(await manualShown(page));

    // All of it, word for word, in a monospaced face.
    const shown = await page.$eval('#manual article', (article) => ({
      text: article.innerText, font: getComputedStyle(article.querySelector('p')).fontFamily,
    }));
    const from = (text, start) => words(text.slice(text.indexOf(start)));
    assert.equal(from(shown.text, '1. STARTING TINTOR'), from(MANUAL.replace(/^(=+|-+)$/gm, ''), '1. STARTING TINTOR'),
      'the whole manual');
    assert.match(shown.font, /mono/i);

    // The contents: a link to each chapter, and each takes the reader there.
    const links = await page.$$eval('#manual ol a', (all) => all.map((link) => link.textContent));
    assert.deepEqual(links, CONTENTS);
    assert.equal(CHAPTERS.length, CONTENTS.length);
    for (const chapter of [CHAPTERS[14], CHAPTERS[6], CHAPTERS[0]]) {
      await page.click(`#manual ol li:nth-child(${chapter.number}) a`);
      await settle(page);
      const place = await page.$eval(`#chapter-${chapter.number}`, (heading) => {
        const box = heading.getBoundingClientRect();
        const view = document.getElementById('manual-text').getBoundingClientRect();
        return { top: box.top - view.top, text: heading.textContent };
      });
      assert.equal(place.text, `${chapter.number}. ${chapter.title}`);
      assert.ok(place.top >= -1 && place.top < 40, `chapter ${chapter.number} at the top: ${JSON.stringify(place)}`);
    }
    assert.equal(await page.evaluate(() => window.location.hash), '', 'the page stays where it is');

    // Keys while the manual is read are the manual's (scrolling it), not the editor's.
    await page.keyboard.press('x');
    await page.keyboard.press('PageDown');
    await settle(page, 5);
    assert.match(await page.evaluate(() => window.tintor.screenText()), /Press any key/);
    // Esc goes back to the editor, which has the keys.
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('manual').hidden, 'the manual to close');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await context.close();
  });

  it('opens from the welcome text\'s TINTOR.DOC, a link there while the welcome text shows', async () => {
    const { page, context } = await freshPage();
    await openEditor(page, shared.server.url);
    await waitFor(page, () => !document.getElementById('manual-link').hidden, 'the link over TINTOR.DOC');
    // The link lies over the words on the screen.
    const where = await page.evaluate(() => {
      const canvas = document.getElementById('screen').getBoundingClientRect();
      const link = document.getElementById('manual-link').getBoundingClientRect();
      const rows = window.tintor.screenText().split('\n');
      const row = rows.findIndex((line) => line.includes('TINTOR.DOC'));
      const cell = { width: canvas.width / 80, height: canvas.height / 25 };
      return {
        column: Math.round((link.left - canvas.left) / cell.width), row: Math.round((link.top - canvas.top) / cell.height),
        columns: Math.round(link.width / cell.width), expectedColumn: rows[row].indexOf('TINTOR.DOC'), expectedRow: row,
      };
    });
    assert.deepEqual([where.column, where.row, where.columns], [where.expectedColumn, where.expectedRow, 10]);
    await page.click('#manual-link');
    await waitFor(page, () => document.querySelector('#manual article'), 'the manual');
    // Back, a key starts the editor and the link goes.
    await page.click('#manual-close');
    await waitFor(page, () => document.getElementById('manual').hidden, 'the manual to close');
    await page.keyboard.press('Space');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'the editor to start');
    await waitFor(page, () => document.getElementById('manual-link').hidden, 'the link to go');
    await context.close();
  });

  it('opens while the program is still loading, from the site', async () => {
    const { page, context } = await freshPage();
    // The program's code and data held back for as long as the test runs.
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (!/\/tintor\.(wasm|data)$/.test(request.url())) request.continue();
    });
    await page.goto(shared.server.url);
    await page.click('#help');
    await waitFor(page, () => document.querySelector('#manual article'), 'the manual before the program');
    assert.equal(await page.evaluate(() => window.tintor.state()), 'loading');
    assert.match(await page.$eval('#manual article', (article) => article.textContent), /TINTOR IN A BROWSER/);
    await context.close();
  });
});
