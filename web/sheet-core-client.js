// The test sheet's arithmetic (sheet-core.js and .wasm, the program's own
// C++ built for the browser), as promises of plain objects: the page and its
// worker call it the same way. Every figure and picture of the sheet comes
// through here; nothing is computed in JavaScript.
//
//   const core = await FoucaultSheetClient.load();
//   core.figures(sheet)          the live figures of the test typed
//   core.uncertainty(sheet)      its uncertainty, from two passes or more
//   core.record(sheet)           { text } of its record in the log
//   core.append(log, sheet)      { bytes, number } to add to the log's text
//   core.appendWork(log, work)   the same for a work entry
//   core.work(work)              { text } of a work entry alone, for a server
//   core.readLog(log, name)      the log's history and tests
//   core.suggestedRadii(mirror)  the program's radii and those of equal area
//   core.picture(request)        { answer, rgba } of a simulated view
//
// Each answer is the object the C++ answered; a refusal is { error }.
(function (root) {
  'use strict';

  // The calls of foucault_sheet (src/apps/sheet_core.cpp).
  const CALL = {
    figures: 1, uncertainty: 2, record: 3, append: 4, appendWork: 5, readLog: 6, suggestedRadii: 7, picture: 8, work: 9,
  };

  function client(module) {
    const call = (which, first, second) => {
      const a = module.allocateUTF8(first);
      const b = module.allocateUTF8(second || '');
      try {
        return JSON.parse(module.UTF8ToString(module._foucault_sheet(which, a, b)));
      } finally {
        module._free(a);
        module._free(b);
      }
    };
    const asText = (value) => (typeof value === 'string' ? value : JSON.stringify(value));
    return {
      figures: (sheet) => call(CALL.figures, asText(sheet)),
      uncertainty: (sheet) => call(CALL.uncertainty, asText(sheet)),
      record: (sheet) => call(CALL.record, asText(sheet)),
      append: (log, sheet) => call(CALL.append, log, asText(sheet)),
      appendWork: (log, work) => call(CALL.appendWork, log, asText(work)),
      work: (work) => call(CALL.work, asText(work)),
      readLog: (log, name) => call(CALL.readLog, log, name),
      suggestedRadii: (mirror) => call(CALL.suggestedRadii, asText(mirror)),
      picture: (request) => {
        const answer = call(CALL.picture, asText(request));
        const size = module._foucault_sheet_pixel_bytes();
        const at = module._foucault_sheet_pixels();
        // A copy: the module's memory may move with its next call.
        const rgba = new Uint8ClampedArray(module.HEAPU8.buffer.slice(at, at + size));
        return { answer, rgba };
      },
    };
  }

  // Loads the module once (sheet-core.js beside this file, or `base`).
  let loading = null;
  function load(base) {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        const start = () => root.FoucaultSheetCore().then((module) => resolve(client(module)), reject);
        if (typeof root.FoucaultSheetCore === 'function') return start();
        const url = (base || '') + 'sheet-core.js';
        if (typeof root.importScripts === 'function') {
          root.importScripts(url);
          return start();
        }
        const script = root.document.createElement('script');
        script.src = url;
        script.onload = start;
        script.onerror = () => reject(new Error('the sheet\'s arithmetic (sheet-core.js) did not load'));
        root.document.head.appendChild(script);
      });
    }
    return loading;
  }

  const api = { CALL, load };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultSheetClient = api;
})(typeof window !== 'undefined' ? window : globalThis);
