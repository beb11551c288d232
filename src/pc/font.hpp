#pragma once
// The 8 x 16 VGA font in CP437 order, embedded at build time.
#include <cstdint>

namespace foucault {

// 16 rows of one glyph, top row first, leftmost pixel in the top bit.
const std::uint8_t* Glyph(std::uint8_t cp437);

// The Unicode code point shown by a CP437 character (0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t cp437);
// The CP437 character for a code point, or nullopt-like -1 when there is none.
int UnicodeToCp437(char32_t code);

}  // namespace foucault
