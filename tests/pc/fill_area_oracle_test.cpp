// Fills on busy pictures, checked pixel by pixel against a plain flood of the
// 4-connected area that looks at one pixel at a time: runs cut by borders,
// borders only touching at corners, areas that wrap round holes and reach
// the screen's edges, patterns that paint the border colour or the area's own
// colour, and the shorter text-mode screen.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

// The pixels of the area around (x, y): not `border`, 4-connected, as the
// screen is before the fill.
std::vector<bool> FloodArea(const ScreenState& s, int x, int y, int border) {
  const int height = s.Height();
  std::vector<bool> in(static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight, false);
  if (PixelAt(s, x, y) == border) return in;
  std::vector<Pixel> todo{{x, y}};
  in[static_cast<std::size_t>(y) * kScreenWidth + x] = true;
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    const Pixel next[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& [nx, ny] : next) {
      if (nx < 0 || nx >= kScreenWidth || ny < 0 || ny >= height) continue;
      const std::size_t i = static_cast<std::size_t>(ny) * kScreenWidth + nx;
      if (in[i] || PixelAt(s, nx, ny) == border) continue;
      in[i] = true;
      todo.push_back({nx, ny});
    }
  }
  return in;
}

enum class Picture { kScribbles, kRings, kComb };
enum class Paint { kBorderColour, kOtherColour, kTileWithBorderAndAreaColours };

struct FillCase {
  const char* name;
  DisplayMode mode;
  Picture picture;
  Paint paint;
  unsigned seed;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

constexpr int kBorder = 9;

// A picture in the border colour and in other colours (which the fill goes
// over), the same for every run of a case.
void DrawPicture(GraphicsSurface& gfx, Picture picture, unsigned seed) {
  std::mt19937 rng(seed);
  auto coord = [&](int lo, int hi) { return static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  auto colour = [&] { return rng() % 3 == 0 ? static_cast<int>(rng() % 16) : kBorder; };
  switch (picture) {
    case Picture::kScribbles:
      for (int i = 0; i < 60; ++i)
        gfx.DrawLine(At(coord(-40, 680), coord(-40, 520)), At(coord(-40, 680), coord(-40, 520)), colour());
      for (int i = 0; i < 10; ++i) gfx.DrawCircle(At(coord(0, 639), coord(0, 479)), coord(3, 200), colour());
      break;
    case Picture::kRings:
      // Nested rings with gaps: an area that winds round its holes.
      for (int r = 10; r < 300; r += 7) {
        const float gap = coord(0, 6283) / 1000;
        gfx.DrawCircle(At(320, 240), static_cast<float>(r), kBorder, gap, gap + 5.9f);
      }
      break;
    case Picture::kComb:
      // Teeth one pixel apart and diagonal steps: many short runs per row.
      for (int x = 4; x < 636; x += 2)
        gfx.DrawLine(At(static_cast<float>(x), coord(0, 200)), At(static_cast<float>(x), coord(250, 479)), kBorder);
      for (int i = 0; i < 20; ++i)
        gfx.DrawLine(At(coord(0, 639), coord(0, 479)), Step(coord(-80, 80), coord(-80, 80)), colour());
      break;
  }
}

class FillAgainstFlood : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillAgainstFlood, PaintsExactlyTheArea) {
  const FillCase& c = GetParam();
  FakeScreen f;
  GraphicsSurface& gfx = f.screen.gfx;
  gfx.SetDisplayMode(c.mode);
  DrawPicture(gfx, c.picture, c.seed);
  std::mt19937 rng(c.seed + 1);
  for (int fill = 0; fill < 6; ++fill) {
    const int x = static_cast<int>(rng() % kScreenWidth);
    const int y = static_cast<int>(rng() % static_cast<unsigned>(f.screen.state.Height()));
    const ScreenState before = f.screen.state;
    const std::vector<bool> area = FloodArea(before, x, y, kBorder);
    // Tile rows of planes 1, 2, 4, 8: 55 AA 00 FF paints 10 and the border
    // colour 9 by turns, FF 00 00 00 paints 1.
    const std::string tile("\x55\xAA\x00\xFF\xFF\x00\x00\x00", 8);
    auto expected = [&](int px, int py) {
      switch (c.paint) {
        case Paint::kBorderColour:
          return kBorder;
        case Paint::kOtherColour:
          return 3;
        case Paint::kTileWithBorderAndAreaColours:
          if (py % 2 == 1) return 1;
          return px % 2 == 0 ? 10 : kBorder;
      }
      return -1;
    };
    if (c.paint == Paint::kTileWithBorderAndAreaColours) {
      gfx.FillTile(At(static_cast<float>(x), static_cast<float>(y)), tile, kBorder);
    } else {
      gfx.FillArea(At(static_cast<float>(x), static_cast<float>(y)), expected(0, 0), kBorder);
    }
    int wrong = 0;
    for (int py = 0; py < kGraphicsHeight && wrong < 5; ++py) {
      for (int px = 0; px < kScreenWidth && wrong < 5; ++px) {
        const bool in = area[static_cast<std::size_t>(py) * kScreenWidth + px];
        const int want = in ? expected(px, py) : PixelAt(before, px, py);
        if (PixelAt(f.screen.state, px, py) != want) {
          ++wrong;
          ADD_FAILURE() << "fill " << fill << " from (" << x << "," << y << "): pixel (" << px << "," << py << ") is "
                        << PixelAt(f.screen.state, px, py) << ", not " << want;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillAgainstFlood,
    ::testing::Values(
        FillCase{"ScribblesInTheBorderColour", DisplayMode::kGraphics, Picture::kScribbles, Paint::kBorderColour, 1},
        FillCase{"ScribblesInAnotherColour", DisplayMode::kGraphics, Picture::kScribbles, Paint::kOtherColour, 2},
        FillCase{"ScribblesWithATile", DisplayMode::kGraphics, Picture::kScribbles,
                 Paint::kTileWithBorderAndAreaColours, 3},
        FillCase{"RingsWindingRoundHoles", DisplayMode::kGraphics, Picture::kRings, Paint::kOtherColour, 4},
        FillCase{"RingsWithATile", DisplayMode::kGraphics, Picture::kRings, Paint::kTileWithBorderAndAreaColours, 5},
        FillCase{"CombOfShortRuns", DisplayMode::kGraphics, Picture::kComb, Paint::kOtherColour, 6},
        FillCase{"CombWithATile", DisplayMode::kGraphics, Picture::kComb, Paint::kTileWithBorderAndAreaColours, 7},
        FillCase{"TextModeStopsAtRow400", DisplayMode::kText, Picture::kScribbles, Paint::kOtherColour, 8},
        FillCase{"TextModeWithATile", DisplayMode::kText, Picture::kComb, Paint::kTileWithBorderAndAreaColours, 9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault::testing
