#include <gtest/gtest.h>

#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

const std::string kLightChecker("\x55\x55\x55\x00\xAA\xAA\xAA\x00", 8);
const std::string kDarkChecker("\x00\x00\x00\xAA\x00\x00\x00\x55", 8);

// A diamond of four diagonal lines round (cx, cy), in colour 15: its sides
// touch only at corners, the hardest border for a 4-connected fill.
void Diamond(GraphicsSurface& gfx, int cx, int cy, int r) {
  gfx.DrawLine(At(cx, cy - r), At(cx + r, cy), 15);
  gfx.DrawLine(At(cx + r, cy), At(cx, cy + r), 15);
  gfx.DrawLine(At(cx, cy + r), At(cx - r, cy), 15);
  gfx.DrawLine(At(cx - r, cy), At(cx, cy - r), 15);
}

bool InsideDiamond(Pixel p, int cx, int cy, int r) { return std::abs(p.first - cx) + std::abs(p.second - cy) < r; }

TEST(GraphicsFill, ColourFillDoesNotLeakThroughADiagonalBorder) {
  GraphicsScreen g;
  Diamond(g.gfx(), 320, 240, 100);
  g.gfx().FillArea(At(320, 240), 4, 15);
  const auto filled = PixelsOf(g.state(), 4);
  // Exactly the pixels strictly inside the four sides.
  EXPECT_EQ(filled.size(), 2u * 99 * 100 + 1);
  for (const Pixel& p : filled) EXPECT_TRUE(InsideDiamond(p, 320, 240, 100)) << p.first << "," << p.second;
  EXPECT_EQ(PixelAt(g.state(), 0, 0), 0);
}

TEST(GraphicsFill, TileFillDoesNotLeakThroughADiagonalBorder) {
  GraphicsScreen g;
  Diamond(g.gfx(), 200, 200, 60);
  g.gfx().FillTile(At(200, 200), kLightChecker, 15);
  const auto grey = PixelsOf(g.state(), 7);
  EXPECT_FALSE(grey.empty());
  for (const Pixel& p : grey) EXPECT_TRUE(InsideDiamond(p, 200, 200, 60));
}

TEST(GraphicsFill, PaintsOverOtherColoursUpToTheBorderOnly) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(10, 10), At(50, 40), 15, kSolid, LineKind::kBox);
  g.gfx().DrawLine(At(20, 20), At(30, 30), 6, kSolid, LineKind::kFilledBox);  // an island of another colour
  g.gfx().DrawLine(At(60, 10), At(70, 40), 3, kSolid, LineKind::kFilledBox);  // outside the box
  g.gfx().FillArea(At(12, 12), 2, 15);
  EXPECT_EQ(CountOf(g.state(), 2), 39u * 29);
  EXPECT_EQ(CountOf(g.state(), 6), 0u);
  EXPECT_EQ(CountOf(g.state(), 3), 11u * 31);
  EXPECT_EQ(CountOf(g.state(), 15), 2u * 41 + 2u * 29);
}

TEST(GraphicsFill, BorderOmittedIsThePaintColour) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(10, 10), At(50, 40), 9, kSolid, LineKind::kBox);
  g.gfx().DrawLine(At(100, 10), At(140, 40), 15, kSolid, LineKind::kBox);
  g.gfx().FillArea(At(20, 20), 9);
  EXPECT_EQ(CountOf(g.state(), 9), 41u * 31);
  // Bordered by its own colour, a fill inside a box of another colour
  // paints over that box and everything else.
  g.gfx().FillArea(At(120, 20), 12);
  EXPECT_EQ(CountOf(g.state(), 12), 640u * 480);
}

TEST(GraphicsFill, StartOnTheBorderOrOffScreenDoesNothing) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(0, 100), At(639, 100), 15);
  g.gfx().FillArea(At(300, 100), 4, 15);
  g.gfx().FillArea(At(-1, 50), 4, 15);
  g.gfx().FillArea(At(100, 480), 4, 15);
  EXPECT_EQ(CountOf(g.state(), 4), 0u);
}

TEST(GraphicsFill, FillOfTheWholeScreenIsComplete) {
  GraphicsScreen g;
  g.gfx().FillArea(At(639, 479), 1, 15);
  EXPECT_EQ(CountOf(g.state(), 1), 640u * 480);
  // Again over the same colour: the walk still ends and changes nothing.
  g.gfx().FillArea(At(0, 0), 1, 15);
  EXPECT_EQ(CountOf(g.state(), 1), 640u * 480);
}

TEST(GraphicsFill, FillAreaSetsPenAndTurtleColour) {
  GraphicsScreen g;
  g.gfx().FillArea(At(40, 50), 13, 15);
  EXPECT_EQ(g.state().pen.x, 40);
  EXPECT_EQ(g.state().pen.y, 50);
  EXPECT_EQ(g.state().turtle_colour, 13);
}

struct TileCase {
  std::string name;
  std::string tile;
  // Expected colour at (x, y) for x, y in 0..15.
  int (*colour)(int x, int y);
};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class GraphicsTile : public ::testing::TestWithParam<TileCase> {};

