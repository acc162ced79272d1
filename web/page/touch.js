// Fingers on the screen as the editor's mouse, and keys for a device without a keyboard. The editor reads
// the mouse and the keys from the canvas's own events, so a touch is told to it as the mouse events it
// stands for: a finger is the left button (a tap a click, a drag a drag); a long press, a two-finger tap,
// or a touch after the strip's Right button is the right button. A tap on the welcome screen is the key
// it asks for. The browser's own use of a touch there (scrolling, zooming, a menu) is stopped; a pen
// reaches the editor as a mouse of its own.
//
// The strip below the screen (shown on touch devices) has Right button, Esc and Keyboard; Keyboard opens
// the device's keyboard on a hidden input, whose keys go on to the editor.
import { $, editor } from './state.js';

const canvas = $('screen');
const strip = $('touch-strip');
const rightButton = $('touch-right');
const typing = $('typing');

// A finger that moves less than this (CSS pixels) has not moved: a tap, or a long press.
const SLOP_PX = 8;
// Held still this long, a finger is the right button.
const LONG_PRESS_MS = 500;
// Two fingers lifted within this long of landing are a tap.
const TWO_FINGER_TAP_MS = 350;

const LEFT = 0;
const RIGHT = 2;

// ---- What the editor is told.
function mouse(type, button, at) {
  canvas.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, clientX: at.clientX, clientY: at.clientY, button,
    buttons: type === 'mouseup' ? 0 : 1 << (button === RIGHT ? 1 : 0),
  }));
}

// A key as the editor takes it from the keyboard: the DOM's name for it ("a", "Escape", "Enter").
export function sendKey(key, modifiers = {}) {
  canvas.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...modifiers }));
}

function welcomeShown() {
  return editor.running && canvas.width === 640 && window.tintor.screenText().includes('Press any key to begin');
}

// ---- One touch at a time: pending (not yet told: a tap, a drag or a long press to come), down (a button
// held), two (a second finger came while pending: a two-finger tap or a pinch), done (the gesture is over
// but fingers are still down), or none.
let touch = null;

function clearTouch() {
  if (touch) clearTimeout(touch.timer);
  touch = null;
}

// The press where the finger landed; the moves after it wait two frames, so that the editor, which reads
// where the mouse is now, takes the press where it was (a Box's corner where the finger came down).
function press(button) {
  clearTimeout(touch.timer);
  touch.state = 'down';
  touch.button = button;
  touch.heldMove = touch.start;
  mouse('mousedown', button, touch.start);
  const held = touch;
  requestAnimationFrame(() => requestAnimationFrame(() => {
    const move = held.heldMove;
    held.heldMove = null;
    if (held === touch && held.state === 'down' && move !== held.start) mouse('mousemove', held.button, move);
  }));
}

function moveTo(at) {
  if (touch.heldMove) touch.heldMove = { clientX: at.clientX, clientY: at.clientY };
  else mouse('mousemove', touch.button, at);
}

function moved(from, to) {
  return Math.hypot(to.clientX - from.clientX, to.clientY - from.clientY) > SLOP_PX;
}

function onTouchStart(event) {
  event.preventDefault();
  showStrip();
  if (document.activeElement !== typing) canvas.focus({ preventScroll: true });
  if (touch && touch.state === 'pending' && event.touches.length === 2) {
    clearTimeout(touch.timer);
    const second = event.changedTouches[0];
    touch.state = 'two';
    touch.second = { id: second.identifier, clientX: second.clientX, clientY: second.clientY };
    return;
  }
  if (touch) return;
  const finger = event.changedTouches[0];
  touch = { id: finger.identifier, state: 'pending', start: { clientX: finger.clientX, clientY: finger.clientY },
    landed: performance.now(), timer: 0 };
  if (event.touches.length > 1) {
    // Two fingers landing together.
    const second = [...event.touches].find((t) => t.identifier !== finger.identifier);
    touch.state = 'two';
    touch.second = { id: second.identifier, clientX: second.clientX, clientY: second.clientY };
    return;
  }
  if (rightArmed()) {
    disarmRight();
    press(RIGHT);
    return;
  }
  touch.timer = setTimeout(() => {
    if (touch && touch.state === 'pending') press(RIGHT);
  }, LONG_PRESS_MS);
}

