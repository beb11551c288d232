/*
 * Builds 16 colours from the bits of their index, packed as red + 256 green + 65536 blue, levels 0
 * to 63.
 */
#include "screen/screen_state.hpp"

namespace foucault {

Palette DefaultPalette() {
  Palette p{};
  for (int c = 0; c < 16; ++c) {
    int r = (c & 4) ? 42 : 0;
    int g = (c & 2) ? 42 : 0;
    int b = (c & 1) ? 42 : 0;
    if (c == 6) g = 21;  // brown, not dark yellow
    if (c >= 8) {
      r += 21;
      g += 21;
      b += 21;
    }
    p[c] = r + 256 * g + 65536 * b;
  }
  return p;
}

}  // namespace foucault
