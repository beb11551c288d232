// The web page in a real browser against the replay tool: the same keys are
// typed into the page (in headless Chromium) and replayed by foucault-replay,
// and every screen the program waits on must be the same, pixel for pixel,
// with the same mode changes and tones in the same order.
//
// Environment: FOUCAULT_SITE (the built site/ folder), FOUCAULT_REPLAY (the
// foucault-replay program), FOUCAULT_TEST_OUT (a folder for the replay's
// snapshots and the browser's frames), CHROMIUM (optional: the browser;
// default the chromium on PATH).
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { decodePng, encodePng } = require('./png.js');
const {
  snapName, replayScript, replayEvents, pageEvents, differences, serve, launchBrowser, testSetup,
} = require('./support.js');

// The worked example of the reduction, with some line editing on the way:
// every entry below ends up as the plain worked example would type it.
const SESSION = [
  'F1',                                       // the title takes any key, also a two-code one
  ...'25', 'Backspace', ...'00', 'Enter',     // D = 200
  ...'1200', 'Home', 'Delete', '1', 'Enter',  // F = 1200: the first digit deleted and typed again
  '7', 'Escape', 'Insert', '4', 'Enter',      // N = 4 after clearing a 7, typed in overwrite mode
  ...'-1', 'Enter',                           // b
  ...'40', 'Enter', ...'65', 'Enter', ...'85', 'Enter', ...'100', 'Enter',  // the zone radii
  '0', 'Enter', ...'.9', 'Enter', ...'1.95', 'Enter', ...'3.1', 'Enter',    // the readings
  '1', 'Enter',                               // Y
  '9',                                        // not a menu choice: the message and its tone
  '1', 'x',                                   // the numerical results, and back
  '2', 'Tab',                                 // the graph, and back to the scale prompt
  '1', 'Enter',                               // Y again, then the menu
  '5',                                        // the end
];

// The 9 typed at the menu (the last one: the readings have one too).
const WRONG_MENU_KEY = SESSION.lastIndexOf('9');

// The cell where the replay's line input would put its next character: just
// after the "? " of the prompt on the lowest row that has one, or after the
// last character typed there.
function promptCell(replayDir, name, typed) {
  const rows = fs.readFileSync(path.join(replayDir, `${name}.txt`), 'utf8').split('\n');
  for (let r = rows.length - 1; r >= 0; --r) {
    const text = rows[r].replace(/ +$/, '');
    if (text.includes('?')) return { row: r + 1, col: Array.from(text).length + (typed ? 1 : 2) };
  }
  return null;
}

// The colour of the prompt's characters: the most common colour but black in
// that text row of the replay's frame.
function textColour(frame, row) {
  const counts = new Map();
  for (let y = (row - 1) * 16; y < row * 16; ++y) {
    for (let x = 0; x < frame.width; ++x) {
      const p = (y * frame.width + x) * 4;
      const rgb = `${frame.rgba[p]},${frame.rgba[p + 1]},${frame.rgba[p + 2]}`;
      if (rgb !== '0,0,0') counts.set(rgb, (counts.get(rgb) || 0) + 1);
    }
  }
  return [...counts].sort((a, b) => b[1] - a[1])[0][0];
}

