'use strict';
// Writes a page's own scripts into the page: each <script src="NAME"></script>
// whose NAME it holds becomes that script's text in the page. The site's
// program page is made so (its scripts from its folders), and so are the
// single-file pages (web/one-file.js). The browser then asks for nothing
// more than the page and the program's module before the program's first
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

// Text inside <script> ends only at its closing tag.
const inScript = (text) => text.replace(/<\/(script)/gi, '<\\/$1');

// `html` with the text of each script `textOf(name)` gives (null to leave
// the tag as it is) in place of its tag, a script's defer or async dropped
// since it now runs where it stands, and `before` ahead of the first script
// written: { html, written } (how many were).
function writeScripts(html, textOf, before = '') {
  let written = 0;
  const out = html.replace(/<script\b([^>]*)\bsrc="([^"]+)"([^>]*)><\/script>/g, (tag, ahead, name, after) => {
    const text = textOf(name);
    if (text === null) return tag;
    const attributes = (ahead + after).replace(/\s+(defer|async)\b/g, '').replace(/\s+$/, '');
    written += 1;
    return `${written === 1 ? before : ''}<script${attributes}>\n${inScript(text)}\n</script>`;
  });
  return { html: out, written };
}

module.exports = { writeScripts };

if (require.main === module) {
  const [page, out, ...folders] = process.argv.slice(2);
  if (!out || folders.length === 0) {
    console.error('usage: node web/inline-scripts.js PAGE OUT FOLDER...');
    process.exit(2);
  }
  const textOf = (name) => {
    const file = folders.map((folder) => path.join(folder, name)).find((f) => fs.existsSync(f));
    return file ? fs.readFileSync(file, 'utf8') : null;
  };
  const { html, written } = writeScripts(fs.readFileSync(page, 'utf8'), textOf);
  if (written === 0) {
    console.error(`${page}: no script of ${folders.join(', ')} to write into it`);
    process.exit(1);
  }
  fs.mkdirSync(path.dirname(out), { recursive: true });
  fs.writeFileSync(out + '.part', html);
  fs.renameSync(out + '.part', out);
}
