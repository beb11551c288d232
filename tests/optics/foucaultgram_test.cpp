// The Foucaultgram against answers known without the layer: a sphere at its
// centre of curvature is evenly grey; a paraboloid's Couder windows balance
// where the tests' own ray trace balances them; a hill looks lit from the
// side away from the knife, and readings taken in the wrong sense turn
// every zone's light round.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "numbers/real.hpp"
#include "optics/knife_views.hpp"
#include "printouts/couder_mask.hpp"
#include "ray_trace.hpp"

namespace foucault {
namespace {

using optics::Foucaultgram;
using optics::kNoGlass;
using optics::MirrorImage;
using optics::SimulatedMirror;
using optics::TesterSetup;
using testing::Conic;

SimulatedMirror Perfect(double D, double R, double b, const std::vector<double>& radii) {
  return {D, R, b, 0, radii, std::vector<double>(radii.size(), 0)};
}

std::vector<double> EdgesOf(const std::vector<float>& zone_radii) {
  std::vector<double> edges{0};
  for (const float r : zone_radii) edges.push_back(r);
  return edges;
}

TEST(Foucaultgram, OfASphereAtItsCentreIsEvenlyHalfBright) {
  const SimulatedMirror sphere = Perfect(200, 2400, 0, {0, 44, 66, 84, 100});
  TesterSetup setup;
  setup.knife_mm = 2400;
  const MirrorImage image = Foucaultgram(sphere, setup);
  ASSERT_EQ(image.width, 512);
  ASSERT_EQ(image.height, 512);
  int glass = 0;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const double r = std::hypot(image.X(column), image.Y(row));
      if (r > 100) {
        EXPECT_EQ(image.At(column, row), kNoGlass);
        continue;
      }
      ++glass;
      // Every ray comes back to the centre: half the slit's image passes.
      EXPECT_NEAR(image.At(column, row), 0.5, 1e-6) << column << ", " << row;
    }
  }
  // The disc of 256 pixels' radius.
  EXPECT_NEAR(glass, std::numbers::pi * 256 * 256, 2 * std::numbers::pi * 256);
}

TEST(Foucaultgram, ShowsNoGlassInTheHoleAndDarkensTheKnifeSideInsideFocus) {
  SimulatedMirror sphere = Perfect(200, 2400, 0, {30, 60, 100});
  sphere.hole_mm = 30;
  TesterSetup setup;
  setup.knife_mm = 2399;  // inside the centre of curvature
  setup.width = 201;
  setup.height = 101;
  const MirrorImage image = Foucaultgram(sphere, setup);
  ASSERT_EQ(image.width, 201);
  EXPECT_DOUBLE_EQ(image.pixel_mm, 200.0 / 101);
  EXPECT_EQ(image.At(100, 50), kNoGlass);  // on the axis, in the hole
  EXPECT_EQ(image.At(0, 50), kNoGlass);    // beyond the edge
  // Inside focus the knife's shadow lies on its own side.
  EXPECT_EQ(image.At(60, 50), 0);
  EXPECT_EQ(image.At(140, 50), 1);
  // From the right, the other way round.
  setup.knife_side = optics::KnifeSide::kRight;
  const MirrorImage right = Foucaultgram(sphere, setup);
  EXPECT_EQ(right.At(60, 50), 1);
  EXPECT_EQ(right.At(140, 50), 0);
}

TEST(Foucaultgram, IsEmptyForAMirrorOrTesterItCannotDraw) {
  SimulatedMirror bad = Perfect(200, 2400, -1, {0, 50, 100});
  bad.edge_heights_waves.pop_back();
  TesterSetup setup;
  setup.knife_mm = 2400;
  EXPECT_NE(optics::TesterProblem(bad, setup), "");
  EXPECT_EQ(Foucaultgram(bad, setup).width, 0);
  const SimulatedMirror good = Perfect(200, 2400, -1, {0, 50, 100});
  setup.slit_mm = -0.01;
  EXPECT_NE(optics::TesterProblem(good, setup), "");
  EXPECT_TRUE(Foucaultgram(good, setup).values.empty());
  setup.slit_mm = 0.02;
  setup.width = 0;
  EXPECT_NE(optics::TesterProblem(good, setup), "");
  setup.width = 512;
  setup.knife_mm = std::nan("");
  EXPECT_NE(optics::TesterProblem(good, setup), "");
}

// ---- The Couder windows of a paraboloid ----------------------------------

struct WindowPair {
  const MaskWindow* right = nullptr;
  const MaskWindow* left = nullptr;
};

WindowPair WindowsOf(const MaskGeometry& mask, int zone) {
  WindowPair pair;
  for (const MaskWindow& w : mask.windows) {
    if (w.zone != zone) continue;
    (w.right ? pair.right : pair.left) = &w;
  }
  return pair;
}

