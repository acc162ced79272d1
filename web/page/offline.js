// The page as a program that installs and starts without the network: its service worker
// (service-worker.js, made with the site) keeps the whole site. Where the browser has no service workers,
// or the page comes over plain http from another computer (they need https, or this computer), the page
// simply needs the network each time.
let registered = false;

export function workOffline() {
  if (registered || !navigator.serviceWorker || !window.isSecureContext) return;
  registered = true;
  navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
