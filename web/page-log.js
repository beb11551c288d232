// The page's test log and pictures, apart from the page itself so that node
// can test them: the log is kept in the browser's storage as the very text
// a log file holds, each test written there as the program's log reader
// appended it, and the names of the files the page downloads. Started as a
// worker, this file runs the program's log reader away from the page.
(function (root) {
  'use strict';

  const LOG_KEY = 'foucault.log';
  // The name of the file the stored log came from, for its download.
  const NAME_KEY = 'foucault.logName';
  // A mark made anew whenever a file is opened into the storage, so that a
  // page that started with no log knows that the log stored since is
  // another one and not its own grown.
  const OPENED_KEY = 'foucault.logOpened';
  // How many times the stored log has been written, written after it each
  // time: a tab's storage shows another tab's writes a little later, in
  // their order, and a tab that knows how many there have been can wait
  // until it sees them all.
  const WRITES_KEY = 'foucault.logWrites';
  const DEFAULT_NAME = 'foucault-log.foucault';
  // The most bytes of a log the page keeps. Chromium keeps 5,242,880 UTF-16
  // code units of keys and values for a site (measured; Firefox and Safari
  // keep about as much), whatever the characters: a log of that many UTF-8
  // bytes is never more code units. The rest is room for the file's name
  // and the other keys.
  const LOG_ROOM = 5000000;

  // The log with one more record: after a blank line when the log holds
  // anything, and a line end before that when its last line has none (a line
  // added by hand), so that the record never joins what was there.
  function appendedLog(log, record) {
    if (log === '') return record;
    return log + (log.endsWith('\n') ? '\n' : '\n\n') + record;
  }

  // Whether putting `opened` in place of the stored log would lose some of
  // it: anything but blanks that `opened` does not start with (a log
  // downloaded and then opened again, with or without tests added to it,
  // loses nothing).
  function losesStored(stored, opened) {
    return stored.trim() !== '' && !opened.startsWith(stored);
  }

  const two = (n) => String(n).padStart(2, '0');

  // foucault-YYYYMMDD-HHMMSS.png at the moment given (local time); a second
  // picture in the same second gets -2, the next -3 and so on. `last` is
  // what the previous call returned (or null), to count within a second.
  function pictureName(moment, last) {
    const stamp = `${moment.getFullYear()}${two(moment.getMonth() + 1)}${two(moment.getDate())}-` +
                  `${two(moment.getHours())}${two(moment.getMinutes())}${two(moment.getSeconds())}`;
    const count = last && last.stamp === stamp ? last.count + 1 : 1;
    return { stamp, count, name: `foucault-${stamp}${count > 1 ? '-' + count : ''}.png` };
  }

  // Why the storage refused something, in a few words.
  function storageReason(error) {
    if (error && (error.name === 'QuotaExceededError' || error.code === 22)) return "the browser's storage for this page is full";
    return String((error && error.message) || error);
  }

  // The log in `storage` (a Web Storage: the page's localStorage). Every
  // method answers instead of throwing: a browser that keeps no storage for
  // the page, or whose storage is full, is an answer like any other.
  function logStore(storage) {
    const attempt = (action) => {
      try {
        return { ok: true, value: action() };
      } catch (error) {
        return { ok: false, error: storageReason(error) };
      }
    };
    // Counts a write after the log is written, so that a tab that sees the
    // count sees the log written too. The log stays written when the count
    // cannot be (0 then).
    const countWrite = () => {
      const count = (Number(storage.getItem(WRITES_KEY)) || 0) + 1;
      try {
        storage.setItem(WRITES_KEY, String(count));
        return count;
      } catch (error) {
        return 0;
      }
    };
    return {
      // { ok, value: the stored text or null when there is none }.
      load: () => attempt(() => storage.getItem(LOG_KEY)),
      // The stored text as it is, '' when there is none or it cannot be read.
      text() {
        const got = attempt(() => storage.getItem(LOG_KEY));
        return (got.ok && got.value) || '';
      },
      name() {
        const got = attempt(() => storage.getItem(NAME_KEY));
        return (got.ok && got.value) || DEFAULT_NAME;
      },
      // The mark of the last file opened into the storage (null for none,
      // or when it cannot be read).
      opened() {
        const got = attempt(() => storage.getItem(OPENED_KEY));
        return got.ok ? got.value : null;
      },
      // How many times the log has been written or replaced, as this page
      // sees the storage (0 when it cannot tell).
      writes() {
        const got = attempt(() => storage.getItem(WRITES_KEY));
        return (got.ok && Number(got.value)) || 0;
      },
      // Puts `text` in place of the stored log, whole or not at all; the
      // value is the count of writes with this one.
      write: (text) => attempt(() => {
        storage.setItem(LOG_KEY, text);
        return countWrite();
      }),
      // Adds one record to what the storage holds now, as the desktop
      // separates it; the log is replaced whole or not at all. (The page
      // itself writes what the program's log reader made of its test.)
      append: (record) => attempt(() => {
        storage.setItem(LOG_KEY, appendedLog(storage.getItem(LOG_KEY) || '', record));
      }),
      // Puts an opened file's text in place of the stored log, with a new
      // mark, or leaves the log, its name and its mark as they were.
      replace(text, name) {
        const keys = [LOG_KEY, NAME_KEY, OPENED_KEY];
        const before = attempt(() => keys.map((key) => storage.getItem(key)));
        if (!before.ok) return before;
        const done = attempt(() => {
          storage.setItem(LOG_KEY, text);
          storage.setItem(NAME_KEY, name);
          storage.setItem(OPENED_KEY, `${Date.now()}-${Math.random().toString(36).slice(2)}`);
          return countWrite();
        });
        if (!done.ok) {
          attempt(() => keys.forEach((key, i) => {
            const old = before.value[i];
            if (old === null) storage.removeItem(key); else storage.setItem(key, old);
          }));
        }
        return done;
      },
    };
  }

  // The log in `scope`'s own storage (a page's localStorage), as logStore
  // keeps it; where the page has none, or may not use it, every call
  // answers why.
  function pageStore(scope) {
    let storage = null;
    let problem = null;
    try {
      storage = scope.localStorage;
      if (!storage) problem = 'the browser has no storage for pages';
    } catch (e) {
      problem = storageReason(e);
    }
    const refuse = () => { throw new Error(problem); };
    return logStore(storage || { getItem: refuse, setItem: refuse, removeItem: refuse });
  }

  // The stored log held for one page alone against the other tabs of the
  // site, the program's page and the test sheet alike, from its reading to
  // its write: the Web Lock LOCK_NAME where the browser has them (a page
  // served over plain http from another computer has none), and the count
  // of writes kept in IndexedDB too, which every tab sees at once while a
  // tab's storage shows another tab's writes a few milliseconds late: once
  // it has the lock, the page waits until its storage shows that many. A
  // tab that holds the lock and never lets it go is waited for so long, and
  // then the page goes on without it. `scope` is the page's window.
  //
  //   const lock = FoucaultLog.logLock(store, window);
  //   await lock.lock();  ... const put = store.write(text); if (put.ok) lock.wrote(put.value);
  //   await lock.unlock();
  const LOCK_NAME = 'foucault.log';
  const LOCK_WAIT_MILLIS = 30000;
  const CATCH_UP_MILLIS = 2000;
  function logLock(store, scope) {
    let releaseLock = null;
    let recording = null;
    let base = null;
    const writesBase = () => {
      if (!base) {
        base = new Promise((resolve) => {
          try {
            const opening = scope.indexedDB.open('foucault', 1);
            opening.onupgradeneeded = () => opening.result.createObjectStore('log');
            opening.onsuccess = () => resolve(opening.result);
            opening.onerror = opening.onblocked = () => resolve(null);
          } catch (e) {
            resolve(null);
          }
        });
      }
      return base;
    };
    // The count of writes IndexedDB holds, or sets: 0, or nothing done,
    // where it cannot be used.
    async function writesRecorded(count) {
      const db = await writesBase();
      if (!db) return 0;
      return new Promise((resolve) => {
        try {
          const done = db.transaction('log', count === undefined ? 'readonly' : 'readwrite');
          const asked = count === undefined ? done.objectStore('log').get('writes')
                                            : done.objectStore('log').put(count, 'writes');
          done.oncomplete = () => resolve(count === undefined ? Number(asked.result) || 0 : count);
          done.onerror = done.onabort = () => resolve(0);
        } catch (e) {
          resolve(0);
        }
      });
    }
    const pause = (millis) => new Promise((resolve) => setTimeout(resolve, millis));
    return {
      // Opens IndexedDB at once, so that the first lock waits for nothing
      // more than the lock.
      prepare: () => { writesBase(); },
      async lock() {
        const locks = scope.navigator && scope.navigator.locks;
        if (!locks) return;
        const giveUp = new AbortController();
        const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MILLIS);
        const locked = await new Promise((granted) => {
          locks.request(LOCK_NAME, { signal: giveUp.signal }, () => new Promise((release) => {
            releaseLock = release;
            granted(true);
          })).catch(() => granted(false));
        });
        clearTimeout(timer);
        if (!locked) return;
        const writes = await writesRecorded();
        for (const until = performance.now() + CATCH_UP_MILLIS; store.writes() < writes && performance.now() < until;) {
          await pause(5);
        }
      },
      // A write made under the lock (`count` the store's count of writes
      // with it): its count goes to IndexedDB before the lock goes.
      wrote(count) {
        if (releaseLock && count > 0) recording = writesRecorded(count);
      },
      unlock() {
        const release = releaseLock;
        const recorded = recording || Promise.resolve();
        releaseLock = null;
        recording = null;
        return recorded.then(() => { if (release) release(); });
      },
    };
  }

  // What the log reader is asked (foucault_log_judge, in log-core.js and
  // .wasm, the program's own C++ built for the browser): to read a log, or
  // to add tests to one. A request's parts, each as bytes, in their order:
  // the log's text, its file's name, the tests' singles (a Float32Array's
  // bytes), their times in seconds since 1970 (a Float64Array's) and the
  // program's version.
  const JUDGE_READ = 1;
  const JUDGE_APPEND = 2;

  // The bytes of a typed array, shared with it.
  const bytesOf = (numbers) => new Uint8Array(numbers.buffer, numbers.byteOffset, numbers.byteLength);

  // The reader's answer to a request { call, size, room, parts }: { number,
  // bytes, singles } as foucault_log_judge answers (a number, a text and
  // the last test's singles), or null when it gave none.
  function askReader(reader, request) {
    let answer = null;
    reader.asked = (part) => request.parts[part] || new Uint8Array(0);
    reader.answered = (number, bytes, singles) => { answer = { number, bytes, singles }; };
    try {
      reader._foucault_log_judge(request.call, request.size, request.room);
    } finally {
      reader.asked = null;
      reader.answered = null;
    }
    return answer;
  }

  // The reader, loaded once (log-core.js beside this file): by the worker,
  // or by the page itself where no worker runs.
  let loadingReader = null;
  function loadReader(scope) {
    if (!loadingReader) {
      loadingReader = new Promise((resolve, reject) => {
        const settings = {
          print: (text) => console.log(text),
          printErr: (text) => console.warn(text),
          onAbort: (what) => reject(new Error(String(what))),
        };
        const start = () => scope.FoucaultLogCore(settings).then(resolve, reject);
        if (typeof scope.FoucaultLogCore === 'function') return start();
        if (typeof scope.importScripts === 'function') {
          scope.importScripts('log-core.js');
          return start();
        }
        const script = scope.document.createElement('script');
        script.src = 'log-core.js';
        script.onload = start;
        script.onerror = () => reject(new Error('the log reader (log-core.js) did not load'));
        scope.document.head.appendChild(script);
      });
    }
    return loadingReader;
  }

  // The worker the page starts from this very file: the log reader, with no
  // program running, judging each log the page sends it ({ id, call, size,
  // room, parts }) and answering { id, number, bytes, singles } as
  // askReader answers; or { broken } when it cannot.
  function serveJudgements(scope) {
    let reader = null;
    let broken = null;
    const waiting = [];
    const judge = (message) => {
      let answer = null;
      try {
        answer = askReader(reader, message);
      } catch (error) {
        answer = null;
      }
      if (!answer) {
        scope.postMessage({ id: message.id, broken: 'no answer' });
        return;
      }
      scope.postMessage({ id: message.id, ...answer }, [answer.bytes.buffer, answer.singles.buffer]);
    };
    scope.onmessage = (event) => {
      if (broken) scope.postMessage({ broken });
      else if (reader) judge(event.data);
      else waiting.push(event.data);
    };
    loadReader(scope).then((loaded) => {
      reader = loaded;
      waiting.splice(0).forEach(judge);
    }, (error) => {
      broken = String((error && error.message) || error);
      scope.postMessage({ broken });
    });
  }

  // Saves `blob` as the file `name` through the page's downloads, as the
  // program's page and the sheet both do (a page's function, not a worker's).
  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = root.document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    root.document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const api = {
    JUDGE_READ, JUDGE_APPEND, LOG_KEY, NAME_KEY, OPENED_KEY, WRITES_KEY, DEFAULT_NAME, LOG_ROOM, appendedLog, losesStored,
    pictureName, logStore, pageStore, bytesOf, askReader, loadReader, logLock, download,
  };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultLog = api;
  if (typeof WorkerGlobalScope !== 'undefined' && root instanceof WorkerGlobalScope) serveJudgements(root);
})(typeof window !== 'undefined' ? window : globalThis);
