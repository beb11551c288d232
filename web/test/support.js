// What the browser tests share: the site served to the browser, the browser
// itself, the replay tool's scripts and logs, and a page watched key by key.
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const { chromium } = require('playwright-core');
const { decodePng } = require('./png.js');

const SCRIPT_TOKENS = {
  Enter: '{Enter}', Escape: '{Esc}', Backspace: '{Backspace}', Tab: '{Tab}',
  ArrowUp: '{Up}', ArrowDown: '{Down}', ArrowLeft: '{Left}', ArrowRight: '{Right}',
  Home: '{Home}', End: '{End}', PageUp: '{PgUp}', PageDown: '{PgDn}', Insert: '{Ins}', Delete: '{Del}',
};
for (let f = 1; f <= 12; ++f) SCRIPT_TOKENS[`F${f}`] = `{F${f}}`;

// A key, named as keyboard events name it, in the replay script's notation.
function scriptKey(key) {
  if (Object.prototype.hasOwnProperty.call(SCRIPT_TOKENS, key)) return SCRIPT_TOKENS[key];
  assert.strictEqual(Array.from(key).length, 1, `no script token for the key ${key}`);
  return key === '{' ? '{{' : key;
}

const snapName = (i) => `screen${String(i).padStart(2, '0')}`;

// Each group of keys is typed only once the program has settled on the
// previous one, and the screen it then waits on is snapped: screen00 is the
// first screen, screenNN the screen after the NNth group.
function replayScript(groups) {
  return `{snap ${snapName(0)}}` +
         groups.map((keys, i) => [].concat(keys).map(scriptKey).join('') + `{snap ${snapName(i + 1)}}`).join('');
}

// Runs the replay tool on `script` into `dir` (emptied first), with the
// extra arguments before the script (such as --log FILE); `cwd` is where it
// runs. Returns its result.
function runReplay(script, dir, { args = [], cwd } = {}) {
  fs.rmSync(dir, { recursive: true, force: true });
  return spawnSync(process.env.FOUCAULT_REPLAY, [...args, '-', dir], { input: script, encoding: 'utf8', cwd });
}

// The replay log's events that the page sees too.
function replayEvents(log) {
  const events = [];
  for (const line of log.split('\n')) {
    let m;
    if ((m = /^mode (text|graphics)$/.exec(line))) events.push(`mode ${m[1]}`);
    else if ((m = /^tone (\S+) (\S+)$/.exec(line))) events.push(`tone ${Math.fround(Number(m[1]))} ${Math.fround(Number(m[2]))}`);
    else if ((m = /^exit (-?\d+)$/.exec(line))) events.push(`exit ${m[1]}`);
  }
  return events;
}

function pageEvents(events) {
  return events.map((e) => {
    if (e.mode) return `mode ${e.mode}`;
    if (e.tone) return `tone ${Math.fround(e.tone[0])} ${Math.fround(e.tone[1])}`;
    return `exit ${e.exit}`;
  });
}

// Where two frames differ: the count and the first few pixels.
function differences(expected, actual) {
  const found = [];
  let count = 0;
  for (let p = 0; p < expected.width * expected.height; ++p) {
    const e = expected.rgba.subarray(p * 4, p * 4 + 4);
    const a = actual.rgba.subarray(p * 4, p * 4 + 4);
    if (e[0] !== a[0] || e[1] !== a[1] || e[2] !== a[2] || e[3] !== a[3]) {
      if (found.length < 5) found.push(`(${p % expected.width},${Math.floor(p / expected.width)}) replay ${[...e]} page ${[...a]}`);
      ++count;
    }
  }
  return { count, found };
}

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.push(name);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      // A body, so that the browser shows a page of this origin.
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found\n');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, requests })));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

function launchBrowser() {
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      ...(isRoot ? ['--no-sandbox'] : []),
      '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
    ],
  });
}