// Left minus right: the mean brightness of the pixels each window shows.
double PictureImbalance(const MirrorImage& image, const WindowPair& pair) {
  double sum[2] = {0, 0};
  int count[2] = {0, 0};
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const double x = image.X(column), y = image.Y(row);
      for (int side = 0; side < 2; ++side) {
        if (!testing::InWindow(side == 0 ? *pair.left : *pair.right, x, y)) continue;
        EXPECT_NE(image.At(column, row), kNoGlass);
        sum[side] += image.At(column, row);
        ++count[side];
      }
    }
  }
  EXPECT_GT(count[0], 100);
  EXPECT_EQ(count[0], count[1]);
  return sum[0] / count[0] - sum[1] / count[1];
}

// The window's points on a polar grid: radius, angle, the area each stands
// for. The window runs between its radii, from the bridge's edge (1.5 mm
// off the diameter, at angle asin(1.5 / r)) to the slanted edge at 30
// degrees.
template <typename Visit>
void ForWindow(const MaskWindow& w, int radii, int angles, Visit visit) {
  const double h = kMaskBridgeMm / 2, span = kMaskWindowSpanDeg * std::numbers::pi / 180;
  const double dr = (w.outer_mm - w.inner_mm) / radii;
  for (int i = 0; i < radii; ++i) {
    const double r = w.inner_mm + (i + 0.5) * dr;
    if (r <= h / std::sin(span)) continue;
    const double from = std::asin(h / r), dphi = (span - from) / angles;
    for (int j = 0; j < angles; ++j) visit(r, from + (j + 0.5) * dphi, r * dr * dphi);
  }
}

// The same imbalance by the tests' own trace over each window's area.
double TracedImbalance(const Conic& c, const WindowPair& pair, double knife, double slit) {
  double mean[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    const MaskWindow& w = side == 0 ? *pair.left : *pair.right;
    double light = 0, area = 0;
    ForWindow(w, 300, 120, [&](double r, double phi, double da) {
      const double x = (w.right ? 1 : -1) * r * std::cos(phi), y = (w.above ? 1 : -1) * r * std::sin(phi);
      light += da * testing::KnifeFromLeft(testing::ConicCrossingX(c, x, y, knife, knife), slit);
      area += da;
    });
    mean[side] = light / area;
  }
  return mean[0] - mean[1];
}

// Where a paraboloid's window balances, by pure geometry. The knife returns
// the light of the zone of radius r0 to its edge when it stands r0^2 / 2R
// beyond the centre of curvature (the paraboloid's normals), and the light
// of a point at x, r lands at about x (r^2 - r0^2) / R^2 from it. With a
// slit far narrower than that spread each point is dark or bright, and the
// window balances where the circle r0 splits its area; with a slit wider
// than the spread over the window, its light varies linearly and it
// balances where x (r^2 - r0^2) sums to zero. A slit between the two
// balances it between the two.
struct WindowReadings {
  double area_split = 0;  // r0^2 / 2R, for a narrow slit
  double lever = 0;       // for a wide one
};

WindowReadings ReadingsOf(const MaskWindow& w, double R) {
  double area = 0, xr2 = 0, x = 0;
  std::vector<std::pair<double, double>> cumulative;  // radius, area inside it
  const double h = kMaskBridgeMm / 2, span = kMaskWindowSpanDeg * std::numbers::pi / 180;
  const int n = 20000;
  const double dr = (w.outer_mm - w.inner_mm) / n;
  for (int i = 0; i < n; ++i) {
    const double r = w.inner_mm + (i + 0.5) * dr;
    if (r <= h / std::sin(span)) continue;
    const double from = std::asin(h / r);
    area += r * (span - from) * dr;
    // The arc's x summed: r cos(phi) over r dphi.
    const double arc_x = r * r * (std::sin(span) - std::sin(from)) * dr;
    x += arc_x;
    xr2 += arc_x * r * r;
    cumulative.emplace_back(r + dr / 2, area);
  }
  WindowReadings readings;
  for (const auto& [r, inside] : cumulative) {
    if (inside >= area / 2) {
      readings.area_split = r * r / (2 * R);
      break;
    }
  }
  readings.lever = xr2 / x / (2 * R);
  return readings;
}

// The knife position in [low, high] at which `imbalance` changes sign, by
// bisection: the left window goes from darker (the knife inside the zone's
// centre of curvature, its shadow on its own side) to brighter.
template <typename F>
double Balance(F imbalance, double low, double high, double tolerance) {
  EXPECT_LT(imbalance(low), 0) << "no balance above " << low;
  EXPECT_GT(imbalance(high), 0) << "no balance below " << high;
  while (high - low > tolerance) {
    const double middle = (low + high) / 2;
    (imbalance(middle) < 0 ? low : high) = middle;
  }
  return (low + high) / 2;
}

