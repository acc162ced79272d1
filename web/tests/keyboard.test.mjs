// The page from the keyboard alone: the screen has the focus from the start and takes the keys only while
// it has it; Tab goes round the page's buttons and the folder panel with a ring to show where; each
// button works from the keyboard; the keys the editor needs stay the editor's, and F5 and Ctrl+R the
// browser's, asking first when there is work not saved.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { click, drag, openEditor, settle, serverAndBrowser, type, waitFor } from './support.mjs';

const shared = serverAndBrowser();

async function freshPage(width = 1280, height = 800) {
  const context = await shared.browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (problem) => console.error('page error:', problem.message));
  await page.setViewport({ width, height });
  await openEditor(page, shared.server.url);
  return { page, context };
}

const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  const style = getComputedStyle(element);
  return { id: element.id || element.closest('[data-name]')?.dataset.name || element.tagName,
    ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 1 };
});
const started = (page) => waitFor(page, () => window.tintor.files().some((f) => f.name === 'NFULL.BSV'),
  'the editor to start');

// Whether the page left the key to the browser: a key pressed where the focus is now, and whether
// anything on the page took it.
async function leftToTheBrowser(page, key, modifiers = []) {
  await page.evaluate(() => {
    window.lastKeyTaken = null;
    window.addEventListener('keydown', (event) => { window.lastKeyTaken = event.defaultPrevented; }, { once: true });
  });
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers) await page.keyboard.up(modifier);
  return page.evaluate(() => window.lastKeyTaken === false);
}

