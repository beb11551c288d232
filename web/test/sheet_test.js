// The test sheet in a real browser, typed as a user types it, against
// foucault-report: the worked example as three passes on a desktop and on a
// phone, every figure the sheet shows beside the report's JSON of the test
// it keeps, to the digits shown; the log kept in the browser's storage,
// downloaded and opened by the program's page; a log opened from a file;
// another mirror's log opened in another tab meanwhile; an odd reading, a
// wrong number; the page's width and its controls on a phone; and the log
// kept by a server of the sheet (a small one of this test's own).
//
// Environment: as browser_test.js, and FOUCAULT_REPORT, the foucault-report
// program; FOUCAULT_ONE_FILE, where given, the folder of the pages made one
// file each (the sheet's is opened from it too).
'use strict';

const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');

const { serve, launchBrowser, testSetup, watch, assertScreen, record, runReplay, replayScript, snapName,
        digits } = require('./support.js');
const { figureText, FIGURES, rangeText } = require('../sheet-draw.js');

let setup;
let server;
let browser;
let origin;
let scratch;
let report;

before(async () => {
  setup = testSetup();
  report = process.env.FOUCAULT_REPORT;
  assert.ok(report && fs.existsSync(report), 'FOUCAULT_REPORT must name the foucault-report program');
  ({ server } = await serve(setup.site));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'foucault-sheet-'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

const DESKTOP = { viewport: { width: 1400, height: 1000 } };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The worked example: D 200, F 1200, a paraboloid, four zones, as three
// passes whose mean is its readings 0, 0.9, 1.95, 3.1.
const RADII = ['40', '65', '85', '100'];
const PASSES = [['0', '0.85', '1.9', '3.05'], ['0', '0.95', '2.0', '3.15'], ['0', '0.9', '1.95', '3.1']];

// foucault-report's JSON of a log file.
function reportOf(file, ...args) {
  const run = spawnSync(report, ['--format', 'json', ...args, file], { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, `foucault-report: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

// A sheet of its own (storage included), with the stored log set first
// when `stored` is given; ready to be typed into.
async function openSheet(options, { stored, name, context } = {}) {
  const own = context || await browser.newContext(options);
  const page = await own.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (stored !== undefined) {
    await page.goto(`${origin}/no-page-here`);
    await page.evaluate(([text, file]) => {
      localStorage.setItem('foucault.log', text);
      if (file) localStorage.setItem('foucault.logName', file);
    }, [stored, name]);
  }
  await page.goto(`${origin}/sheet.html`);
  await sheetReady(page);
  return { context: own, page, errors };
}
const sheetReady = (page) => page.waitForFunction(() => window.foucaultSheet && window.foucaultSheet.ready,
                                                  null, { timeout: 60000 });

// Taps on a phone, clicks elsewhere.
const touch = (page, options, selector) => (options.hasTouch ? page.tap(selector) : page.click(selector));

// Types a field's text as a user does: into the field, what was there
// cleared first.
async function typeInto(page, options, selector, text) {
  await touch(page, options, selector);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  await page.keyboard.type(text);
}

// The mirror and the passes typed through the fields, Enter after each
// reading; the figures settle after each key.
async function typeWorkedExample(page, options, passes = PASSES) {
  await typeInto(page, options, '#diameter', '200');
  await typeInto(page, options, '#focal-length', '1200');
  await typeInto(page, options, '#conic', '-1');
  await page.selectOption('#zones', '4');
  await page.check('input[name="radii-from"][value="own"]');
  for (let i = 0; i < RADII.length; ++i) {
    await typeInto(page, options, `#radii input >> nth=${i}`, RADII[i]);
  }
  await touch(page, options, '[aria-label="pass 1, zone 1"]');
  for (const pass of passes) {
    for (const reading of pass) {
      await page.keyboard.type(reading);
      await page.keyboard.press('Enter');
    }
  }
}

// What the sheet shows: its figures' table, each zone's row, and the
// pictures' captions, as text.
const shown = (page) => page.evaluate(() => ({
  figures: Object.fromEntries([...document.querySelectorAll('#figures tr')]
    .map((row) => [row.dataset.key, [row.cells[1].textContent, row.cells[2].textContent]])),
  zones: [...document.querySelectorAll('#zone-figures tbody tr')].map((row) => [...row.cells].map((c) => c.textContent)),
  outside: [...document.querySelectorAll('#zone-figures tbody tr')].map((row) => row.classList.contains('outside')),
  toleranceNote: document.getElementById('tolerance-note').textContent,
  problem: document.getElementById('problem').textContent,
  passes: document.querySelectorAll('#grid th.pass').length,
  captions: ['foucaultgram-label', 'ronchigram-label', 'star-label'].map((id) => document.getElementById(id).textContent),
  message: window.foucaultSheet.message,
  status: document.getElementById('status').textContent,
}));

// Waits until the worker has drawn the pictures and the uncertainty of the
// last key.
const settled = (page) => page.waitForFunction(() => {
  const u = window.foucaultSheet.update;
  return u && u.pictures && u.uncertainty && u.star;
}, null, { timeout: 60000 });

// How many pixels of a canvas are not blank.
const inked = (page, id) => page.evaluate((which) => {
  const canvas = document.getElementById(which);
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let count = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i + 3] > 0 && data[i] > 20) ++count;
  return count;
}, id);

// The uncertainty foucault-report gives for the same passes kept as tests
// of one pass each, in the sheet's order.
function reportedUncertainty() {
  const file = path.join(scratch, 'passes.foucault');
  fs.writeFileSync(file, PASSES.map((pass, i) => record({
    time: `2026-12-31T10:1${i}:00Z`, radii: `[${RADII.map((r) => `${r}.0`).join(', ')}]`,
    readings: `[${pass.join(', ')}]`,
  })).join('\n'));
  return reportOf(file, '--average', '1-3').average;
}

// The figures shown, beside the report's JSON of the test: every one to the
// digits the sheet shows.
function assertFiguresAreTheReports(look, reported, average) {
  for (const [key, write] of Object.entries(FIGURES)) {
    assert.strictEqual(look.figures[key][0], write(reported), `${key}: the sheet shows ${look.figures[key][0]}`);
    assert.strictEqual(look.figures[key][1], rangeText(average, key), `${key}'s percentiles`);
  }
  assert.strictEqual(look.figures.error_fraction[0], 'λ/3.05');
  // Each zone's mean is the reading the report reduces; its spread that
  // of the three passes, 0.05 but at the centre.
  look.zones.forEach((row, i) => {
    assert.deepStrictEqual(row.slice(0, 5), [String(i + 1), RADII[i], figureText(reported.zones[i].dro1),
                                              i === 0 ? '0' : '0.05', '3']);
    // Its band of readings, the report's, and whether the reading is
    // outside it.
    const band = reported.zones[i].tolerance;
    assert.strictEqual(row[5], band ? `${figureText(band.low)} to ${figureText(band.high)}` : '-', `zone ${i + 1}'s band`);
    assert.strictEqual(look.outside[i], Boolean(band && band.outside), `zone ${i + 1} outside its band`);
  });
}

for (const [device, options] of [['a desktop', DESKTOP], ['a phone', PHONE]]) {
  test(`the worked example typed as three passes on ${device} shows the report's figures and keeps its test`,
       async () => {
    const s = await openSheet(options);
    const { page } = s;
    try {
      await typeWorkedExample(page, options);
      await settled(page);
      let look = await shown(page);
      assert.strictEqual(look.problem, '');
      assert.strictEqual(look.passes, 4, 'a fourth pass appears once the third is filled');
      // Each pass's heading stands above its own readings.
      const columns = await page.evaluate(() => [...document.querySelectorAll('#grid th.pass')].map((th, p) => {
        const head = th.getBoundingClientRect();
        const first = document.querySelector(`[aria-label="pass ${p + 1}, zone 1"]`).getBoundingClientRect();
        return Math.abs((head.left + head.right) / 2 - (first.left + first.right) / 2) < first.width / 2;
      }));
      assert.deepStrictEqual(columns, [true, true, true, true], 'a pass\'s heading is not above its readings');
      assert.strictEqual(look.captions[0], 'knife at 3.1 mm');
      assert.match(look.captions[2], /^inside focus, in focus, outside focus; Strehl \d/);
      assert.strictEqual(look.toleranceNote, '', 'the report gives each zone\'s band');
      for (const id of ['foucaultgram', 'ronchigram', 'star', 'profile', 'tolerance']) {
        assert.ok(await inked(page, id) > 500, `the ${id} is not drawn`);
      }

      // Kept in the browser's storage, and downloaded.
      await typeInto(page, options, '#note', 'three passes');
      await touch(page, options, '#keep');
      await page.waitForFunction(() => /kept in/.test(window.foucaultSheet.message || ''));
      look = await shown(page);
      assert.strictEqual(look.message, 'test 1 kept in foucault-log.foucault');
      assert.match(look.status, /1 test, kept in this browser/);
      const [download] = await Promise.all([page.waitForEvent('download'), touch(page, options, '#save-log')]);
      const file = path.join(scratch, `kept-${options.hasTouch ? 'phone' : 'desktop'}.foucault`);
      await download.saveAs(file);
      assert.strictEqual(download.suggestedFilename(), 'foucault-log.foucault');
      const text = fs.readFileSync(file, 'utf8');
      assert.strictEqual(text, await page.evaluate(() => localStorage.getItem('foucault.log')));
      assert.match(text, /^readings = \[\[0\.0, 0\.85, 1\.9, 3\.05\], \[0\.0, 0\.95, 2\.0, 3\.15\], \[0\.0, 0\.9, 1\.95, 3\.1\]\]$/m);
      assert.match(text, /^note = "three passes"$/m);
      const reported = reportOf(file).tests[0];

      // The figures the sheet showed are the report's of the record kept:
      // the same test read again from the log shows them.
      await touch(page, options, '[aria-label="read test 1"]');
      await settled(page);
      assertFiguresAreTheReports(await shown(page), reported, reportedUncertainty());
      assert.ok(await page.evaluate(() => document.getElementById('diameter').readOnly), 'a past test is read only');
      await touch(page, options, '#back-to-typed');
      look = await shown(page);
      assert.strictEqual(look.passes, 1, 'the sheet starts the next test with no passes');
      assert.strictEqual(await page.inputValue('#diameter'), '200');
      assert.deepStrictEqual(s.errors, []);
    } finally {
      await s.context.close();
    }
  });
}

test('the sheet made one file opens from a folder, with no network, and keeps the report\'s test',
     { skip: !process.env.FOUCAULT_ONE_FILE && 'FOUCAULT_ONE_FILE is not given' }, async () => {
  const context = await browser.newContext(DESKTOP);
  const asked = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (/^(file|data|blob):/.test(url) && !/\/api\//.test(url)) return route.continue();
    asked.push(url);
    return route.abort();
  });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`file://${path.resolve(process.env.FOUCAULT_ONE_FILE, 'foucault-sheet.html')}`);
    await sheetReady(page);
    assert.strictEqual(await page.evaluate(() => window.foucaultSheet.mode), 'alone');
    await typeWorkedExample(page, DESKTOP);
    await settled(page);
    await page.click('#keep');
    await page.waitForFunction(() => /kept in/.test(window.foucaultSheet.message || ''));
    const file = path.join(scratch, 'one-file.foucault');
    fs.writeFileSync(file, await page.evaluate(() => localStorage.getItem('foucault.log')));
    await page.click('[aria-label="read test 1"]');
    await settled(page);
    assertFiguresAreTheReports(await shown(page), reportOf(file).tests[0], reportedUncertainty());
    // Nothing but the log's address of a server was asked of the network.
    assert.deepStrictEqual(asked.filter((url) => !/\/api\/log$/.test(url)), []);
    assert.deepStrictEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the program\'s page opens the sheet\'s log, and the sheet the program\'s tests', async () => {
  const s = await openSheet(DESKTOP);
  try {
    await typeWorkedExample(s.page, DESKTOP);
    await s.page.click('#keep');
    await s.page.waitForFunction(() => /kept in/.test(window.foucaultSheet.message || ''));
    const kept = await s.page.evaluate(() => localStorage.getItem('foucault.log'));

    // The program enters the sheet's test, the mean of its passes, as the
    // replay tool enters it from the same log file; its next test is test 2.
    const program = await s.context.newPage();
    await program.goto(`${origin}/`);
    const p = watch(program);
    await p.settle(0);
    assert.strictEqual((await p.state()).log, 'kept');
    const dir = path.join(scratch, 'program');
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'foucault-log.foucault'), kept);
    const groups = [['x'], ['1'], ['x'], ['3'], ...['0', '1', '2', '3.5', '2'].map((t) => digits(t, 'Enter'))];
    const snaps = path.join(setup.out, 'sheet-in-program');
    const run = runReplay(replayScript(groups), snaps, { args: ['--log', 'foucault-log.foucault'], cwd: dir });
    assert.ok(run.status === 0 || run.status === 3, run.stderr);
    for (let i = 0; i < groups.length; ++i) {
      await p.step(async () => { for (const key of groups[i]) await program.keyboard.press(key); });
      if (i === 1) assertScreen(await p.frame(), snaps, snapName(i + 1));  // the results of the sheet's test
    }
    assert.strictEqual((await p.state()).message, 'test 2 kept in foucault-log.foucault');

    // The sheet follows the log the other tab grew: the program's test is
    // its test 2, and the next test starts from its mirror.
    await s.page.waitForFunction(() => document.querySelectorAll('#history tbody tr').length === 2);
    await s.page.reload();
    await sheetReady(s.page);
    assert.strictEqual(await s.page.$$eval('#history tbody tr', (rows) => rows.length), 2);
    assert.deepStrictEqual(await s.page.$$eval('#radii input', (inputs) => inputs.map((i) => i.value)), RADII);
  } finally {
    await s.context.close();
  }
});

