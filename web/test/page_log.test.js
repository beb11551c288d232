// The page's log in its storage, the names of its pictures, and the phone
// keyboard's changes to the hidden field as keys.
'use strict';

const assert = require('node:assert');
const { test } = require('node:test');

const {
  LOG_KEY, NAME_KEY, OPENED_KEY, WRITES_KEY, DEFAULT_NAME, appendedLog, losesStored, pictureName, logStore,
  pageStore,
} = require('../page-log.js');
const { BLANK, fieldKeys } = require('../typing.js');

const RECORD = '[[test]]\nzones = 4\nversion = "1.0.0"\n';

test('a record is appended as the desktop appends it to a file', async (t) => {
  const cases = [
    { name: 'to an empty log, alone', log: '', expected: RECORD },
    { name: 'after a record, past a blank line', log: RECORD, expected: RECORD + '\n' + RECORD },
    { name: 'after a line without a line end, past a line end and a blank line', log: '# by hand',
      expected: '# by hand\n\n' + RECORD },
    { name: 'after blank lines, past one more', log: RECORD + '\n\n', expected: RECORD + '\n\n\n' + RECORD },
    { name: 'after a line ending in CR LF, past a blank line', log: '# by hand\r\n', expected: '# by hand\r\n\n' + RECORD },
  ];
  for (const c of cases) await t.test(c.name, () => assert.strictEqual(appendedLog(c.log, RECORD), c.expected));
});

test('opening a file loses the stored log unless the file holds it whole at its start', async (t) => {
  const cases = [
    { name: 'no stored log', stored: '', opened: RECORD, loses: false },
    { name: 'a stored log of blank lines', stored: '\n \n', opened: RECORD, loses: false },
    { name: 'the same log', stored: RECORD, opened: RECORD, loses: false },
    { name: 'the log with a test more', stored: RECORD, opened: RECORD + '\n' + RECORD, loses: false },
    { name: 'another log', stored: RECORD, opened: '# another\n' + RECORD, loses: true },
    { name: 'the log cut short', stored: RECORD + '\n' + RECORD, opened: RECORD, loses: true },
    { name: 'a comment alone', stored: '# my mirror', opened: RECORD, loses: true },
  ];
  for (const c of cases) await t.test(c.name, () => assert.strictEqual(losesStored(c.stored, c.opened), c.loses));
});

test('pictures are named by the local time, and counted within a second', () => {
  const first = pictureName(new Date(2027, 0, 5, 9, 3, 7), null);
  assert.strictEqual(first.name, 'foucault-20270105-090307.png');
  const second = pictureName(new Date(2027, 0, 5, 9, 3, 7, 900), first);
  assert.strictEqual(second.name, 'foucault-20270105-090307-2.png');
  assert.strictEqual(pictureName(new Date(2027, 0, 5, 9, 3, 7, 950), second).name, 'foucault-20270105-090307-3.png');
  assert.strictEqual(pictureName(new Date(2027, 11, 31, 23, 59, 8), second).name, 'foucault-20271231-235908.png');
});

// A Web Storage in memory that refuses what `refuse` says it refuses.
function fakeStorage(items = {}, refuse = () => null) {
  const data = new Map(Object.entries(items));
  return {
    data,
    getItem(key) {
      const error = refuse('get', key);
      if (error) throw error;
      return data.has(key) ? data.get(key) : null;
    },
    setItem(key, value) {
      const error = refuse('set', key, value);
      if (error) throw error;
      data.set(key, String(value));
    },
    removeItem(key) { data.delete(key); },
  };
}
const quota = () => Object.assign(new Error('The quota has been exceeded.'), { name: 'QuotaExceededError' });

