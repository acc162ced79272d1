// The page's service worker: the whole static site kept in the browser, so that TINTOR starts with no
// network once it has been visited. Each version of the site is one cache holding every file of it, filled
// completely before the version is used (a file missing fails the whole installation, and the version in
// use goes on); a new version waits until no page of the old one is open, and is then taken at the next
// start, whole: a page is served from one version only. Files that are not the site's go to the network.
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = `tintor-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, {
    cache: 'reload',
  })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('tintor-') && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const page = request.mode === 'navigate' && url.pathname.endsWith('/') ? './' : request;
    return (await cache.match(page, { ignoreSearch: true })) || fetch(request);
  }));
});
