// Typing on a phone: the system keyboard types into a hidden text field
// over the screen, and what it changes there becomes the program's keys.
// Phone keyboards send no key events that say which key was pressed, only
// the text they insert or delete; so the field always holds one blank with
// the caret after it, and each change to it is read as the keys that make
// it: a deleted blank is Backspace, an inserted character that character, a
// line break Enter. The keys are named as keyboard events name them (see
// keys.js).
(function (root) {
  'use strict';

  const BLANK = ' ';

  // The keys that turn BLANK into `value`.
  function fieldKeys(value) {
    const keys = [];
    let rest = value;
    if (rest.startsWith(BLANK)) rest = rest.slice(BLANK.length);
    else keys.push('Backspace');
    for (const character of Array.from(rest)) {
      if (character === '\n' || character === '\r') keys.push('Enter');
      else keys.push(character);
    }
    return keys;
  }

  const api = { BLANK, fieldKeys };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.FoucaultTyping = api;
})(typeof window !== 'undefined' ? window : globalThis);