test('a log opened from a file takes the stored log\'s place and starts the sheet from its last test', async () => {
  const s = await openSheet(DESKTOP);
  const { page } = s;
  try {
    const example = path.resolve(__dirname, '../../docs/examples/mirror.foucault');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-log')]);
    await chooser.setFiles(example);
    await page.waitForFunction(() => /opened/.test(window.foucaultSheet.message || ''));
    const reported = reportOf(example);
    const rows = await page.$$eval('#history tbody tr', (all) => all.map((r) => [...r.cells].slice(0, 6).map((c) => c.textContent)));
    assert.deepStrictEqual(rows, reported.tests.map((t) => [
      String(t.index), t.time, `λ/${figureText(t.error_fraction)}`, figureText(t.wavefront_rms_waves),
      figureText(t.strehl), `${figureText(t.percent_correction)} %`,
    ]));
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('foucault.log')), fs.readFileSync(example, 'utf8'));
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('foucault.logName')), 'mirror.foucault');
    const last = reported.tests[reported.tests.length - 1];
    assert.strictEqual(Number(await page.inputValue('#diameter')), last.diameter);
    assert.deepStrictEqual((await page.$$eval('#radii input', (i) => i.map((x) => Number(x.value)))),
                           last.zones.map((z) => z.ext_rad));

    // A file that is no log is refused with its line, and nothing changes.
    const bad = path.join(scratch, 'bad.foucault');
    fs.writeFileSync(bad, record({ zones: '3' }));
    const [again] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-log')]);
    await again.setFiles(bad);
    await page.waitForFunction(() => /bad\.foucault:\d+: /.test(window.foucaultSheet.message || ''));
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('foucault.logName')), 'mirror.foucault');
  } finally {
    await s.context.close();
  }
});

