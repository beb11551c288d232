#include "snapshot/snapshot.hpp"

#include <algorithm>

#include "pc/font.hpp"
#include "pc/utf8.hpp"

namespace foucault {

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
  s.pixels.assign(screen.pixels.begin(), screen.pixels.begin() + count);
  s.palette = screen.palette;
  for (int r = 1; r <= screen.Rows(); ++r) {
    std::string row;
    for (int c = 1; c <= kColumns; ++c) {
      // A cell never printed since the last clear holds 0: it shows as a blank.
      AppendUtf8(row, Cp437ToUnicode(screen.Cell(r, c)));
    }
    s.rows.push_back(std::move(row));
  }
  return s;
}

std::uint8_t LevelToByte(int level) {
  const int clamped = std::clamp(level, 0, 63);
  // level * 255 / 63 is never half-way between two integers, so adding half
  // the divisor rounds it to nearest.
  return static_cast<std::uint8_t>((clamped * 255 + 31) / 63);
}

Rgb ColourBytes(PackedColour colour) {
  return {LevelToByte(RedLevel(colour)), LevelToByte(GreenLevel(colour)), LevelToByte(BlueLevel(colour))};
}

}  // namespace foucault
