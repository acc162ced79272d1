// The canvas: the largest 4:3 box the stage holds, on whole pixels so that the pixels stay even.
import { $ } from './state.js';

const stage = $('stage');
const canvas = $('screen');

function fitCanvas() {
  const width = stage.clientWidth;
  const height = stage.clientHeight;
  let w = width;
  let h = Math.floor((width * 3) / 4);
  if (h > height) {
    h = height;
    w = Math.floor((height * 4) / 3);
  }
  canvas.style.width = `${w}px`;
  canvas.style.height = `${h}px`;
  canvas.style.left = `${Math.floor((width - w) / 2)}px`;
  canvas.style.top = `${Math.floor((height - h) / 2)}px`;
}
new ResizeObserver(fitCanvas).observe(stage);
document.addEventListener('fullscreenchange', fitCanvas);
fitCanvas();

// The browser's own use of the buttons on the canvas: the context menu, and the middle button's
// scrolling (which starts at the press and, on some systems, pastes at the release).
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
canvas.addEventListener('auxclick', (event) => event.preventDefault());

export { stage };
