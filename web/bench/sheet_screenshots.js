// The README's pictures of the test sheet: the worked example (D 200,
// F 1200, a paraboloid, four zones) typed as three passes, on a phone
// (390 x 844, the passes and the figures in view) and on a desktop. Run it
// after a change to the sheet that is meant, and commit the pictures:
//
//   FOUCAULT_SITE=build-web/site node web/bench/sheet_screenshots.js
//
// (bash scripts/web.sh builds the site, bash tests/apps/web_test.sh installs
// playwright-core; CHROMIUM names the browser.)
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const { serve, launchBrowser } = require('../test/support.js');

const RADII = ['40', '65', '85', '100'];
const PASSES = [['0', '0.85', '1.9', '3.05'], ['0', '0.95', '2.0', '3.15'], ['0', '0.9', '1.95', '3.1']];
const PICTURES = path.resolve(__dirname, '../../docs/pictures');

// The mirror and the passes typed through the fields, as a user types them.
async function typeWorkedExample(page) {
  const into = async (selector, text) => {
    await page.fill(selector, '');
    await page.click(selector);
    await page.keyboard.type(text);
  };
  await into('#mirror-name', '8 inch f/6');
  await into('#diameter', '200');
  await into('#focal-length', '1200');
  await into('#conic', '-1');
  await page.selectOption('#zones', '4');
  await page.check('input[name="radii-from"][value="own"]');
  for (let i = 0; i < RADII.length; ++i) await into(`#radii input >> nth=${i}`, RADII[i]);
  await page.click('[aria-label="pass 1, zone 1"]');
  for (const pass of PASSES) {
    for (const reading of pass) {
      await page.keyboard.type(reading);
      await page.keyboard.press('Enter');
    }
  }
  // The pictures at full size, the star and the uncertainty come once
  // typing pauses.
  await page.waitForFunction(() => {
    const u = window.foucaultSheet.update;
    return u && u.pictures && u.uncertainty && u.star;
  }, null, { timeout: 60000 });
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
}

async function main() {
  const site = path.resolve(process.env.FOUCAULT_SITE || '');
  if (!fs.existsSync(path.join(site, 'sheet.html'))) throw new Error(`no built sheet in ${site} (FOUCAULT_SITE)`);
  const { server } = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchBrowser();
  try {
    const shots = [
      ['sheet-desktop.png', { viewport: { width: 1280, height: 1400 } }, null],
      ['sheet-phone.png', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true }, '#passes-part'],
    ];
    for (const [name, options, from] of shots) {
      const context = await browser.newContext(options);
      const page = await context.newPage();
      await page.goto(`${origin}/sheet.html`);
      await page.waitForFunction(() => window.foucaultSheet && window.foucaultSheet.ready, null, { timeout: 60000 });
      await typeWorkedExample(page);
      if (from) await page.evaluate((selector) => document.querySelector(selector).scrollIntoView(), from);
      else await page.evaluate(() => window.scrollTo(0, 0));
      const file = path.join(PICTURES, name);
      await page.screenshot({ path: file });
      console.log(file);
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
