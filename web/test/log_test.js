// The page's test log among the browser's tabs, in a real browser against
// the replay tool: tabs of one log all keep their tests in it, also two
// tests kept at the same moment; a tab whose log another tab has replaced
// keeps its tests aside, to download, and never writes them into the other
// log; a file larger than the browser can keep is refused by its size
// alone; a page without workers judges its log itself; and the title shows
// before the log is judged, the keys typed meanwhile (the title key, a
// whole test) waiting for the judgement, nothing of them lost.
//
// Environment: as browser_test.js.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { LOG_ROOM } = require('../page-log.js');
const { replayScript, runReplay, serve, launchBrowser, testSetup, watch, record, withoutTimes, digits } =
  require('./support.js');

let setup;
let server;
let browser;
let origin;
let scratch;

before(async () => {
  setup = testSetup();
  ({ server } = await serve(setup.site));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'foucault-log-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const DESKTOP = { viewport: { width: 1700, height: 1100 } };

// Two mirrors' logs, each of one test, as a user keeps them.
const LOG_A = '# the 8-inch\n' + record();
const LOG_B = '# the 6-inch\n' + record({
  time: '2027-01-15T18:02:41Z', diameter: '152.4', focal_length: '1219.2', zones: '3',
  radii: '[30.0, 55.5, 76.2]', readings: '[0.0, 1.2, 2.65]', scale: '2.0',
});

// New readings of the 8-inch at the menu (choice 3), each test its own.
const readings = (values, scale) => [['3'], ...values.map((v) => digits(v, 'Enter')), digits(scale, 'Enter')];
const TESTS = [
  readings(['0', '1', '2', '3.5'], '2'),
  readings(['0', '.5', '1.5', '3'], '1'),
  readings(['0', '1.1', '2.2', '3.3'], '1'),
];
// The worked example typed from the title, where there is no log.
const WORKED_EXAMPLE = [
  ['x'], ...['200', '1200', '4', '-1', '40', '65', '85', '100'].map((v) => digits(v, 'Enter')),
  ...readings(['0', '.9', '1.95', '3.1'], '1').slice(1),
];

// A browser's window of its own: tabs in it share their storage, which
// holds the log `stored` from the file `name` beforehand when given.
async function openWindow({ stored, name, options = DESKTOP } = {}) {
  const context = await browser.newContext(options);
  if (stored !== undefined) {
    // A page of the same origin that is not the program's, for its storage.
    const page = await context.newPage();
    await page.goto(`${origin}/no-program-here`);
    await page.evaluate(([text, file]) => {
      localStorage.setItem('foucault.log', text);
      localStorage.setItem('foucault.logName', file);
    }, [stored, name]);
    await page.close();
  }
  return context;
}

// A tab of the program in `context`, waiting on its title.
async function openTab(context) {
  const tab = await loadTab(context);
  await tab.settle(0);
  return tab;
}

// The same, as soon as the page is loaded: the program may not wait yet.
async function loadTab(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${origin}/`);
  return { page, errors, ...watch(page) };
}

// Types each group of keys once the program has settled on the one before.
async function typeKeys(tab, groups) {
  for (const keys of groups) {
    await tab.step(async () => {
      for (const key of keys) await tab.page.keyboard.press(key);
    });
  }
}

const storedLog = (page) => page.evaluate(() => localStorage.getItem('foucault.log'));
const message = (tab) => tab.page.textContent('#message');
const testCount = (log) => (log.match(/^\[\[test\]\]$/gm) || []).length;

// Opens { name, text } through the tab's button, agreeing to its question
// if it asks one, and waits for the program to start again with it.
async function openFile(tab, file) {
  const agree = (dialog) => dialog.accept();
  tab.page.on('dialog', agree);
  try {
    const [chooser] = await Promise.all([tab.page.waitForEvent('filechooser'), tab.page.click('#open-log')]);
    await Promise.all([
      tab.page.waitForEvent('load'),
      chooser.setFiles({ name: file.name, mimeType: 'text/plain', buffer: Buffer.from(file.text) }),
    ]);
    await tab.settle(0);
  } finally {
    tab.page.off('dialog', agree);
  }
}

// The text that `button` downloads, and the download's file name.
async function downloaded(tab, button) {
  const [download] = await Promise.all([tab.page.waitForEvent('download'), tab.page.click(button)]);
  return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), 'utf8') };
}

// The replay tool's log after `groups` typed with the log `name` holding
// `text` (null for none), or a failed assertion.
function replayedLog(label, groups, name, text) {
  const dir = path.join(scratch, label);
  fs.mkdirSync(dir, { recursive: true });
  if (text !== null) fs.writeFileSync(path.join(dir, name), text);
  const run = runReplay(replayScript(groups), path.join(setup.out, label), { args: ['--log', name], cwd: dir });
  assert.strictEqual(run.status, 3, `foucault-replay ended with ${run.status}: ${run.stderr}`);
  return fs.readFileSync(path.join(dir, name), 'utf8');
}

test('two tabs of one log both keep their tests in it, each after the other\'s', async (t) => {
  // The three tests as one session of the desktop program types them.
  const expected = replayedLog('tabs-same', [['x'], ...TESTS.flat()], 'mirror.foucault', LOG_A);
  const context = await openWindow({ stored: LOG_A, name: 'mirror.foucault' });
  try {
    const a = await openTab(context);
    const b = await openTab(context);
    await typeKeys(a, [['x'], ...TESTS[0]]);
    await t.test('the first tab\'s test', async () => {
      assert.strictEqual(await message(a), `test ${testCount(LOG_A) + 1} kept in mirror.foucault`);
    });
    await typeKeys(b, [['x'], ...TESTS[1]]);
    await t.test('the second tab\'s test, after the first tab\'s', async () => {
      assert.strictEqual(await message(b), `test ${testCount(LOG_A) + 2} kept in mirror.foucault`);
    });
    await typeKeys(a, TESTS[2]);
    await t.test('the first tab\'s next test, after both', async () => {
      assert.strictEqual(await message(a), `test ${testCount(LOG_A) + 3} kept in mirror.foucault`);
    });
    await t.test('the log holds every test once, in their order', async () => {
      assert.strictEqual(withoutTimes(await storedLog(a.page)), withoutTimes(expected));
      assert.strictEqual(testCount(expected), testCount(LOG_A) + 3);
    });
    await t.test('either tab downloads the whole log', async () => {
      for (const tab of [a, b]) {
        const got = await downloaded(tab, '#save-log');
        assert.strictEqual(got.name, 'mirror.foucault');
        assert.strictEqual(got.text, await storedLog(a.page));
      }
    });
    for (const tab of [a, b]) {
      assert.ok(await tab.page.isHidden('#save-aside'), 'a button for tests kept aside');
      assert.deepStrictEqual(tab.errors, []);
    }
  } finally {
    await context.close();
  }
});

test('two tabs that keep a test at the same moment both keep it, neither over the other', async (t) => {
  // A log large enough that the reader takes a while over each test, so
  // that the two tabs' judgements overlap.
  const large = LOG_A + ('\n' + record()).repeat(4000);
  const context = await openWindow({ stored: large, name: 'mirror.foucault' });
  try {
    const tabs = [await openTab(context), await openTab(context)];
    // Each tab types its test up to the scale's Enter, which both get at
    // once.
    for (let i = 0; i < 2; ++i) {
      const scale = TESTS[i].at(-1);
      await typeKeys(tabs[i], [['x'], ...TESTS[i].slice(0, -1), scale.slice(0, -1)]);
      assert.strictEqual(scale.at(-1), 'Enter');
    }
    await Promise.all(tabs.map((tab) => tab.step(() => tab.page.keyboard.press('Enter'))));
    // A tab's storage shows the other tab's write a little later.
    const base = testCount(large);
    await tabs[0].page.waitForFunction((n) => localStorage.getItem('foucault.log').split('[[test]]').length > n,
                                       base + 2, { timeout: 5000 }).catch(() => {});
    const stored = await storedLog(tabs[0].page);
    await t.test('the log holds both tests after its own', () => {
      assert.strictEqual(testCount(stored), base + 2);
      assert.ok(stored.startsWith(large), 'the log before them changed');
      for (const values of ['[0.0, 1.0, 2.0, 3.5]', '[0.0, 0.5, 1.5, 3.0]']) {
        assert.strictEqual(stored.split(`readings = ${values}\n`).length - 1, 1, `the test with ${values}`);
      }
    });
    await t.test('each tab says which number its test has', async () => {
      const said = await Promise.all(tabs.map(message));
      assert.deepStrictEqual(said.sort(), [`test ${base + 1} kept in mirror.foucault`,
                                           `test ${base + 2} kept in mirror.foucault`]);
    });
  } finally {
    await context.close();
  }
});

test('a tab whose log another tab has replaced keeps its tests aside, to download, and out of the other log',
     async (t) => {
  // The desktop program's log after each of A's three tests.
  const afterA = [1, 2, 3].map((n) => replayedLog(`tabs-other-${n}`, [['x'], ...TESTS.slice(0, n).flat()],
                                                  'mirror-a.foucault', LOG_A));
  const context = await openWindow({ stored: LOG_A, name: 'mirror-a.foucault' });
  try {
    const a = await openTab(context);
    const b = await openTab(context);
    await openFile(b, { name: 'mirror-b.foucault', text: LOG_B });
    assert.strictEqual(await storedLog(b.page), LOG_B);

    const keptAside = (n) => new RegExp('^test not kept: the stored log is another one now \\(opened in another ' +
                                        `tab\\?\\); it is kept aside in this page, as test ${n} of ` +
                                        'mirror-a\\.foucault, to download$');
    await typeKeys(a, [['x'], ...TESTS[0]]);
    let first;
    await t.test('the first test is not written into the other log, and the tab says so', async () => {
      assert.strictEqual(await storedLog(a.page), LOG_B);
      assert.match(await message(a), keptAside(testCount(LOG_A) + 1));
      assert.ok(await a.page.isVisible('#save-aside'), 'no button to download the test kept aside');
    });
    await t.test('its download is the tab\'s own log with the test at its end', async () => {
      first = await downloaded(a, '#save-aside');
      assert.strictEqual(first.name, 'mirror-a.foucault');
      assert.strictEqual(withoutTimes(first.text), withoutTimes(afterA[0]));
    });

    await typeKeys(a, TESTS[1]);
    await t.test('the next test is kept aside after it', async () => {
      assert.strictEqual(await storedLog(a.page), LOG_B);
      assert.match(await message(a), keptAside(testCount(LOG_A) + 2));
      const both = await downloaded(a, '#save-aside');
      assert.strictEqual(withoutTimes(both.text), withoutTimes(afterA[1]));
      assert.ok(both.text.startsWith(first.text), 'the first test changed');
      // The bar's download is the tab's log too, not the stored one.
      assert.strictEqual((await downloaded(a, '#save-log')).text, both.text);
    });

    // The first download is opened in the other tab: the stored log is the
    // tab's own again, with the first test kept aside in it already.
    await openFile(b, { name: 'mirror-a.foucault', text: first.text });
    await typeKeys(a, TESTS[2]);
    await t.test('once the stored log is the tab\'s own again, the tests kept aside go into it, none twice',
                 async () => {
      assert.strictEqual(await message(a), `test ${testCount(LOG_A) + 3} kept in mirror-a.foucault, after the test ` +
                                           'kept aside before it');
      const stored = await storedLog(a.page);
      assert.strictEqual(withoutTimes(stored), withoutTimes(afterA[2]));
      assert.ok(stored.startsWith(first.text), 'the log opened in the other tab changed');
      assert.ok(await a.page.isHidden('#save-aside'), 'tests still kept aside');
    });
    assert.deepStrictEqual([...a.errors, ...b.errors], []);
  } finally {
    await context.close();
  }
});

test('a tab that started without a log keeps its test aside when another tab has opened one since', async () => {
  const expected = replayedLog('tabs-none', WORKED_EXAMPLE, 'new.foucault', null);
  const context = await openWindow();
  try {
    const a = await openTab(context);
    const b = await openTab(context);
    await openFile(b, { name: 'mirror-b.foucault', text: LOG_B });
    await typeKeys(a, WORKED_EXAMPLE);
    assert.strictEqual(await storedLog(a.page), LOG_B);
    assert.match(await message(a), /^test not kept: the stored log is another one now .*, as test 1 of /);
    // Before its download, the tab asks before it goes.
    const [asked] = await Promise.all([a.page.waitForEvent('dialog'), a.page.close({ runBeforeUnload: true })]);
    assert.strictEqual(asked.type(), 'beforeunload');
    await asked.dismiss();
    assert.ok(!a.page.isClosed(), 'the tab went');
    const got = await downloaded(a, '#save-aside');
    assert.strictEqual(withoutTimes(got.text), withoutTimes(expected));
    // Downloaded, the test may go with the tab.
    let askedAgain = false;
    a.page.on('dialog', (dialog) => {
      askedAgain = true;
      return dialog.dismiss();
    });
    await Promise.all([a.page.waitForEvent('close'), a.page.close({ runBeforeUnload: true })]);
    assert.ok(!askedAgain, 'the tab asked again');
  } finally {
    await context.close();
  }
});

test('a file larger than the browser keeps is refused at once by its size, with one line', async (t) => {
  // A log with a fault in its first test, of the largest size the page
  // keeps and of one byte more: the one is read, and refused by its fault
  // as the desktop program refuses it; the other is refused by its size,
  // unread.
  const faulty = record({ zones: '12' });
  const padded = (size) => faulty + '#' + '.'.repeat(size - faulty.length - 2) + '\n';
  const context = await openWindow({ stored: LOG_A, name: 'mirror.foucault' });
  try {
    const a = await openTab(context);
    await a.page.evaluate(() => { window.stillHere = true; });
    const refusal = async (size) => {
      const name = `large-${size}.foucault`;
      fs.writeFileSync(path.join(scratch, name), padded(size));
      assert.strictEqual(fs.statSync(path.join(scratch, name)).size, size);
      await a.page.evaluate(() => { window.foucault.state.message = null; });
      const [chooser] = await Promise.all([a.page.waitForEvent('filechooser'), a.page.click('#open-log')]);
      await chooser.setFiles(path.join(scratch, name));
      await a.page.waitForFunction(() => window.foucault.state.message !== null, null, { timeout: 60000 });
      const line = await a.page.textContent('#message');
      assert.ok(!line.includes('\n'), `more than one line: ${line}`);
      return { name, line };
    };
    await t.test('one byte more than the page keeps', async () => {
      const { name, line } = await refusal(LOG_ROOM + 1);
      assert.ok(line.startsWith(`${name}: is larger than the 5 MB this browser keeps of a test log`), line);
    });
    await t.test('the largest file the page keeps is read, and refused by its fault as foucault FILE does', async () => {
      const { name, line } = await refusal(LOG_ROOM);
      const replayed = runReplay('x', path.join(setup.out, 'large'), { args: ['--log', name], cwd: scratch });
      assert.strictEqual(replayed.status, 1, `the replay took ${name}`);
      assert.strictEqual(line, replayed.stderr.replace(/^foucault-replay: /, '').replace(/\n$/, ''));
      assert.match(line, /^large-5000000\.foucault:\d+: /);
    });
    assert.strictEqual(await storedLog(a.page), LOG_A);
    assert.ok(await a.page.evaluate(() => window.stillHere === true), 'the page started again');
    assert.deepStrictEqual(a.errors, []);
  } finally {
    await context.close();
  }
});

test('a page without workers reads and keeps its log itself', async () => {
  const expected = replayedLog('no-worker', [['x'], ...TESTS[0]], 'mirror.foucault', LOG_A);
  const context = await openWindow({ stored: LOG_A, name: 'mirror.foucault' });
  await context.addInitScript(() => { delete window.Worker; });
  try {
    const a = await openTab(context);
    assert.strictEqual(await a.page.evaluate(() => typeof Worker), 'undefined');
    await typeKeys(a, [['x'], ...TESTS[0]]);
    assert.strictEqual(await message(a), `test ${testCount(LOG_A) + 1} kept in mirror.foucault`);
    assert.strictEqual(withoutTimes(await storedLog(a.page)), withoutTimes(expected));
    assert.deepStrictEqual(a.errors, []);
  } finally {
    await context.close();
  }
});

// A window whose log reader (log-core.js, which the page's worker loads)
// is held back until `release` is called: the page's log is judged only
// then.
async function slowReaderWindow(options) {
  const context = await openWindow(options);
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  let asked = 0;
  await context.route('**/log-core.js', async (route) => {
    asked += 1;
    await released;
    await route.continue();
  });
  return { context, release, asked: () => asked };
}

// Polls the tab's frame until it is `expected` (a frame), within a while.
async function untilFrame(tab, expected, what) {
  const until = Date.now() + 20000;
  for (;;) {
    const now = await tab.frame();
    if (now.width === expected.width && now.height === expected.height && now.rgba.equals(expected.rgba)) return;
    assert.ok(Date.now() < until, `the page did not show ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test('the title shows before the log is judged, and its last test is entered after the title key once it is',
  async (t) => {
    // The screens as a page whose log is judged at once shows them.
    const quick = await openWindow({ stored: LOG_A, name: 'mirror.foucault' });
    let title;
    let menu;
    try {
      const tab = await openTab(quick);
      title = await tab.frame();
      await typeKeys(tab, [['x']]);
      menu = await tab.frame();
    } finally {
      await quick.close();
    }
    const slow = await slowReaderWindow({ stored: LOG_A, name: 'mirror.foucault' });
    try {
      const tab = await loadTab(slow.context);
      const { page } = tab;
      await t.test('the title, while the reader has not answered', async () => {
        await untilFrame(tab, title, 'its title');
        // The worker has asked for the reader, which has not come.
        for (const until = Date.now() + 20000; slow.asked() === 0;) {
          assert.ok(Date.now() < until, 'the reader was never asked for');
          await new Promise((resolve) => setTimeout(resolve, 20));
        }
        assert.strictEqual((await tab.state()).log, null);
        await untilFrame(tab, title, 'its title while the reader is awaited');
      });
      await t.test('the title key waits for the judgement, then the last test is entered', async () => {
        await page.keyboard.press('x');
        // The key is taken and the program waits for the log, still
        // showing the title.
        await page.waitForFunction(() => window.foucault.queued() === 0, null, { polling: 10 });
        await untilFrame(tab, title, 'its title after the key');
        slow.release();
        await tab.settle(0);
        await untilFrame(tab, menu, 'the menu with the log\'s last test');
        assert.strictEqual((await tab.state()).log, 'kept');
      });
      assert.deepStrictEqual(tab.errors, []);
    } finally {
      slow.release();
      await slow.context.close();
    }
  });

// A test typed while the reader is held back, on a page whose worker reads
// the log and on one without workers, whose page loads the reader itself.
for (const { name, label, workers } of [
  { name: 'a test typed while the log is judged is kept in it once the judgement comes', label: 'slow-reader',
    workers: true },
  { name: 'a page without workers whose reader is slow shows its title first and keeps its test',
    label: 'no-worker-slow', workers: false },
]) {
  test(name, async () => {
    const expected = replayedLog(label, [['x'], ...TESTS[0]], 'mirror.foucault', LOG_A);
    const slow = await slowReaderWindow({ stored: LOG_A, name: 'mirror.foucault' });
    if (!workers) await slow.context.addInitScript(() => { delete window.Worker; });
    try {
      const tab = await loadTab(slow.context);
      const { page } = tab;
      await page.waitForFunction(() => performance.getEntriesByName('foucault-first-frame').length > 0, null,
        { polling: 10 });
      assert.strictEqual((await tab.state()).log, null);
      // The title key and the whole test, typed before the reader answers.
      for (const key of [['x'], ...TESTS[0]].flat()) await page.keyboard.press(key);
      assert.strictEqual(await storedLog(page), LOG_A);
      slow.release();
      await page.waitForFunction(() => window.foucault.state.appended > 0, null, { polling: 10, timeout: 60000 });
      await tab.settle(0);
      assert.strictEqual(await message(tab), `test ${testCount(LOG_A) + 1} kept in mirror.foucault`);
      assert.strictEqual(withoutTimes(await storedLog(page)), withoutTimes(expected));
      assert.deepStrictEqual(tab.errors, []);
    } finally {
      slow.release();
      await slow.context.close();
    }
  });
}
