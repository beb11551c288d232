#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

struct SegmentCase {
  std::string name;
  int x0, y0, x1, y1;
};
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class GraphicsLineShape : public ::testing::TestWithParam<SegmentCase> {};

// A solid line has one pixel per step of its longer axis, both ends
// included, each within half a pixel of the ideal line, all touching.
TEST_P(GraphicsLineShape, CoversTheIdealLineOnePixelPerStep) {
  const SegmentCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().DrawLine(At(c.x0, c.y0), At(c.x1, c.y1), 4);
  const auto px = PixelsOf(g.state(), 4);
  const int dx = c.x1 - c.x0, dy = c.y1 - c.y0;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  EXPECT_EQ(px.size(), static_cast<std::size_t>(steps + 1));
  EXPECT_TRUE(px.count({c.x0, c.y0}));
  EXPECT_TRUE(px.count({c.x1, c.y1}));
  EXPECT_EQ(Pieces8(px), 1);
  if (steps == 0) return;
  for (const auto& [x, y] : px) {
    // Distance along the minor axis from the ideal line.
    const double off = std::abs(dx) >= std::abs(dy) ? y - (c.y0 + double(dy) * (x - c.x0) / dx)
                                                    : x - (c.x0 + double(dx) * (y - c.y0) / dy);
    EXPECT_LE(std::fabs(off), 0.5) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsLineShape,
    ::testing::Values(SegmentCase{"Horizontal", 10, 20, 300, 20}, SegmentCase{"HorizontalLeftward", 300, 20, 10, 20},
                      SegmentCase{"Vertical", 35, 160, 35, 178}, SegmentCase{"Diagonal", 0, 0, 100, 100},
                      SegmentCase{"ShallowUpward", 260, 200, 353, 250},
                      SegmentCase{"SteepBackward", 400, 400, 390, 100}, SegmentCase{"SinglePixel", 7, 7, 7, 7}),
    [](const auto& info) { return info.param.name; });

// Where the ideal line passes exactly half-way between two pixels, the step
// goes to the pixel further from the start: the same segment drawn the other
// way round takes the other pixel of each tie. Every pixel is given, so a
// rounding of halves towards the start, or a walk that steps a unit late,
// shows; the clipped cases start or end the visible part on a tie.
struct TieCase {
  std::string name;
  int x0, y0, x1, y1;
  std::vector<Pixel> pixels;  // in drawing order
};
void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }

class GraphicsLineTies : public ::testing::TestWithParam<TieCase> {};

TEST_P(GraphicsLineTies, HalvesGoAwayFromTheStart) {
  const TieCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().DrawLine(At(c.x0, c.y0), At(c.x1, c.y1), 4);
  EXPECT_EQ(PixelsOf(g.state(), 4), std::set<Pixel>(c.pixels.begin(), c.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsLineTies,
    ::testing::Values(
        // Four across, one down: the middle step is the tie.
        TieCase{"ShallowRightward", 10, 20, 14, 21, {{10, 20}, {11, 20}, {12, 21}, {13, 21}, {14, 21}}},
        TieCase{"ShallowLeftward", 14, 21, 10, 20, {{14, 21}, {13, 21}, {12, 20}, {11, 20}, {10, 20}}},
        TieCase{"SteepDownward", 30, 40, 31, 44, {{30, 40}, {30, 41}, {31, 42}, {31, 43}, {31, 44}}},
        TieCase{"SteepUpward", 31, 44, 30, 40, {{31, 44}, {31, 43}, {30, 42}, {30, 41}, {30, 40}}},
        // Eight across, two down: ties at the second and the sixth step.
        TieCase{"TwoTies",
                50,
                60,
                58,
                62,
                {{50, 60}, {51, 60}, {52, 61}, {53, 61}, {54, 61}, {55, 61}, {56, 62}, {57, 62}, {58, 62}}},
        TieCase{"TwoTiesBack",
                58,
                62,
                50,
                60,
                {{58, 62}, {57, 62}, {56, 61}, {55, 61}, {54, 61}, {53, 61}, {52, 60}, {51, 60}, {50, 60}}},
        // The left end off the screen: the first visible step is the tie.
        TieCase{"ClippedOnTheLeft", -2, 10, 2, 11, {{0, 11}, {1, 11}, {2, 11}}},
        // The row above the screen: the tie is the first pixel on it.
        TieCase{"ClippedAtTheTop", 10, -1, 14, 0, {{12, 0}, {13, 0}, {14, 0}}},
        TieCase{"ClippedAtTheTopBack", 14, 0, 10, -1, {{14, 0}, {13, 0}}}),
    [](const auto& info) { return info.param.name; });

struct StyleCase {
  std::string name;
  int style;
  std::vector<int> drawn;  // offsets along the line, among its first 32 pixels
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class GraphicsLineStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(GraphicsLineStyle, DrawsOnlyTheSetBitsFromTheTopBit) {
  const StyleCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().DrawLine(At(100, 50), At(131, 50), 2, c.style);
  std::vector<int> drawn;
  for (int i = 0; i < 32; ++i) {
    if (PixelAt(g.state(), 100 + i, 50) == 2) drawn.push_back(i);
  }
  EXPECT_EQ(drawn, c.drawn);
}

std::vector<int> Every(int first, int step) {
  std::vector<int> v;
  for (int i = first; i < 32; i += step) v.push_back(i);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsLineStyle,
    ::testing::Values(StyleCase{"SolidMinusOne", -1, Every(0, 1)}, StyleCase{"SolidAllBits", 0xFFFF, Every(0, 1)},
                      // 21845 is 0101...: the first pixel is left out.
                      StyleCase{"EveryOtherPixel", 21845, Every(1, 2)}, StyleCase{"TopBitOnly", 0x8000, {0, 16}},
                      StyleCase{"LowBitOnly", 0x0001, {15, 31}},
                      StyleCase{"HalfDashes", 0xFF00, {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23}},
                      StyleCase{"NoBits", 0, {}}),
    [](const auto& info) { return info.param.name; });

TEST(GraphicsLine, StyleLeavesTheGapsAsTheyWere) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(0, 5), At(63, 5), 6);
  g.gfx().DrawLine(At(0, 5), At(63, 5), 1, 0x5555);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(PixelAt(g.state(), x, 5), x % 2 ? 1 : 6) << x;
}

TEST(GraphicsLine, BoxDrawsTheEdgesAndFilledBoxTheWholeRectangle) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(30, 40), At(10, 20), 5, kSolid, LineKind::kBox);
  g.gfx().DrawLine(At(100, 100), At(104, 102), 6, kSolid, LineKind::kFilledBox);
  const auto edges = PixelsOf(g.state(), 5);
  EXPECT_EQ(edges.size(), 2u * 21 + 2u * 19);
  for (const auto& [x, y] : edges) EXPECT_TRUE(x == 10 || x == 30 || y == 20 || y == 40);
  EXPECT_EQ(CountOf(g.state(), 6), 5u * 3);
  const Box filled = BoundsOf(PixelsOf(g.state(), 6));
  EXPECT_EQ(filled.x0, 100);
  EXPECT_EQ(filled.y0, 100);
  EXPECT_EQ(filled.x1, 104);
  EXPECT_EQ(filled.y1, 102);
}

