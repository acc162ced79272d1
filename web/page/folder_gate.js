// What stands between the page and the editor's start when the folder cannot be had yet: in use in another
// tab, or on disk waiting for the browser's permission. Shown over the screen, in place of "Loading".
import { $, editor } from './state.js';

let gate = null;

// Lines of text and buttons ({text, label, action}); the first button takes the focus.
export function showGate(lines, buttons = []) {
  if (!gate) {
    gate = document.createElement('div');
    gate.id = 'folder-gate';
    gate.className = 'overlay';
    gate.setAttribute('role', 'alertdialog');
    $('stage').append(gate);
  }
  $('loading').hidden = true;
  const texts = lines.map((line, i) => {
    const p = document.createElement('p');
    if (i > 0) p.className = 'small';
    p.textContent = line;
    return p;
  });
  const row = document.createElement('p');
  for (const { text, label, action } of buttons) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    if (label) {
      button.title = label;
      button.setAttribute('aria-label', `${text}: ${label}`);
    }
    button.addEventListener('click', () => action(button));
    row.append(button, ' ');
  }
  gate.replaceChildren(...texts, ...(buttons.length ? [row] : []));
  gate.hidden = false;
  const first = gate.querySelector('button');
  if (first) first.focus();
}

export function hideGate() {
  if (gate) gate.hidden = true;
  if (!editor.running && !editor.ended) $('loading').hidden = false;
}