TEST_P(GraphicsTile, PaintsThePatternAlignedToTheScreen) {
  const TileCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().FillTile(At(5, 5), c.tile, 15);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(g.state(), x, y), c.colour(x, y)) << x << "," << y;
  }
  // The whole (empty) screen is one area.
  EXPECT_EQ(PixelAt(g.state(), 639, 479), c.colour(639 % 16, 479 % 16));
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsTile,
    ::testing::Values(
        TileCase{"LightChecker", kLightChecker, [](int x, int y) { return (x + y) % 2 ? 7 : 0; }},
        TileCase{"DarkChecker", kDarkChecker, [](int x, int y) { return (x + y) % 2 ? 0 : 8; }},
        // One row: plane 1 on the left half, planes 2 and 8 on the right.
        TileCase{"OneRowPlanes", std::string("\xF0\x0F\x00\x0F", 4), [](int x, int) { return x % 8 < 4 ? 1 : 10; }},
        // A short last row is completed with zero bytes: rows 1, 0, 1, 0...
        TileCase{"ShortLastRow", std::string("\xFF\xFF\xFF\xFF\xFF", 5), [](int, int y) { return y % 2 ? 1 : 15; }},
        // Three rows: rows y mod 3.
        TileCase{"ThreeRows", std::string("\x80\x00\x00\x00\x00\x80\x00\x00\x00\x00\x80\x00", 12),
                 [](int x, int y) { return x % 8 == 0 ? 1 << (y % 3) : 0; }}),
    [](const auto& info) { return info.param.name; });

TEST(GraphicsTileFill, PatternInTheBorderColourOrTheAreaColourStillCoversTheArea) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(100, 100), At(200, 150), 15, kSolid, LineKind::kBox);
  // All planes set: the pattern paints the border colour itself.
  g.gfx().FillTile(At(150, 120), std::string(4, '\xFF'), 15);
  EXPECT_EQ(CountOf(g.state(), 15), 101u * 51);
  EXPECT_EQ(PixelAt(g.state(), 99, 99), 0);

  // A pattern of colour 0 over a black area ends and leaves it black.
  GraphicsScreen h;
  h.gfx().FillTile(At(10, 10), std::string(4, '\0'), 15);
  EXPECT_EQ(CountOf(h.state(), 15), 0u);
  EXPECT_EQ(CountOf(h.state(), 0), 640u * 480);
}

TEST(GraphicsTileFill, BorderOmittedIsTheDefaultColour) {
  GraphicsScreen g;
  g.state().text_colour = 14;
  g.gfx().DrawLine(At(10, 10), At(30, 30), 14, kSolid, LineKind::kBox);
  g.gfx().FillTile(At(20, 20), kLightChecker);
  EXPECT_EQ(CountOf(g.state(), 7), 19u * 19 / 2);
  EXPECT_EQ(PixelAt(g.state(), 40, 40), 0);
}

TEST(GraphicsTileFill, LongPatternsKeepSixtyFourRowsAndEmptyOnesPaintNothing) {
  GraphicsScreen g;
  // 65 rows: row 64 (colour 1 everywhere) must not be used.
  std::string tile(std::size_t{64} * 4, '\0');
  tile += std::string("\xFF\x00\x00\x00", 4);
  g.gfx().FillTile(At(0, 0), tile, 15);
  EXPECT_EQ(CountOf(g.state(), 1), 0u);
  g.gfx().FillTile(At(0, 0), "", 15);
  EXPECT_EQ(CountOf(g.state(), 0), 640u * 480);
}

TEST(GraphicsTileFill, TileOfTheMirrorBlankStaysInTheRim) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, 430, 640, -50, true);
  g.gfx().DrawCircle(At(320, 200), 150, 15, std::nullopt, std::nullopt, 0.5f);
  g.gfx().DrawCircle(At(320, 230), 150, 15, 3.141f, 6.2831853f, 0.5f);
  g.gfx().DrawLine(At(169, 200), At(169, 230), 15);
  g.gfx().DrawLine(At(470, 200), At(470, 230), 15);
  ScreenState before = g.state();
  g.gfx().FillTile(At(320, 200), kDarkChecker, 15);
  for (const Pixel& p : Changed(before, g.state())) {
    // Inside the top face: the ellipse centred on pixel (320, 249).
    const double u = (p.first - 320) / 150.0, v = (p.second - 249) / 75.0;
    EXPECT_LT(u * u + v * v, 1.0) << p.first << "," << p.second;
  }
  before = g.state();
  g.gfx().FillTile(At(320, 280), kLightChecker, 15);
  const auto rim = Changed(before, g.state());
  EXPECT_FALSE(rim.empty());
  for (const Pixel& p : rim) {
    // Between the lower halves of the two ellipses.
    EXPECT_GE(p.second, 249);
    EXPECT_LE(p.second, 354);
    EXPECT_GE(p.first, 170);
    EXPECT_LE(p.first, 469);
    const double u = (p.first - 320) / 150.0, v = (p.second - 249) / 75.0;
    EXPECT_GT(u * u + v * v, 0.95) << p.first << "," << p.second;
  }
}

}  // namespace
}  // namespace foucault::testing
