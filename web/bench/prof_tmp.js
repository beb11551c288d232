'use strict';
const path = require('path');
const { serve, launchBrowser } = require('../test/support.js');
(async () => {
  const site = path.resolve(process.env.FOUCAULT_SITE);
  const { server } = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchBrowser();
  const self = new Map();
  for (let k = 0; k < 8; ++k) {
    const context = await browser.newContext({ viewport: { width: 1700, height: 1100 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    await cdp.send('Profiler.start');
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => performance.getEntriesByName('foucault-first-frame').length > 0, null, { polling: 5 });
    const { profile } = await cdp.send('Profiler.stop');
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    const dt = profile.timeDeltas;
    for (let i = 0; i < profile.samples.length; ++i) {
      const n = byId.get(profile.samples[i]);
      const name = `${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.split('/').pop()}`;
      self.set(name, (self.get(name) || 0) + (dt[i] || 0) / 1000);
    }
    await context.close();
  }
  const rows = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30);
  for (const [name, ms] of rows) console.log((ms / 8).toFixed(2), name);
  await browser.close(); server.close();
})();