double PictureBalance(const SimulatedMirror& mirror, const WindowPair& pair, double slit, double low, double high) {
  return Balance(
      [&](double k) {
        TesterSetup setup;
        setup.knife_mm = k;
        setup.slit_mm = slit;
        return PictureImbalance(Foucaultgram(mirror, setup), pair);
      },
      low, high, 1e-4);
}

struct ParaboloidCase {
  const char* name;
  float D, F;
};

std::ostream& operator<<(std::ostream& os, const ParaboloidCase& c) { return os << c.name; }

class CouderBalance : public ::testing::TestWithParam<ParaboloidCase> {
 protected:
  void SetUp() override {
    const Result<std::vector<float>> suggested = SuggestedMaskRadii(GetParam().D, GetParam().F, std::nullopt);
    ASSERT_TRUE(suggested.ok()) << suggested.message();
    radii_ = *suggested;
    const Result<MaskGeometry> mask = CouderMaskGeometry(GetParam().D, radii_);
    ASSERT_TRUE(mask.ok()) << mask.message();
    mask_ = *mask;
    radius_of_curvature_ = 2.0 * GetParam().F;
  }

  std::vector<float> radii_;
  MaskGeometry mask_;
  double radius_of_curvature_ = 0;
};

// The default slit of 0.02 mm, and one a tenth as wide.
TEST_P(CouderBalance, OfEveryZoneFromThePicturesAgreesWithTheTracedWindows) {
  const SimulatedMirror mirror = Perfect(GetParam().D, radius_of_curvature_, -1, EdgesOf(radii_));
  const Conic conic{radius_of_curvature_, -1};
  for (const double slit : {0.02, 0.002}) {
    double inner = 0;
    for (int zone = 1; zone <= static_cast<int>(radii_.size()); ++zone) {
      const WindowPair pair = WindowsOf(mask_, zone);
      ASSERT_TRUE(pair.left && pair.right);
      const double outer = radii_[static_cast<std::size_t>(zone - 1)];
      // Between the zone's edges' readings, r^2 / 2R beyond the centre's.
      const double traced = Balance([&](double k) { return TracedImbalance(conic, pair, k, slit); },
                                    radius_of_curvature_ + inner * inner / (2 * radius_of_curvature_),
                                    radius_of_curvature_ + outer * outer / (2 * radius_of_curvature_), 1e-5);
      const double pictured = PictureBalance(mirror, pair, slit, traced - 0.01, traced + 0.01);
      EXPECT_NEAR(pictured, traced, 0.005) << "zone " << zone << ", slit " << slit;
      inner = outer;
    }
  }
}

// A window is balanced where its light is split, not at its mean radius:
// with a narrow slit where its area is halved, with a wider one farther out,
// its outer part weighing more by its longer lever. The windows start at the
// bridge and lose its 3 mm strip, more of their inner part than of their
// outer one: so the reading of even a narrow slit lies beyond that of the
// zone's root-mean-square radius, sqrt((inner^2 + outer^2) / 2), which
// halves the full ring's area (by 0.01 mm in the first zone of a 200 mm
// f/6 mirror, and 0.04 mm with the 0.02 mm slit).
TEST_P(CouderBalance, LiesBetweenTheWindowsAreaSplitAndItsLeverAndBeyondTheZonesMeanRadius) {
  const SimulatedMirror mirror = Perfect(GetParam().D, radius_of_curvature_, -1, EdgesOf(radii_));
  double inner = 0;
  for (int zone = 1; zone <= static_cast<int>(radii_.size()); ++zone) {
    const WindowPair pair = WindowsOf(mask_, zone);
    const double outer = radii_[static_cast<std::size_t>(zone - 1)];
    const WindowReadings w = ReadingsOf(*pair.right, radius_of_curvature_);
    const double mean = (inner + outer) / 2, rms = std::sqrt((inner * inner + outer * outer) / 2);
    EXPECT_GT(w.area_split, rms * rms / (2 * radius_of_curvature_)) << "zone " << zone;
    // A slit of 0 leaves each point dark or bright.
    const double narrow = PictureBalance(mirror, pair, 0, radius_of_curvature_ + w.area_split - 0.01,
                                         radius_of_curvature_ + w.area_split + 0.01) -
                          radius_of_curvature_;
    EXPECT_NEAR(narrow, w.area_split, 0.005) << "zone " << zone;
    // The bisection's bounds are the claim: it finds the balance within them.
    const double usual = PictureBalance(mirror, pair, 0.02, radius_of_curvature_ + w.area_split - 0.005,
                                        radius_of_curvature_ + w.lever + 0.005) -
                         radius_of_curvature_;
    EXPECT_GT(usual, mean * mean / (2 * radius_of_curvature_) + 0.005) << "zone " << zone;
    inner = outer;
  }
}

