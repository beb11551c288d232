// How fast the test sheet answers, in headless Chromium: from navigation
// to a sheet ready to type into; from a key typed into a test of 10 zones x
// 10 passes to its figures shown and its pictures drawn (the knife and the
// grating, small while typing), and to its uncertainty from the worker; the
// Foucaultgram and the star test on the page itself. Each figure is the
// median of several runs, printed beside its goal; nothing is asserted.
//
//   FOUCAULT_SITE=build-web/site node web/bench/sheet_bench.js
//
// (bash scripts/web.sh builds the site, bash tests/apps/web_test.sh installs
// playwright-core; CHROMIUM names the browser.)
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const { serve, launchBrowser } = require('../test/support.js');

const RUNS = 7;
const KEYS = 25;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// A log whose last test has 10 zones and 10 passes, so that the sheet
// starts with its mirror and zones.
const ZONES = 10;
const RADII = Array.from({ length: ZONES }, (_, z) => `${10 * (z + 1)}.0`);
const LOG = '[[test]]\ntime = 2026-12-31T10:15:00Z\ndiameter = 200.0\nfocal_length = 1200.0\nconic = -1.0\n' +
            `zones = ${ZONES}\nradii = [${RADII.join(', ')}]\n` +
            `readings = [${RADII.map((_, z) => (z * z * 0.019).toFixed(3)).join(', ')}]\nscale = 1.0\nversion = "1.0.0"\n`;

// The readings of pass p, zone z: a paraboloid's, a little apart pass by pass.
const reading = (p, z) => (z * z * 0.0186 + ((p * 7 + z * 3) % 5) * 0.004).toFixed(3);

async function main() {
  const site = path.resolve(process.env.FOUCAULT_SITE || '');
  if (!fs.existsSync(path.join(site, 'sheet-core.wasm'))) throw new Error(`no built sheet in ${site} (FOUCAULT_SITE)`);
  const { server } = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchBrowser();
  const figures = {};
  const note = (what, value) => { (figures[what] = figures[what] || []).push(value); };
  try {
    for (let run = 0; run < RUNS; ++run) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
      const page = await context.newPage();
      await page.goto(`${origin}/no-page-here`);
      await page.evaluate((text) => localStorage.setItem('foucault.log', text), LOG);
      await page.goto(`${origin}/sheet.html`);
      await page.waitForFunction(() => window.foucaultSheet && window.foucaultSheet.ready, null, { timeout: 60000 });
      note('navigation to a sheet ready to type into', await page.evaluate(() => window.foucaultSheet.readyAt));

      // Ten passes, all but the last reading typed at once; then keys into
      // the last cell, each waited for until its figures and pictures are
      // there.
      await page.evaluate(([zones, passes]) => {
        for (let p = 0; p < passes.length; ++p) {
          for (let z = 0; z < zones; ++z) {
            const cell = document.querySelector(`[aria-label="pass ${p + 1}, zone ${z + 1}"]`);
            if (p === passes.length - 1 && z === zones - 1) continue;
            cell.value = passes[p][z];
            cell.dispatchEvent(new Event('input', { bubbles: true }));
          }
        }
      }, [ZONES, Array.from({ length: 10 }, (_, p) => Array.from({ length: ZONES }, (__, z) => reading(p, z)))]);
      const last = '[aria-label="pass 10, zone 10"]';
      await page.click(last);
      await page.keyboard.type('1.8');
      const perKey = { figures: [], pictures: [], uncertainty: [] };
      for (let k = 0; k < KEYS; ++k) {
        // One key at a time: a digit more, then taken back.
        const serial = await page.evaluate(() => window.foucaultSheet.serial);
        await page.keyboard.press(k % 2 ? 'Backspace' : String(k % 10));
        await page.waitForFunction((s) => {
          const u = window.foucaultSheet.update;
          return u.serial > s && u.pictures && u.uncertainty;
        }, serial, { timeout: 60000 });
        const u = await page.evaluate(() => window.foucaultSheet.update);
        // From the key's event (its timeStamp, on the page's clock), where
        // the page was given it.
        const from = typeof u.key === 'number' ? u.key : u.start;
        perKey.figures.push(u.figures - from);
        perKey.pictures.push(u.pictures - from);
        perKey.uncertainty.push(u.uncertainty - from);
        if (process.env.SHEET_BENCH_DEBUG) console.log(JSON.stringify(u));
      }
      // The first keys warm the page's arithmetic up; a user types many.
      const warm = (values) => median(values.slice(5));
      note('a key to its figures shown (10 zones x 10 passes)', warm(perKey.figures));
      note('a key to its figures and pictures (knife and grating while typing)', warm(perKey.pictures));
      note('a key to its uncertainty, from the worker', warm(perKey.uncertainty));

      // The pictures on the page itself, outside the workers.
      const onPage = await page.evaluate(async () => {
        const core = await FoucaultSheetClient.load();
        const typed = window.foucaultSheet.sheet();
        // Each time another sheet, as after a key: the arithmetic keeps
        // the record of the last sheet it was asked of.
        let count = 0;
        const another = () => {
          const sheet = JSON.parse(JSON.stringify(typed));
          sheet.passes[0][9] = String(1.7 + (++count % 50) / 1000);
          return sheet;
        };
        const time = (request) => {
          core.picture({ ...another(), ...request });
          const start = performance.now();
          core.picture({ ...another(), ...request });
          return performance.now() - start;
        };
        const figures = () => {
          const sheet = another();
          const start = performance.now();
          core.figures(sheet);
          return performance.now() - start;
        };
        return {
          knife256: time({ view: 'foucault', zone: '5', size: 256 }),
          knife512: time({ view: 'foucault', zone: '5', size: 512 }),
          star: time({ view: 'star' }),
          figures: [figures(), figures(), figures(), figures(), figures()].sort((a, b) => a - b)[2],
        };
      });
      note('the sheet\'s figures alone, on the page, of a sheet just changed', onPage.figures);
      note('the Foucaultgram on the page, 256 px, of a sheet just changed', onPage.knife256);
      note('the Foucaultgram on the page, 512 px, of a sheet just changed', onPage.knife512);
      note('the star test on the page', onPage.star);
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  const goals = {
    'navigation to a sheet ready to type into': 300,
    'a key to its figures shown (10 zones x 10 passes)': 16,
    'a key to its figures and pictures (knife and grating while typing)': 16,
    'a key to its uncertainty, from the worker': 500,
    'the sheet\'s figures alone, on the page, of a sheet just changed': 16,
    'the Foucaultgram on the page, 256 px, of a sheet just changed': 50,
    'the Foucaultgram on the page, 512 px, of a sheet just changed': 50,
    'the star test on the page': 500,
  };
  console.log(`the test sheet in headless Chromium, medians of ${RUNS} runs (of ${KEYS - 5} keys each where keys are typed)`);
  for (const [what, values] of Object.entries(figures)) {
    const m = median(values);
    const goal = goals[what];
    console.log(`${what}: ${m.toFixed(1)} ms; goal: under ${goal} ms${m < goal ? '' : '  <-- OVER THE GOAL'}` +
                ` (runs: ${values.map((v) => v.toFixed(1)).join(', ')})`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