test('a test kept while another tab has opened another mirror\'s log is kept aside, to download', async () => {
  const ours = record({ time: '2026-12-01T10:00:00Z' });
  const s = await openSheet(DESKTOP, { stored: ours, name: 'eight-inch.foucault' });
  const { page } = s;
  try {
    // Another tab opens another mirror's log meanwhile.
    const other = record({ time: '2026-12-02T10:00:00Z', diameter: '152.4', focal_length: '1219.2', zones: '3',
                           radii: '[30.0, 55.5, 76.2]', readings: '[0.0, 1.2, 2.65]' });
    const otherFile = path.join(scratch, 'six-inch.foucault');
    fs.writeFileSync(otherFile, other);
    const tab = await s.context.newPage();
    tab.on('dialog', (dialog) => dialog.accept());
    await tab.goto(`${origin}/sheet.html`);
    await sheetReady(tab);
    const [chooser] = await Promise.all([tab.waitForEvent('filechooser'), tab.click('#open-log')]);
    await chooser.setFiles(otherFile);
    await tab.waitForFunction(() => /opened/.test(window.foucaultSheet.message || ''));

    // Back to the sheet's own tab.
    await page.bringToFront();
    await typeWorkedExample(page, DESKTOP);
    await page.click('#keep');
    await page.waitForFunction(() => window.foucaultSheet.aside === 1);
    assert.match(await page.evaluate(() => window.foucaultSheet.message),
                 /^test not kept: the stored log is another one now .*; it is kept aside in this sheet, as test 2 of eight-inch\.foucault, to download$/);
    assert.strictEqual(await page.evaluate(() => localStorage.getItem('foucault.log')), other);
    // A reload keeps it aside.
    await page.reload();
    await sheetReady(page);
    assert.strictEqual(await page.evaluate(() => window.foucaultSheet.aside), 1);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-aside')]);
    const file = path.join(scratch, 'aside.foucault');
    await download.saveAs(file);
    assert.strictEqual(download.suggestedFilename(), 'eight-inch.foucault');
    const text = fs.readFileSync(file, 'utf8');
    assert.ok(text.startsWith(ours), 'the sheet\'s own log first');
    const tests = reportOf(file).tests;
    assert.strictEqual(tests.length, 2);
    assert.strictEqual(tests[1].zones[1].dro1, Math.fround(0.9));
  } finally {
    await s.context.close();
  }
});

