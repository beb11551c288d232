/*
 * Copies a ScreenState into a Snapshot that stands by itself, with pixels, palette and the text
 * rows as UTF-8. Text joins those rows, and LevelToByte widens a level of 0 to 63 to a full byte.
 */
#include "screen/snapshot.hpp"

#include <algorithm>

#include "screen/font.hpp"

namespace foucault {

namespace {

// The first byte's top bits tell the length and each later byte carries six bits: U+00E9 becomes
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string Snapshot::Text() const {
  std::string out;
  for (const auto& row : rows) {
    out += row;
    out += '\n';
  }
  return out;
}

Snapshot TakeSnapshot(const ScreenState& screen, std::string name) {
  Snapshot s;
  s.name = std::move(name);
  s.mode = screen.mode;
  s.width = kScreenWidth;
  s.height = screen.Height();
  const auto count = static_cast<std::size_t>(s.width) * s.height;
  // Copies only the rows of the current mode, so the screen's buffer must hold at least count
  // pixels.
  s.pixels.assign(screen.pixels.begin(), screen.pixels.begin() + count);
  s.palette = screen.palette;
  for (int r = 1; r <= screen.Rows(); ++r) {
    std::string row;
    for (int c = 1; c <= kColumns; ++c) {
      const std::uint8_t cell = screen.Cell(r, c);
      // A cell never printed since the last clear holds 0: it shows as a blank.
      AppendUtf8(row, cell == 0 || cell == ' ' ? U' ' : Cp437ToUnicode(cell));
    }
    s.rows.push_back(std::move(row));
  }
  return s;
}

std::uint8_t LevelToByte(int level) {
  // Clamping first keeps the result within a byte: level 42 gives (10710 + 31) / 63 = 170.
  const int clamped = std::clamp(level, 0, 63);
  // level * 255 / 63 is never half-way between two integers, so adding half
  // the divisor rounds it to nearest.
  return static_cast<std::uint8_t>((clamped * 255 + 31) / 63);
}

}  // namespace foucault
