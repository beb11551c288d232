// The page's keyboard events as the program's keys.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const { UNIT, BYTE, SCAN, CHARACTER, keyCode, isPictureKey } = require('../keys.js');

const byte = (v) => BYTE * UNIT + v;
const scan = (v) => SCAN * UNIT + v;
const character = (c) => CHARACTER * UNIT + c.codePointAt(0);

const CASES = [
  { name: 'Enter is 13', event: { key: 'Enter' }, code: byte(13) },
  { name: 'Enter with Ctrl is still Enter', event: { key: 'Enter', ctrlKey: true }, code: byte(13) },
  { name: 'Escape is 27', event: { key: 'Escape' }, code: byte(27) },
  { name: 'Backspace is 8', event: { key: 'Backspace' }, code: byte(8) },
  { name: 'Tab is 9, also with Shift', event: { key: 'Tab', shiftKey: true }, code: byte(9) },
  { name: 'Up is 0 72', event: { key: 'ArrowUp' }, code: scan(72) },
  { name: 'Down is 0 80', event: { key: 'ArrowDown' }, code: scan(80) },
  { name: 'Left is 0 75', event: { key: 'ArrowLeft' }, code: scan(75) },
  { name: 'Right is 0 77', event: { key: 'ArrowRight' }, code: scan(77) },
  { name: 'Home is 0 71', event: { key: 'Home' }, code: scan(71) },
  { name: 'End is 0 79', event: { key: 'End' }, code: scan(79) },
  { name: 'PgUp is 0 73', event: { key: 'PageUp' }, code: scan(73) },
  { name: 'PgDn is 0 81', event: { key: 'PageDown' }, code: scan(81) },
  { name: 'Ins is 0 82', event: { key: 'Insert' }, code: scan(82) },
  { name: 'Del is 0 83', event: { key: 'Delete' }, code: scan(83) },
  { name: 'F1 is 0 59', event: { key: 'F1' }, code: scan(59) },
  { name: 'F10 is 0 68', event: { key: 'F10' }, code: scan(68) },
  { name: 'F11 is 0 133', event: { key: 'F11' }, code: scan(133) },
  { name: 'F12 is 0 134', event: { key: 'F12' }, code: scan(134) },
  { name: 'a digit is its character', event: { key: '7' }, code: character('7') },
  { name: 'a shifted character is the one typed', event: { key: 'A', shiftKey: true }, code: character('A') },
  { name: 'the blank is a character', event: { key: ' ' }, code: character(' ') },
  { name: 'a letter of another layout is its character', event: { key: 'Å' }, code: character('Å') },
  { name: 'AltGr (Ctrl+Alt) types its character', event: { key: '@', ctrlKey: true, altKey: true }, code: character('@') },
  { name: 'a character outside the basic plane is one key', event: { key: '\u{1F600}' }, code: CHARACTER * UNIT + 0x1f600 },
  { name: 'Ctrl with a letter is the browser\'s', event: { key: 'r', ctrlKey: true }, code: 0 },
  { name: 'Cmd with a letter is the browser\'s', event: { key: 'c', metaKey: true }, code: 0 },
  { name: 'Shift alone is no key', event: { key: 'Shift', shiftKey: true }, code: 0 },
  { name: 'a dead key waits for the next one', event: { key: 'Dead' }, code: 0 },
  { name: 'an unidentified key is none', event: { key: 'Unidentified' }, code: 0 },
  { name: 'F13 is none of the program\'s', event: { key: 'F13' }, code: 0 },
  { name: 'an event without a key is none', event: {}, code: 0 },
];

test('page keys', async (t) => {
  for (const c of CASES) {
    await t.test(c.name, () => assert.strictEqual(keyCode(c.event), c.code));
  }
});

test('the keys that take a picture', async (t) => {
  const cases = [
    { name: 'Print Screen', event: { key: 'PrintScreen' }, picture: true },
    { name: 'Ctrl+F5', event: { key: 'F5', ctrlKey: true }, picture: true },
    { name: 'F5 alone is the program\'s', event: { key: 'F5' }, picture: false },
    { name: 'Ctrl with another function key is the program\'s', event: { key: 'F6', ctrlKey: true }, picture: false },
    { name: 'a digit is the program\'s', event: { key: '5' }, picture: false },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.strictEqual(isPictureKey(c.event), c.picture));
  }
});

test('the page and the program read the same key numbers', () => {
  // The program decodes what keys.js encodes; the numbers are written twice,
  // once in each language.
  const header = fs.readFileSync(path.join(__dirname, '../../src/backends/web/web_backend.hpp'), 'utf8');
  const constant = (name) => {
    const m = new RegExp(`${name} = (0x[0-9A-Fa-f]+|\\d+);`).exec(header);
    assert.ok(m, `${name} not found in web_backend.hpp`);
    return Number(m[1]);
  };
  assert.deepStrictEqual(
    [constant('kWebKeyKindUnit'), constant('kWebKeyByte'), constant('kWebKeyScan'), constant('kWebKeyCharacter')],
    [UNIT, BYTE, SCAN, CHARACTER]);
});
