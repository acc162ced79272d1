// Notices above the screen.
import { $ } from './state.js';

const MOST_NOTICES = 4;
const notices = $('notices');

export function notice(text, kind = 'info', key = null) {
  if (key) {
    const old = notices.querySelector(`[data-key="${key}"]`);
    if (old) old.remove();
    if (!text) return;
  }
  const line = document.createElement('p');
  line.className = kind;
  if (key) line.dataset.key = key;
  line.textContent = text;
  const close = document.createElement('button');
  close.type = 'button';
  close.textContent = 'OK';
  close.addEventListener('click', () => line.remove());
  line.append(close);
  notices.append(line);
  // The newest few are enough; older ones go.
  while (notices.children.length > MOST_NOTICES) notices.firstElementChild.remove();
}
