#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

enum class Win { kNone, kEntry, kPlot };

void Use(GraphicsSurface& gfx, Win w) {
  if (w == Win::kEntry) gfx.SetWindow(0, 430, 640, -50, true);
  if (w == Win::kPlot) gfx.SetWindow(0, -24, 255, 175, false);
}

// Every pixel has at least two neighbours in the set: no loose ends.
bool Closed(const std::set<Pixel>& px) {
  for (const auto& [x, y] : px) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) n += (dx || dy) && px.count({x + dx, y + dy});
    }
    if (n < 2) return false;
  }
  return true;
}

struct CircleCase {
  std::string name;
  Win window;
  float x, y, r;
  std::optional<float> aspect;
  int cx, cy, rx, ry;  // expected centre pixel and radii in pixels
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class GraphicsCircle : public ::testing::TestWithParam<CircleCase> {};

TEST_P(GraphicsCircle, OutlineHasItsRadiiAndCloses) {
  const CircleCase& c = GetParam();
  GraphicsScreen g;
  Use(g.gfx(), c.window);
  g.gfx().DrawCircle(At(c.x, c.y), c.r, 5, std::nullopt, std::nullopt, c.aspect);
  const auto px = PixelsOf(g.state(), 5);
  const Box b = BoundsOf(px);
  EXPECT_EQ(b.x0, c.cx - c.rx);
  EXPECT_EQ(b.x1, c.cx + c.rx);
  EXPECT_EQ(b.y0, c.cy - c.ry);
  EXPECT_EQ(b.y1, c.cy + c.ry);
  EXPECT_EQ(Pieces8(px), 1);
  if (c.rx < 2 || c.ry < 2) return;

  EXPECT_TRUE(Closed(px));
  for (const auto& [x, y] : px) {
    // Distance from the true curve, to first order.
    const double dx = x - c.cx, dy = y - c.cy;
    const double f = dx * dx / (c.rx * c.rx) + dy * dy / (c.ry * c.ry) - 1;
    const double grad = 2 * std::hypot(dx / (c.rx * c.rx), dy / (c.ry * c.ry));
    EXPECT_LE(std::fabs(f) / grad, 1.0) << x << "," << y;
  }
  // Closed for a fill: one from the centre stays inside.
  g.gfx().ClearWindow();
  g.gfx().FillArea(At(c.cx, c.cy), 3, 5);
  const Box filled = BoundsOf(PixelsOf(g.state(), 3));
  EXPECT_GT(filled.x0, b.x0);
  EXPECT_LT(filled.x1, b.x1);
  EXPECT_GT(filled.y0, b.y0);
  EXPECT_LT(filled.y1, b.y1);
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsCircle,
    ::testing::Values(CircleCase{"CircleInPixels", Win::kNone, 320, 200, 150, std::nullopt, 320, 200, 150, 150},
                      // 150 x units of the entry window are 149.77 pixels.
                      CircleCase{"FlatEllipseInEntryWindow", Win::kEntry, 320, 200, 150, 0.5f, 320, 249, 150, 75},
                      CircleCase{"TallEllipseRadiusIsVertical", Win::kNone, 320, 240, 100, 2.0f, 320, 240, 50, 100},
                      // 10 x units of the plot window are 25.06 pixels.
                      CircleCase{"RadiusScaledByWindowX", Win::kPlot, 127.5f, 80, 10, std::nullopt, 320, 229, 25, 25},
                      CircleCase{"SmallOddEllipse", Win::kNone, 100, 100, 7, 0.4f, 100, 100, 7, 3},
                      CircleCase{"RadiusOne", Win::kNone, 10, 10, 1, std::nullopt, 10, 10, 1, 1},
                      CircleCase{"AspectZeroIsASegment", Win::kNone, 320, 240, 20, 0.0f, 320, 240, 20, 0},
                      CircleCase{"RadiusZeroIsAPoint", Win::kNone, 50, 60, 0, std::nullopt, 50, 60, 0, 0}),
    [](const auto& info) { return info.param.name; });

struct ArcCase {
  std::string name;
  float r, start, end;
  Pixel from, to;  // the exact end points
  int bulge;       // extreme column on the bulging side; 0: none given
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class GraphicsArc : public ::testing::TestWithParam<ArcCase> {};

double AngleOf(Pixel p) {
  double a = std::atan2(-(p.second - 200.0), p.first - 320.0);
  return a < 0 ? a + kTwoPi : a;
}

// Counter-clockwise distance from a to b.
double Ccw(double a, double b) {
  double d = std::fmod(b - a, kTwoPi);
  return d < 0 ? d + kTwoPi : d;
}

TEST_P(GraphicsArc, RunsCounterClockwiseBetweenItsExactEnds) {
  const ArcCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().DrawCircle(At(320, 200), c.r, 15, c.start, c.end);
  const auto px = PixelsOf(g.state(), 15);
  EXPECT_TRUE(px.count(c.from));
  EXPECT_TRUE(px.count(c.to));
  EXPECT_EQ(Pieces8(px), 1);
  const double span = Ccw(c.start, c.end);
  const double slack = 1.5 / c.r;
  for (const Pixel& p : px) {
    EXPECT_LE(std::fabs(std::hypot(p.first - 320.0, p.second - 200.0) - c.r), 1.0);
    EXPECT_LE(Ccw(c.start - slack, AngleOf(p)), span + 2 * slack) << p.first << "," << p.second;
  }
  if (c.bulge) {
    const Box b = BoundsOf(px);
    EXPECT_EQ(c.bulge < 320 ? b.x0 : b.x1, c.bulge);
  }
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsArc,
                         ::testing::Values(ArcCase{"ShortFromZero", 150, 0, 0.34f, {470, 200}, {461, 150}, 0},
                                           ArcCase{"LeftSide", 130, 2.75f, 3.53f, {200, 150}, {200, 249}, 190},
                                           ArcCase{"ThroughZero", 130, 5.89f, 0.39f, {440, 250}, {440, 151}, 450},
                                           ArcCase{"LeftSideMiddle", 100, 2.62f, 3.66f, {233, 150}, {233, 250}, 220},
                                           ArcCase{"ThroughZeroMiddle", 100, 5.76f, 0.52f, {407, 250}, {407, 150}, 420},
                                           ArcCase{"LeftSideInner", 60, 2.17f, 4.1f, {286, 150}, {286, 249}, 260},
                                           ArcCase{"ThroughZeroInner", 60, 5.29f, 0.94f, {353, 250}, {355, 152}, 380},
                                           ArcCase{"LongWayRound", 150, 0.34f, 0, {461, 150}, {470, 200}, 170}),
                         [](const auto& info) { return info.param.name; });

TEST(GraphicsArcs, OmittedAnglesAndWholeTurns) {
  GraphicsScreen full, to_two_pi, from_start, until_end;
  full.gfx().DrawCircle(At(320, 240), 80, 2);
  to_two_pi.gfx().DrawCircle(At(320, 240), 80, 2, 0.0f, static_cast<float>(kTwoPi));
  from_start.gfx().DrawCircle(At(320, 240), 80, 2, static_cast<float>(std::numbers::pi), std::nullopt);
  until_end.gfx().DrawCircle(At(320, 240), 80, 2, std::nullopt, static_cast<float>(std::numbers::pi));
  // The single-precision 2 pi is a whole turn, not an empty arc.
  EXPECT_EQ(PixelsOf(to_two_pi.state(), 2), PixelsOf(full.state(), 2));
  // Start alone runs to 2 pi: the lower half; end alone from 0: the upper.
  for (const auto& [x, y] : PixelsOf(from_start.state(), 2)) EXPECT_GE(y, 239);
  for (const auto& [x, y] : PixelsOf(until_end.state(), 2)) EXPECT_LE(y, 241);
  EXPECT_TRUE(PixelsOf(from_start.state(), 2).count({320, 320}));
  EXPECT_TRUE(PixelsOf(until_end.state(), 2).count({320, 160}));
}

// A span that falls short of a whole turn by less than single precision can
// say (an end typed as start + 2 pi, rounded to a single) is the whole circle,
// pixel for pixel. Taken as the arc it nearly is, its end on a huge radius
// would be drawn a pixel off the start, beside the outline; the circle is
// placed so that its start lies in the middle of the screen.
struct WholeTurnCase {
  std::string name;
  float r, aspect, from, to;
};
void PrintTo(const WholeTurnCase& c, std::ostream* os) { *os << c.name; }

class GraphicsArcWholeTurn : public ::testing::TestWithParam<WholeTurnCase> {};

TEST_P(GraphicsArcWholeTurn, IsTheWholeCircle) {
  const WholeTurnCase& c = GetParam();
  const double span = double{c.to} - double{c.from};
  ASSERT_LT(span, kTwoPi);
  ASSERT_GT(span, kTwoPi - 1e-6);
  const double rx = c.aspect <= 1 ? c.r : c.r / c.aspect, ry = c.aspect <= 1 ? c.r * c.aspect : c.r;
  const auto cx = static_cast<float>(320 - rx * std::cos(c.from));
  const auto cy = static_cast<float>(240 + ry * std::sin(c.from));
  GraphicsScreen arc, whole;
  arc.gfx().DrawCircle(At(cx, cy), c.r, 2, c.from, c.to, c.aspect);
  whole.gfx().DrawCircle(At(cx, cy), c.r, 2, std::nullopt, std::nullopt, c.aspect);
  ASSERT_FALSE(PixelsOf(whole.state(), 2).empty());
  EXPECT_EQ(PixelsOf(arc.state(), 2), PixelsOf(whole.state(), 2));
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsArcWholeTurn,
                         ::testing::Values(WholeTurnCase{"FromZeroToTheSingleBelowTwoPi", 80, 1, 0, 6.283185f},
                                           WholeTurnCase{"HugeCircle", 100000, 1, 0.5f, 6.78318453f},
                                           WholeTurnCase{"HugeFlatEllipse", 400000, 0.5f, 2, 8.28318501f},
                                           WholeTurnCase{"LargestRadius", 999000, 1, 4, 10.283185f}),
                         [](const auto& info) { return info.param.name; });

TEST(GraphicsArcs, LowerHalfOfTheRimEllipse) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, 430, 640, -50, true);
  g.gfx().DrawCircle(At(320, 230), 150, 15, 3.141f, static_cast<float>(kTwoPi), 0.5f);
  const auto px = PixelsOf(g.state(), 15);
  const Box b = BoundsOf(px);
  EXPECT_EQ(b.x0, 170);
  EXPECT_EQ(b.x1, 470);
  EXPECT_EQ(b.y0, 279);
  EXPECT_EQ(b.y1, 279 + 75);
  EXPECT_EQ(Pieces8(px), 1);
}

