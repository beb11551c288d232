#pragma once
// Helpers shared by the tests of the title, the menu, the flow and the data
// entry screens: whole expected rows and the inks of text cells.
#include <set>
#include <string>

#include "fake_backend.hpp"
#include "program/flow.hpp"
#include "program/prompts.hpp"
#include "session.hpp"

namespace foucault::testing {

// `text` starting at column `col` of an otherwise blank 80-column row. Counts
// characters, not bytes, so UTF-8 texts pad correctly.
inline std::string RowAt(int col, const std::string& text) {
  std::string row(static_cast<std::size_t>(col - 1), ' ');
  row += text;
  int chars = 0;
  for (unsigned char c : row) chars += (c & 0xC0) != 0x80;
  if (chars < 80) row.append(static_cast<std::size_t>(80 - chars), ' ');
  return row;
}
inline std::string Row(const std::string& text) { return RowAt(1, text); }
inline const std::string kBlankRow(80, ' ');

// The attributes found in the 8 x 16 pixels of text cell (row, col).
inline std::set<int> CellInks(const Snapshot& snap, int row, int col) {
  std::set<int> inks;
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (col - 1) * 8; x < col * 8; ++x) inks.insert(snap.Pixel(x, y));
  return inks;
}

// Whether any pixel of the rectangle x0..x1, y0..y1 (inclusive) has `colour`.
inline bool AnyPixel(const Snapshot& snap, int x0, int x1, int y0, int y1, int colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (snap.Pixel(x, y) == colour) return true;
  return false;
}

// From the title key to the readings with the worked example: D 200, F 1200,
// 4 zones, a paraboloid, radii 40 65 85 100. The first reading's prompt then
// waits for its keys.
inline const std::string kToReadings = "x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}";

// On to the Enter that confirms the scale: readings 0 .9 1.95 3.1, Y 1. Keys
// that follow are typed ahead of the menu.
inline const std::string kToScaleEnter = kToReadings + "0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}";

// The same to the main menu, which then waits for its first key.
inline const std::string kToMenu = kToScaleEnter + "{wait}";

// The last line of a session's log.
inline std::string LastLog(const Session& s) { return s.log.empty() ? std::string() : s.log.back(); }

}  // namespace foucault::testing