// ---- Which side is bright ---------------------------------------------------

// A sphere with a ring of excess glass round r = 50 mm, at its centre of
// curvature: the knife from the left shows it as a hill lit from the right.
// Its outer flank falls away to the right on the right-hand side of the
// mirror and its inner flank on the left-hand side: those are bright, the
// others dark; and a groove of the same shape the other way round.
TEST(Foucaultgram, ShowsAHillLitFromTheSideAwayFromTheKnife) {
  for (const double sense : {1.0, -1.0}) {
    SimulatedMirror ring{200, 2400, 0, 0, {0, 25, 50, 75, 100}, {0, 0, 0.2 * sense, 0, 0}};
    TesterSetup setup;
    setup.knife_mm = 2400;
    const MirrorImage image = Foucaultgram(ring, setup);
    const int row = image.height / 2 - 1;  // just above the horizontal diameter
    const auto at = [&](double x) {
      const int column = GuardedInt(std::floor(x / image.pixel_mm + image.width / 2.0), 0, image.width - 1);
      return image.At(column, row);
    };
    const double bright = sense > 0 ? 1 : 0, dark = 1 - bright;
    for (const double r : {40.0, 45.0}) {
      EXPECT_EQ(at(r), dark) << "right, inner flank at " << r << ", sense " << sense;
      EXPECT_EQ(at(-r), bright) << "left, inner flank at " << r << ", sense " << sense;
    }
    for (const double r : {55.0, 60.0}) {
      EXPECT_EQ(at(r), bright) << "right, outer flank at " << r << ", sense " << sense;
      EXPECT_EQ(at(-r), dark) << "left, outer flank at " << r << ", sense " << sense;
    }
  }
}

// Readings taken in the wrong sense give the surface error with its sign
// changed. At the knife position that balances a perfect paraboloid's zone,
// a surface whose error falls outwards (each zone's normals meeting the
// axis beyond the perfect one's, so the knife stands inside them) shows the
// zone's right window brighter; the same error of the other sign, the left.
// And a bumpier profile's zones each turn round between the two senses.
TEST(Foucaultgram, OfReadingsInTheWrongSenseTurnsEveryZonesLightRound) {
  const double R = 2400;
  const std::vector<float> radii{44, 66, 84, 100};
  const Result<MaskGeometry> mask = CouderMaskGeometry(200, radii);
  ASSERT_TRUE(mask.ok()) << mask.message();
  const std::vector<double> edges = EdgesOf(radii);
  // e = A (r^3 - 3 r_N r^2): no slope at the centre and no curvature at the
  // edge, so the spline is this cubic; its slope is below 0 out to the edge.
  std::vector<double> falling;
  falling.reserve(edges.size());
  for (const double r : edges) falling.push_back(0.25 * (r * r * r - 300 * r * r) / 2e6);
  const std::vector<double> bumpy{0, 0.06, -0.05, 0.08, -0.04};
  for (const auto& [heights, signs_known] : {std::pair{falling, true}, std::pair{bumpy, false}}) {
    for (int zone = 1; zone <= 4; ++zone) {
      const WindowPair pair = WindowsOf(*mask, zone);
      const double inner = edges[static_cast<std::size_t>(zone - 1)], outer = edges[static_cast<std::size_t>(zone)];
      const double k = Balance(
          [&](double kk) {
            return TracedImbalance(Conic{R, -1}, pair, kk, 0.02);
          },
          R + inner * inner / (2 * R), R + outer * outer / (2 * R), 1e-5);
      double imbalance[2];
      for (int sense = 0; sense < 2; ++sense) {
        SimulatedMirror mirror = Perfect(200, R, -1, edges);
        for (std::size_t i = 0; i < edges.size(); ++i)
          mirror.edge_heights_waves[i] = (sense == 0 ? 1 : -1) * heights[i];
        TesterSetup setup;
        setup.knife_mm = k;
        imbalance[sense] = PictureImbalance(Foucaultgram(mirror, setup), pair);
      }
      EXPECT_GT(std::fabs(imbalance[0]), 0.02) << "zone " << zone;
      EXPECT_GT(std::fabs(imbalance[1]), 0.02) << "zone " << zone;
      EXPECT_LT(imbalance[0] * imbalance[1], 0) << "zone " << zone;
      if (signs_known) {
        EXPECT_LT(imbalance[0], 0) << "zone " << zone << ": the right window is the brighter";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paraboloids, CouderBalance,
                         ::testing::Values(ParaboloidCase{"D200_f6", 200, 1200}, ParaboloidCase{"D300_f4", 300, 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault
