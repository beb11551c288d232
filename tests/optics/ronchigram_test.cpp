// The Ronchigram against answers known without the layer: the straight,
// evenly spaced bands of a sphere near its centre of curvature, and a
// paraboloid's curved bands where the tests' own ray trace puts their
// edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "optics/knife_views.hpp"
#include "ray_trace.hpp"

namespace foucault {
namespace {

using optics::kNoGlass;
using optics::MirrorImage;
using optics::Ronchigram;
using optics::SimulatedMirror;
using optics::Source;
using optics::TesterSetup;
using testing::Conic;

constexpr double kPeriod100 = 25.4 / 100;  // mm, of a 100 lines-per-inch grating

// Where a row's brightness crosses one half between two pixels of glass,
// in mm from the axis: the bands' edges, the slit's ramp being symmetric
// about each.
std::vector<double> EdgesAlong(const MirrorImage& image, int row) {
  std::vector<double> edges;
  for (int column = 0; column + 1 < image.width; ++column) {
    const double a = image.At(column, row), b = image.At(column + 1, row);
    if (a == kNoGlass || b == kNoGlass) continue;
    if ((a - 0.5) * (b - 0.5) < 0 || (a == 0.5 && b != 0.5))
      edges.push_back(image.X(column) + (0.5 - a) / (b - a) * image.pixel_mm);
  }
  return edges;
}

// The glass's first and last pixel centres along a row.
std::pair<double, double> GlassAlong(const MirrorImage& image, int row) {
  int first = image.width, last = -1;
  for (int column = 0; column < image.width; ++column) {
    if (image.At(column, row) == kNoGlass) continue;
    first = std::min(first, column);
    last = column;
  }
  return {image.X(first), image.X(last)};
}

// Every edge the picture shows lies within `tolerance` of one expected,
// and every expected edge at least a pixel inside the glass's end pixels
// is shown so.
void ExpectEdgesMatch(const std::vector<double>& shown, const std::vector<double>& expected, double first, double last,
                      double pixel, double tolerance, const std::string& where) {
  const auto nearest = [](const std::vector<double>& among, double x) {
    double best = INFINITY;
    for (const double a : among) best = std::min(best, std::fabs(a - x));
    return best;
  };
  for (const double x : shown) EXPECT_LT(nearest(expected, x), tolerance) << where << ": shown edge at " << x;
  for (const double x : expected) {
    if (x <= first + pixel || x >= last - pixel) continue;
    EXPECT_LT(nearest(shown, x), tolerance) << where << ": expected edge at " << x;
  }
}

struct SphereCase {
  const char* name;
  Source source;
  double offset_mm;  // of the grating from the centre of curvature
  double period_mm;  // of the bands across the mirror, to first order
};

std::ostream& operator<<(std::ostream& os, const SphereCase& c) { return os << c.name; }

class SphereBands : public ::testing::TestWithParam<SphereCase> {};

// A grating o from the centre of curvature: with the source moving with
// it, the light of x crosses its plane at X = -2 o x / R, so the bands'
// edges, at X = (m / 2 - 1/4) p, lie at x = -R X / 2o, every p R / 4|o|,
// whatever the row; with the source fixed at the centre X = -o x / R and
// they lie twice as far apart.
TEST_P(SphereBands, AreStraightAndEvenlySpacedAsTheGeometrySays) {
  const SphereCase& c = GetParam();
  const double R = 2400;
  const SimulatedMirror sphere{200, R, 0, 0, {0, 50, 100}, {0, 0, 0}};
  TesterSetup setup;
  setup.knife_mm = R + c.offset_mm;
  setup.source = c.source;
  setup.source_mm = R;
  const MirrorImage image = Ronchigram(sphere, setup);
  const double lever = c.source == Source::kMoving ? 2 * c.offset_mm / R : c.offset_mm / R;
  EXPECT_NEAR(kPeriod100 / std::fabs(lever), c.period_mm, 1e-9);
  // The first order's edges, the same on every row.
  std::vector<double> expected;
  for (int m = -100; m <= 100; ++m) expected.push_back(-testing::GratingEdge(m, kPeriod100) / lever);
  int rows = 0;
  for (int row = 0; row < image.height; row += 8) {
    if (std::fabs(image.Y(row)) > 90) continue;  // rows with a long enough chord
    const std::vector<double> edges = EdgesAlong(image, row);
    const auto [first, last] = GlassAlong(image, row);
    ExpectEdgesMatch(edges, expected, first, last, image.pixel_mm, image.pixel_mm / 2, "row " + std::to_string(row));
    for (std::size_t i = 1; i < edges.size(); ++i)
      EXPECT_NEAR(edges[i] - edges[i - 1], c.period_mm / 2, image.pixel_mm / 2) << "row " << row;
    EXPECT_GE(edges.size(), 3u);
    ++rows;
  }
  EXPECT_GT(rows, 40);
}

INSTANTIATE_TEST_SUITE_P(Gratings, SphereBands,
                         ::testing::Values(SphereCase{"MovingSourceOutside", Source::kMoving, 7.62, 40},
                                           SphereCase{"MovingSourceInside", Source::kMoving, -7.62, 40},
                                           SphereCase{"MovingSourceFarOutside", Source::kMoving, 15.24, 20},
                                           SphereCase{"FixedSourceOutside", Source::kFixed, 15.24, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParaboloidCase {
  const char* name;
  double D, R, offset_mm;  // the grating's offset from the centre of curvature
  double lines_per_inch;
};

std::ostream& operator<<(std::ostream& os, const ParaboloidCase& c) { return os << c.name; }

class ParaboloidBands : public ::testing::TestWithParam<ParaboloidCase> {};

// Along the row just above the horizontal diameter, each edge of the
// picture's bands lies within half a pixel of where the tests' own trace
// sends the light onto an edge of a grating's line, and each traced edge
// is shown.
TEST_P(ParaboloidBands, LieWhereTheTracedLightCrossesTheGratingsEdges) {
  const ParaboloidCase& c = GetParam();
  const SimulatedMirror paraboloid{c.D, c.R, -1, 0, {0, c.D / 4, c.D / 2}, {0, 0, 0}};
  TesterSetup setup;
  setup.knife_mm = c.R + c.offset_mm;
  setup.lines_per_inch = c.lines_per_inch;
  const double period = 25.4 / c.lines_per_inch;
  const MirrorImage image = Ronchigram(paraboloid, setup);
  const int row = image.height / 2 - 1;
  const double y = image.Y(row);
  const Conic conic{c.R, -1};
  const auto crossing_of = [&](double x) {
    return testing::ConicCrossingX(conic, x, y, setup.knife_mm, setup.knife_mm);
  };
  // The traced edges: where crossing_of(x) meets a line's edge, found on steps of
  // 0.01 mm along the row and bisected.
  const auto [first, last] = GlassAlong(image, row);
  std::vector<double> traced;
  const auto band = [period](double crossing) {
    return std::floor((crossing / period + 0.25) * 2);
  };  // which half period
  for (double x = first; x < last; x += 0.01) {
    double low = x, high = std::min(x + 0.01, last);
    if (band(crossing_of(low)) == band(crossing_of(high))) continue;
    for (int i = 0; i < 60; ++i) {
      const double middle = (low + high) / 2;
      (band(crossing_of(middle)) == band(crossing_of(low)) ? low : high) = middle;
    }
    traced.push_back((low + high) / 2);
  }
  EXPECT_GE(traced.size(), 4u);
  ExpectEdgesMatch(EdgesAlong(image, row), traced, first, last, image.pixel_mm, image.pixel_mm / 2, c.name);
}

INSTANTIATE_TEST_SUITE_P(Gratings, ParaboloidBands,
                         ::testing::Values(ParaboloidCase{"D200_f6_Outside", 200, 2400, 6, 100},
                                           ParaboloidCase{"D200_f6_AmongTheZones", 200, 2400, 1, 400},
                                           ParaboloidCase{"D200_f6_Inside", 200, 2400, -4, 100},
                                           ParaboloidCase{"D300_f4_Outside", 300, 2400, 8, 100},
                                           ParaboloidCase{"D300_f4_AmongTheZones", 300, 2400, 2, 200},
                                           ParaboloidCase{"D300_f4_Inside", 300, 2400, -5, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ronchigram, IsEmptyWithoutLinesToTheInch) {
  const SimulatedMirror sphere{200, 2400, 0, 0, {0, 100}, {0, 0}};
  TesterSetup setup;
  setup.knife_mm = 2400;
  setup.lines_per_inch = 0;
  EXPECT_NE(optics::TesterProblem(sphere, setup), "");
  EXPECT_EQ(Ronchigram(sphere, setup).width, 0);
}

}  // namespace
}  // namespace foucault
