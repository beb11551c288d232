// The page's keyboard events as the keys the program reads. Printable keys go
// by the character typed (event.key), so any keyboard layout works; the
// program's side turns that character into code page 437. The numbers are the
// ones src/backends/web/web_backend.hpp reads: kind * UNIT + value, 0 for a key
// that is none of the program's.
(function (root) {
  'use strict';

  const UNIT = 0x1000000;
  const BYTE = 1;       // value: the key's one code
  const SCAN = 2;       // value: the scan code that follows a 0
  const CHARACTER = 3;  // value: the Unicode code point typed

  const ONE_CODE = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };
  const SCAN_CODES = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    F11: 133, F12: 134,
  };

  const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

  function keyCode(event) {
    const key = event.key;
    if (typeof key !== 'string') return 0;
    if (own(ONE_CODE, key)) return BYTE * UNIT + ONE_CODE[key];
    if (own(SCAN_CODES, key)) return SCAN * UNIT + SCAN_CODES[key];
    // Named keys ("Shift", "Dead", "Unidentified") are longer than one
    // character; a character outside the basic plane is one code point in
    // two UTF-16 units.
    const characters = Array.from(key);
    if (characters.length !== 1) return 0;
    // Ctrl or Cmd with a letter is a shortcut of the browser, not typing;
    // AltGr arrives as Ctrl+Alt and does type a character.
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return 0;
    const code = characters[0].codePointAt(0);
    if (code < 32 || code === 127) return 0;
    return CHARACTER * UNIT + code;
  }

  // Print Screen, and Ctrl+F5 where the desktop keeps Print Screen for its
  // own tool, take a picture of the screen: keys of the page, never of the
  // program. Some browsers only tell of Print Screen as it is released.
  function isPictureKey(event) {
    return event.key === 'PrintScreen' || (event.key === 'F5' && !!event.ctrlKey);
  }

  const api = { UNIT, BYTE, SCAN, CHARACTER, keyCode, isPictureKey };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultKeys = api;
})(typeof window !== 'undefined' ? window : globalThis);
