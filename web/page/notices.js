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

export function storageChanged(state) {
  if (state.kept && !state.problem) {
    notice(null, 'problem', 'storage');
    return;
  }
  const why = state.problem || 'the browser refuses it';
  notice(
    state.kept
      ? `This browser did not keep the last change to the folder (${why}). The editor reports such a save ` +
          'as error 61, a full disk. Download what you need from the files panel.'
      : `This browser does not keep files for this page (${why}). Files stay in the folder only until the ` +
          'page is closed or reloaded, and the editor reports every save as error 61, a full disk: ' +
          'download what you want to keep from the files panel.',
    'problem',
    'storage',
  );
}