TEST(GraphicsLine, FilledBoxReachingOffScreenIsClipped) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(-50, 470), At(5e6f, 9e6f), 3, kSolid, LineKind::kFilledBox);
  EXPECT_EQ(CountOf(g.state(), 3), 640u * 10);
}

TEST(GraphicsLine, FarOffEndsAreClippedAndTheVisiblePartIsRight) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(-1e6f, 240), At(1e6f, 240), 7);
  EXPECT_EQ(CountOf(g.state(), 7), 640u);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(PixelAt(g.state(), x, 240), 7);

  // A steep line from far above to far below, crossing the screen: one pixel
  // per row, near the ideal line.
  g.gfx().DrawLine(At(-399900, -1e6f), At(400100, 1e6f), 9);
  const auto px = PixelsOf(g.state(), 9);
  EXPECT_EQ(px.size(), 480u);
  for (const auto& [x, y] : px) {
    const double ideal = 100 + 0.4 * y;
    EXPECT_LE(std::fabs(x - ideal), 0.5);
  }

  // A line wholly off the screen draws nothing.
  g.gfx().DrawLine(At(-500, -10), At(900, -1), 11);
  EXPECT_EQ(CountOf(g.state(), 11), 0u);
}

TEST(GraphicsLine, StartsAtThePenAndStepsCountFromTheStart) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(10, 10), Step(5, 0), 2);
  EXPECT_EQ(PixelAt(g.state(), 15, 10), 2);
  EXPECT_EQ(PixelAt(g.state(), 16, 10), 0);
  g.gfx().DrawLine(std::nullopt, Step(0, 4), 3);  // from the pen, (15, 10)
  EXPECT_EQ(PixelAt(g.state(), 15, 14), 3);
  g.gfx().DrawLine(Step(1, 0), At(40, 14), 4);  // start one right of the pen (15, 14)
  EXPECT_EQ(PixelAt(g.state(), 16, 14), 4);
  EXPECT_EQ(PixelAt(g.state(), 15, 14), 3);
  EXPECT_EQ(g.state().pen.x, 40);
  EXPECT_EQ(g.state().pen.y, 14);
}

TEST(GraphicsLine, StepsAreInWindowUnits) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, -24, 255, 175, false);
  g.gfx().DrawLine(At(0, 0), Step(256, 0), 7);
  // Row 421 across the whole width; the part past x = 255 is clipped.
  EXPECT_EQ(CountOf(g.state(), 7), 640u);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(PixelAt(g.state(), x, 421), 7);
}

TEST(GraphicsLine, DefaultColourIsTheTextColourAndColoursCarryToTheTurtle) {
  GraphicsScreen g;
  g.state().text_colour = 10;
  g.gfx().DrawLine(At(0, 0), At(3, 0));
  EXPECT_EQ(PixelAt(g.state(), 3, 0), 10);
  EXPECT_EQ(g.state().turtle_colour, 10);
  g.gfx().DrawLine(At(0, 1), At(3, 1), 12);
  EXPECT_EQ(g.state().turtle_colour, 12);
  g.gfx().PlotPoint(At(9, 9));
  EXPECT_EQ(PixelAt(g.state(), 9, 9), 10);
  EXPECT_EQ(g.state().turtle_colour, 10);
  EXPECT_EQ(g.state().pen.x, 9);
}

TEST(GraphicsLine, TextModeDrawsOnlyOnItsFourHundredRows) {
  FakeScreen f;
  ASSERT_EQ(f.screen.state.mode, DisplayMode::kText);
  f.screen.gfx.DrawLine(At(5, 390), At(5, 470), 4);
  EXPECT_EQ(CountOf(f.screen.state, 4), 10u);
  f.screen.gfx.FillArea(At(100, 450), 4);
  EXPECT_EQ(CountOf(f.screen.state, 4), 10u);
}

}  // namespace
}  // namespace foucault::testing