test('on a phone the page never scrolls sideways and every control is a finger\'s height', async () => {
  const s = await openSheet(PHONE, { stored: record() });
  const { page } = s;
  try {
    await typeWorkedExample(page, PHONE, [...PASSES, ...PASSES]);
    await settled(page);
    const look = await page.evaluate(() => {
      const controls = [...document.querySelectorAll('button, input, select, summary, a')]
        .filter((c) => c.getClientRects().length > 0 && !c.closest('[hidden]'))
        .map((c) => {
          const box = (c.type === 'radio' ? c.closest('label') : c).getBoundingClientRect();
          return { what: c.id || c.getAttribute('aria-label') || c.textContent.trim(), height: box.height };
        });
      const grid = document.getElementById('grid-frame');
      return {
        width: document.documentElement.scrollWidth, controls: controls.length,
        low: controls.filter((c) => c.height < 44),
        gridScrolls: grid.scrollWidth > grid.clientWidth,
      };
    });
    assert.ok(look.width <= 390, `the page is ${look.width} px wide`);
    assert.ok(look.gridScrolls, 'seven passes are wider than a phone: the grid scrolls inside itself');
    assert.ok(look.controls > 40, `only ${look.controls} controls`);
    assert.deepStrictEqual(look.low, [], 'controls lower than a finger');
  } finally {
    await s.context.close();
  }
});

