// Where the test sheet keeps its tests: the log file of the sheet's server
// (foucault-sheet FILE), or, alone, the browser's storage, exactly as the
// program's page keeps its log there (page-log.js): the same keys, the same
// lock against the other tabs, each test added with the bytes the log's
// reader gives. Both keepers answer alike:
//
//   const keeper = await FoucaultSheetLog.start(calls, window);
//   keeper.mode            'server' or 'alone'
//   keeper.log             { text, name } of the log the sheet holds now
//   keeper.problem         why the sheet keeps nothing, or null
//   await keeper.keep(sheet)     { kept, aside, number, said }
//   await keeper.keepWork(work)  { kept, said }
//   keeper.download()      { text, name } to save
//   keeper.aside           the tests kept aside (alone), to download
//
// `calls` runs the sheet's arithmetic (record, work, append, appendWork,
// readLog), answering promises.
(function (root) {
  'use strict';

  // The sheet's own state in sessionStorage while it keeps tests aside, so
  // that a reload of the tab keeps them.
  const ASIDE_KEY = 'foucault.sheet.aside';

  const utf8Size = (text) => new TextEncoder().encode(text).length;

  // --- Served: the log is the server's file ---------------------------------

  // What an answer of the server says went wrong, in one line.
  async function errorOf(response) {
    try {
      const body = await response.json();
      if (body && body.error) return String(body.error);
    } catch (e) {
      // no JSON: the status says it
    }
    return `the sheet's server answered ${response.status} ${response.statusText}`.trim();
  }

  function served(calls, fetcher, first) {
    const keeper = {
      mode: 'server',
      log: { text: first.text || '', name: first.name || 'the log' },
      problem: first.error ? String(first.error) : null,
      aside: [],
      id: first.id,
    };
    // The log as the server has it now.
    keeper.reload = async () => {
      const response = await fetcher('api/log', { cache: 'no-store' });
      if (!response.ok) throw new Error(await errorOf(response));
      const body = await response.json();
      keeper.log = { text: body.text || '', name: body.name || keeper.log.name };
      keeper.id = body.id;
      keeper.problem = body.error ? String(body.error) : null;
      return keeper.log;
    };
    const post = async (fields) => {
      let response;
      try {
        response = await fetcher('api/append', {
          method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ id: keeper.id, ...fields }),
        });
      } catch (e) {
        return { kept: false, said: 'not kept: the sheet\'s server cannot be reached; the test stays in the sheet' };
      }
      if (response.ok) {
        const body = await response.json();
        keeper.id = body.id;
        try {
          await keeper.reload();
        } catch (e) {
          // kept all the same: the next reading of the log will show it
        }
        return { kept: true, number: body.number, said: String(body.line || `kept in ${keeper.log.name}`) };
      }
      const why = await errorOf(response);
      if (response.status === 409) {
        let again = '';
        try {
          await keeper.reload();
          again = ': the sheet has read it again, keep the test once more';
        } catch (e) {
          again = `, and it cannot be read again (${e.message})`;
        }
        return { kept: false, changed: true, said: `not kept: the log changed on the disk (${why})${again}` };
      }
      return { kept: false, said: `not kept: ${why}` };
    };
    keeper.keep = async (sheet) => {
      if (keeper.problem) return { kept: false, said: `not kept: ${keeper.problem}` };
      const record = await calls.record(sheet);
      if (record.error) return { kept: false, said: `not kept: ${record.error}` };
      return post({ record: record.text });
    };
    keeper.keepWork = async (work) => {
      if (keeper.problem) return { kept: false, said: `not kept: ${keeper.problem}` };
      const entry = await calls.work(work);
      if (entry.error) return { kept: false, said: `not kept: ${entry.error}` };
      return post({ work: entry.text });
    };
    keeper.download = () => ({ ...keeper.log });
    return keeper;
  }

  // --- Alone: the log in the browser's storage ------------------------------

  function alone(calls, scope) {
    const store = root.FoucaultLog.pageStore(scope);
    const lock = root.FoucaultLog.logLock(store, scope);
    lock.prepare();
    let session = null;
    try {
      session = scope.sessionStorage;
    } catch (e) {
      session = null;
    }

    // The sheet's log: its text as it was last in the storage, then the
    // tests kept aside; ends[k] is where it ends with the first k of them.
    let held = '';
    let ends = [0];
    let mark = null;
    const keeper = { mode: 'alone', log: { text: '', name: root.FoucaultLog.DEFAULT_NAME }, problem: null, aside: [] };

    const hold = (name, text) => {
      keeper.log = { text, name };
      held = text;
      ends = [text.length];
      keeper.aside = [];
    };
    const remember = () => {
      if (!session) return;
      try {
        if (keeper.aside.length === 0) session.removeItem(ASIDE_KEY);
        else session.setItem(ASIDE_KEY, JSON.stringify({ name: keeper.log.name, held, ends, mark, aside: keeper.aside }));
      } catch (e) {
        // too large for the tab's storage: the tests stay in the page
      }
    };

    // How many of the tests kept aside the stored log holds already, when it
    // is the sheet's log (it begins with the sheet's log as the sheet last
    // had it in the storage and the first k tests kept aside); null when it
    // is another log. A sheet that started with no log has only the
    // storage's word for it: a file opened there since is another log,
    // though every text begins with nothing.
    const heldBy = (stored, reopened) => {
      for (let k = ends.length; k-- > 0;) {
        if (ends[k] === 0 && reopened) continue;
        if (stored.startsWith(held.slice(0, ends[k]))) return k;
      }
      return null;
    };
    const reopened = () => store.opened() !== mark;

    keeper.start = async () => {
      let saved = null;
      try {
        saved = session && JSON.parse(session.getItem(ASIDE_KEY) || 'null');
      } catch (e) {
        saved = null;
      }
      if (saved && Array.isArray(saved.aside) && saved.aside.length > 0) {
        keeper.log = { text: saved.held, name: saved.name };
        held = saved.held;
        ends = saved.ends;
        mark = saved.mark;
        keeper.aside = saved.aside;
        return;
      }
      const loaded = store.load();
      if (!loaded.ok) {
        keeper.problem = `this browser keeps no test log for the page (${loaded.error}), so the sheet keeps no tests`;
        return;
      }
      mark = store.opened();
      hold(store.name(), loaded.value || '');
    };

    // The stored log, grown by another tab, becomes the sheet's; true when it
    // did.
    keeper.follow = () => {
      if (keeper.aside.length > 0 || keeper.problem) return false;
      const stored = store.text();
      if (stored === held || heldBy(stored, reopened()) !== 0) return false;
      hold(keeper.log.name, stored);
      return true;
    };
    // Whether the stored log is still the sheet's.
    keeper.storedIsOurs = () => heldBy(store.text(), reopened()) !== null;

    const keepAside = async (sheet, why) => {
      const appended = await calls.append(held, sheet);
      if (appended.error) return { kept: false, said: `test not kept: ${why}; and it cannot be kept aside either (${appended.error})` };
      held += appended.bytes;
      ends.push(held.length);
      keeper.aside.push(sheet);
      keeper.log = { text: held, name: keeper.log.name };
      remember();
      return {
        kept: false, aside: true, number: appended.number,
        said: `test not kept: ${why}; it is kept aside in this sheet, as test ${appended.number} of ` +
              `${keeper.log.name}, to download`,
      };
    };

    // Under the log's lock, writes into the stored log what `add(stored, k)`
    // adds to it, when the stored log is still the sheet's (k: how many of
    // the tests kept aside it holds already). Answers `add`'s answer, with
    // the `text` written; or { why } it was not written, `add`'s refusal
    // included, and `full` when the log would pass the browser's room.
    const writeAdded = async (add, full) => {
      await lock.lock();
      try {
        const now = store.load();
        if (!now.ok) return { why: 'the browser\'s storage cannot be read' };
        const stored = now.value || '';
        const k = heldBy(stored, reopened());
        if (k === null) return { why: 'the stored log is another one now (opened in another tab?)' };
        const added = await add(stored, k);
        if (added.why !== undefined) return added;
        if (utf8Size(added.text) > root.FoucaultLog.LOG_ROOM) return { why: full };
        const put = store.write(added.text);
        if (!put.ok) return { why: put.error };
        lock.wrote(put.value);
        hold(keeper.log.name, added.text);
        return added;
      } finally {
        await lock.unlock();
      }
    };

    // The tests kept aside that the stored log lacks, then `sheet`.
    keeper.keep = async (sheet) => {
      if (keeper.problem) return { kept: false, said: `test not kept: ${keeper.problem}` };
      const written = await writeAdded(async (stored, k) => {
        let text = stored;
        let number = 0;
        for (const one of [...keeper.aside.slice(k), sheet]) {
          const appended = await calls.append(text, one);
          if (appended.error) return { why: appended.error };
          text += appended.bytes;
          number = appended.number;
        }
        return { text, number, moved: keeper.aside.length - k };
      }, 'the log would pass the 5 MB this browser keeps of it: download it, and keep new tests in a new log');
      if (written.why !== undefined) return keepAside(sheet, written.why);
      remember();
      const { number, moved } = written;
      let said = `test ${number} kept in ${keeper.log.name}`;
      if (moved > 0) said += `, after the ${moved === 1 ? 'test' : `${moved} tests`} kept aside before it`;
      return { kept: true, number, said };
    };

    keeper.keepWork = async (work) => {
      if (keeper.problem) return { kept: false, said: `work not kept: ${keeper.problem}` };
      if (keeper.aside.length > 0) {
        return { kept: false, said: 'work not kept: the sheet keeps tests aside; keep a test into the stored log first' };
      }
      const written = await writeAdded(async (stored) => {
        const appended = await calls.appendWork(stored, work);
        return appended.error ? { why: appended.error } : { text: stored + appended.bytes };
      }, 'the log would pass the 5 MB this browser keeps of it');
      if (written.why !== undefined) return { kept: false, said: `work not kept: ${written.why}` };
      return { kept: true, said: `work kept in ${keeper.log.name}` };
    };

    // The stored log when it is the sheet's and nothing is kept aside (it
    // may hold the tests of other tabs too), else the sheet's own log with
    // the tests it keeps aside.
    keeper.download = () => {
      if (keeper.aside.length === 0 && !keeper.problem) {
        const stored = store.text();
        if (heldBy(stored, reopened()) !== null) return { text: stored, name: keeper.log.name };
      }
      return { ...keeper.log };
    };

    // A file opened: a log that reads takes the stored log's place (asking
    // first when that would lose some of it) and becomes the sheet's.
    // `confirm` asks the user; the answer says what became of it.
    keeper.open = async (name, text, confirm) => {
      if (keeper.problem && !storage) return { opened: false, said: `${name}: cannot be opened here: ${keeper.problem}` };
      const read = await calls.readLog(text, name);
      if (read.error) return { opened: false, said: read.error };
      const lost = keeper.aside.length - (heldBy(text, true) || 0);
      if (keeper.aside.length > 0 && lost > 0 &&
          !confirm(`${lost === 1 ? 'A test' : `${lost} tests`} kept aside in this sheet ${lost === 1 ? 'is' : 'are'} not in ` +
                   `${name}. Open it all the same? (Cancel keeps them: Download this sheet's log saves them first.)`)) {
        return { opened: false, said: null };
      }
      if (root.FoucaultLog.losesStored(store.text(), text) &&
          !confirm(`${name} takes the place of the test log kept in this browser, which it does not hold in full. ` +
                   'Open it all the same? (Cancel keeps the log: Download the log saves it first.)')) {
        return { opened: false, said: null };
      }
      await lock.lock();
      const put = store.replace(text, name);
      if (put.ok) lock.wrote(put.value);
      await lock.unlock();
      if (!put.ok) return { opened: false, said: `${name}: cannot be kept in this browser (${put.error})` };
      mark = store.opened();
      keeper.problem = null;
      hold(name, text);
      remember();
      return { opened: true, said: `${name} opened: ${read.tests.length} tests` };
    };

    return keeper;
  }

  // The sheet's server, when the page came from one: its answer to api/log,
  // or null where there is none (404, or no server at all: a static site, a
  // file opened from the disk).
  async function askServer(fetcher) {
    let response;
    try {
      response = await fetcher('api/log', { cache: 'no-store' });
    } catch (e) {
      return null;
    }
    if (response.status === 404) return null;
    if (!response.ok) return { error: await errorOf(response) };
    try {
      return await response.json();
    } catch (e) {
      return null;
    }
  }

  // The keeper of this page: the server's, or the browser's storage.
  async function start(calls, scope) {
    const fetcher = scope.fetch ? scope.fetch.bind(scope) : null;
    const first = fetcher ? await askServer(fetcher) : null;
    if (first) return served(calls, fetcher, first);
    const keeper = alone(calls, scope);
    await keeper.start();
    return keeper;
  }

  const api = { start, ASIDE_KEY };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultSheetLog = api;
})(typeof window !== 'undefined' ? window : globalThis);
