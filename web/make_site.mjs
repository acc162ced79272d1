// Finishes the static site in the directory given, once everything else is in it: the app's icons (the
// program's own tintor.png, enlarged pixel for pixel), its web app manifest, and its service worker, made
// from service_worker.js with the list of every file of the site and a version that is a digest of their
// bytes, so that any change to the site is a new version, taken whole.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { decode, encode } from 'fast-png';

const site = path.resolve(process.argv[2]);
const here = path.dirname(new URL(import.meta.url).pathname);
const WORKER = 'service-worker.js';
const ICON_SIZES = [192, 512];

// The icon's colour indices, one byte a pixel, whatever the depth it was stored in.
function indices(png) {
  const perByte = 8 / png.depth;
  const rowBytes = Math.ceil(png.width / perByte);
  const pixels = new Uint8Array(png.width * png.height);
  for (let y = 0; y < png.height; y += 1) {
    for (let x = 0; x < png.width; x += 1) {
      const byte = png.data[y * rowBytes + Math.floor(x / perByte)];
      const shift = 8 - png.depth * ((x % perByte) + 1);
      pixels[y * png.width + x] = (byte >> shift) & ((1 << png.depth) - 1);
    }
  }
  return pixels;
}

function enlarged(png, size) {
  const source = indices(png);
  const pixels = new Uint8Array(size * size);
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      const from = Math.floor((y * png.height) / size) * png.width + Math.floor((x * png.width) / size);
      pixels[y * size + x] = source[from];
    }
  }
  return encode({ width: size, height: size, data: pixels, depth: 8, channels: 1, palette: png.palette });
}

function writeIfDifferent(file, bytes) {
  if (fs.existsSync(file) && Buffer.compare(fs.readFileSync(file), Buffer.from(bytes)) === 0) return;
  fs.writeFileSync(file, bytes);
}

const icon = decode(fs.readFileSync(path.join(site, 'tintor.png')));
if (icon.channels !== 1 || !icon.palette) throw new Error('tintor.png is to be an indexed picture');
for (const size of ICON_SIZES) writeIfDifferent(path.join(site, `tintor-${size}.png`), enlarged(icon, size));

const manifest = {
  name: 'TINTOR: the QuickBasic Graphics Generator',
  short_name: 'TINTOR',
  description: 'A paint program for QuickBASIC and QB64 programs: 320 x 200 pictures in 256 colours, ' +
    'saved as BSV blocks, MRG drawing statements and PAL palettes.',
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#111111',
  theme_color: '#000080',
  icons: [
    { src: 'tintor.png', sizes: `${icon.width}x${icon.height}`, type: 'image/png' },
    ...ICON_SIZES.map((size) => ({ src: `tintor-${size}.png`, sizes: `${size}x${size}`, type: 'image/png' })),
  ],
};
writeIfDifferent(path.join(site, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 2)}\n`);

// Every file of the site but the worker itself, and the digest of them all.
const files = fs.readdirSync(site).filter((name) => name !== WORKER && fs.statSync(path.join(site, name)).isFile())
  .sort();
const digest = crypto.createHash('sha256');
for (const name of files) {
  digest.update(name);
  digest.update(fs.readFileSync(path.join(site, name)));
}
const version = digest.digest('hex').slice(0, 16);
const worker = fs.readFileSync(path.join(here, 'service_worker.js'), 'utf8')
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(['./', ...files]));
writeIfDifferent(path.join(site, WORKER), worker);
