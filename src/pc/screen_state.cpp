/*
 * Computes the default palette from the bits of each colour number, and derives the line-input
 * cursor's pixel position from the screen state without changing it.
 */
#include "pc/screen_state.hpp"

#include <algorithm>

namespace foucault {

Palette DefaultPalette() {
  Palette p{};
  for (int c = 0; c < 16; ++c) {
    int r = (c & 4) ? 42 : 0;
    int g = (c & 2) ? 42 : 0;
    int b = (c & 1) ? 42 : 0;
    if (c == kBrown) g = 21;  // brown, not dark yellow
    // Tops out at 42 + 21 = 63, the highest level; colour 12 gives 63, 21, 21.
    if (c >= 8) {
      r += 21;
      g += 21;
      b += 21;
    }
    p[c] = r + 256 * g + 65536 * b;
  }
  return p;
}

LineCursor LineCursorOf(const ScreenState& screen) {
  LineCursor cursor;
  if (!screen.cursor_visible) return cursor;
  cursor.visible = true;
  // Column 81 is held at 80, giving x = 632.
  cursor.x = (std::clamp(screen.cursor_col, 1, kColumns) - 1) * kCellWidth;
  cursor.y = (std::clamp(screen.cursor_row, 1, screen.Rows()) - 1) * kCellHeight;
  cursor.mark_height = screen.cursor_insert ? 2 : kCellHeight / 2;
  cursor.colour = screen.text_colour & 15;
  return cursor;
}

}  // namespace foucault
