// The page on the windows it opens in: a desktop's, a small laptop's, a phone's held upright, a sharp
// laptop's. On each the screen is a 4:3 box as large as the room allows (on whole device pixels where they
// fit), the welcome text reads back from a screenshot letter for letter, nothing sticks out to the side,
// the header is one line, and the folder panel is beside the screen or a drawer opened by its button.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openEditor, settle, serverAndBrowser, waitFor } from './support.mjs';
import { readScreenBack } from './screen_reading.mjs';

const shared = serverAndBrowser();

async function pageAt(width, height, deviceScaleFactor = 1) {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await page.setViewport({ width, height, deviceScaleFactor });
  await openEditor(page, shared.server.url);
  await settle(page);
  return { page, context };
}

// What the page shows where: the canvas, the room around it, the header's buttons, whatever reaches past
// the window's right edge.
function geometry(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const rect = element.getBoundingClientRect();
      return { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom, width: rect.width,
        height: rect.height };
    };
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const shown = (element) => element.getClientRects().length > 0;
    const beyond = [...document.querySelectorAll('body *')].filter(shown)
      .filter((element) => element.getBoundingClientRect().right > window.innerWidth + 0.5)
      .map((element) => element.id || element.tagName);
    return {
      canvas: box(canvas), stage: box(stage), ratio: window.devicePixelRatio,
      smooth: getComputedStyle(canvas).imageRendering !== 'pixelated',
      header: box(document.querySelector('header')),
      headerButtons: [...document.querySelectorAll('header button')].filter(shown).map(box),
      panel: shown(document.getElementById('files')) ? box(document.getElementById('files')) : null,
      scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth, beyond,
    };
  });
}

const WINDOWS = [
  // [width, height, device pixel ratio, whole device pixels across the canvas (0: scaled smoothly)]
  { width: 1280, height: 800, ratio: 1, whole: 0, drawer: false },
  { width: 800, height: 600, ratio: 1, whole: 0, drawer: true },
  { width: 390, height: 844, ratio: 3, whole: 0, drawer: true },
  { width: 1440, height: 900, ratio: 2, whole: 1920, drawer: false },
  { width: 1920, height: 1200, ratio: 1, whole: 1280, drawer: false },
];

describe('the page on every window', () => {
  for (const window of WINDOWS) {
    it(`fits ${window.width} x ${window.height} at ${window.ratio} device pixels a pixel`, async () => {
      const { page, context } = await pageAt(window.width, window.height, window.ratio);
      const shown = await geometry(page);
      const what = JSON.stringify(shown);

      assert.ok(shown.scrollWidth <= shown.innerWidth, `the page is wider than the window: ${what}`);
      assert.deepEqual(shown.beyond, [], 'nothing reaches past the right edge');
      const tops = new Set(shown.headerButtons.map((button) => Math.round(button.top)));
      assert.equal(tops.size, 1, `the header's buttons on one line: ${what}`);
      assert.ok(shown.header.height < 50, `the header one line high: ${what}`);

      // The screen: 4:3 within a twentieth, inside the stage, and as large as it can be.
      const { canvas, stage } = shown;
      assert.ok(Math.abs(canvas.width / canvas.height / (4 / 3) - 1) <= 0.05, `4:3: ${what}`);
      assert.ok(canvas.left >= stage.left && canvas.right <= stage.right + 0.01 &&
        canvas.top >= stage.top && canvas.bottom <= stage.bottom + 0.01, `the screen inside its room: ${what}`);
      if (window.whole) {
        assert.equal(canvas.width * shown.ratio, window.whole, `whole device pixels: ${what}`);
        for (const edge of [canvas.left, canvas.top]) {
          assert.ok(Math.abs(edge * shown.ratio - Math.round(edge * shown.ratio)) < 0.01, `on a device pixel: ${what}`);
        }
      } else {
        const spare = Math.min(stage.width - canvas.width, stage.height - canvas.height);
        assert.ok(spare <= 2 * 16 + 2, `as large as the room allows: ${what}`);
      }
      assert.equal(shown.smooth, false, 'every pixel of the text screen has a device pixel of its own');
      if (!window.drawer) {
        assert.ok(canvas.left - stage.left >= 8 && canvas.top - stage.top >= 8, `a margin round the screen: ${what}`);
      }

      // The welcome text, read back from what the page shows, is the program's text letter for letter.
      const read = await readScreenBack(page);
      assert.deepEqual(read.rows, read.expected, `the welcome text as shown on ${what}`);

      // The folder panel: beside the screen on a wide window; a drawer, closed, opened by its button.
      if (window.drawer) {
        assert.equal(shown.panel, null, 'the drawer is closed at the start');
        await page.click('#files-toggle');
        await waitFor(page, () => !document.getElementById('files').hidden, 'the drawer to open');
        const open = await geometry(page);
        assert.ok(open.panel.right <= open.innerWidth + 0.5 && open.scrollWidth <= open.innerWidth,
          `the open drawer inside the window: ${JSON.stringify(open)}`);
        assert.deepEqual(open.beyond, [], 'nothing of the open drawer reaches past the right edge');
        await page.click('#files-close');
        await waitFor(page, () => document.getElementById('files').hidden, 'the drawer to close');
      } else {
        assert.ok(shown.panel && shown.panel.left >= canvas.right, `the panel beside the screen: ${what}`);
      }
      await context.close();
    });
  }

  it('keeps every column of the text screen on a window narrower than it, smoothly scaled', async () => {
    const { page, context } = await pageAt(390, 844, 1);
    const shown = await geometry(page);
    assert.ok(shown.canvas.width < 640 && shown.smooth, `smoothly scaled: ${JSON.stringify(shown)}`);
    assert.ok(shown.scrollWidth <= shown.innerWidth);
    await context.close();
  });

  it('hides the pointer over a crisp screen, follows the window, and goes full screen at Alt+Enter', async () => {
    const { page, context } = await pageAt(1280, 800);
    assert.equal(await page.$eval('#screen', (canvas) => getComputedStyle(canvas).cursor), 'none');
    for (const [width, height] of [[700, 900], [1920, 600], [1280, 800]]) {
      await page.setViewport({ width, height });
      await settle(page);
      const shown = await geometry(page);
      assert.ok(Math.abs(shown.canvas.width / shown.canvas.height / (4 / 3) - 1) <= 0.05 &&
        shown.canvas.right <= shown.stage.right + 0.01 && shown.canvas.bottom <= shown.stage.bottom + 0.01,
      `fitted to ${width} x ${height}: ${JSON.stringify(shown)}`);
    }
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await waitFor(page, () => document.fullscreenElement && document.fullscreenElement.id === 'stage', 'full screen');
    // Alt+Enter is no key of the editor's: the welcome screen still waits.
    assert.match(await page.evaluate(() => window.tintor.screenText()), /Press any key/);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await context.close();
  });
});
