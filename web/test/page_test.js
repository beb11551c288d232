// The page beyond the keyboard, in a real browser against the replay tool:
// the screen's size in desktop windows and on a phone, a whole session typed
// on a phone, the test log kept in the browser's storage (appended as the
// replay tool appends to a log file, downloaded, opened from a file) and
// pictures of the screen.
//
// Environment: as browser_test.js.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { decodePng } = require('./png.js');
const {
  snapName, replayScript, runReplay, replayEvents, pageEvents, serve, launchBrowser, testSetup, watch, assertScreen,
  record, TIME_LINE, withoutTimes, digits, firstFrameRequests,
} = require('./support.js');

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
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'foucault-page-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const DESKTOP = { viewport: { width: 1700, height: 1100 } };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A page of its own (storage included), with the stored log set beforehand
// when `stored` is given (and the name of the file it came from, `name`);
// the program is waiting on its title.
async function openPage(options, { stored, name } = {}) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (stored !== undefined) {
    // A page of the same origin that is not the program's, for its storage.
    await page.goto(`${origin}/no-program-here`);
    await page.evaluate(([text, file]) => {
      localStorage.setItem('foucault.log', text);
      if (file) localStorage.setItem('foucault.logName', file);
    }, [stored, name]);
  }
  await page.goto(`${origin}/`);
  const watched = watch(page);
  await watched.settle(0);
  return { context, page, errors, ...watched };
}

const storedLog = (page) => page.evaluate(() => localStorage.getItem('foucault.log'));