test('an odd reading is marked in its cell, and a wrong number is refused where it was typed', async () => {
  const s = await openSheet(DESKTOP);
  const { page } = s;
  try {
    await typeWorkedExample(page, DESKTOP, [...PASSES, ['0', '0.9', '1.95', '3.5']]);
    const odd = await page.$$eval('#grid input.outlier', (cells) => cells.map((c) => c.getAttribute('aria-label')));
    assert.deepStrictEqual(odd, ['pass 4, zone 4']);

    await page.click('[aria-label="pass 2, zone 3"]');
    await page.keyboard.type('2,0');
    const refused = await page.evaluate(() => ({
      cells: [...document.querySelectorAll('[aria-invalid="true"]')].map((c) => c.getAttribute('aria-label')),
      problem: document.getElementById('problem').textContent,
      keep: document.getElementById('keep').disabled,
    }));
    assert.deepStrictEqual(refused, {
      cells: ['pass 2, zone 3'], problem: 'the reading of zone 3 in pass 2 is not a number', keep: true,
    });
    // Cleared and typed again, it is taken.
    await page.fill('[aria-label="pass 2, zone 3"]', '');
    await page.keyboard.type('2.0');
    assert.strictEqual(await page.$$eval('[aria-invalid="true"]', (c) => c.length), 0);
    assert.strictEqual(await page.isDisabled('#keep'), false);
  } finally {
    await s.context.close();
  }
});