test('the stored log', async (t) => {
  await t.test('appends to what the storage holds at the time', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD });
    const store = logStore(storage);
    storage.setItem(LOG_KEY, RECORD + '# from another tab');
    assert.deepStrictEqual(store.append(RECORD), { ok: true, value: undefined });
    assert.strictEqual(store.text(), RECORD + '# from another tab\n\n' + RECORD);
  });
  await t.test('is left as it was when the storage is full', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD }, (how) => how === 'set' && quota());
    const store = logStore(storage);
    assert.deepStrictEqual(store.append(RECORD), { ok: false, error: "the browser's storage for this page is full" });
    assert.strictEqual(storage.data.get(LOG_KEY), RECORD);
  });
  await t.test('is none when the browser keeps no storage for the page', () => {
    const storage = fakeStorage({}, () => new Error('The operation is insecure.'));
    const store = logStore(storage);
    assert.deepStrictEqual(store.load(), { ok: false, error: 'The operation is insecure.' });
    assert.strictEqual(store.text(), '');
    assert.strictEqual(store.name(), DEFAULT_NAME);
  });
  await t.test('is replaced by an opened file, with its name for the download', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD });
    const store = logStore(storage);
    assert.strictEqual(store.name(), DEFAULT_NAME);
    assert.ok(store.replace('# another\n' + RECORD, 'mirror.foucault').ok);
    assert.strictEqual(store.text(), '# another\n' + RECORD);
    assert.strictEqual(store.name(), 'mirror.foucault');
  });
  await t.test('keeps the log and its name whole when a replacement fails part way', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD, [NAME_KEY]: 'old.foucault' },
                                (how, key, value) => how === 'set' && key === NAME_KEY && value === 'new.foucault' && quota());
    const store = logStore(storage);
    assert.strictEqual(store.replace('# another\n', 'new.foucault').ok, false);
    assert.strictEqual(storage.data.get(LOG_KEY), RECORD);
    assert.strictEqual(storage.data.get(NAME_KEY), 'old.foucault');
  });
  await t.test('is marked anew by every file opened, and by nothing else', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD });
    const store = logStore(storage);
    assert.strictEqual(store.opened(), null);
    assert.ok(store.write(RECORD + '\n' + RECORD).ok);
    assert.strictEqual(store.opened(), null, 'a test written marked the log as another');
    assert.ok(store.replace(RECORD, 'a.foucault').ok);
    const first = store.opened();
    assert.ok(first);
    // The same file opened again is another opening all the same.
    assert.ok(store.replace(RECORD, 'a.foucault').ok);
    assert.notStrictEqual(store.opened(), first);
  });
  await t.test('counts every write and every file opened, after the log is written', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD });
    const order = [];
    const setItem = storage.setItem;
    storage.setItem = (key, value) => {
      order.push(key);
      setItem(key, value);
    };
    const store = logStore(storage);
    assert.strictEqual(store.writes(), 0);
    assert.deepStrictEqual(store.write(RECORD + '\n' + RECORD), { ok: true, value: 1 });
    assert.deepStrictEqual(order, [LOG_KEY, WRITES_KEY]);
    assert.deepStrictEqual(store.replace(RECORD, 'a.foucault'), { ok: true, value: 2 });
    assert.strictEqual(order.at(-1), WRITES_KEY);
    assert.strictEqual(store.writes(), 2);
  });
  await t.test('writes the log even when its count cannot be kept', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD }, (how, key) => how === 'set' && key === WRITES_KEY && quota());
    const store = logStore(storage);
    assert.deepStrictEqual(store.write(RECORD + '\n' + RECORD), { ok: true, value: 0 });
    assert.strictEqual(store.text(), RECORD + '\n' + RECORD);
  });
  await t.test('keeps its mark when a replacement fails', () => {
    const storage = fakeStorage({ [LOG_KEY]: RECORD, [OPENED_KEY]: 'before' },
                                (how, key, value) => how === 'set' && key === OPENED_KEY && value !== 'before' && quota());
    assert.strictEqual(logStore(storage).replace('# another\n', 'new.foucault').ok, false);
    assert.strictEqual(storage.data.get(OPENED_KEY), 'before');
    assert.strictEqual(storage.data.get(LOG_KEY), RECORD);
    assert.strictEqual(storage.data.has(NAME_KEY), false);
  });
  await t.test('is the page\'s own, or says why the page has none', () => {
    const denied = Object.assign(new Error('The operation is insecure.'), { name: 'SecurityError' });
    const cases = [
      { scope: { localStorage: fakeStorage({ [LOG_KEY]: RECORD }) }, load: { ok: true, value: RECORD } },
      { scope: { localStorage: null }, load: { ok: false, error: 'the browser has no storage for pages' } },
      { scope: { get localStorage() { throw denied; } }, load: { ok: false, error: 'The operation is insecure.' } },
      { scope: { get localStorage() { throw quota(); } },
        load: { ok: false, error: "the browser's storage for this page is full" } },
    ];
    for (const { scope, load } of cases) {
      const store = pageStore(scope);
      assert.deepStrictEqual(store.load(), load);
      if (!load.ok) assert.deepStrictEqual(store.write(RECORD), { ok: false, error: load.error });
    }
  });
  await t.test('a file opened where there was none leaves none when it cannot be kept', () => {
    const storage = fakeStorage({}, (how, key) => how === 'set' && key === NAME_KEY && quota());
    assert.strictEqual(logStore(storage).replace(RECORD, 'new.foucault').ok, false);
    assert.strictEqual(storage.data.has(LOG_KEY), false);
  });
});

test('the phone keyboard\'s changes to the hidden field are keys', async (t) => {
  const cases = [
    { name: 'a digit typed', value: BLANK + '5', keys: ['5'] },
    { name: 'a word typed at once', value: BLANK + '1.95', keys: ['1', '.', '9', '5'] },
    { name: 'its Backspace', value: '', keys: ['Backspace'] },
    { name: 'a line break', value: BLANK + '\n', keys: ['Enter'] },
    { name: 'the blank typed over', value: '7', keys: ['Backspace', '7'] },
    { name: 'a character beyond the basic plane', value: BLANK + '\u{1F600}', keys: ['\u{1F600}'] },
    { name: 'nothing changed', value: BLANK, keys: [] },
  ];
  for (const c of cases) await t.test(c.name, () => assert.deepStrictEqual(fieldKeys(c.value), c.keys));
});
