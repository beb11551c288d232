// The pages as one file each, opened from a folder (file://) as a maker on
// another system opens them, with the network shut: the program's page
// types the worked example through the same screens as the replay tool and
// keeps the test in the browser's storage; the test sheet takes a test
// typed as three passes and gives foucault-report's figures of it.
//
// Environment: as browser_test.js, and FOUCAULT_ONE_FILE, the folder of the
// single-file pages.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test, before, after } = require('node:test');

const { replayScript, runReplay, launchBrowser, testSetup, watch, assertScreen, digits } = require('./support.js');

let setup;
let browser;
let folder;

before(async () => {
  setup = testSetup();
  folder = path.resolve(process.env.FOUCAULT_ONE_FILE || path.join(setup.site, '..', 'one-file'));
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
});

// A page of the folder in a window of its own that reaches no network:
// every request but the page's own file:// one is refused and counted.
async function openOffline(name, options = { viewport: { width: 1400, height: 1000 } }) {
  const file = path.join(folder, name);
  assert.ok(fs.existsSync(file), `no single-file page ${file}`);
  // The page's whole text: nothing it loads comes from beside it.
  const text = fs.readFileSync(file, 'utf8');
  assert.doesNotMatch(text, /<script[^>]*\bsrc=|<link[^>]*rel="stylesheet"/, `${name} still loads a file`);
  const context = await browser.newContext(options);
  const elsewhere = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('file:') || url.startsWith('data:') || url.startsWith('blob:')) return route.continue();
    elsewhere.push(url);
    return route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(pathToFileURL(file).href);
  return { context, page, errors, elsewhere };
}

const WORKED_EXAMPLE = [
  ['x'], ...['200', '1200', '4', '-1', '40', '65', '85', '100', '0', '.9', '1.95', '3.1', '1'].map((v) => digits(v, 'Enter')),
  ['2'],
];

test('the program\'s page in one file opens from a folder, runs the worked example as the replay tool does '
     + 'and keeps the test', async () => {
  const { context, page, errors, elsewhere } = await openOffline('foucault.html');
  try {
    const watched = watch(page);
    await watched.settle(0);
    const dir = path.join(setup.out, 'one-file-program');
    const run = runReplay(replayScript(WORKED_EXAMPLE), dir);
    assert.strictEqual(run.status, 3, `foucault-replay ended with ${run.status}: ${run.stderr}`);
    assertScreen(await watched.frame(), dir, 'screen00');
    for (const [i, keys] of WORKED_EXAMPLE.entries()) {
      await watched.step(async () => {
        for (const key of keys) await page.keyboard.press(key);
      });
      if (i === WORKED_EXAMPLE.length - 1) assertScreen(await watched.frame(), dir, `screen${String(i + 1).padStart(2, '0')}`);
    }
    // The test is in the browser's storage of this file's origin, and the
    // page says so.
    await page.waitForFunction(() => /kept/.test(document.getElementById('message').textContent || ''));
    const log = await page.evaluate(() => localStorage.getItem('foucault.log'));
    assert.match(log, /readings = \[0\.0, 0\.9, 1\.95, 3\.1\]/);
    assert.deepStrictEqual(errors, []);
    assert.deepStrictEqual(elsewhere, []);
  } finally {
    await context.close();
  }
});