// Every button the page shows, with its box: which of them lie beyond the
// window or are lower than a finger (44 px), and how many there are.
async function buttonsOutOfReach(page, { width, height }) {
  const boxes = await page.$$eval('button', (all) => all
    .filter((b) => b.getClientRects().length > 0 && getComputedStyle(b).visibility !== 'hidden')
    .map((b) => {
      const r = b.getBoundingClientRect();
      return { button: b.id || b.textContent.trim(), left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    }));
  const out = boxes.filter((b) => b.left < 0 || b.right > width || b.top < 0 || b.bottom > height ||
                                  b.bottom - b.top < 44);
  return { shown: boxes.length, out };
}

// Another mirror, with a note and comments a user added by hand.
const OTHER_MIRROR = record({
  time: '2027-01-15T18:02:41Z', diameter: '152.4', focal_length: '1219.2', zones: '3',
  radii: '[30.0, 55.5, 76.2]', readings: '[0.0, 1.2, 2.65]', scale: '2.0',
});
const GOOD_LOG = '# The 8-inch, first tests\n' + record() + 'note = "parabolised 20 minutes"\n\n' +
                 '# the 6-inch\n' + OTHER_MIRROR;

// The replay tool's run of `groups` with the test log `name` holding
// `text` (a file in a folder of its own, where the tool runs): its result,
// its snapshots' folder and the log file afterwards.
function replayWithLog(label, groups, name, text) {
  const dir = path.join(scratch, label);
  fs.mkdirSync(dir, { recursive: true });
  const file = path.join(dir, name);
  if (text !== null) fs.writeFileSync(file, text);
  const snaps = path.join(setup.out, label);
  const run = runReplay(replayScript(groups), snaps, { args: ['--log', name], cwd: dir });
  return { run, snaps, file };
}

// Types each group of keys on the keyboard and checks the screen it
// settles on against the replay's snapshots (screen00 is where it starts).
async function typeGroups(p, groups, snaps, { first = 1 } = {}) {
  for (let i = 0; i < groups.length; ++i) {
    const now = await p.step(async () => {
      for (const key of groups[i]) await p.page.keyboard.press(key);
    });
    if (now.ended) return;
    assertScreen(await p.frame(), snaps, snapName(first + i));
  }
}

// The worked example typed plainly, each group settled on before the next,
// then new readings through menu choice 3 at another scale, and the end.
const FIRST_TEST = [
  ['x'], digits('200', 'Enter'), digits('1200', 'Enter'), digits('4', 'Enter'), digits('-1', 'Enter'),
  digits('40', 'Enter'), digits('65', 'Enter'), digits('85', 'Enter'), digits('100', 'Enter'),
  digits('0', 'Enter'), digits('.9', 'Enter'), digits('1.95', 'Enter'), digits('3.1', 'Enter'),
  digits('1', 'Enter'),
];
const SECOND_TEST = [
  ['3'], digits('0', 'Enter'), digits('1', 'Enter'), digits('2', 'Enter'), digits('3.5', 'Enter'),
  digits('2', 'Enter'),
];
const LOGGED_SESSION = [...FIRST_TEST, ...SECOND_TEST, ['5']];

// Each file the page and its workers asked for, in the order asked, with
// whether it was asked for before the program's first picture.
test('before its first picture the page asks for itself and the program\'s module alone, the log\'s reader after',
  async () => {
    const context = await browser.newContext(DESKTOP);
    try {
      const page = await context.newPage();
      const asked = [];
      context.on('request', (request) => {
        if (request.url().startsWith(origin)) asked.push(request);
      });
      await page.goto(`${origin}/`);
      const { before, after } = await firstFrameRequests(page, asked);
      // The log's side has started after the picture: its worker and the
      // reader's module.
      await page.waitForFunction(() => window.foucault.state.log !== null, null, { timeout: 30000 });
      assert.deepStrictEqual(before.sort(), ['/', '/foucault.wasm']);
      for (const file of ['/page-log.js', '/log-core.js', '/log-core.wasm']) {
        assert.ok(after.includes(file), `${file} is not asked for after the first picture: ${after}`);
      }
    } finally {
      await context.close();
    }
  });

test('the screen fills the window at the largest whole scale of device pixels, and spans a phone', async (t) => {
  const cases = [
    { name: 'a 1280 x 1024 window', options: { viewport: { width: 1280, height: 1024 } }, devicePixels: 2, beside: false },
    { name: 'a 1280 x 720 window', options: { viewport: { width: 1280, height: 720 } }, devicePixels: 1, beside: true },
    { name: 'a 1700 x 1100 window', options: DESKTOP, devicePixels: 2, beside: true },
    { name: 'a 2560 x 1600 window', options: { viewport: { width: 2560, height: 1600 } }, devicePixels: 3, beside: true },
    {
      name: 'a 1920 x 1080 window at 1.25 device pixels',
      options: { viewport: { width: 1920, height: 1080 }, deviceScaleFactor: 1.25 }, devicePixels: 2, beside: true,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const p = await openPage(c.options);
      try {
        const look = await p.page.evaluate(() => {
          const canvas = document.getElementById('screen').getBoundingClientRect();
          return {
            devicePixels: (canvas.width * window.devicePixelRatio) / 640,
            bottom: canvas.bottom, right: canvas.right,
            keysShown: getComputedStyle(document.getElementById('keys')).display !== 'none',
          };
        });
        assert.strictEqual(look.devicePixels, c.devicePixels);
        assert.ok(look.right <= c.options.viewport.width, `the screen ends at x ${look.right}`);
        // Measured at the title: the text screen's 400 rows; the graphics
        // screen's 480 must fit too.
        assert.ok(look.bottom + (80 * c.devicePixels) / (c.options.deviceScaleFactor || 1) <= c.options.viewport.height,
                  `the graphics screen would end at y ${look.bottom} + 80 rows`);
        assert.strictEqual(look.keysShown, c.beside, 'the key list beside the screen');
        if (!c.beside) {
          // Where there is no room beside the screen, the key list opens
          // from the bar.
          await p.page.click('#show-keys');
          assert.ok(await p.page.isVisible('#keys dt:has-text("Enter")'), 'the key list does not open');
        }
      } finally {
        await p.context.close();
      }
    });
  }

  await t.test('a phone, upright', async () => {
    const p = await openPage(PHONE);
    try {
      const look = await p.page.evaluate(() => {
        const canvas = document.getElementById('screen').getBoundingClientRect();
        const buttons = [...document.querySelectorAll('#touch-keys button')].map((b) => b.getBoundingClientRect());
        return {
          canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
          transform: getComputedStyle(document.getElementById('screen')).transform,
          lowest: Math.max(...buttons.map((b) => b.bottom)), firstTop: Math.min(...buttons.map((b) => b.top)),
          pageWidth: document.documentElement.scrollWidth,
        };
      });
      assert.strictEqual(look.canvas[0], 0);
      assert.strictEqual(look.canvas[2], 390, 'the screen does not span the width');
      assert.strictEqual(look.canvas[3], (390 * 400) / 640, 'the screen is not upright at its own proportions');
      assert.strictEqual(look.transform, 'none');
      assert.strictEqual(look.pageWidth, 390, 'the page is wider than the phone');
      assert.ok(look.firstTop >= look.canvas[1] + look.canvas[3], 'the buttons are not under the screen');
      assert.ok(look.lowest <= 844, 'the buttons are not all on the phone\'s screen');
      // Every control within the phone's screen and a finger's height: the
      // bar's four and the sixteen keys, and the button that downloads
      // tests kept aside when it is shown.
      const reach = await buttonsOutOfReach(p.page, PHONE.viewport);
      assert.strictEqual(reach.shown, 20);
      assert.deepStrictEqual(reach.out, [], 'buttons out of reach');
      await p.page.evaluate(() => { document.getElementById('save-aside').hidden = false; });
      const withAside = await buttonsOutOfReach(p.page, PHONE.viewport);
      assert.strictEqual(withAside.shown, 21);
      assert.deepStrictEqual(withAside.out, [], 'buttons out of reach');
    } finally {
      await p.context.close();
    }
  });
});

