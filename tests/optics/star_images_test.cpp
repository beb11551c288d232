// The star test against what diffraction and geometry say without the
// layer: a perfect mirror's Airy disc and its defocused discs, alike inside
// and outside focus; the Strehl ratio of a known profile by the tests' own
// radial quadrature; and the undercorrected mirror's bright rim inside
// focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "optics/star_test.hpp"
#include "ray_trace.hpp"

namespace foucault {
namespace {

using optics::SimulatedMirror;
using optics::SimulateStarTest;
using optics::StarImage;
using optics::StarTest;

// The share of an image's light within `radius` pixels of the axis.
double EncircledEnergy(const StarImage& image, double radius) {
  double inside = 0, total = 0;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const double i = image.Intensity(column, row);
      total += i;
      if (std::hypot(column - image.width / 2, row - image.height / 2) <= radius) inside += i;
    }
  }
  return inside / total;
}

// The mean intensity over the pixels from radius a to b (pixels).
double MeanOver(const StarImage& image, double a, double b) {
  double sum = 0;
  int count = 0;
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const double r = std::hypot(column - image.width / 2, row - image.height / 2);
      if (r < a || r >= b) continue;
      sum += image.Intensity(column, row);
      ++count;
    }
  }
  return sum / count;
}

TEST(StarTest, OfAPerfectMirrorIsAlikeEitherSideOfFocusWithTheGeometricDiscAndTheAiryDisc) {
  const SimulatedMirror perfect{200, 2400, -1, 0, {0, 50, 100}, {0, 0, 0}};
  const StarTest star = SimulateStarTest(perfect);
  ASSERT_EQ(star.inside.width, 256);
  ASSERT_EQ(star.focus.width, 256);
  EXPECT_EQ(star.pupil_samples, 128);
  EXPECT_TRUE(star.holds_defocus);
  EXPECT_NEAR(star.best_focus_waves, 0, 1e-4);
  EXPECT_NEAR(star.strehl, 1, 1e-9);
  EXPECT_NEAR(star.inside.focus_waves, -8, 1e-4);
  EXPECT_NEAR(star.outside.focus_waves, 8, 1e-4);
  // A perfect wavefront defocused either way gives the same picture.
  double largest = 0, apart = 0;
  for (std::size_t i = 0; i < star.inside.intensity.size(); ++i) {
    largest = std::max(largest, star.inside.intensity[i]);
    apart = std::max(apart, std::fabs(star.inside.intensity[i] - star.outside.intensity[i]));
  }
  EXPECT_LT(apart, 1e-6 * largest);
  // 8 waves of defocus tilt the edge's rays by 2 x 16 lambda / D: a disc of
  // radius 32 lambda / D, 64 pixels of lambda / 2D, evenly lit, so half its
  // light lies within 64 / sqrt 2 pixels, and all but its diffraction
  // fringes' within the disc.
  EXPECT_DOUBLE_EQ(star.inside.pixel_lambda_over_d, 0.5);
  EXPECT_NEAR(EncircledEnergy(star.inside, 64 / std::sqrt(2.0)), 0.5, 0.02);
  EXPECT_GT(EncircledEnergy(star.inside, 70), 0.97);
  // The Airy disc's first dark ring at 1.22 lambda / D, on pixels of
  // lambda / 8D; its peak is the Strehl ratio.
  EXPECT_DOUBLE_EQ(star.focus.pixel_lambda_over_d, 0.125);
  EXPECT_DOUBLE_EQ(star.focus.Intensity(128, 128), star.strehl);
  int darkest = 0;
  for (int c = 1; c < 14; ++c)
    if (star.focus.Intensity(128 + c, 128) < star.focus.Intensity(128 + darkest, 128)) darkest = c;
  EXPECT_NEAR(darkest, 1.22 / 0.125, 0.6);
  EXPECT_LT(star.focus.Intensity(128 + darkest, 128), 1e-3);
  // The grey levels on the square-root scale.
  EXPECT_DOUBLE_EQ(star.focus.grey[128 * 256 + 128], 1);
  EXPECT_NEAR(star.focus.grey[128 * 256 + 140], std::sqrt(star.focus.Intensity(140, 128) / star.strehl), 1e-12);
}

