#pragma once
// The in-memory PC screen: one framebuffer of attribute numbers shared by the
// text console and the graphics surface, the palette, the text grid, the
// cursor and the graphics state. Plain data; no backend sees anything else.
#include <array>
#include <cstdint>

#include "pc/colours.hpp"

namespace foucault {

enum class DisplayMode { kText, kGraphics };

inline constexpr int kScreenWidth = 640;
inline constexpr int kGraphicsHeight = 480;
inline constexpr int kTextHeight = 400;  // 80 x 25 cells of 8 x 16 pixels
inline constexpr int kColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kGraphicsRows = 30;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// A palette entry packed as red + 256 * green + 65536 * blue, levels 0..63.
using PackedColour = std::int32_t;
using Palette = std::array<PackedColour, 16>;

Palette DefaultPalette();
inline int RedLevel(PackedColour v) { return v & 0xFF; }
inline int GreenLevel(PackedColour v) { return (v >> 8) & 0xFF; }
inline int BlueLevel(PackedColour v) { return (v >> 16) & 0xFF; }

// World coordinates of a coordinate window; off means pixel coordinates.
struct Window {
  bool on = false;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // ends sorted: x1 < x2, y1 < y2
  bool y_down = true;
};

// The pen in world coordinates of the window in force (pixels when off).
struct Pen {
  float x = 320, y = 240;
};

struct ScreenState {
  DisplayMode mode = DisplayMode::kText;
  // Row-major, stride kScreenWidth; the text mode uses the top 400 rows.
  std::array<std::uint8_t, static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight> pixels{};
  Palette palette = DefaultPalette();

  // Text grid: the CP437 character last printed in each cell (blank after a
  // clear or scroll), kColumns per row.
  std::array<std::uint8_t, static_cast<std::size_t>(kColumns) * kGraphicsRows> cells{};
  int cursor_row = 1;  // 1-based
  int cursor_col = 1;  // 1-based; 81 means "wrap before the next character"
  int text_colour = kLightGrey;

  Window window;
  Pen pen;
  int turtle_colour = kLightGrey;  // current colour of turtle-graphics strings

  // Line input shows a cursor; the backend draws it over the presented frame.
  bool cursor_visible = false;
  bool cursor_insert = true;

  [[nodiscard]] int Rows() const { return mode == DisplayMode::kText ? kTextRows : kGraphicsRows; }
  [[nodiscard]] int Height() const { return mode == DisplayMode::kText ? kTextHeight : kGraphicsHeight; }
  std::uint8_t& Cell(int row, int col) { return cells[(row - 1) * kColumns + (col - 1)]; }
  [[nodiscard]] std::uint8_t Cell(int row, int col) const { return cells[(row - 1) * kColumns + (col - 1)]; }
};

// The line-input cursor as the backends draw it over the presented frame,
// never into the framebuffer, in frame pixels: the cell it stands in (column
// 81, "wrap before the next character", shows on the row's last cell) and
// its mark at the bottom of that cell, an underline of two pixel rows in
// insert mode, the cell's lower half in overwrite mode, in the text colour.
struct LineCursor {
  bool visible = false;
  int x = 0, y = 0;     // top left of the cell
  int mark_height = 0;  // pixel rows of the mark
  int colour = kLightGrey;
};
LineCursor LineCursorOf(const ScreenState& screen);

}  // namespace foucault