describe('the page from the keyboard', () => {
  it('gives the screen the keys at the start and only while it has the focus', async () => {
    const { page, context } = await freshPage();
    await waitFor(page, () => document.activeElement.id === 'screen', 'the screen to have the focus');
    await page.focus('#help');
    await page.keyboard.press('x');
    await settle(page, 5);
    assert.match(await page.evaluate(() => window.tintor.screenText()), /Press any key/, 'a key on a button is no key');
    // A click on the screen gives it the keys back.
    await click(page, 150, 100);
    assert.equal((await focused(page)).id, 'screen');
    await page.keyboard.press('x');
    await started(page);
    await context.close();
  });

  it('goes round the page with Tab, a ring on each stop, and works every button from the keyboard', async () => {
    const { page, context } = await freshPage(800, 600);
    await page.keyboard.press('Space');
    await started(page);
    await settle(page);
    // The drawer opened from the keyboard: Tab from the screen to the Files button and Enter.
    const stops = [];
    for (let i = 0; i < 12 && (stops.length === 0 || stops[stops.length - 1].id !== 'files-toggle'); i += 1) {
      await page.keyboard.press('Tab');
      // Past the page's last control the browser has the focus (here, with no address bar, the page itself).
      const stop = await focused(page);
      if (stop.id !== 'BODY') stops.push(stop);
    }
    assert.deepEqual(stops.map((stop) => stop.id).filter((id) => ['help', 'fullscreen', 'screenshot', 'files-toggle',
      'notices-toggle'].includes(id)).sort(), ['files-toggle', 'fullscreen', 'help', 'notices-toggle', 'screenshot']);
    assert.ok(stops.every((stop) => stop.ring), `a ring on every stop: ${JSON.stringify(stops)}`);
    await page.keyboard.press('Enter');
    await waitFor(page, () => !document.getElementById('files').hidden, 'the drawer to open');
    // The drawer has the focus, on its Close; on round it: its buttons (a folder on this computer, in this
    // browser, among them), each file's name and Delete, the switch.
    const panel = [await focused(page)];
    for (let i = 0; i < 12; i += 1) {
      await page.keyboard.press('Tab');
      const stop = await focused(page);
      panel.push(stop);
      if (stop.id === 'show-own') break;
    }
    assert.deepEqual(panel.map((stop) => stop.id), ['files-close', 'open-disk-folder', 'upload-button', 'download-all',
      'DEFAULT.PAL', 'DEFAULT.PAL', 'TINTOR.DOC', 'TINTOR.DOC', 'TOOLS.ICO', 'TOOLS.ICO', 'show-own']);
    assert.ok(panel.every((stop) => stop.ring), `a ring on every stop: ${JSON.stringify(panel)}`);
    // The switch by Space; Upload by Enter opens the file chooser; Esc closes the drawer, back on Files.
    await page.keyboard.press('Space');
    await waitFor(page, () => document.querySelector('#file-list [data-name="NFULL.BSV"]'), 'the editor\'s own files');
    await page.focus('#upload-button');
    // The chooser is watched for before the key (the browser's watch must be on when it opens).
    const chooser = page.waitForFileChooser();
    await settle(page);
    await page.keyboard.press('Enter');
    await (await chooser).cancel();
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('files').hidden, 'the drawer to close');
    assert.equal((await focused(page)).id, 'files-toggle');
    // Help by Enter; Esc goes back to the button it came from.
    await page.focus('#help');
    await page.keyboard.press('Enter');
    await waitFor(page, () => !document.getElementById('manual').hidden, 'the manual');
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('manual').hidden, 'the manual to close');
    assert.equal((await focused(page)).id, 'help');
    // Screenshot by Space: TINTOR00.PNG.
    await page.focus('#screenshot');
    await page.keyboard.press('Space');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'TINTOR00.PNG'), 'the screenshot');
    // The notices' log by Enter, and Esc.
    await page.focus('#notices-toggle');
    await page.keyboard.press('Enter');
    await waitFor(page, () => !document.getElementById('notice-log').hidden, 'the log');
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('notice-log').hidden, 'the log to close');
    await context.close();
  });

  it('keeps Esc, Backspace, Enter and the arrows the editor\'s, and F5 and Ctrl+R the browser\'s', async () => {
    const { page, context } = await freshPage();
    // F5 and Ctrl+R are left to the browser, also on the welcome screen.
    assert.equal(await leftToTheBrowser(page, 'F5'), true, 'F5');
    assert.equal(await leftToTheBrowser(page, 'r', ['Control']), true, 'Ctrl+R');
    await page.keyboard.press('Enter');
    await started(page);
    await settle(page);
    // Esc: the full view, and back.
    await click(page, 9, 47);  // Box
    await page.keyboard.press('Escape');
    await waitFor(page, () => !window.tintor.screenText().includes('Box'), 'the full view');
    await page.keyboard.press('Escape');
    await settle(page, 5);
    // Backspace and Enter at a question; the arrows go to the editor, not to the page.
    await click(page, 28, 85);  // Save
    await drag(page, 60, 10, 80, 30);
    await type(page, 'dotx');
    for (const key of ['ArrowLeft', 'ArrowDown']) assert.equal(await leftToTheBrowser(page, key), false, key);
    assert.equal(await leftToTheBrowser(page, 'Backspace'), false, 'Backspace');
    await type(page, '\r');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'DOT.BSV'), 'DOT.BSV saved');
    assert.equal(await leftToTheBrowser(page, 'Tab'), true, 'Tab');
    assert.equal((await focused(page)).id !== 'screen', true, 'Tab left the screen');
    await context.close();
  });

  it('asks before a reload while there is work not saved', async () => {
    const { page, context } = await freshPage();
    const unsaved = () => page.evaluate(() => {
      const event = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
    await page.keyboard.press('Enter');
    await started(page);
    await settle(page);
    assert.equal(await unsaved(), false, 'nothing drawn yet');
    await click(page, 9, 47);
    await drag(page, 100, 30, 140, 60);
    await settle(page);
    assert.equal(await unsaved(), true, 'a Box drawn and not saved');
    await click(page, 28, 85);  // Save the whole canvas window as a BSV: the picture is then on disk
    await drag(page, 51, 1, 318, 134);
    await type(page, 'all\r');
    await waitFor(page, () => window.tintor.files().some((f) => f.name === 'ALL.BSV'), 'ALL.BSV saved');
    await settle(page);
    assert.equal(await unsaved(), false, 'saved');
    await context.close();
  });
});