test('the key list names every key the program reads', async () => {
  const p = await openPage(DESKTOP);
  try {
    const names = await p.page.$$eval('#keys dt', (dts) => dts.map((dt) => dt.textContent).join(' | '));
    // The characters of a number: digits, point, signs and the exponent's E.
    for (const key of ['Enter', 'Backspace', 'Del', 'Left', 'Right', 'Home', 'End', 'Ins', 'Esc', '1 to 5',
                       '0 to 9 . - + E', 'any key', 'Print Screen', 'Ctrl+F5']) {
      assert.ok(names.includes(key), `the key list does not name ${key}: ${names}`);
    }
  } finally {
    await p.context.close();
  }
});

// On the phone: the on-screen buttons, text typed by the system keyboard
// into the field over the screen, and its Backspace there.
const tap = (key) => ({ tap: key, keys: [key] });
const type = (text) => ({ type: text, keys: Array.from(text) });
const ERASE = { erase: true, keys: ['Backspace'] };
const PHONE_SESSION = [
  tap('ArrowUp'),                                                            // the title takes any key
  type('25'), ERASE, type('00'), tap('Enter'),                               // D = 200
  type('1200'), tap('Home'), tap('Delete'), type('1'), tap('End'), tap('Enter'),  // F = 1200
  type('7'), tap('Escape'), tap('Insert'), tap('4'), tap('Enter'),           // N = 4, in overwrite mode
  type('-1'), tap('ArrowLeft'), tap('ArrowRight'), tap('Enter'),             // b
  type('40'), tap('Backspace'), type('0'), tap('Enter'), type('65'), tap('Enter'),
  type('85'), tap('Enter'), type('100'), tap('Enter'),                       // the zone radii
  type('0'), tap('Enter'), type('.9'), tap('Enter'), type('1.95'), tap('Enter'), type('3.1'), tap('Enter'),
  type('1'), tap('Enter'),                                                   // Y
  tap('1'), tap('ArrowDown'),                                                // the results, and back
  tap('2'), type('x'),                                                       // the graph, then the scale
  tap('Enter'),                                                              // Y again
  tap('3'), type('0'), tap('Enter'), type('1'), tap('Enter'), type('2'), tap('Enter'), type('3'), tap('Enter'),
  type('1'), tap('Enter'),                                                   // new readings
  tap('5'),                                                                  // the end
];

