/*
 * Finds glyph rows and converts between CP437 and Unicode by indexing or searching two constant
 * tables.
 */
#include "pc/font.hpp"

#include <cstddef>

namespace foucault {
namespace font_data {
extern const std::uint8_t kGlyphs[256 * 16];
extern const std::uint16_t kUnicode[256];
}  // namespace font_data

const std::uint8_t* Glyph(std::uint8_t cp437) { return &font_data::kGlyphs[static_cast<std::size_t>(cp437) * 16]; }

char32_t Cp437ToUnicode(std::uint8_t cp437) {
  if (cp437 == 0) return U' ';
  return font_data::kUnicode[cp437];
}

int UnicodeToCp437(char32_t code) {
  // Character 0 converts to a blank, so a round trip turns it into 32.
  if (code == U' ') return 32;
  // Entry 0 is skipped; the lowest matching code wins.
  for (int c = 1; c < 256; ++c)
    if (font_data::kUnicode[c] == code) return c;
  return -1;
}

}  // namespace foucault
