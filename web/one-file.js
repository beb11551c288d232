'use strict';
// Makes one of the site's pages a single HTML file that opens from a folder
// (file://), with no server and no network: its style sheets and scripts
// written into the page, each program module taken from emscripten's
// single-file build (the WebAssembly inside the script), and the scripts
// its workers load kept in the page as text. A file:// page can neither
// start a worker from a file nor fetch one, so the page starts its workers
// from that text (a Blob), and a worker's importScripts of a script the
// page holds runs that text instead.
//
//   node web/one-file.js SITE PARTS PAGE OUT [FROM=TO ...]
//
// SITE is the site's folder, PARTS the folder of the single-file modules
// (a script of PARTS stands for the site's script of the same name), PAGE
// the page (its source, or its name in SITE), OUT the file to write; each FROM=TO turns a
// link to FROM into one to TO (the other page's single file).
const fs = require('fs');
const path = require('path');

const { writeScripts } = require('./inline-scripts.js');

const [site, parts, page, out, ...renames] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/one-file.js SITE PARTS PAGE OUT [FROM=TO ...]');
  process.exit(2);
}

function source(name) {
  for (const folder of [parts, site]) {
    const file = path.join(folder, name);
    if (fs.existsSync(file)) return fs.readFileSync(file, 'utf8');
  }
  throw new Error(`${page} needs ${name}, which is neither in ${parts} nor in ${site}`);
}

// The scripts a script names (a worker's file, the modules it imports), and
// those they name in turn: every one that the site holds.
function namedScripts(text, found) {
  for (const match of text.matchAll(/['"]([\w.-]+\.js)['"]/g)) {
    const name = match[1];
    if (found.has(name)) continue;
    if (!fs.existsSync(path.join(parts, name)) && !fs.existsSync(path.join(site, name))) continue;
    found.set(name, source(name));
    namedScripts(found.get(name), found);
  }
  return found;
}

// Text inside <style> ends only at its closing tag, as a script's does.
const inStyle = (text) => text.replace(/<\/(style)/gi, '<\\/$1');

let html = fs.readFileSync(path.resolve(site, page), 'utf8');
// What only the site does (fetching a module beside the page) is left out.
html = html.replace(/[ \t]*<script data-site-only>[\s\S]*?<\/script>\n?/g, '');
const pageScripts = [...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"[^>]*><\/script>/g)].map((m) => m[1]);
const workerFiles = new Map();
for (const name of pageScripts) namedScripts(source(name), workerFiles);

// Runs before every other script of the page: a script the page adds by
// its src, and each worker, from the page's own text (a Blob), and in each
// worker importScripts of the text it was given.
function workersFromText(files) {
  const baseName = (url) => String(url).split(/[\\/]/).pop().split(/[?#]/)[0];
  const held = (name) => Object.prototype.hasOwnProperty.call(files, name);
  const urls = {};
  const blobUrl = (name) => {
    if (!urls[name]) urls[name] = URL.createObjectURL(new Blob([files[name]], {type: 'text/javascript'}));
    return urls[name];
  };
  const src = Object.getOwnPropertyDescriptor(HTMLScriptElement.prototype, 'src');
  Object.defineProperty(HTMLScriptElement.prototype, 'src', {
    configurable: true,
    enumerable: src.enumerable,
    get: src.get,
    set(url) {
      src.set.call(this, held(baseName(url)) ? blobUrl(baseName(url)) : url);
    },
  });
  const RealWorker = self.Worker;
  if (typeof RealWorker !== 'function') return;
  const inWorker = function (table) {
    const realImport = self.importScripts;
    self.importScripts = function (...urls) {
      for (const url of urls) {
        const name = String(url).split(/[\\/]/).pop().split(/[?#]/)[0];
        if (Object.prototype.hasOwnProperty.call(table, name)) {
          (0, eval)(table[name] + '\n//# sourceURL=' + name);
        } else {
          realImport.call(self, url);
        }
      }
    };
  };
  self.Worker = function (url, options) {
    const name = baseName(url);
    if (!held(name)) return new RealWorker(url, options);
    const text = '(' + inWorker.toString() + ')(' + JSON.stringify(files) + ');\n' + files[name];
    return new RealWorker(URL.createObjectURL(new Blob([text], {type: 'text/javascript'})), options);
  };
  self.Worker.prototype = RealWorker.prototype;
}
const table = Object.fromEntries(workerFiles);
const shim = `<script>(${workersFromText.toString()})(${JSON.stringify(table)});</script>`;

html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, name) => `<style>\n${inStyle(source(name))}</style>`);
html = writeScripts(html, source, shim + '\n').html;
for (const rename of renames) {
  const [from, to] = rename.split('=');
  html = html.split(`href="${from}"`).join(`href="${to}"`);
}
const leftover = html.match(/\b(src|href)="(?!data:|#|https?:|mailto:)[^"]+\.(js|css|wasm)"/);
if (leftover) throw new Error(`${page} still loads ${leftover[0]}`);
fs.mkdirSync(path.dirname(out), {recursive: true});
fs.writeFileSync(out + '.part', html);
fs.renameSync(out + '.part', out);
