// The page on a phone, worked with fingers (touch events as the device sends them, through CDP): a tap on
// the welcome screen starts the editor, a finger draws a Box, the strip's Right button, a long press and a
// two-finger tap are the right button, a pinch draws nothing and zooms nothing, and a file name typed on
// the device's keyboard reaches the Save question.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { openEditor, pagePoint, settle, serverAndBrowser, shownColour, waitFor } from './support.mjs';

const shared = serverAndBrowser();

// The tool cells and colours used, by the middle of each.
const BOX = [9, 47];
const SAVE = [28, 85];
const RED = [147, 152];  // colour 4, in the selector's first row
const GREEN = [108, 152];
const SWATCH = [242, 163];

async function phone() {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await page.createCDPSession();
  await openEditor(page, shared.server.url);
  // Fingers at screen pixels: [[x, y], ...] for the fingers down, none for all lifted.
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: touchPoints.map((p, id) => ({ ...p, id })) });
  const fingers = async (type, ...points) => {
    const touchPoints = [];
    for (const [x, y] of points) touchPoints.push(await pagePoint(page, x, y));
    await send(type, touchPoints);
    await settle(page, 2);
  };
  // A gesture as quick as a hand makes it, each step's fingers given: no frame waited between its events.
  const quickly = async (...steps) => {
    const placed = [];
    for (const [type, ...points] of steps) {
      placed.push([type, await Promise.all(points.map(([x, y]) => pagePoint(page, x, y)))]);
    }
    for (const [type, touchPoints] of placed) await send(type, touchPoints);
    await settle(page, 2);
  };
  const tap = async (x, y) => {
    await fingers('touchStart', [x, y]);
    await fingers('touchEnd');
  };
  const swipe = async ([x1, y1], [x2, y2], steps = 4) => {
    await fingers('touchStart', [x1, y1]);
    for (let i = 1; i <= steps; i += 1) {
      await fingers('touchMove', [Math.round(x1 + ((x2 - x1) * i) / steps), Math.round(y1 + ((y2 - y1) * i) / steps)]);
    }
    await fingers('touchEnd');
    await settle(page);
  };
  // A tap on the welcome screen, and the editor up.
  const begin = async () => {
    await tap(150, 100);
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'), 'a tap to start the editor');
    await settle(page, 5);
  };
  return { page, context, cdp, fingers, quickly, tap, swipe, begin };
}

const text = (page) => page.evaluate(() => window.tintor.screenText());
const paletteEditorOpen = async (page) => /RED +\d+ +GREEN +\d+ +BLUE +\d+/.test(await text(page));

describe('the page on a phone', () => {
  it('starts at a tap, draws a Box with a finger, and shows the strip', async () => {
    const { page, context, tap, swipe, begin } = await phone();
    assert.equal(await page.$eval('#touch-strip', (strip) => strip.getClientRects().length > 0), true, 'the strip');
    await begin();
    await tap(...BOX);
    await swipe([100, 30], [140, 60]);
    for (const [x, y] of [[100, 30], [120, 30], [140, 45], [100, 60]]) {
      assert.equal(await shownColour(page, x, y), '255,255,255', `the Box's outline at (${x}, ${y})`);
    }
    assert.equal(await shownColour(page, 120, 45), '0,0,0', 'inside the Box');
    await context.close();
  });

  it('gives the right button by the strip, by a long press and by a two-finger tap', async () => {
    const { page, context, fingers, quickly, tap, begin } = await phone();
    await begin();
    const ways = [
      ['the strip\'s Right button', async () => {
        await page.tap('#touch-right');
        assert.equal(await page.$eval('#touch-right', (b) => b.getAttribute('aria-pressed')), 'true');
        await tap(...RED);
        assert.equal(await page.$eval('#touch-right', (b) => b.getAttribute('aria-pressed')), 'false', 'for one touch');
      }],
      ['a long press', async () => {
        await fingers('touchStart', RED);
        await new Promise((resolve) => setTimeout(resolve, 700));
        await fingers('touchEnd');
      }],
      ['a two-finger tap', () => quickly(['touchStart', RED], ['touchStart', RED, [RED[0] + 30, RED[1]]],
        ['touchEnd'])],
    ];
    for (const [way, rightClick] of ways) {
      await rightClick();
      // A right click on a colour picks it and opens the palette editor for it.
      await waitFor(page, () => /RED +\d+ +GREEN +\d+ +BLUE +\d+/.test(window.tintor.screenText()), `${way}: the palette editor`);
      assert.equal(await shownColour(page, ...SWATCH), '170,0,0', `${way}: red picked`);
      await tap(...SWATCH);  // a left tap keeps the colour and closes it
      await waitFor(page, () => !/RED +\d+ +GREEN/.test(window.tintor.screenText()), `${way}: the palette editor closed`);
    }
    // A plain tap on a colour is the left button: it picks it, and no palette editor opens.
    await tap(...GREEN);
    await settle(page, 5);
    assert.equal(await paletteEditorOpen(page), false);
    await context.close();
  });

  it('lets no pinch or scroll draw, zoom or move the page', async () => {
    const { page, context, fingers, tap, begin } = await phone();
    await begin();
    await tap(...BOX);
    await fingers('touchStart', [150, 60], [170, 70]);
    for (let i = 1; i <= 5; i += 1) await fingers('touchMove', [150 - 8 * i, 60 - 6 * i], [170 + 8 * i, 70 + 6 * i]);
    await fingers('touchEnd');
    // One finger, then a second: a pinch begun as a drag would be, the first finger held still.
    await fingers('touchStart', [150, 60]);
    await fingers('touchStart', [150, 60], [170, 70]);
    for (let i = 1; i <= 5; i += 1) await fingers('touchMove', [150 - 8 * i, 60 - 6 * i], [170 + 8 * i, 70 + 6 * i]);
    await fingers('touchEnd');
    // A swipe on the stage above the screen scrolls nothing.
    await fingers('touchStart', [200, -40]);
    for (let i = 1; i <= 5; i += 1) await fingers('touchMove', [200, -40 + 30 * i]);
    await fingers('touchEnd');
    await settle(page, 5);
    const view = await page.evaluate(() => ({ scale: window.visualViewport.scale, x: window.scrollX, y: window.scrollY }));
    assert.deepEqual(view, { scale: 1, x: 0, y: 0 });
    // Nothing drawn: the canvas window holds black alone.
    for (const [x, y] of [[150, 60], [142, 54], [178, 76], [110, 30], [210, 100]]) {
      assert.equal(await shownColour(page, x, y), '0,0,0', `nothing drawn at (${x}, ${y})`);
    }
    await context.close();
  });

  it('takes a file name typed on the device\'s keyboard for the Save question', async () => {
    const { page, context, cdp, tap, swipe, begin } = await phone();
    await begin();
    await tap(...SAVE);
    await swipe([60, 10], [90, 40]);
    await waitFor(page, () => window.tintor.screenText().includes('Name?'), 'the Save question');
    await page.tap('#touch-keyboard');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing', 'the hidden input has the keys');
    // A phone's keyboard types text (no key names), rubs out, and ends with Enter.
    await cdp.send('Input.insertText', { text: 'pict' });
    await settle(page, 3);
    await page.keyboard.press('Backspace');
    await settle(page, 3);
    await cdp.send('Input.insertText', { text: 'o' });
    await settle(page, 3);
    await page.keyboard.press('Enter');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'PICO.BSV'), 'PICO.BSV saved');
    await context.close();
  });
});
