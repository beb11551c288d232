// How long the page freezes over the largest log it keeps: the check of a
// file of that size opened from the disk, the reading of the stored log when
// the page starts, and the keeping of one more test (the reader judges the
// whole log with it). The freeze is the longest the page's main thread was
// busy meanwhile, printed beside its goal (the page never freezes for more
// than two seconds), with how long the reader took to answer.
//
//   FOUCAULT_SITE=build-web/site node web/bench/log_check.js
//
// (bash scripts/web.sh builds the site, bash tests/apps/web_test.sh installs
// playwright-core; CHROMIUM names the browser.)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { LOG_ROOM } = require('../page-log.js');
const { serve, launchBrowser, watch } = require('../test/support.js');

const GOAL_MILLIS = 2000;
const RUNS = 3;

// A log as the program writes it, of `bytes` bytes or a little less: tests
// of 4 and of 10 zones in turn, every reading its own, padded to the size
// with a comment.
function largeLog(bytes) {
  const parts = [];
  let size = 0;
  for (let i = 0; ; ++i) {
    const zones = i % 2 ? 10 : 4;
    const radii = Array.from({ length: zones }, (_, z) => ((100 * (z + 1)) / zones).toFixed(1));
    const readings = Array.from({ length: zones }, (_, z) => (z * (0.7 + (i % 97) / 1000)).toFixed(3));
    const record = `[[test]]\ntime = 2026-12-31T10:15:${String(i % 60).padStart(2, '0')}Z\n` +
                   'diameter = 200.0\nfocal_length = 1200.0\nconic = -1.0\n' +
                   `zones = ${zones}\nradii = [${radii.join(', ')}]\nreadings = [${readings.join(', ')}]\n` +
                   'scale = 1.0\nversion = "1.0.0"\n';
    const piece = (i ? '\n' : '') + record;
    if (size + piece.length > bytes - 100) break;
    parts.push(piece);
    size += piece.length;
  }
  parts.push('\n# ' + '.'.repeat(bytes - size - 4) + '\n');
  return parts.join('');
}

const typed = [['x'], ['3'], ...['0', '.9', '1.95', '3.1', '1'].map((text) => [...text, 'Enter'])];

// The page's main thread, watched by a timer that ticks every 10 ms: the
// gap between two ticks is how long the page was frozen there. (The
// browser's own long-task entries miss the tasks of a page still loading.)
function watchFreezes() {
  window.gaps = [];
  let last = performance.now();
  const tick = () => {
    const now = performance.now();
    window.gaps.push([last, now - last]);
    last = now;
    setTimeout(tick, 10);
  };
  setTimeout(tick, 10);
}

// The longest the page was frozen since `since` (performance.now() there).
const longestSince = (page, since) => page.evaluate(
  (from) => Math.round(Math.max(0, ...window.gaps.filter(([start]) => start >= from).map(([, gap]) => gap))), since);
const pageNow = (page) => page.evaluate(() => performance.now());

async function main() {
  const site = path.resolve(process.env.FOUCAULT_SITE || '');
  if (!fs.existsSync(path.join(site, 'foucault.wasm'))) throw new Error(`no built page in ${site} (FOUCAULT_SITE)`);
  // Room for the test kept at its end.
  const text = largeLog(LOG_ROOM - 1000);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'foucault-bench-'));
  const file = path.join(scratch, 'large.foucault');
  const faulty = path.join(scratch, 'faulty.foucault');
  fs.writeFileSync(file, text);
  // A fault in the last line, so that the whole file is read before it.
  fs.writeFileSync(faulty, text.slice(0, -2) + '\nzones = 3\n');
  const { server } = await serve(site);
  const browser = await launchBrowser();
  const figures = {};
  const note = (what, wait, freeze) => {
    figures[what] = figures[what] || { wait: [], freeze: [] };
    figures[what].wait.push(wait);
    figures[what].freeze.push(freeze);
  };
  try {
    for (let run = 0; run < RUNS; ++run) {
      const context = await browser.newContext({ viewport: { width: 1700, height: 1100 } });
      await context.addInitScript(watchFreezes);
      const page = await context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      const p = watch(page);
      await p.settle(0);
      const open = async (name) => {
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-log')]);
        await chooser.setFiles(name);
      };

      let since = await pageNow(page);
      await open(faulty);
      await page.waitForFunction(() => window.foucault.state.message !== null);
      let state = await p.state();
      if (!/:\d+: /.test(state.message)) throw new Error(`the faulty log was not refused by its line: ${state.message}`);
      note('checking a file opened, with a fault in its last line', state.timings.check,
           await longestSince(page, since));

      await Promise.all([page.waitForEvent('load'), open(file)]);
      await p.settle(0);
      state = await p.state();
      if (state.log !== 'kept') throw new Error(`the large log was not kept: ${state.message}`);
      note('reading it as the stored log when the page starts', state.timings.load, await longestSince(page, 0));

      since = await pageNow(page);
      for (const keys of typed) await p.step(async () => { for (const key of keys) await page.keyboard.press(key); });
      state = await p.state();
      if (state.appended !== 1) throw new Error(`the test was not kept: ${state.message}`);
      note('keeping one more test at its end', state.timings.keep, await longestSince(page, since));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`the largest log the page keeps: ${text.length} bytes (LOG_ROOM ${LOG_ROOM}), ${RUNS} runs`);
  for (const [what, { wait, freeze }] of Object.entries(figures)) {
    const worst = Math.max(...freeze);
    console.log(`${what}: the page frozen at most ${worst} ms (${freeze.join(', ')}); goal: at most ${GOAL_MILLIS} ms` +
                `${worst <= GOAL_MILLIS ? '' : '  <-- OVER THE GOAL'}; the reader's answer after ${wait.join(', ')} ms`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