// ---- The Strehl ratio by quadrature ----------------------------------------

// The axis intensity against a perfect pupil's: |integral of exp(2 pi i
// (W + f rho^2)) over the ring|^2 / area^2, by the midpoint rule over
// `n` rings of equal width.
double AxisIntensity(const std::function<double(double)>& waves, double inner, double f, int n) {
  std::complex<double> sum = 0;
  double area = 0;
  for (int k = 0; k < n; ++k) {
    const double rho = inner + (k + 0.5) * (1 - inner) / n;
    sum += rho * std::polar(1.0, 2 * std::numbers::pi * (waves(rho) + f * rho * rho));
    area += rho;
  }
  return std::norm(sum) / (area * area);
}

struct Quadrature {
  double focus = 0;
  double strehl = 0;
};

// The best focus scanned from -10 to 10 waves in steps of 0.01, then by
// golden sections on a finer sum.
Quadrature BestFocus(const std::function<double(double)>& waves, double inner) {
  Quadrature best{0, -1};
  for (int i = -1000; i <= 1000; ++i) {
    const double f = i * 0.01, strehl = AxisIntensity(waves, inner, f, 2000);
    if (strehl > best.strehl) best = {f, strehl};
  }
  double a = best.focus - 0.01, b = best.focus + 0.01;
  const double g = (std::sqrt(5.0) - 1) / 2;
  while (b - a > 1e-6) {
    const double x1 = b - g * (b - a), x2 = a + g * (b - a);
    if (AxisIntensity(waves, inner, x1, 20000) < AxisIntensity(waves, inner, x2, 20000)) {
      a = x1;
    } else {
      b = x2;
    }
  }
  return {(a + b) / 2, AxisIntensity(waves, inner, (a + b) / 2, 20000)};
}

struct StrehlCase {
  const char* name;
  SimulatedMirror mirror;
  // The wavefront's error in waves at rho, written by the test.
  std::function<double(double)> waves;
};

std::ostream& operator<<(std::ostream& os, const StrehlCase& c) { return os << c.name; }

// e = A (r^3 - 3 r_N r^2), which the spline reproduces; W = 2 e / lambda.
StrehlCase Cubic(const char* name, double peak_waves) {
  const std::vector<double> edges{0, 44, 66, 84, 100};
  const auto e_waves = [peak_waves](double r) { return peak_waves * (r * r * r - 300 * r * r) / -2e6; };
  std::vector<double> heights;
  heights.reserve(edges.size());
  for (const double r : edges) heights.push_back(e_waves(r));
  return {name, {200, 2400, -1, 0, edges, heights}, [e_waves](double rho) { return 2 * e_waves(100 * rho); }};
}

// A sphere tested as a paraboloid: its heights at the zones' edges, the
// sphere's sag less the paraboloid's, smoothed by the tests' own spline.
StrehlCase SphereAsParaboloid(const char* name, double D, double R, std::vector<double> edges, double hole = 0) {
  const testing::Conic sphere{R, 0}, paraboloid{R, -1};
  std::vector<double> heights;
  heights.reserve(edges.size());
  for (const double r : edges) heights.push_back((sphere.Sag(r) - paraboloid.Sag(r)) / optics::kWaveMm);
  const testing::TestSpline spline(edges, heights);
  return {name, {D, R, -1, hole, edges, heights}, [spline, D](double rho) { return 2 * spline(rho * D / 2); }};
}

class StrehlOf : public ::testing::TestWithParam<StrehlCase> {};

