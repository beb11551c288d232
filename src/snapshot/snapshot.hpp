#pragma once
// A picture of the screen at one moment: the pixels as attribute numbers,
// the palette in force and the text grid as UTF-8 rows.
#include <string>
#include <vector>

#include "base/result.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

struct Snapshot {
  std::string name;
  DisplayMode mode = DisplayMode::kText;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height attributes
  Palette palette{};
  std::vector<std::string> rows;  // one per text row, 80 characters each, UTF-8

  [[nodiscard]] std::uint8_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The rows joined, each followed by a line break: the .txt file's content.
  [[nodiscard]] std::string Text() const;
};

Snapshot TakeSnapshot(const ScreenState& screen, std::string name);

// A palette level 0..63 as an 8-bit intensity, round(level * 255 / 63);
// levels above 63 show as 255. Every picture of the screen uses this scale.
std::uint8_t LevelToByte(int level);

// A palette entry as the 8-bit red, green and blue of a picture.
struct Rgb {
  std::uint8_t red, green, blue;
};
Rgb ColourBytes(PackedColour colour);

// Writes a 4-bit palette PNG: each pixel's value its attribute, PLTE the 16
// entries in force with levels scaled to round(level * 255 / 63).
Status WritePng(const Snapshot& snapshot, const std::string& path);

}  // namespace foucault