function onTouchMove(event) {
  event.preventDefault();
  if (!touch) return;
  const finger = (id) => [...event.touches].find((t) => t.identifier === id);
  const first = finger(touch.id);
  if (touch.state === 'two') {
    const second = finger(touch.second.id);
    if ((first && moved(touch.start, first)) || (second && moved(touch.second, second))) touch.state = 'done';
  }
  if (!first) return;
  if (touch.state === 'pending' && moved(touch.start, first)) press(LEFT);
  if (touch.state === 'down') moveTo(first);
}

function onTouchEnd(event) {
  event.preventDefault();
  if (!touch) return;
  if (touch.state === 'two') {
    // The first finger up ends the gesture: a right click where the first landed, if quick.
    if (performance.now() - touch.landed <= TWO_FINGER_TAP_MS) {
      mouse('mousedown', RIGHT, touch.start);
      mouse('mouseup', RIGHT, touch.start);
    }
    touch.state = 'done';
  }
  const ended = [...event.changedTouches].find((t) => t.identifier === touch.id);
  if (ended && touch.state === 'pending') {
    if (welcomeShown()) {
      sendKey(' ');
    } else {
      mouse('mousedown', LEFT, touch.start);
      mouse('mouseup', LEFT, touch.start);
    }
  } else if (ended && touch.state === 'down') {
    if (touch.heldMove) mouse('mousemove', touch.button, ended);
    mouse('mouseup', touch.button, ended);
  }
  if (event.touches.length === 0 || (ended && touch.state !== 'done')) clearTouch();
}

function onTouchCancel(event) {
  event.preventDefault();
  if (touch && touch.state === 'down') mouse('mouseup', touch.button, touch.start);
  clearTouch();
}

for (const [type, handler] of [['touchstart', onTouchStart], ['touchmove', onTouchMove], ['touchend', onTouchEnd],
  ['touchcancel', onTouchCancel]]) {
  canvas.addEventListener(type, handler, { passive: false });
}
// A pinch or a page scroll begun on the strip or the stage goes nowhere either.
$('stage').addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });

// ---- The strip.
function showStrip() {
  strip.hidden = false;
  document.body.classList.add('touch');
}
if (navigator.maxTouchPoints > 0 || window.matchMedia('(any-pointer: coarse)').matches) showStrip();

function rightArmed() {
  return rightButton.getAttribute('aria-pressed') === 'true';
}
function disarmRight() {
  rightButton.setAttribute('aria-pressed', 'false');
}
rightButton.addEventListener('click', () => rightButton.setAttribute('aria-pressed', String(!rightArmed())));
$('touch-escape').addEventListener('click', () => sendKey('Escape'));
$('touch-keyboard').addEventListener('click', () => {
  if (document.activeElement === typing) canvas.focus();
  else typing.focus();
});
// The strip's buttons leave the focus where it is (the device's keyboard stays open).
for (const button of strip.querySelectorAll('button')) {
  button.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse') event.preventDefault();
  });
}

// ---- The hidden input: what the device's keyboard types there goes on to the editor. A key the browser
// names is passed on as it is; a keyboard that names none (many on phones) types text, passed on letter by
// letter, and its rubbing out and its Enter as Backspace and Enter.
const NAMED_KEYS = new Set(['Escape', 'Enter', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);
typing.addEventListener('keydown', (event) => {
  if (event.key.length !== 1 && !NAMED_KEYS.has(event.key)) return;
  event.preventDefault();
  sendKey(event.key, { ctrlKey: event.ctrlKey, altKey: event.altKey, metaKey: event.metaKey });
});
typing.addEventListener('input', (event) => {
  if (event.inputType === 'deleteContentBackward') sendKey('Backspace');
  else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') sendKey('Enter');
  else for (const c of event.data || '') sendKey(c);
  typing.value = '';
});
typing.addEventListener('focus', () => $('touch-keyboard').setAttribute('aria-pressed', 'true'));
typing.addEventListener('blur', () => $('touch-keyboard').setAttribute('aria-pressed', 'false'));
