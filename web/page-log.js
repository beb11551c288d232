// The page's test log and pictures, apart from the page itself so that node
// can test them: the log is kept in the browser's storage as the very text
// a log file holds, appended to as the desktop program appends to its file,
// and the names of the files the page downloads.
(function (root) {
  'use strict';

  const LOG_KEY = 'foucault.log';
  // The name of the file the stored log came from, for its download.
  const NAME_KEY = 'foucault.logName';
  const DEFAULT_NAME = 'foucault-log.foucault';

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
      // Adds one record to what the storage holds now; the log is replaced
      // whole or not at all.
      append: (record) => attempt(() => {
        storage.setItem(LOG_KEY, appendedLog(storage.getItem(LOG_KEY) || '', record));
      }),
      // Puts an opened file's text in place of the stored log, or leaves
      // both the log and its name as they were.
      replace(text, name) {
        const before = attempt(() => [storage.getItem(LOG_KEY), storage.getItem(NAME_KEY)]);
        if (!before.ok) return before;
        const done = attempt(() => {
          storage.setItem(LOG_KEY, text);
          storage.setItem(NAME_KEY, name);
        });
        if (!done.ok) {
          attempt(() => {
            const [log, oldName] = before.value;
            if (log === null) storage.removeItem(LOG_KEY); else storage.setItem(LOG_KEY, log);
            if (oldName === null) storage.removeItem(NAME_KEY); else storage.setItem(NAME_KEY, oldName);
          });
        }
        return done;
      },
    };
  }

  const api = { LOG_KEY, NAME_KEY, DEFAULT_NAME, appendedLog, losesStored, pictureName, storageReason, logStore };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultLog = api;
})(typeof window !== 'undefined' ? window : globalThis);