test('a whole session typed on a phone shows the replay\'s screens', async () => {
  const snaps = path.join(setup.out, 'phone');
  const replayed = runReplay(replayScript(PHONE_SESSION.map((s) => s.keys)), snaps);
  assert.strictEqual(replayed.status, 0, `foucault-replay ended with ${replayed.status}: ${replayed.stderr}`);

  const p = await openPage(PHONE);
  try {
    // Every button a phone's keyboard lacks is there, and the session taps
    // each of them.
    const buttons = await p.page.$$eval('#touch-keys button', (all) => all.map((b) => b.dataset.key));
    assert.deepStrictEqual([...buttons].sort(), ['1', '2', '3', '4', '5', 'ArrowDown', 'ArrowLeft', 'ArrowRight',
      'ArrowUp', 'Backspace', 'Delete', 'End', 'Enter', 'Escape', 'Home', 'Insert']);
    assert.deepStrictEqual([...new Set(PHONE_SESSION.filter((s) => s.tap).map((s) => s.tap))].sort(),
                           [...buttons].sort());

    assertScreen(await p.frame(), snaps, snapName(0));
    const buttonsTop = () => p.page.$eval('#touch-keys', (e) => e.getBoundingClientRect().top);
    const titleTop = await buttonsTop();

    // A tap on the screen brings up the keyboard: the field takes the focus.
    await p.page.tap('#screen-frame');
    assert.strictEqual(await p.page.evaluate(() => document.activeElement.id), 'typing');

    for (let i = 0; i < PHONE_SESSION.length; ++i) {
      const s = PHONE_SESSION[i];
      const now = await p.step(async () => {
        if (s.tap) await p.page.tap(`#touch-keys button[data-key="${s.tap}"]`);
        else if (s.type) await p.page.keyboard.insertText(s.type);
        else await p.page.evaluate(() => document.execCommand('delete'));
      });
      if (now.ended) {
        assert.strictEqual(i, PHONE_SESSION.length - 1, `the program ended after step ${i + 1}`);
        break;
      }
      assertScreen(await p.frame(), snaps, snapName(i + 1));
      // The buttons keep the keyboard up, and stay where they are when
      // the screen changes its mode.
      assert.strictEqual(await p.page.evaluate(() => document.activeElement.id), 'typing', `after step ${i + 1}`);
      assert.strictEqual(await buttonsTop(), titleTop);
    }
    const final = await p.state();
    assert.ok(final.ended, 'the program has not ended');
    assert.deepStrictEqual(pageEvents(final.events),
                           replayEvents(fs.readFileSync(path.join(snaps, 'log.txt'), 'utf8')));
    // The end's Start again is within reach too.
    assert.ok(await p.page.isVisible('#again'));
    assert.deepStrictEqual((await buttonsOutOfReach(p.page, PHONE.viewport)).out, [], 'buttons out of reach');
    assert.deepStrictEqual(p.errors, []);
  } finally {
    await p.context.close();
  }
});

