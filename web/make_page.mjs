// Makes the site's index.html from the page (web/page/index.html) and its first script as esbuild built it
// (start.js): the script is put in the page itself, where the page names it, so that it runs as the
// browser reads the page's head, with no request to wait for.
// Usage: node make_page.mjs PAGE SCRIPT OUTPUT
import fs from 'node:fs';
import path from 'node:path';

const [page, script, output] = process.argv.slice(2);
const html = fs.readFileSync(page, 'utf8');
const code = fs.readFileSync(script, 'utf8').trim();
const named = `<script src="${path.basename(script)}"></script>`;
if (!html.includes(named)) throw new Error(`${page} does not name ${named}`);
if (/<\/script|<!--/i.test(code)) throw new Error(`${script} holds what would end its script element`);
const made = html.replace(named, () => `<script>${code}</script>`);
fs.writeFileSync(output, made);