TEST(GraphicsCircles, PenGoesToTheCentreAndTheColourToTheTurtle) {
  GraphicsScreen g;
  g.state().text_colour = 11;
  g.gfx().DrawCircle(At(100, 120), 30);
  EXPECT_EQ(PixelAt(g.state(), 130, 120), 11);
  EXPECT_EQ(g.state().pen.x, 100);
  EXPECT_EQ(g.state().pen.y, 120);
  g.gfx().DrawCircle(Step(10, 0), 5, 6);
  EXPECT_EQ(PixelAt(g.state(), 115, 120), 6);
  EXPECT_EQ(g.state().turtle_colour, 6);
}

TEST(GraphicsCircles, PartlyOffScreenIsClippedAndBadRadiiDrawNothing) {
  GraphicsScreen g;
  g.gfx().DrawCircle(At(0, 0), 50, 4);
  const auto quarter = PixelsOf(g.state(), 4);
  EXPECT_TRUE(quarter.count({50, 0}));
  EXPECT_TRUE(quarter.count({0, 50}));
  EXPECT_EQ(Pieces8(quarter), 1);

  g.gfx().DrawCircle(At(320, 240), -10, 9);
  g.gfx().DrawCircle(At(320, 240), NAN, 9);
  g.gfx().DrawCircle(At(320, 240), 10, 9, NAN, 1.0f);
  g.gfx().DrawCircle(At(320, 240), 10, 9, std::nullopt, std::nullopt, INFINITY);
  EXPECT_EQ(CountOf(g.state(), 9), 0u);
  // A vast circle round the screen passes nowhere near it.
  g.gfx().DrawCircle(At(320, 240), 1e30f, 9);
  EXPECT_EQ(CountOf(g.state(), 9), 0u);
}

}  // namespace
}  // namespace foucault::testing