test('the page appends each new test to the log in its storage as the replay tool appends to a file', async (t) => {
  const replayed = replayWithLog('log-new', LOGGED_SESSION, 'new.foucault', null);
  assert.strictEqual(replayed.run.status, 0, replayed.run.stderr);
  const fileLog = fs.readFileSync(replayed.file, 'utf8');
  const second = fileLog.indexOf('[[test]]', 1);
  assert.ok(second > 0, 'the replay logged fewer than two tests');

  const started = new Date(Math.floor(Date.now() / 1000) * 1000);
  const p = await openPage(DESKTOP);
  try {
    assert.strictEqual(await storedLog(p.page), null);
    assert.ok(await p.page.isDisabled('#save-log'), 'a log to download before any test');
    await typeGroups(p, FIRST_TEST, replayed.snaps);
    await t.test('the first test, when it is reduced', async () => {
      assert.strictEqual(withoutTimes(await storedLog(p.page)), withoutTimes(fileLog.slice(0, second - 1)));
    });
    await t.test('the page says that the first test is kept, and where', async () => {
      assert.strictEqual(await p.page.textContent('#message'), 'test 1 kept in foucault-log.foucault');
      assert.ok(await p.page.isVisible('#message'));
    });
    await typeGroups(p, SECOND_TEST, replayed.snaps, { first: FIRST_TEST.length + 1 });
    await t.test('and then the second', async () => {
      assert.strictEqual(await p.page.textContent('#message'), 'test 2 kept in foucault-log.foucault');
    });
    await typeGroups(p, [['5']], replayed.snaps, { first: FIRST_TEST.length + SECOND_TEST.length + 1 });
    const log = await storedLog(p.page);
    await t.test('both tests, at the end', () => {
      assert.strictEqual(withoutTimes(log), withoutTimes(fileLog));
    });
    await t.test('each test at the time of its reduction, in UTC', () => {
      const times = [...log.matchAll(TIME_LINE)].map((m) => new Date(m[1]));
      assert.strictEqual(times.length, 2);
      for (const time of times) assert.ok(time >= started && time <= new Date(), `${time.toISOString()} is not now`);
    });
    await t.test('the download is the log', async () => {
      const [download] = await Promise.all([p.page.waitForEvent('download'), p.page.click('#save-log')]);
      assert.strictEqual(download.suggestedFilename(), 'foucault-log.foucault');
      assert.strictEqual(fs.readFileSync(await download.path(), 'utf8'), log);
    });
  } finally {
    await p.context.close();
  }
});

test('a stored log opens at its last test and takes new tests after what a user wrote', async () => {
  // A line written by hand, without a line end.
  const stored = '# The 6-inch first, then the 8-inch\n' + OTHER_MIRROR + '\n' + record() + '\n# polished the edge';
  const groups = [['x'], ['1'], ['x'], ...SECOND_TEST, ['5']];
  const replayed = replayWithLog('log-stored', groups, 'stored.foucault', stored);
  assert.strictEqual(replayed.run.status, 0, replayed.run.stderr);

  const p = await openPage(DESKTOP, { stored, name: 'stored.foucault' });
  try {
    assertScreen(await p.frame(), replayed.snaps, snapName(0));
    await typeGroups(p, groups, replayed.snaps);
    const fileLog = fs.readFileSync(replayed.file, 'utf8');
    assert.strictEqual(withoutTimes(await storedLog(p.page)), withoutTimes(fileLog));
    // Its number in the log, counted in the replay's file, and the log's
    // name as the file it came from.
    const number = fileLog.match(/^\[\[test\]\]$/gm).length;
    assert.strictEqual(await p.page.textContent('#message'), `test ${number} kept in stored.foucault`);
  } finally {
    await p.context.close();
  }
});

test('a stored log that does not read is shown as such, kept, and the session keeps no tests', async () => {
  const bad = record() + '\n' + record({ zones: '12' });
  const replayed = replayWithLog('log-bad-stored', [], 'bad.foucault', bad);
  assert.strictEqual(replayed.run.status, 1);
  const what = replayed.run.stderr.trim().replace(/^foucault-replay: bad\.foucault/, '');

  const plain = path.join(setup.out, 'log-bad-stored-session');
  assert.strictEqual(runReplay(replayScript(LOGGED_SESSION), plain).status, 0);
  const p = await openPage(DESKTOP, { stored: bad });
  try {
    const shown = await p.page.textContent('#message');
    assert.ok(shown.startsWith("the browser's test log" + what), `the page says: ${shown}`);
    // The session starts afresh, as without a log.
    assertScreen(await p.frame(), plain, snapName(0));
    await typeGroups(p, LOGGED_SESSION, plain);
    assert.strictEqual(await storedLog(p.page), bad);
    const [download] = await Promise.all([p.page.waitForEvent('download'), p.page.click('#save-log')]);
    assert.strictEqual(fs.readFileSync(await download.path(), 'utf8'), bad);
  } finally {
    await p.context.close();
  }
});