test('the worked example in the browser shows the replay\'s screens pixel for pixel', async (t) => {
  const { site, replay, out } = testSetup();

  const replayDir = path.join(out, 'replay');
  fs.rmSync(replayDir, { recursive: true, force: true });
  const replayRun = spawnSync(replay, ['-', replayDir], { input: replayScript(SESSION), encoding: 'utf8' });
  assert.strictEqual(replayRun.status, 0, `foucault-replay ended with ${replayRun.status}: ${replayRun.stderr}`);
  const expectedEvents = replayEvents(fs.readFileSync(path.join(replayDir, 'log.txt'), 'utf8'));
  assert.deepStrictEqual(expectedEvents.slice(-1), ['exit 0'], 'the replayed session must end by the menu');

  const { server, requests } = await serve(site);
  const browser = await launchBrowser();
  try {
    // Room for the screen at twice its size beside the list of keys.
    const page = await browser.newPage({ viewport: { width: 1700, height: 1100 } });
    const pageErrors = [];
    const fetched = [];
    page.on('request', (request) => fetched.push(request.url()));
    page.on('pageerror', (error) => pageErrors.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') pageErrors.push(message.text()); });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);

    // Settled: the program has taken every key typed and waits for the next
    // one (or has ended). The limit only keeps a broken page from hanging.
    const settle = (serial) => page.waitForFunction(
      (before) => {
        const s = window.foucault && window.foucault.state;
        return s && (s.error || s.ended || (s.waiting && s.waitSerial > before && window.foucault.queued() === 0));
      },
      serial, { polling: 10, timeout: 120000 });
    const state = () => page.evaluate(() => window.foucault.state);
    // What the user sees: the canvas's scale and the cursor overlay's box in
    // screen pixels.
    const looks = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const cursor = document.getElementById('cursor');
      const c = canvas.getBoundingClientRect();
      const d = cursor.getBoundingClientRect();
      const scale = c.width / canvas.width;
      const style = getComputedStyle(cursor);
      const animations = cursor.getAnimations();
      return {
        scaleX: scale, scaleY: c.height / canvas.height, rendering: getComputedStyle(canvas).imageRendering,
        cursorShown: style.display !== 'none',
        cursor: [(d.left - c.left) / scale, (d.top - c.top) / scale, d.width / scale, d.height / scale],
        cursorColour: style.backgroundColor.replace(/^rgb\((.*)\)$/, '$1').replace(/ /g, ''),
        blinking: animations.length === 1 && animations[0].playState === 'running',
      };
    });
    // The cursor stands where the replay's prompt expects the next character:
    // an underline (insert) or the lower half (overwrite) of that cell, in
    // the prompt's colour, blinking.
    const checkCursor = async (i, expected, { typed, overwrite }) => {
      const cell = promptCell(replayDir, snapName(i), typed);
      const look = await looks();
      await t.test(`the cursor after ${SESSION[i - 1]} (${snapName(i)})`, () => {
        assert.ok(cell, 'no prompt on the screen');
        assert.ok(look.cursorShown, 'no cursor at a prompt');
        const height = overwrite ? 8 : 2;
        assert.deepStrictEqual(look.cursor, [(cell.col - 1) * 8, cell.row * 16 - height, 8, height]);
        assert.strictEqual(look.cursorColour, textColour(expected, cell.row));
        assert.ok(look.blinking, 'the cursor does not blink');
      });
    };

    const compare = async (i) => {
      const name = snapName(i);
      const frame = await page.evaluate(() => window.foucault.frame());
      const actual = { width: frame.width, height: frame.height, rgba: Buffer.from(frame.rgba, 'base64') };
      const expected = decodePng(fs.readFileSync(path.join(replayDir, `${name}.png`)));
      await t.test(`${name}, after ${i === 0 ? 'loading' : SESSION[i - 1]}`, () => {
        assert.deepStrictEqual([actual.width, actual.height], [expected.width, expected.height]);
        const diff = differences(expected, actual);
        if (diff.count) fs.writeFileSync(path.join(out, `page-${name}.png`), encodePng(actual.width, actual.height, actual.rgba));
        assert.strictEqual(diff.count, 0, `${diff.count} pixels differ (page frame in ${out}/page-${name}.png): ${diff.found.join('; ')}`);
      });
      return expected;
    };

    await settle(0);
    const title = await compare(0);
    // A blank screen would match a blank screen: the title must show text.
    assert.ok(new Set(title.indices).size > 1, 'the title screen is blank');
    const first = await looks();
    assert.ok(first.scaleX === 2 && first.scaleY === 2, `the screen is scaled by ${first.scaleX} x ${first.scaleY}`);
    assert.strictEqual(first.rendering, 'pixelated');
    assert.ok(!first.cursorShown, 'a cursor on the title');

    for (let i = 0; i < SESSION.length; ++i) {
      const before = (await state()).waitSerial;
      await page.keyboard.press(SESSION[i]);
      await settle(before);
      const now = await state();
      assert.strictEqual(now.error, null, `the program stopped: ${now.error}`);
      if (now.ended) {
        assert.strictEqual(i, SESSION.length - 1, `the page's program ended after key ${i + 1} of ${SESSION.length}`);
        break;
      }
      const expected = await compare(i + 1);
      // The first prompt, a character typed into it, and overwrite mode.
      if (i === 0) await checkCursor(i + 1, expected, { typed: false, overwrite: false });
      if (i === 1) await checkCursor(i + 1, expected, { typed: true, overwrite: false });
      if (SESSION[i] === 'Insert') await checkCursor(i + 1, expected, { typed: false, overwrite: true });
      if (i === WRONG_MENU_KEY) assert.ok(!(await looks()).cursorShown, 'a cursor at the menu');
    }

    const final = await state();
    assert.ok(final.ended, 'the program has not ended after the last key');
    assert.deepStrictEqual(pageEvents(final.events), expectedEvents);
    // The speaker woke with the first key, so every tone was heard.
    assert.strictEqual(final.tonesSounded, expectedEvents.filter((e) => e.startsWith('tone ')).length);
    assert.ok(final.tonesSounded > 0, 'the session sounded no tone');
    assert.ok(await page.isVisible('text=The program has ended.'), 'the page does not say that the program has ended');
    assert.ok(await page.isVisible('button:has-text("Start again")'), 'no way to start again');

    // Starting again brings the title back.
    await Promise.all([page.waitForEvent('load'), page.click('button:has-text("Start again")')]);
    await settle(0);
    assert.strictEqual((await state()).waitSerial, 1);
    await compare(0);

    // A display with 1.5 device pixels to the CSS pixel: each screen pixel
    // still covers a whole number of device pixels.
    const dense = await browser.newPage({ viewport: { width: 1700, height: 1100 }, deviceScaleFactor: 1.5 });
    await dense.goto(`http://127.0.0.1:${server.address().port}/`);
    await dense.waitForFunction(() => window.foucault && window.foucault.state.waiting);
    const devicePixels = await dense.evaluate(() => {
      const canvas = document.getElementById('screen');
      return (canvas.getBoundingClientRect().width * window.devicePixelRatio) / canvas.width;
    });
    assert.strictEqual(devicePixels, 3);
    await dense.close();

    assert.deepStrictEqual(pageErrors, []);
    const origin = `http://127.0.0.1:${server.address().port}/`;
    assert.deepStrictEqual(fetched.filter((url) => !url.startsWith(origin) && !url.startsWith('data:')), [],
                           'the page loads something from elsewhere');
    const missing = requests.filter((r) => !fs.existsSync(path.join(site, r === '/' ? 'index.html' : r)));
    assert.deepStrictEqual(missing, [], 'the page asked for files it does not have');
  } finally {
    await browser.close();
    server.close();
  }
});