// The site, the replay tool and the output folder the environment names
// (FOUCAULT_SITE, FOUCAULT_REPLAY, FOUCAULT_TEST_OUT), checked.
function testSetup() {
  const site = path.resolve(process.env.FOUCAULT_SITE || '');
  const replay = process.env.FOUCAULT_REPLAY;
  const out = path.resolve(process.env.FOUCAULT_TEST_OUT || fs.mkdtempSync('/tmp/foucault-web-'));
  assert.ok(fs.existsSync(path.join(site, 'foucault.wasm')), `no built page in ${site} (FOUCAULT_SITE)`);
  assert.ok(replay && fs.existsSync(replay), 'FOUCAULT_REPLAY must name the foucault-replay program');
  return { site, replay, out };
}

// A page of the program, watched: settle() waits until the program has
// taken every key and waits for the next one (or has ended); the limit only
// keeps a broken page from hanging.
function watch(page) {
  const state = () => page.evaluate(() => window.foucault.state);
  const settle = (serial) => page.waitForFunction(
    (before) => {
      const s = window.foucault && window.foucault.state;
      return s && (s.error || s.ended || (s.waiting && s.waitSerial > before && window.foucault.queued() === 0));
    },
    serial, { polling: 10, timeout: 120000 });
  // The frame as the program last presented it.
  const frame = async () => {
    const f = await page.evaluate(() => window.foucault.frame());
    return { width: f.width, height: f.height, rgba: Buffer.from(f.rgba, 'base64') };
  };
  // Runs `act` (which gives the program keys), then waits until it settles.
  const step = async (act) => {
    const before = (await state()).waitSerial;
    await act();
    await settle(before);
    const now = await state();
    assert.strictEqual(now.error, null, `the program stopped: ${now.error}`);
    return now;
  };
  return { state, settle, frame, step };
}

// Asserts that `actual` (a frame) is the replay's snapshot NAME in `dir`.
function assertScreen(actual, dir, name) {
  const expected = decodePng(fs.readFileSync(path.join(dir, `${name}.png`)));
  assert.deepStrictEqual([actual.width, actual.height], [expected.width, expected.height], `${name}: the size`);
  const diff = differences(expected, actual);
  assert.strictEqual(diff.count, 0, `${name}: ${diff.count} pixels differ: ${diff.found.join('; ')}`);
}

// A record as the log holds it; `fields` replaces any of the worked
// example's values (or removes one, given as undefined).
function record(fields = {}) {
  const values = {
    time: '2026-12-31T10:15:00Z', diameter: '200.0', focal_length: '1200.0', conic: '-1.0', zones: '4',
    radii: '[40.0, 65.0, 85.0, 100.0]', readings: '[0.0, 0.9, 1.95, 3.1]', scale: '1.0', version: '"1.0.0"',
    ...fields,
  };
  return '[[test]]\n' + Object.entries(values).filter(([, v]) => v !== undefined)
    .map(([k, v]) => `${k} = ${v}\n`).join('');
}

const TIME_LINE = /^time = (\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)$/gm;
const withoutTimes = (log) => log.replace(TIME_LINE, 'time = ...');

// The keys that type `text`, then the keys `more`.
const digits = (text, ...more) => [...Array.from(text), ...more];

// The page's first picture (its mark foucault-first-frame), in milliseconds
// after the navigation's start, and the paths of the requests `asked` (the
// page's and its workers', as they were made) asked for before it and after
// it, once the page has gone quiet and every one of them is answered (a
// request's timing is complete only then).
async function firstFrameRequests(page, asked) {
  const shown = await page.waitForFunction(() => {
    const [entry] = performance.getEntriesByName('foucault-first-frame');
    return entry && { at: entry.startTime, origin: performance.timeOrigin };
  }, null, { polling: 5, timeout: 30000 });
  const { at, origin } = await shown.jsonValue();
  await page.waitForLoadState('networkidle');
  await Promise.all(asked.map((request) => request.response().catch(() => null)));
  const paths = (requests) => requests.map((request) => new URL(request.url()).pathname);
  return {
    at,
    before: paths(asked.filter((request) => request.timing().startTime <= origin + at)),
    after: paths(asked.filter((request) => request.timing().startTime > origin + at)),
  };
}

module.exports = {
  scriptKey, snapName, replayScript, runReplay, replayEvents, pageEvents, differences, serve, launchBrowser,
  testSetup, watch, assertScreen, record, TIME_LINE, withoutTimes, digits, firstFrameRequests,
};
