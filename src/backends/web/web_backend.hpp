#pragma once
// The browser backend: the screen drawn into the page's canvas, keys from the
// page's keyboard events, tones through Web Audio, and every wait a sleep that
// hands control back to the browser (ASYNCIFY), so that the program's screens
// run unchanged. Only web_*.cpp include emscripten; they are built only into
// the web program. The page's side lives in web/foucault-page.js.
#include <functional>

#include "pc/backend.hpp"
#include "pc/screen.hpp"

namespace foucault {

// How the page hands a key over: kind * kWebKeyKindUnit + value, 0 for none.
// The same numbers are in web/keys.js.
inline constexpr int kWebKeyKindUnit = 0x1000000;
inline constexpr int kWebKeyByte = 1;       // value: the key's one code (Enter, Esc, Backspace, Tab)
inline constexpr int kWebKeyScan = 2;       // value: the scan code sent after a 0
inline constexpr int kWebKeyCharacter = 3;  // value: the Unicode code point typed

// The program a page runs: the whole run on the screen it is given,
// returning its exit code.
using PageProgram = std::function<int(Screen& screen)>;

// Runs `program` on a screen over the browser backend. When it ends, the
// page shows the screen as the program left it (the display back in the mode
// it found, as on the PC) and is told the exit code, which is returned.
int RunOnWebPage(const PageProgram& program);

}  // namespace foucault
