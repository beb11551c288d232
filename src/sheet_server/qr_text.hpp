#pragma once
// A QR code drawn in a terminal with Unicode half blocks, two rows of
// modules to a line, for a phone to scan the sheet's address from the
// screen.
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace foucault {

// The QR code of `text` (libqrencode, error correction M), with its quiet
// zone of four modules all round, as lines ending in '\n': the light
// modules are drawn, the dark ones left blank, as on a terminal of light
// text on a dark ground. With `colours`, each line sets that ground and
// text itself (ANSI white on black), so that a terminal of dark text on
// light shows the code the right way round too.
Result<std::string> QrText(std::string_view text, bool colours);

}  // namespace foucault
