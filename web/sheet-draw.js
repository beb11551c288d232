// What the test sheet draws and how it writes a figure: the profile after
// focus with its λ/8 band, each zone's band of readings, and the pictures
// the sheet's arithmetic simulates. Every value drawn or written comes from
// the arithmetic (sheet-core); this only places it on a canvas or rounds it
// to the digits shown. Node loads it too, so that the tests write a figure
// of foucault-report's JSON as the sheet writes it.
(function (root) {
  'use strict';

  // A figure to four significant digits, as foucault-report's text gives
  // them; "-" where the figure has no meaning (null).
  function figureText(value) {
    if (value === null || value === undefined || !Number.isFinite(value)) return '-';
    return String(Number(value.toPrecision(4)));
  }

  // The figures of the sheet's table, each key of the report's JSON of a
  // test with how it is written.
  const FIGURES = {
    error_fraction: (t) => (t.error_fraction === null ? 'the profile does not close'
                                                       : `λ/${figureText(t.error_fraction)}`),
    surface_pv_waves: (t) => `${figureText(t.surface_pv_waves)} waves, ${figureText(t.surface_pv_nm)} nm`,
    wavefront_rms_waves: (t) => `${figureText(t.wavefront_rms_waves)} waves`,
    wavefront_pv_waves: (t) => `${figureText(t.wavefront_pv_waves)} waves`,
    strehl: (t) => figureText(t.strehl),
    rta_max: (t) => figureText(t.rta_max),
    best_fit_conic: (t) => figureText(t.best_fit_conic),
    percent_correction: (t) => (t.percent_correction === null ? '-' : `${figureText(t.percent_correction)} %`),
  };

  // The 5th to 95th percentile of a figure, where the uncertainty has it.
  function rangeText(average, key) {
    if (!average || !average.p05 || !(key in average.p05)) return '';
    const low = average.p05[key];
    const high = average.p95[key];
    if (low === null || high === null) return '';
    return `${figureText(low)} to ${figureText(high)}${key === 'percent_correction' ? ' %' : ''}`;
  }

  // The colours of the page (sheet.css names the same).
  const INK = '#d8d8d8';
  const QUIET = '#8a8a8a';
  const GRID = '#3a3a3a';
  const BAND = 'rgba(80, 170, 90, 0.28)';
  const LINE = '#f0c060';
  const OUT = '#ff6a4a';

  // A canvas's size on the page, read once and again after the window
  // changes: reading it at every key would make the browser lay the page
  // out anew each time.
  const boxes = new WeakMap();
  let generation = 0;
  if (root.addEventListener) root.addEventListener('resize', () => { generation += 1; });
  function boxOf(canvas) {
    const known = boxes.get(canvas);
    if (known && known.generation === generation) return known;
    const box = { width: canvas.clientWidth, height: canvas.clientHeight, generation };
    boxes.set(canvas, box);
    return box;
  }

  // A canvas drawn at the device's pixels for its size on the page.
  function sized(canvas) {
    const ratio = (root.devicePixelRatio || 1);
    const box = boxOf(canvas);
    const width = Math.max(1, Math.round(box.width * ratio)) || canvas.width;
    const height = Math.max(1, Math.round(box.height * ratio)) || canvas.height;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const context = canvas.getContext('2d');
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, width, height);
    return { context, width: width / ratio, height: height / ratio };
  }

  function say(canvas, text) {
    const { context, width, height } = sized(canvas);
    context.fillStyle = QUIET;
    context.font = '14px sans-serif';
    context.textAlign = 'center';
    context.fillText(text, width / 2, height / 2);
  }

  // A scale from `low..high` onto `from..to` pixels.
  const scale = (low, high, from, to) => (v) => from + ((v - low) / (high - low || 1)) * (to - from);

  // The profile after focus: nm on the glass against the radius, with the
  // band of λ/8 on the glass about zero, the usual "finished" (`bandNm` its
  // half height, 35 nm for 560 nm light).
  function drawProfile(canvas, profile, bandNm) {
    if (!profile || profile.length < 2) {
      say(canvas, 'No profile yet: it needs a whole pass.');
      return;
    }
    const { context: g, width, height } = sized(canvas);
    const points = profile.filter((p) => p.nm !== null);
    const edge = Math.max(...points.map((p) => p.radius_mm));
    const reach = Math.max(bandNm * 1.5, ...points.map((p) => Math.abs(p.nm)));
    const left = 52;
    const x = scale(0, edge, left, width - 12);
    const y = scale(-reach, reach, height - 26, 12);
    g.fillStyle = BAND;
    g.fillRect(left, y(bandNm), width - 12 - left, y(-bandNm) - y(bandNm));
    g.strokeStyle = GRID;
    g.lineWidth = 1;
    g.beginPath();
    g.moveTo(left, y(0));
    g.lineTo(width - 12, y(0));
    g.stroke();
    g.fillStyle = QUIET;
    g.font = '12px sans-serif';
    g.textAlign = 'right';
    for (const v of [reach, bandNm, 0, -bandNm, -reach]) g.fillText(`${figureText(v)} nm`, left - 4, y(v) + 4);
    g.textAlign = 'center';
    g.fillText('0', x(0), height - 8);
    g.fillText(`${figureText(edge)} mm`, x(edge) - 16, height - 8);
    g.fillText('λ/8 on the glass', (left + width) / 2, y(bandNm) - 4);
    g.strokeStyle = LINE;
    g.lineWidth = 2;
    g.beginPath();
    points.forEach((p, i) => (i ? g.lineTo(x(p.radius_mm), y(p.nm)) : g.moveTo(x(p.radius_mm), y(p.nm))));
    g.stroke();
  }

  // Each zone's band of readings (low to high, in the test's own unit and
  // source) and its reading, marked where the reading lies outside it.
  function drawTolerance(canvas, zones, means, unit) {
    const bands = (zones || []).map((z) => z.tolerance || null);
    if (bands.length === 0 || bands.some((b) => !b)) {
      say(canvas, 'No bands: the report of this test gives none.');
      return false;
    }
    const { context: g, width, height } = sized(canvas);
    const values = bands.flatMap((b) => [b.low, b.high, b.reading]).filter((v) => v !== null);
    const low = Math.min(...values);
    const high = Math.max(...values);
    const pad = (high - low) * 0.1 || 0.05;
    const left = 64;
    const step = (width - left - 12) / bands.length;
    const y = scale(low - pad, high + pad, height - 26, 10);
    g.font = '12px sans-serif';
    g.fillStyle = QUIET;
    g.textAlign = 'right';
    for (const v of [low, high]) g.fillText(`${figureText(v)} ${unit}`, left - 4, y(v) + 4);
    bands.forEach((b, i) => {
      const cx = left + step * (i + 0.5);
      g.fillStyle = BAND;
      g.fillRect(cx - step * 0.3, y(b.high), step * 0.6, y(b.low) - y(b.high));
      g.fillStyle = b.outside ? OUT : LINE;
      g.beginPath();
      g.arc(cx, y(b.reading), b.outside ? 6 : 4, 0, 2 * Math.PI);
      g.fill();
      if (b.outside) {
        g.strokeStyle = OUT;
        g.lineWidth = 2;
        g.strokeRect(cx - step * 0.3, y(b.high), step * 0.6, y(b.low) - y(b.high));
      }
      g.fillStyle = INK;
      g.textAlign = 'center';
      g.fillText(String(i + 1), cx, height - 8);
    });
    return true;
  }

  // A picture of the sheet's arithmetic ({ answer: { images }, rgba }) on
  // its canvas, its images side by side at their own pixels.
  function drawPicture(canvas, picture) {
    const images = picture.answer.images;
    const width = images.reduce((sum, image) => sum + image.width, 0);
    const height = Math.max(...images.map((image) => image.height));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const g = canvas.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, width, height);
    let at = 0;
    let x = 0;
    for (const image of images) {
      const bytes = image.width * image.height * 4;
      g.putImageData(new ImageData(picture.rgba.slice(at, at + bytes), image.width, image.height), x, 0);
      at += bytes;
      x += image.width;
    }
  }

  const api = { figureText, FIGURES, rangeText, drawProfile, drawTolerance, drawPicture, say };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultSheetDraw = api;
})(typeof window !== 'undefined' ? window : globalThis);
