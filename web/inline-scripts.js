'use strict';
// Writes the page's own scripts into the page, as the site serves it: each
// <script src="NAME"></script> whose NAME is in one of the folders becomes
// that script's text in the page. The browser then asks for nothing more
// than the page and the program's module before the program's first
// picture: each file more is a request it makes only once it has started
// the page, and on a busy machine each costs it a turn of every one of its
// processes. Each script stays a script of its own, in its own mode (strict
// or not). A worker still loads its script by its name, from the site.
//
//   node web/inline-scripts.js PAGE OUT FOLDER...
//
// PAGE is the page's source, OUT the page to write; each script is taken
// from the first FOLDER that holds it.
const fs = require('fs');
const path = require('path');

const [page, out, ...folders] = process.argv.slice(2);
if (!out || folders.length === 0) {
  console.error('usage: node web/inline-scripts.js PAGE OUT FOLDER...');
  process.exit(2);
}

const held = (name) => folders.map((folder) => path.join(folder, name)).find((file) => fs.existsSync(file));
// Text inside <script> ends only at its closing tag.
const inScript = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

let html = fs.readFileSync(page, 'utf8');
let written = 0;
html = html.replace(/<script\b([^>]*)\bsrc="([\w.-]+\.js)"([^>]*)><\/script>/g, (tag, before, name, after) => {
  const file = held(name);
  if (!file) return tag;
  written += 1;
  const attributes = (before + after).replace(/\s+(defer|async)\b/g, '').replace(/\s+$/, '');
  return `<script${attributes}>\n${inScript(fs.readFileSync(file, 'utf8'))}\n</script>`;
});
if (written === 0) {
  console.error(`${page}: no script of ${folders.join(', ')} to write into it`);
  process.exit(1);
}
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out + '.part', html);
fs.renameSync(out + '.part', out);
