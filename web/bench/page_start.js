// How soon the program's page shows its first picture, and how much it
// downloads for it: the time from the navigation's start to the first frame
// the page puts on its canvas (the mark foucault-first-frame), and the gzip
// -9 bytes of every file the page and its worker asked for before that
// frame, each the median of the loads beside its goal. Every load is a
// fresh browser window (nothing cached) with no stored log, served by
// node's http as the tests serve the site, uncompressed; the files are
// counted at the size a server's gzip -9 would send.
//
// Beside it, in turns with it, the floor: a bare page that fills a canvas of
// the program's size once from a script, with no text, no other file and no
// WebAssembly, which is as soon as this browser shows any picture at all.
//
//   FOUCAULT_SITE=build-web/site node web/bench/page_start.js [loads]
//
// (bash scripts/web.sh builds the site, bash tests/apps/web_test.sh installs
// playwright-core; CHROMIUM names the browser.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const { serve, launchBrowser, firstFrameRequests } = require('../test/support.js');

const GOAL_MILLIS = 70;
const GOAL_KB = 110;
const MARK = 'foucault-first-frame';
const BARE_PAGE = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>bare</title><link rel="icon" href="data:,"></head>
<body><canvas width="640" height="400"></canvas>
<script>
  const context = document.querySelector('canvas').getContext('2d');
  context.fillStyle = '#0000aa';
  context.fillRect(0, 0, 640, 400);
  performance.mark('${MARK}');
</script></body></html>
`;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function main() {
  const site = path.resolve(process.env.FOUCAULT_SITE || '');
  if (!fs.existsSync(path.join(site, 'foucault.wasm'))) throw new Error(`no built page in ${site} (FOUCAULT_SITE)`);
  const loads = Number(process.argv[2]) || 15;
  const gzipped = new Map();
  const gzipBytes = (name) => {
    if (!gzipped.has(name)) {
      const file = path.join(site, name === '/' ? 'index.html' : name);
      gzipped.set(name, fs.existsSync(file) ? zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length : 0);
    }
    return gzipped.get(name);
  };
  const bare = fs.mkdtempSync(path.join(os.tmpdir(), 'foucault-bare-page-'));
  fs.writeFileSync(path.join(bare, 'index.html'), BARE_PAGE);
  const { server } = await serve(site);
  const { server: bareServer } = await serve(bare);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const bareOrigin = `http://127.0.0.1:${bareServer.address().port}`;
  const browser = await launchBrowser();
  // The moment of the first frame of a fresh window on `at`, and the paths
  // of every request the page and its worker made before it.
  const firstFrame = async (at) => {
    const context = await browser.newContext({ viewport: { width: 1700, height: 1100 } });
    const page = await context.newPage();
    // Every request of the page and of its worker, with the moment it was
    // made (milliseconds since the epoch, as the page's own clock counts).
    const asked = [];
    context.on('request', (request) => {
      if (request.url().startsWith(at)) asked.push(request);
    });
    await page.goto(`${at}/`);
    const { at: frame, before } = await firstFrameRequests(page, asked);
    await context.close();
    return { frame, before };
  };
  const frames = [];
  const bareFrames = [];
  const bytes = [];
  let files = null;
  try {
    // One load of each first, not counted, so that every counted load meets
    // a browser already started; then the two pages in turns, so that both
    // meet the machine as it is.
    for (let load = -1; load < loads; ++load) {
      const { frame, before } = await firstFrame(origin);
      const { frame: bareFrame } = await firstFrame(bareOrigin);
      if (load < 0) continue;
      frames.push(frame);
      bareFrames.push(bareFrame);
      bytes.push(before.reduce((sum, name) => sum + gzipBytes(name), 0));
      files = files || before;
    }
  } finally {
    await browser.close();
    server.close();
    bareServer.close();
    fs.rmSync(bare, { recursive: true, force: true });
  }
  const kb = (n) => (n / 1000).toFixed(1);
  const spread = (values) => `${Math.min(...values).toFixed(1)} to ${Math.max(...values).toFixed(1)}`;
  console.log(`the program's page, ${loads} loads in headless Chromium, no stored log:`);
  const frame = median(frames);
  const floor = median(bareFrames);
  console.log(`  first frame: ${frame.toFixed(1)} ms after the navigation's start (median; ${spread(frames)}); ` +
              `goal: at most ${GOAL_MILLIS} ms${frame <= GOAL_MILLIS ? '' : '  <-- OVER THE GOAL'}`);
  console.log(`    floor, a bare page that fills a canvas: ${floor.toFixed(1)} ms (median; ${spread(bareFrames)}); ` +
              `the program's page ${(frame - floor).toFixed(1)} ms after it`);
  const download = median(bytes);
  console.log(`  downloaded before it: ${kb(download)} KB gzip -9 (median); goal: at most ${GOAL_KB} KB` +
              `${download <= GOAL_KB * 1000 ? '' : '  <-- OVER THE GOAL'}`);
  console.log(`    ${files.map((name) => `${name === '/' ? 'index.html' : name.slice(1)} ${kb(gzipBytes(name))}`)
    .join(', ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