// Opens `file` (a path, or { name, buffer }) through the page's button.
async function openFile(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-log')]);
  await chooser.setFiles(file);
}

test('a good log opened from a file starts the program again from the title, at its last test', async (t) => {
  const groups = [['x'], ['1'], ['x'], ['2']];
  const replayed = replayWithLog('open-good', groups, 'mirror.foucault', GOOD_LOG);
  assert.strictEqual(replayed.run.status, 3, replayed.run.stderr);
  assert.strictEqual(fs.readFileSync(replayed.file, 'utf8'), GOOD_LOG, 'the replay changed the log it opened');

  const p = await openPage(DESKTOP);
  try {
    // Half way through the diameter of a session without a log.
    await p.step(() => p.page.keyboard.press('x'));
    await p.step(() => p.page.keyboard.type('15'));
    await Promise.all([
      p.page.waitForEvent('load'),
      openFile(p.page, { name: 'mirror.foucault', mimeType: 'application/octet-stream', buffer: Buffer.from(GOOD_LOG) }),
    ]);
    await p.settle(0);
    assert.strictEqual((await p.state()).waitSerial, 1, 'the program did not start again');
    assertScreen(await p.frame(), replayed.snaps, snapName(0));
    await typeGroups(p, groups, replayed.snaps);
    assert.strictEqual(await storedLog(p.page), GOOD_LOG, 'opening the log changed it');

    await t.test('a log that would lose the stored one is opened only when the user agrees', async () => {
      const other = record({ readings: '[0.0, 1.0, 2.0, 3.0]' });
      const question = async (accept) => {
        const [dialog] = await Promise.all([
          p.page.waitForEvent('dialog'),
          openFile(p.page, { name: 'other.foucault', mimeType: 'text/plain', buffer: Buffer.from(other) }),
        ]);
        const asked = dialog.message();
        await (accept ? dialog.accept() : dialog.dismiss());
        return asked;
      };
      await p.page.evaluate(() => { window.stillHere = true; });
      assert.match(await question(false), /^other\.foucault takes the place of the test log kept in this browser/);
      assert.ok(await p.page.evaluate(() => window.stillHere === true), 'the page started again');
      assert.strictEqual(await storedLog(p.page), GOOD_LOG);
      assertScreen(await p.frame(), replayed.snaps, snapName(groups.length));

      await Promise.all([p.page.waitForEvent('load'), question(true)]);
      await p.settle(0);
      assert.strictEqual(await storedLog(p.page), other);

      // The log downloaded, a test added to it elsewhere, and opened again:
      // nothing of the stored log is lost, so nothing is asked.
      const [download] = await Promise.all([p.page.waitForEvent('download'), p.page.click('#save-log')]);
      assert.strictEqual(download.suggestedFilename(), 'other.foucault');
      const grown = fs.readFileSync(await download.path(), 'utf8') + '\n' + OTHER_MIRROR;
      let asked = false;
      p.page.on('dialog', (dialog) => {
        asked = true;
        return dialog.accept();
      });
      await Promise.all([
        p.page.waitForEvent('load'),
        openFile(p.page, { name: 'other.foucault', mimeType: 'text/plain', buffer: Buffer.from(grown) }),
      ]);
      await p.settle(0);
      assert.ok(!asked, 'a question before opening the log that holds the stored one');
      assert.strictEqual(await storedLog(p.page), grown);
    });
  } finally {
    await p.context.close();
  }
});

