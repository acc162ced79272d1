// The screen's place on the page: the largest 4:3 box the stage holds, on whole device pixels where they
// fit; the folder panel beside it on a wide window and a drawer on a narrow one.
import { $ } from './state.js';

const stage = $('stage');
const canvas = $('screen');
const panel = $('files');
const panelButton = $('files-toggle');

// Narrower than this (CSS pixels), the panel is a drawer, closed until the Files button opens it; the
// style sheet's media queries use the same width.
const narrow = window.matchMedia('(max-width: 999px)');

// The boxes whose picture pixels are all the same whole number of device pixels on both screens, the
// editor's 320 x 200 and the text screen's 640 x 200: 640k across and a whole number of device rows for
// each of the 200, within a twentieth of 4:3 (1280 x 1000, 1920 x 1400, 2560 x 2000, 3200 x 2400, ...).
const WHOLE_PIXEL_BOXES = [];
for (let k = 2; k <= 12; k += 1) {
  const width = 640 * k;
  const height = 200 * Math.round((width * 3) / 4 / 200);
  if (Math.abs((width / height) / (4 / 3) - 1) <= 0.05) WHOLE_PIXEL_BOXES.push({ width, height });
}
// A whole-pixel box is taken while it is at least this much of the largest 4:3 box as wide; a smaller one
// would waste the screen, and the largest box is taken instead, its pixels a device pixel wider or taller
// here and there.
const LEAST_WHOLE_PIXEL_SHARE = 0.8;

// The box, in device pixels, for a stage of that many device pixels.
function screenBox(stageWidth, stageHeight) {
  let width = Math.min(stageWidth, Math.floor((stageHeight * 4) / 3));
  let height = Math.floor((width * 3) / 4);
  const whole = WHOLE_PIXEL_BOXES.filter((box) => box.width <= stageWidth && box.height <= stageHeight).pop();
  if (whole && whole.width >= LEAST_WHOLE_PIXEL_SHARE * width) ({ width, height } = whole);
  return { width, height };
}

function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const style = getComputedStyle(stage);
  const padLeft = parseFloat(style.paddingLeft);
  const padTop = parseFloat(style.paddingTop);
  const roomWidth = stage.clientWidth - padLeft - parseFloat(style.paddingRight);
  const roomHeight = stage.clientHeight - padTop - parseFloat(style.paddingBottom);
  const box = screenBox(Math.floor(roomWidth * ratio), Math.floor(roomHeight * ratio));
  // The box's corner on a device pixel of the page, wherever the stage itself begins.
  const place = stage.getBoundingClientRect();
  const onDevicePixel = (start, offset) => (Math.round((start + offset) * ratio) - start * ratio) / ratio;
  canvas.style.width = `${box.width / ratio}px`;
  canvas.style.height = `${box.height / ratio}px`;
  canvas.style.left = `${onDevicePixel(place.left, padLeft + (roomWidth - box.width / ratio) / 2)}px`;
  canvas.style.top = `${onDevicePixel(place.top, padTop + (roomHeight - box.height / ratio) / 2)}px`;
  // Where a column or a row of the canvas would have less than a device pixel, sharp scaling would leave
  // some out: the browser's smooth scaling keeps a trace of every one.
  canvas.classList.toggle('smooth', box.width < canvas.width || box.height < canvas.height);
  canvas.dispatchEvent(new Event('tintor-fitted'));
}

// The canvas's size follows the screen's mode (the program sets it), and the device pixel ratio follows
// the browser's zoom.
new ResizeObserver(fitCanvas).observe(stage);
new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
document.addEventListener('fullscreenchange', fitCanvas);
function watchPixelRatio() {
  window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    fitCanvas();
    watchPixelRatio();
  }, { once: true });
}
watchPixelRatio();
fitCanvas();

// ---- The panel: open beside a wide screen; on a narrow one a drawer, closed until asked for, over the
// screen or, on a window taller than wide, below it.
export function panelOpen() {
  return !panel.hidden;
}

export function openPanel(open) {
  panel.hidden = !open;
  document.body.classList.toggle('panel-open', open);
  panelButton.setAttribute('aria-expanded', String(open));
  panel.dispatchEvent(new Event(open ? 'tintor-opened' : 'tintor-closed'));
}

export function panelIsDrawer() {
  return narrow.matches;
}

openPanel(!narrow.matches);
narrow.addEventListener('change', () => openPanel(!narrow.matches));

// The browser's own use of the buttons on the canvas: the context menu, and the middle button's
// scrolling (which starts at the press and, on some systems, pastes at the release).
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('auxclick', (event) => event.preventDefault());

export { canvas, stage };