TEST_P(StrehlOf, IsTheQuadratureOfTheSmoothedProfileAtItsBestFocus) {
  const StrehlCase& c = GetParam();
  const StarTest star = SimulateStarTest(c.mirror);
  const Quadrature q = BestFocus(c.waves, c.mirror.hole_mm / (c.mirror.diameter_mm / 2));
  EXPECT_NEAR(star.strehl, q.strehl, 0.01 * q.strehl);
  EXPECT_NEAR(star.best_focus_waves, q.focus, 0.02);
  EXPECT_LT(q.strehl, 0.95);  // a profile with an error worth seeing
  EXPECT_DOUBLE_EQ(star.focus.Intensity(star.focus.width / 2, star.focus.height / 2), star.strehl);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, StrehlOf,
    ::testing::Values(Cubic("CubicOfAWave", 1), Cubic("CubicOfTwoWaves", 2),
                      SphereAsParaboloid("Sphere200f6AsParaboloid", 200, 2400, {0, 44, 66, 84, 100}),
                      SphereAsParaboloid("Sphere150f8AsParaboloid", 150, 2400, {0, 36, 54, 66, 75}),
                      SphereAsParaboloid("Sphere200f6WithAHoleAsParaboloid", 200, 2400, {30, 55, 72, 87, 100}, 30)),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Which side of focus is which -----------------------------------------

// A sphere tested as a paraboloid is undercorrected: its edge focuses
// short, nearer the mirror. Inside focus the edge's light is crowded into a
// bright rim; outside it is spread out, the rim soft and the middle
// brighter. Readings in the wrong sense (the error turned over, an
// overcorrected mirror) swap the two.
TEST(StarTest, ShowsAnUndercorrectedMirrorsBrightRimInsideFocus) {
  const StrehlCase under = SphereAsParaboloid("under", 200, 2400, {0, 44, 66, 84, 100});
  SimulatedMirror over = under.mirror;
  for (double& h : over.edge_heights_waves) h = -h;
  for (const auto& [mirror, undercorrected] : {std::pair{under.mirror, true}, std::pair{over, false}}) {
    const StarTest star = SimulateStarTest(mirror);
    // Rim against middle, each image on its own disc: the radius holding
    // 95 % of its light.
    double rim_to_middle[2];
    for (int side = 0; side < 2; ++side) {
      const StarImage& image = side == 0 ? star.inside : star.outside;
      double disc = 1;
      while (EncircledEnergy(image, disc) < 0.95) disc += 1;
      rim_to_middle[side] = MeanOver(image, 0.8 * disc, disc) / MeanOver(image, 0, 0.4 * disc);
    }
    if (undercorrected) {
      EXPECT_GT(rim_to_middle[0], 2 * rim_to_middle[1]);
    } else {
      EXPECT_LT(2 * rim_to_middle[0], rim_to_middle[1]);
    }
  }
}

TEST(StarTest, HoldsTheDefocusedDiscOfAStrongErrorOnAFinerPupil) {
  // A 200 mm f/4 sphere as a paraboloid: 11 waves of spherical aberration
  // on the wavefront, whose defocused images reach far beyond the perfect
  // mirror's 32 lambda / D.
  const StrehlCase fast = SphereAsParaboloid("fast", 200, 1600, {0, 40, 60, 75, 88, 100});
  const StarTest star = SimulateStarTest(fast.mirror);
  EXPECT_GT(star.pupil_samples, 128);
  EXPECT_TRUE(star.holds_defocus);
  EXPECT_EQ(star.inside.width, 2 * star.pupil_samples);
  // Each disc stays off the frame's edge: nearly all light within 0.9 of
  // the half width.
  for (const StarImage* image : {&star.inside, &star.outside})
    EXPECT_GT(EncircledEnergy(*image, 0.9 * image->width / 2), 0.99);
}

TEST(StarTest, IsEmptyForADefocusOrEnlargementItCannotMake) {
  const SimulatedMirror perfect{200, 2400, -1, 0, {0, 100}, {0, 0}};
  optics::StarTestSetup setup;
  setup.defocus_waves = -1;
  EXPECT_NE(optics::StarTestProblem(perfect, setup), "");
  EXPECT_TRUE(SimulateStarTest(perfect, setup).focus.intensity.empty());
  setup.defocus_waves = 8;
  setup.focus_magnification = 0;
  EXPECT_NE(optics::StarTestProblem(perfect, setup), "");
  setup.focus_magnification = 1;
  EXPECT_EQ(optics::StarTestProblem(perfect, setup), "");
  const StarTest same_scale = SimulateStarTest(perfect, setup);
  EXPECT_DOUBLE_EQ(same_scale.focus.pixel_lambda_over_d, 0.5);
  SimulatedMirror bad = perfect;
  bad.diameter_mm = -1;
  EXPECT_NE(optics::StarTestProblem(bad, {}), "");
}

}  // namespace
}  // namespace foucault
