#pragma once
// The browser backend: the screen drawn into the page's canvas, keys from the
// page's keyboard events, tones through Web Audio, and every wait a sleep that
// hands control back to the browser (ASYNCIFY), so that the program's screens
// run unchanged. Only web_*.cpp include emscripten; they are built only into
// the web program. The page's side lives in web/foucault-page.js.
#include <memory>

#include "pc/backend.hpp"

namespace foucault {

// How the page hands a key over: kind * kWebKeyKindUnit + value, 0 for none.
// The same numbers are in web/keys.js.
inline constexpr int kWebKeyKindUnit = 0x1000000;
inline constexpr int kWebKeyByte = 1;       // value: the key's one code (Enter, Esc, Backspace, Tab)
inline constexpr int kWebKeyScan = 2;       // value: the scan code sent after a 0
inline constexpr int kWebKeyCharacter = 3;  // value: the Unicode code point typed

std::unique_ptr<Backend> CreateWebBackend();

// Tells the page that the program has ended with `code`.
void WebProgramEnded(int code);

}  // namespace foucault
