// The test sheet: a Foucault test typed as it is taken, pass after pass,
// with foucault-report's figures of it at every key. The page holds the
// fields and draws; every number it shows comes from the sheet's arithmetic
// (sheet-core, the program's own C++): the live figures here at each key,
// the pictures and the uncertainty from workers (sheet-worker.js), so that
// typing never waits for them. The log is kept by FoucaultSheetLog.
// window.foucaultSheet lets the tests and the benchmark watch it.
'use strict';

(function () {
  const element = (id) => document.getElementById(id);
  const LOG_TYPE = 'application/x-foucault-log';
  // Half the height of the λ/8 band on the glass, nm: λ/8 of 560 nm light
  // from the highest point to the lowest.
  const BAND_NM = 35;
  // While typing, the knife and the grating are drawn small; once typing
  // pauses, at full size with the star test.
  const TYPING_SIZE = 128;
  const FULL_SIZE = 256;
  const PAUSE_MILLIS = 350;
  // The small pictures are drawn here, with the figures, in the frame of the
  // key, when the figures took no longer than this; on a slower device the
  // workers draw them, a frame or two later, and typing stays quick.
  const LIVE_BUDGET_MILLIS = 6;
  const DEFAULT_ZONES = 4;

  const fields = {
    mirror: element('mirror-name'), diameter: element('diameter'), focal_length: element('focal-length'),
    conic: element('conic'), unit: element('unit'), source: element('source'), hole: element('hole'),
    zones: element('zones'),
  };
  const radiiBox = element('radii');
  const gridHead = element('grid-head');
  const gridBody = element('grid-body');
  const statusLine = element('status');
  const messageLine = element('message');
  const problemLine = element('problem');
  const keepButton = element('keep');
  const workButton = element('keep-work');
  const noteField = element('note');
  const knifeAt = element('knife-at');

  const watched = {
    ready: false, readyAt: null, mode: null, serial: 0, answer: null, average: null, message: null,
    // The times of the last keystroke's work (performance.now()): its start,
    // its figures shown, its pictures drawn, its uncertainty shown.
    update: null,
    aside: 0,
    // How many times a test or a work entry was offered to the log.
    keeps: 0,
  };
  window.foucaultSheet = watched;

  let core = null;
  let keeper = null;
  let summary = { tests: [] };
  let radiiFrom = 'suggested';
  let scale = '1';
  // The reading cell last typed into: { pass, zone } from 0.
  let lastCell = null;
  let reading = null;  // the past test being read: { index, typed: the sheet set aside meanwhile }
  let asideSaved = 0;

  function showMessage(text) {
    watched.message = text;
    messageLine.textContent = text || '';
    messageLine.hidden = !text;
  }

  // --- Workers --------------------------------------------------------------

  // A worker of the sheet's arithmetic; where none can run, the page runs the
  // calls itself, one task later.
  function lane() {
    let worker = null;
    const waiting = new Map();
    let count = 0;
    let begin = null;
    const started = new Promise((resolve) => { begin = resolve; }).then(() => new Promise((resolve) => {
      try {
        worker = new Worker('sheet-worker.js');
      } catch (e) {
        resolve(false);
        return;
      }
      worker.onmessage = (event) => {
        const m = event.data;
        if (m.ready) return resolve(true);
        if (m.broken) {
          worker = null;
          for (const settle of waiting.values()) settle(null);
          waiting.clear();
          return resolve(false);
        }
        const settle = waiting.get(m.id);
        waiting.delete(m.id);
        if (settle) settle(m.dropped ? null : m);
      };
      worker.onerror = () => {
        worker = null;
        resolve(false);
      };
    }));
    // The answer of `call` (null when a newer request of its lane overtook it).
    const ask = async (call, args, path) => {
      const running = await started;
      if (!running || !worker) {
        await new Promise((resolve) => setTimeout(resolve, 0));
        const answer = core[call](...args);
        return call === 'picture' ? answer : { answer };
      }
      const id = ++count;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        worker.postMessage({ id, lane: path || null, call, args });
      }).then((m) => (m && call === 'picture' ? { answer: m.answer, rgba: m.rgba } : m));
    };
    ask.start = () => begin();
    return ask;
  }
  // The knife and the grating at full size in one worker; the uncertainty,
  // the star and the log in another. Both start with the page (the sheet
  // fetches nothing once loaded), the pictures' once the sheet is ready, so
  // that they do not slow its start.
  const pictures = lane();
  const slow = lane();
  slow.start();
  // The log's calls, in the slow worker: a large log takes the reader a while.
  // A small log is read here: the sheet starts from its last test at once.
  const SMALL_LOG = 100000;
  const logCalls = {};
  for (const call of ['record', 'work', 'append', 'appendWork', 'readLog']) {
    logCalls[call] = async (...args) => (await slow(call, args)).answer;
  }
  const readLogHere = logCalls.readLog;
  logCalls.readLog = (text, name) => (core && text.length < SMALL_LOG ? Promise.resolve(core.readLog(text, name))
                                                                     : readLogHere(text, name));

  // --- The mirror and its zones ---------------------------------------------

  const zoneCount = () => radiiBox.querySelectorAll('input').length;

  // A field for one number, the phone's decimal keyboard up and nothing
  // corrected as it is typed; Enter goes on to the next.
  function numberField(className) {
    const input = document.createElement('input');
    input.type = 'text';
    input.className = className;
    input.inputMode = 'decimal';
    input.enterKeyHint = 'next';
    input.autocomplete = 'off';
    input.setAttribute('autocorrect', 'off');
    input.spellcheck = false;
    return input;
  }

  function setRadiiCount(count, values) {
    const have = radiiBox.querySelectorAll('label');
    for (let i = have.length; i < count; ++i) {
      const label = document.createElement('label');
      label.textContent = `r${i + 1} `;
      const input = numberField('number radius');
      input.setAttribute('aria-label', `outer radius of zone ${i + 1}`);
      input.addEventListener('input', () => {
        radiiFrom = 'own';
        document.querySelector('input[name="radii-from"][value="own"]').checked = true;
        update();
      });
      label.appendChild(input);
      radiiBox.appendChild(label);
    }
    for (let i = have.length; i-- > count;) have[i].remove();
    if (values) radiiBox.querySelectorAll('input').forEach((input, i) => { input.value = values[i] || ''; });
    setGridZones(count);
  }

  // The radii the program suggests (or of equal area) into the fields, when
  // they are not the user's own; the zone count follows the suggestion when
  // it is "as suggested".
  function suggestRadii() {
    if (!core) return;
    const suggestion = core.suggestedRadii({
      diameter: fields.diameter.value, focal_length: fields.focal_length.value, zones: fields.zones.value,
      unit: fields.unit.value,
    });
    const suggestedOption = fields.zones.querySelector('option[value=""]');
    suggestedOption.textContent = suggestion.error ? 'as suggested' : `as suggested (${suggestion.zones})`;
    if (suggestion.error) {
      if (fields.zones.value !== '' && Number(fields.zones.value) !== zoneCount()) {
        setRadiiCount(Number(fields.zones.value));
      }
      return;
    }
    if (radiiFrom !== 'own') {
      setRadiiCount(suggestion.zones, suggestion[radiiFrom]);
    } else if (suggestion.zones !== zoneCount()) {
      setRadiiCount(suggestion.zones, [...radiiBox.querySelectorAll('input')].map((input) => input.value));
    }
    // The suggestion shows in every field, the user's own radii's too.
    radiiBox.querySelectorAll('input').forEach((input, i) => { input.placeholder = suggestion.suggested[i] || ''; });
  }

  // --- The grid of zones x passes -------------------------------------------

  const passCount = () => gridHead.querySelectorAll('th.pass').length;
  const cell = (pass, zone) => gridBody.rows[zone] && gridBody.rows[zone].cells[pass + 1] &&
                               gridBody.rows[zone].cells[pass + 1].querySelector('input');

  function makeCell(pass, zone) {
    const td = document.createElement('td');
    const input = numberField('reading');
    td.appendChild(input);
    label(input, pass, zone);
    return td;
  }
  function label(input, pass, zone) {
    input.dataset.pass = String(pass);
    input.dataset.zone = String(zone);
    input.setAttribute('aria-label', `pass ${pass + 1}, zone ${zone + 1}`);
  }

  function makeHead(pass) {
    const th = document.createElement('th');
    th.className = 'pass';
    th.scope = 'col';
    const name = document.createElement('span');
    name.className = 'pass-name';
    const turned = document.createElement('button');
    turned.type = 'button';
    turned.className = 'turned';
    turned.setAttribute('aria-pressed', 'false');
    turned.textContent = '↻';
    turned.title = 'taken with the mask turned a quarter turn';
    turned.addEventListener('click', () => {
      turned.setAttribute('aria-pressed', String(turned.getAttribute('aria-pressed') !== 'true'));
      update();
    });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove';
    remove.textContent = '✕';
    remove.addEventListener('click', () => removePass([...gridHead.querySelectorAll('th.pass')].indexOf(th)));
    th.append(name, turned, remove);
    return th;
  }
  function renumber() {
    gridHead.querySelectorAll('th.pass').forEach((th, p) => {
      th.querySelector('.pass-name').textContent = `pass ${p + 1}`;
      th.querySelector('.turned').setAttribute('aria-label', `pass ${p + 1} taken with the mask turned`);
      th.querySelector('.remove').setAttribute('aria-label', `remove pass ${p + 1}`);
    });
    [...gridBody.rows].forEach((row, z) => {
      row.querySelectorAll('input.reading').forEach((input, p) => label(input, p, z));
    });
  }

  function addPass() {
    const pass = passCount();
    gridHead.appendChild(makeHead(pass));
    [...gridBody.rows].forEach((row, z) => row.appendChild(makeCell(pass, z)));
    renumber();
  }
  function removePass(pass) {
    if (pass < 0) return;
    gridHead.querySelectorAll('th.pass')[pass].remove();
    [...gridBody.rows].forEach((row) => row.cells[pass + 1].remove());
    if (passCount() === 0) addPass();
    lastCell = null;
    renumber();
    update();
  }

  function setGridZones(count) {
    for (let z = gridBody.rows.length; z < count; ++z) {
      const row = gridBody.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = String(z + 1);
      row.appendChild(th);
      for (let p = 0; p < passCount(); ++p) row.appendChild(makeCell(p, z));
    }
    while (gridBody.rows.length > count) gridBody.deleteRow(-1);
  }

  function setPasses(passes, turned) {
    while (passCount() > 0) {
      gridHead.querySelectorAll('th.pass')[0].remove();
      [...gridBody.rows].forEach((row) => row.cells[1].remove());
    }
    const all = passes.length ? passes : [[]];
    all.forEach((values, p) => {
      addPass();
      for (let z = 0; z < gridBody.rows.length; ++z) cell(p, z).value = values[z] || '';
      gridHead.querySelectorAll('th.pass')[p].querySelector('.turned')
        .setAttribute('aria-pressed', String(Boolean(turned && turned[p])));
    });
    if (passes.length && passWhole(passes.length - 1)) addPass();
    lastCell = null;
  }

  const passWhole = (pass) => [...gridBody.rows].every((row, z) => cell(pass, z).value.trim() !== '');

  // --- The sheet as the arithmetic takes it ---------------------------------

  function collect() {
    const passes = [];
    const turned = [];
    for (let p = 0; p < passCount(); ++p) {
      passes.push([...gridBody.rows].map((row, z) => cell(p, z).value));
      turned.push(gridHead.querySelectorAll('th.pass')[p].querySelector('.turned').getAttribute('aria-pressed') === 'true');
    }
    return {
      mirror: fields.mirror.value.trim(), diameter: fields.diameter.value, focal_length: fields.focal_length.value,
      conic: fields.conic.value, unit: fields.unit.value, source: fields.source.value, hole: fields.hole.value,
      radii: [...radiiBox.querySelectorAll('input')].map((input) => input.value), scale,
      passes, turned, note: noteField.value,
    };
  }

  // A sheet into the fields: a test of the log, or the one set aside.
  function fill(sheet, { radiiOwn = true } = {}) {
    fields.mirror.value = sheet.mirror || '';
    fields.diameter.value = sheet.diameter || '';
    fields.focal_length.value = sheet.focal_length || '';
    fields.conic.value = sheet.conic === undefined ? '-1' : sheet.conic;
    fields.unit.value = sheet.unit === 'in' ? 'in' : 'mm';
    fields.source.value = sheet.source === 'fixed' ? 'fixed' : 'moving';
    fields.hole.value = sheet.hole && sheet.hole !== '0' ? sheet.hole : '';
    scale = sheet.scale || '1';
    const radii = sheet.radii || [];
    if (radiiOwn && radii.length) {
      radiiFrom = 'own';
      fields.zones.value = String(radii.length);
      setRadiiCount(radii.length, radii);
    } else {
      radiiFrom = 'suggested';
      fields.zones.value = '';
      setRadiiCount(DEFAULT_ZONES);
    }
    document.querySelector(`input[name="radii-from"][value="${radiiFrom}"]`).checked = true;
    setPasses(sheet.passes || [], sheet.turned || []);
    noteField.value = sheet.note || '';
    suggestRadii();
  }

  // The sheet as typed, as the arithmetic takes it.
  watched.sheet = () => collect();

  // --- What the sheet shows --------------------------------------------------

  const draw = window.FoucaultSheetDraw;

  function markFields(answer) {
    for (const marked of document.querySelectorAll('.refused, .outlier')) {
      marked.classList.remove('refused', 'outlier');
      marked.removeAttribute('aria-invalid');
      if (marked.dataset.said) {
        marked.title = '';
        delete marked.dataset.said;
      }
    }
    const mark = (input, kind, why) => {
      if (!input) return;
      input.classList.add(kind);
      if (kind === 'refused') input.setAttribute('aria-invalid', 'true');
      input.title = why;
      input.dataset.said = '1';
    };
    if (answer.error) {
      const byField = {
        diameter: fields.diameter, focal_length: fields.focal_length, conic: fields.conic, hole: fields.hole,
        unit: fields.unit, source: fields.source,
      };
      let input = byField[answer.field];
      if (answer.field === 'radius') input = radiiBox.querySelectorAll('input')[answer.zone - 1];
      if (answer.field === 'reading') input = cell(answer.pass - 1, answer.zone - 1);
      mark(input, 'refused', answer.error);
    }
    for (const o of answer.outliers || []) {
      mark(cell(o.pass - 1, o.zone - 1), 'outlier', 'far from the zone\'s other passes');
    }
  }

  function showFigures(answer) {
    watched.answer = answer;
    markFields(answer);
    problemLine.textContent = answer.error || answer.problem || '';
    problemLine.classList.toggle('refused-line', Boolean(answer.error));
    const test = answer.test || null;
    for (const row of document.querySelectorAll('#figures tr')) {
      row.cells[1].textContent = test ? draw.FIGURES[row.dataset.key](test) : '-';
    }
    // Each zone's statistics, with the band where the report gives one.
    const body = document.querySelector('#zone-figures tbody');
    const zones = answer.zones || [];
    while (body.rows.length > zones.length) body.deleteRow(-1);
    while (body.rows.length < zones.length) {
      const row = body.insertRow();
      for (let c = 0; c < 6; ++c) row.insertCell();
    }
    const radii = [...radiiBox.querySelectorAll('input')].map((input) => input.value);
    zones.forEach((z, i) => {
      const row = body.rows[i];
      const band = test && test.zones[i] && test.zones[i].tolerance;
      row.cells[0].textContent = String(i + 1);
      row.cells[1].textContent = radii[i] || '';
      row.cells[2].textContent = draw.figureText(z.mean);
      row.cells[3].textContent = draw.figureText(z.sd);
      row.cells[4].textContent = String(z.count);
      row.cells[5].textContent = band ? `${draw.figureText(band.low)} to ${draw.figureText(band.high)}` : '-';
      row.classList.toggle('outside', Boolean(band && band.outside));
    });
    draw.drawProfile(element('profile'), answer.profile, BAND_NM);
    const bands = test ? draw.drawTolerance(element('tolerance'), test.zones, null, fields.unit.value) : false;
    if (!test) draw.say(element('tolerance'), 'No bands yet: the test needs a whole pass.');
    element('tolerance-note').textContent = test && !bands ? 'This test\'s report gives no bands of readings.' : '';
    keepButton.disabled = !test || reading !== null || !keeper || Boolean(keeper.problem);
    updateKnifeChoice(zones.length);
  }

  function showUncertainty(average) {
    watched.average = average;
    for (const row of document.querySelectorAll('#figures tr')) {
      row.cells[2].textContent = average && average.average ? draw.rangeText(average.average, row.dataset.key) : '';
    }
    const note = element('uncertainty');
    if (!average) note.textContent = 'The 5th to 95th percentiles come with two whole passes.';
    else if (average.error) note.textContent = average.error;
    else note.textContent = 'Beside each figure: its 5th to 95th percentile over the draws of the passes.';
  }

  function updateKnifeChoice(zones) {
    const have = knifeAt.options.length - 1;
    for (let z = have; z < zones; ++z) knifeAt.add(new Option(`zone ${z + 1}'s own reading`, String(z + 1)));
    for (let z = have; z > zones; --z) knifeAt.remove(z);
  }

  function showPicture(canvas, caption, picture, otherwise) {
    if (!picture) return;
    if (picture.answer.error) {
      draw.say(canvas, '');
      caption.textContent = otherwise ? `${otherwise}: ${picture.answer.error}` : picture.answer.error;
      return;
    }
    draw.drawPicture(canvas, picture);
    caption.textContent = picture.answer.images.map((image) => image.label).join(', ') +
                          (picture.answer.strehl !== undefined ? `; Strehl ${draw.figureText(picture.answer.strehl)}` : '');
  }

  // The knife at the reading just typed, or at a zone's own reading.
  function knifeRequest(sheet, size) {
    const request = { ...sheet, view: 'foucault', size };
    if (knifeAt.value !== 'typed') return { ...request, zone: knifeAt.value };
    const at = lastCell && cell(lastCell.pass, lastCell.zone);
    if (at && at.value.trim() !== '') return { ...request, knife: at.value };
    return { ...request, zone: String(lastCell ? lastCell.zone + 1 : 1) };
  }

  const gratingRequest = (sheet, size) => ({ ...sheet, view: 'ronchi', size, lpi: element('lpi').value,
                                              offset: element('offset').value });

  let pauseTimer = null;
  // The pictures of the sheet; `answer` its figures, when they are known
  // already: without them the workers are asked at once, and say themselves
  // when there is no test to draw yet.
  function askPictures(sheet, answer, size, timing) {
    if (answer && !answer.test) {
      for (const id of ['foucaultgram', 'ronchigram', 'star']) draw.say(element(id), '');
      element('foucaultgram-label').textContent = 'The knife: the test needs a whole pass.';
      element('ronchigram-label').textContent = 'The grating: the test needs a whole pass.';
      element('star-label').textContent = 'The star: the test needs a whole pass.';
      if (timing) timing.pictures = performance.now();
      return;
    }
    const knife = pictures('picture', [knifeRequest(sheet, size)], 'foucault').then((p) => {
      showPicture(element('foucaultgram'), element('foucaultgram-label'), p, 'The knife');
      return p;
    });
    const grating = pictures('picture', [gratingRequest(sheet, size)], 'ronchi').then((p) => {
      showPicture(element('ronchigram'), element('ronchigram-label'), p, 'The grating');
      return p;
    });
    Promise.all([knife, grating]).then(([a, b]) => {
      if (timing && a && b) timing.pictures = performance.now();
    });
  }

  function askStar(sheet, answer, timing) {
    if (!answer.test) return;
    slow('picture', [{ ...sheet, view: 'star' }], 'star').then((p) => {
      showPicture(element('star'), element('star-label'), p, 'The star');
      if (p && timing) timing.star = performance.now();
    });
  }

  const wholePasses = (sheet) => sheet.passes.filter((pass) => pass.every((r) => r.trim() !== '')).length;

  function askUncertainty(sheet, answer, timing) {
    if (!answer.test || wholePasses(sheet) < 2) {
      showUncertainty(null);
      return;
    }
    slow('uncertainty', [sheet], 'uncertainty').then((m) => {
      if (!m) return;
      showUncertainty(m.answer);
      if (timing) timing.uncertainty = performance.now();
    });
  }

  // Every key: the figures at once, the pictures small from the worker, and
  // once typing pauses the pictures at full size, the star and the
  // uncertainty.
  // `since` is when the key came (an event's timeStamp), for the timings.
  function update(since) {
    if (!core) return;
    const timing = { serial: ++watched.serial, start: performance.now() };
    if (typeof since === 'number') timing.key = since;
    watched.update = timing;
    const sheet = collect();
    const answer = core.figures(sheet);
    showFigures(answer);
    timing.figures = performance.now();
    if (answer.test && timing.figures - timing.start <= LIVE_BUDGET_MILLIS) {
      // The arithmetic keeps the sheet's record from the figures: each
      // picture costs only its drawing.
      showPicture(element('foucaultgram'), element('foucaultgram-label'),
                  core.picture(knifeRequest(sheet, TYPING_SIZE)), 'The knife');
      showPicture(element('ronchigram'), element('ronchigram-label'), core.picture(gratingRequest(sheet, TYPING_SIZE)),
                  'The grating');
      timing.pictures = performance.now();
      timing.here = true;
    } else {
      askPictures(sheet, answer, TYPING_SIZE, timing);
    }
    askUncertainty(sheet, answer, timing);
    clearTimeout(pauseTimer);
    pauseTimer = setTimeout(() => {
      const now = collect();
      const settled = core.figures(now);
      askPictures(now, settled, FULL_SIZE, null);
      askStar(now, settled, timing);
    }, PAUSE_MILLIS);
  }

  // --- Typing ---------------------------------------------------------------

  // Enter (a phone keyboard's next key) goes to the next zone of the pass,
  // then to the first zone of the next pass.
  gridBody.addEventListener('keydown', (event) => {
    const input = event.target;
    if (event.key !== 'Enter' || !input.classList.contains('reading')) return;
    event.preventDefault();
    const pass = Number(input.dataset.pass);
    const zone = Number(input.dataset.zone);
    let next = zone + 1 < gridBody.rows.length ? cell(pass, zone + 1) : cell(pass + 1, 0);
    if (!next && passWhole(pass)) {
      addPass();
      next = cell(pass + 1, 0);
    }
    if (next) {
      next.focus();
      next.select();
    }
  });
  gridBody.addEventListener('input', (event) => {
    const input = event.target;
    if (!input.classList.contains('reading')) return;
    lastCell = { pass: Number(input.dataset.pass), zone: Number(input.dataset.zone) };
    if (lastCell.pass === passCount() - 1 && passWhole(lastCell.pass)) addPass();
    update(event.timeStamp);
  });
  gridBody.addEventListener('focusin', (event) => {
    if (event.target.classList.contains('reading')) event.target.select();
  });

  // Enter in the mirror's fields goes to the next one, and from the last
  // radius to the first reading.
  element('mirror').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.target.tagName !== 'INPUT') return;
    event.preventDefault();
    const order = [fields.mirror, fields.diameter, fields.focal_length, fields.conic, fields.hole,
                   ...radiiBox.querySelectorAll('input')];
    const at = order.indexOf(event.target);
    const next = at >= 0 && at + 1 < order.length ? order[at + 1] : cell(0, 0);
    if (next) next.focus();
  });
  for (const field of [fields.mirror, fields.diameter, fields.focal_length, fields.conic, fields.hole]) {
    field.addEventListener('input', () => {
      if (field === fields.diameter || field === fields.focal_length) suggestRadii();
      update();
    });
  }
  for (const field of [fields.unit, fields.source]) {
    field.addEventListener('change', () => {
      if (field === fields.unit) suggestRadii();
      update();
    });
  }
  fields.zones.addEventListener('change', () => {
    if (fields.zones.value !== '' && radiiFrom === 'own') {
      const kept = [...radiiBox.querySelectorAll('input')].map((input) => input.value);
      setRadiiCount(Number(fields.zones.value), kept);
    }
    suggestRadii();
    update();
  });
  for (const choice of document.querySelectorAll('input[name="radii-from"]')) {
    choice.addEventListener('change', () => {
      radiiFrom = choice.value;
      suggestRadii();
      update();
    });
  }
  for (const id of ['lpi', 'offset']) element(id).addEventListener('input', update);
  knifeAt.addEventListener('change', update);
  noteField.addEventListener('input', () => { watched.note = noteField.value; });

  // --- The log --------------------------------------------------------------

  const nowText = () => new Date().toISOString().replace(/\.\d+Z$/, 'Z');

  function showLogStatus() {
    if (!keeper) return;
    const count = summary.tests ? summary.tests.length : 0;
    const where = keeper.mode === 'server' ? 'kept by the sheet\'s server' : 'kept in this browser';
    statusLine.textContent = keeper.problem ? `The sheet keeps no tests: ${keeper.problem}`
                                            : `${keeper.log.name}: ${count} ${count === 1 ? 'test' : 'tests'}, ${where}` +
                                              (keeper.aside.length ? `; ${keeper.aside.length} kept aside in this sheet` : '');
    statusLine.classList.toggle('trouble', Boolean(keeper.problem) || keeper.aside.length > 0);
    element('log-name').textContent = '';
    element('save-log').disabled = keeper.log.text === '' && keeper.aside.length === 0;
    element('save-aside').hidden = keeper.aside.length === 0;
    element('open-log').hidden = keeper.mode === 'server';
    element('open-log').disabled = false;
    workButton.disabled = Boolean(keeper.problem) || reading !== null;
    watched.aside = keeper.aside.length;
    watched.mode = keeper.mode;
  }

  const historyBody = document.querySelector('#history tbody');
  function showHistory() {
    historyBody.textContent = '';
    const tests = summary.tests || [];
    element('history-empty').hidden = tests.length > 0;
    for (const t of tests) {
      const row = historyBody.insertRow();
      const texts = [String(t.index), t.time, t.error_fraction === null ? '-' : `λ/${draw.figureText(t.error_fraction)}`,
                     draw.figureText(t.wavefront_rms_waves), draw.figureText(t.strehl),
                     t.percent_correction === null ? '-' : `${draw.figureText(t.percent_correction)} %`, t.note || ''];
      for (const text of texts) row.insertCell().textContent = text;
      const actions = row.insertCell();
      actions.className = 'actions';
      const open = document.createElement('button');
      open.type = 'button';
      open.textContent = 'Read';
      open.setAttribute('aria-label', `read test ${t.index}`);
      open.addEventListener('click', () => readPast(t));
      const from = document.createElement('button');
      from.type = 'button';
      from.textContent = 'Start from';
      from.setAttribute('aria-label', `start the next test from test ${t.index}`);
      from.addEventListener('click', () => startFrom(t.sheet));
      actions.append(open, from);
    }
  }

  async function refreshLog() {
    const read = await logCalls.readLog(keeper.log.text, keeper.log.name);
    if (read.error) {
      summary = { tests: [] };
      if (!keeper.problem) keeper.problem = read.error;
    } else {
      summary = read;
    }
    showHistory();
    showLogStatus();
  }

  const entryInputs = () => document.querySelectorAll('#entry input, #entry select, #entry .turned, #entry .remove');
  function setReadOnly(on) {
    for (const input of entryInputs()) {
      if (input.closest('#reading-past')) continue;
      if (input.tagName === 'INPUT' && input.type === 'text') input.readOnly = on;
      else input.disabled = on;
    }
    element('reading-past').hidden = !on;
  }

  function readPast(test) {
    if (!reading) reading = { typed: collect(), radiiFrom, fromZones: fields.zones.value };
    reading.index = test.index;
    reading.sheet = test.sheet;
    fill(test.sheet);
    setReadOnly(true);
    element('reading-what').textContent = `Test ${test.index} of ${keeper.log.name}, ${test.time}` +
                                           (test.note ? `: ${test.note}` : '');
    showLogStatus();
    update();
  }

  function backToTyped() {
    if (!reading) return;
    const { typed } = reading;
    reading = null;
    setReadOnly(false);
    fill(typed);
    showLogStatus();
    update();
  }

  // The next test from a past one: its mirror and zones, no passes.
  function startFrom(sheet) {
    if (reading) {
      reading = null;
      setReadOnly(false);
    }
    fill({ ...sheet, passes: [], turned: [], note: '' });
    showLogStatus();
    update();
    const first = cell(0, 0);
    if (first) first.focus();
  }
  element('back-to-typed').addEventListener('click', backToTyped);
  element('start-from-past').addEventListener('click', () => reading && startFrom(reading.sheet));

  async function keep() {
    if (!keeper || reading) return;
    const sheet = { ...collect(), time: nowText() };
    if (!core.figures(sheet).test) return;
    keepButton.disabled = true;
    const result = await keeper.keep(sheet);
    watched.keeps += 1;
    showMessage(result.said);
    if (result.kept || result.aside) {
      setPasses([], []);
      noteField.value = '';
      await refreshLog();
    } else {
      showLogStatus();
    }
    update();
  }
  keepButton.addEventListener('click', keep);

  async function keepWork() {
    if (!keeper || reading) return;
    workButton.disabled = true;
    const result = await keeper.keepWork({ time: nowText(), minutes: element('work-minutes').value,
                                           what: element('work-what').value });
    watched.keeps += 1;
    showMessage(result.said);
    if (result.kept) {
      element('work-minutes').value = '';
      element('work-what').value = '';
      await refreshLog();
    }
    showLogStatus();
  }
  workButton.addEventListener('click', keepWork);

  function download() {
    const { text, name } = keeper.download();
    FoucaultLog.download(new Blob([text], { type: LOG_TYPE }), name);
    asideSaved = keeper.aside.length;
  }
  element('save-log').addEventListener('click', download);
  element('save-aside').addEventListener('click', download);

  const fileInput = element('log-file');
  element('open-log').addEventListener('click', () => fileInput.click());
  fileInput.addEventListener('change', async () => {
    const file = fileInput.files && fileInput.files[0];
    fileInput.value = '';
    if (!file || !keeper || !keeper.open) return;
    if (file.size > FoucaultLog.LOG_ROOM) {
      showMessage(`${file.name}: larger than the ${FoucaultLog.LOG_ROOM} bytes this browser keeps of a log; not opened`);
      return;
    }
    let text;
    try {
      text = await file.text();
    } catch (e) {
      showMessage(`${file.name}: cannot be read: ${e.message}`);
      return;
    }
    const result = await keeper.open(file.name, text, (question) => window.confirm(question));
    if (result.said) showMessage(result.said);
    if (!result.opened) return;
    asideSaved = 0;
    await refreshLog();
    startFromLast();
  });

  // Another tab wrote the stored log: the sheet follows it while it is the
  // sheet's log grown, and says so when it is another one.
  window.addEventListener('storage', async (event) => {
    if (!keeper || keeper.mode !== 'alone' || event.key !== FoucaultLog.LOG_KEY) return;
    if (keeper.follow()) {
      await refreshLog();
    } else if (!keeper.storedIsOurs()) {
      showMessage('The stored log is another one now (opened in another tab?): this sheet keeps its own, and ' +
                  'a test kept here goes aside.');
    }
  });
  window.addEventListener('beforeunload', (event) => {
    if (keeper && keeper.aside.length > asideSaved) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
  messageLine.addEventListener('click', () => showMessage(null));

  // The sheet starts from the log's last test: its mirror and zones.
  function startFromLast() {
    const tests = summary.tests || [];
    if (tests.length) fill({ ...tests[tests.length - 1].sheet, passes: [], turned: [], note: '' });
    else fill({ conic: '-1' }, { radiiOwn: false });
  }

  async function start() {
    setRadiiCount(DEFAULT_ZONES);
    setPasses([], []);
    try {
      core = await FoucaultSheetClient.load();
    } catch (e) {
      statusLine.textContent = `The sheet cannot work here: ${e.message}`;
      return;
    }
    keeper = await FoucaultSheetLog.start(logCalls, window);
    await refreshLog();
    startFromLast();
    update();
    watched.ready = true;
    watched.readyAt = performance.now();
    document.body.classList.add('ready');
    pictures.start();
  }
  start();
})();