test('a bad log opened from a file shows the replay tool\'s one line, and the session goes on', async (t) => {
  const dir = path.join(scratch, 'bad-files');
  fs.mkdirSync(dir, { recursive: true });
  const large = path.join(dir, 'large.foucault');
  fs.writeFileSync(large, '');
  fs.truncateSync(large, 64 * 1024 * 1024 + 1);
  const cases = [
    { name: 'not TOML', file: 'notes.foucault', text: 'first test: all good = = yes\n' },
    { name: 'a zone count above 10', file: 'zones.foucault', text: record({ zones: '12' }) },
    { name: 'a missing key', file: 'key.foucault', text: record({ scale: undefined }) },
    { name: 'a last record cut off', file: 'cut.foucault', text: GOOD_LOG + '\n\n' + record({ version: undefined }) },
    { name: 'bytes that are not UTF-8', file: 'bytes.foucault', text: Buffer.concat([Buffer.from(record() + 'note = "'), Buffer.from([0xff, 0xfe]), Buffer.from('"\n')]) },
    { name: 'a file too large to be a log', file: 'large.foucault', path: large },
  ];
  const p = await openPage(DESKTOP, { stored: GOOD_LOG });
  const plain = path.join(setup.out, 'open-bad-session');
  const groups = [['x'], ['1'], ['x'], ['2'], ['x'], ['Enter'], ['5']];
  assert.strictEqual(replayWithLog('open-bad-session', groups, 'good.foucault', GOOD_LOG).run.status, 0);
  try {
    await p.page.evaluate(() => { window.stillHere = true; });
    for (let i = 0; i < cases.length; ++i) {
      const c = cases[i];
      await t.test(c.name, async () => {
        if (!c.path) fs.writeFileSync(path.join(dir, c.file), c.text);
        const replayed = runReplay('x', path.join(setup.out, 'open-bad', String(i)), { args: ['--log', c.file], cwd: dir });
        assert.strictEqual(replayed.status, 1, `the replay took ${c.file}`);
        const line = replayed.stderr.replace(/^foucault-replay: /, '').replace(/\n$/, '');
        assert.ok(!line.includes('\n'), `more than one line: ${line}`);

        await openFile(p.page, c.path || { name: c.file, mimeType: 'text/plain', buffer: Buffer.from(c.text) });
        // The file is read and checked as the page gets to it.
        const shown = () => p.page.evaluate(() => window.foucault.state.message);
        await p.page.waitForFunction((l) => window.foucault.state.message === l, line, { timeout: 20000 })
          .catch(async () => assert.strictEqual(await shown(), line));
        assert.strictEqual(await p.page.textContent('#message'), line);
        assert.ok(await p.page.evaluate(() => window.stillHere === true), 'the page started again');
        assert.strictEqual(await storedLog(p.page), GOOD_LOG);
        // The session goes on where it was.
        await typeGroups(p, [groups[i]], plain, { first: i + 1 });
      });
    }
  } finally {
    await p.context.close();
  }
});

test('a picture of the screen comes from the button, Print Screen and Ctrl+F5, and is no key', async (t) => {
  const snaps = path.join(setup.out, 'pictures');
  assert.strictEqual(runReplay(replayScript([['x']]), snaps).status, 3);
  const p = await openPage(DESKTOP);
  try {
    const picture = async (act) => {
      const [download] = await Promise.all([p.page.waitForEvent('download'), act()]);
      assert.match(download.suggestedFilename(), /^foucault-\d{8}-\d{6}(-\d+)?\.png$/);
      const png = decodePng(fs.readFileSync(await download.path()));
      return { width: png.width, height: png.height, rgba: png.rgba };
    };
    const ways = [
      ['the button', () => p.page.click('#picture')],
      ['Print Screen', () => p.page.keyboard.press('PrintScreen')],
      ['Ctrl+F5', () => p.page.keyboard.press('Control+F5')],
    ];
    for (const [name, act] of ways) {
      await t.test(`${name}, at the title`, async () => {
        const serial = (await p.state()).waitSerial;
        assertScreen(await picture(act), snaps, snapName(0));
        const now = await p.state();
        assert.strictEqual(now.waitSerial, serial, 'the program took a key');
        assert.strictEqual(await p.page.evaluate(() => window.foucault.queued()), 0, 'a key waits for the program');
      });
    }
    await p.step(() => p.page.keyboard.press('x'));
    await t.test('the graphics screen', async () => assertScreen(await picture(ways[0][1]), snaps, snapName(1)));
  } finally {
    await p.context.close();
  }
});