// A server of the sheet as the sheet's own server answers (api/log and
// api/append), with the site's files beside it: `answers` says what the
// next appends answer.
function sheetServer(answers) {
  const state = { text: record({ time: '2026-12-01T10:00:00Z' }), id: 'v1', appended: [], answers };
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const json = (response, status, body) => {
    response.writeHead(status, { 'Content-Type': 'application/json' });
    response.end(JSON.stringify(body));
  };
  const httpServer = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    if (name === '/api/log') return json(response, 200, { name: 'mirror.foucault', text: state.text, id: state.id });
    if (name === '/api/append' && request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        const asked = JSON.parse(body);
        state.appended.push(asked);
        const answer = state.answers.shift() || 200;
        if (answer === 409) {
          state.text += '\n# changed by hand\n';
          state.id = 'v-changed';
          return json(response, 409, { error: 'the log changed since it was read' });
        }
        if (answer !== 200) return json(response, answer, { error: 'the record is refused by the server' });
        if (asked.id !== state.id) return json(response, 409, { error: 'stale id' });
        state.text += `\n${asked.record || asked.work}`;
        state.id = `v${state.appended.length + 1}`;
        return json(response, 200, { id: state.id, number: 2, line: 'test 2 kept in mirror.foucault' });
      });
      return undefined;
    }
    const file = path.join(setup.site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(setup.site + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    return fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => httpServer.listen(0, '127.0.0.1', () => resolve({ httpServer, state })));
}

test('served by the sheet\'s server, the test goes to its log: kept, refused, or read again when the log changed',
     async () => {
  const { httpServer, state } = await sheetServer([400, 409, 200]);
  const context = await browser.newContext(DESKTOP);
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${httpServer.address().port}/sheet.html`);
    await sheetReady(page);
    assert.strictEqual(await page.evaluate(() => window.foucaultSheet.mode), 'server');
    assert.strictEqual(await page.isHidden('#open-log'), true);
    await typeWorkedExample(page, DESKTOP);
    const keeps = () => page.evaluate(() => window.foucaultSheet.keeps);
    const keep = async () => {
      const before = await keeps();
      await page.click('#keep');
      await page.waitForFunction((n) => window.foucaultSheet.keeps > n, before);
      return page.evaluate(() => window.foucaultSheet.message);
    };
    const typed = () => page.$$eval('#grid input.reading', (cells) => cells.filter((c) => c.value !== '').length);

    assert.strictEqual(await keep(), 'not kept: the record is refused by the server');
    assert.strictEqual(await typed(), 12, 'the test stays in the sheet');
    assert.match(await keep(), /^not kept: the log changed on the disk \(the log changed since it was read\): the sheet has read it again/);
    assert.strictEqual(await typed(), 12, 'the test stays in the sheet');
    assert.strictEqual(await keep(), 'test 2 kept in mirror.foucault');
    assert.strictEqual(await typed(), 0);
    // The record sent is the one the log's reader checked, with the id of
    // the log as read again after the conflict.
    const sent = state.appended[2];
    assert.strictEqual(sent.id, 'v-changed');
    assert.match(sent.record, /^\[\[test\]\]\n/);
    assert.match(sent.record, /^readings = \[\[0\.0, 0\.85, 1\.9, 3\.05\], /m);
    await page.waitForFunction(() => document.querySelectorAll('#history tbody tr').length === 2);

    // A work entry goes as its own [[work]] text.
    await page.click('#work summary');
    await page.fill('#work-minutes', '20');
    await page.fill('#work-what', 'W strokes');
    const before = await keeps();
    await page.click('#keep-work');
    await page.waitForFunction((n) => window.foucaultSheet.keeps > n, before);
    assert.match(state.appended[3].work, /^\[\[work\]\]\ntime = .*\nminutes = 20\.0\nwhat = "W strokes"\n$/);
  } finally {
    await context.close();
    httpServer.close();
  }
});
