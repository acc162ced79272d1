// Notices: the newest on the line below the screen, which never moves it, and every one of them in the
// log that the Notices button opens, for as long as the page is open.
import { $ } from './state.js';

const line = $('notice-line');
const log = $('notices');
const logPanel = $('notice-log');
const logButton = $('notices-toggle');
const none = $('notices-none');

// A notice that only informs leaves the line after this long; a problem stays until it is seen in the
// log or a newer notice takes the line.
const INFO_SECONDS = 10;
let lineTimer = 0;
let unseenProblems = 0;

function timeText(date) {
  return date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

function showOnLine(text, kind, key) {
  clearTimeout(lineTimer);
  line.textContent = text;
  line.title = text;
  line.className = kind;
  line.dataset.key = key || '';
  if (kind !== 'problem') lineTimer = setTimeout(() => clearLine(), INFO_SECONDS * 1000);
}

function clearLine() {
  clearTimeout(lineTimer);
  line.textContent = '';
  line.title = '';
  line.className = '';
  line.dataset.key = '';
}

function countUnseen() {
  logButton.textContent = unseenProblems > 0 ? `Notices (${unseenProblems})` : 'Notices';
  logButton.classList.toggle('problem', unseenProblems > 0);
}

// A notice of `kind` 'info' or 'problem'. One with a `key` tells of a state that holds until the next
// notice of that key: a null text then says it holds no more, and takes it off the line.
export function notice(text, kind = 'info', key = null) {
  if (!text) {
    if (key && line.dataset.key === key) clearLine();
    return;
  }
  // The same state told again while it is still on the line is no news.
  if (key && line.dataset.key === key && line.textContent === text) return;
  const entry = document.createElement('p');
  entry.className = kind;
  if (key) entry.dataset.key = key;
  entry.append(text);
  const when = document.createElement('time');
  const now = new Date();
  when.dateTime = now.toISOString();
  when.textContent = timeText(now);
  entry.append(when);
  log.append(entry);
  none.hidden = true;
  if (kind === 'problem' && logPanel.hidden) unseenProblems += 1;
  countUnseen();
  showOnLine(text, kind, key);
}

export function showNotices(open) {
  logPanel.hidden = !open;
  logButton.setAttribute('aria-expanded', String(open));
  if (open) {
    unseenProblems = 0;
    countUnseen();
    if (line.className === 'problem') clearLine();
    log.lastElementChild?.scrollIntoView({ block: 'nearest' });
  }
}

// Opened from the keyboard, the log takes the focus.
logButton.addEventListener('click', (event) => {
  const open = logPanel.hidden;
  showNotices(open);
  if (open && event.detail === 0) $('notices-close').focus();
});
line.addEventListener('click', () => showNotices(true));
$('notices-close').addEventListener('click', (event) => {
  showNotices(false);
  if (event.detail > 0) $('screen').focus();
  else logButton.focus();
});
logPanel.addEventListener('keydown', (event) => {
  if (event.key !== 'Escape') return;
  showNotices(false);
  logButton.focus();
});
