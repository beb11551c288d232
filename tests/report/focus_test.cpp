#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "report/focus.hpp"

namespace foucault {
namespace {

// The profile straight between its nodes, at any radius.
double Between(const std::vector<double>& r, const std::vector<double>& w, double x) {
  const auto upper = std::upper_bound(r.begin(), r.end(), x);
  if (upper == r.end()) return w.back();
  const auto k = static_cast<std::size_t>(upper - r.begin());
  if (k == 0) return w.front();
  return w[k - 1] + (w[k] - w[k - 1]) * (x - r[k - 1]) / (r[k] - r[k - 1]);
}

// The same figures by brute force: the integrals by the midpoint rule on a
// fine grid over the ring from the first radius to the last, the normal
// equations solved as they stand, the extremes of the residual as the
// largest and smallest of its samples.
struct Sampled {
  double rms, pv;
};

Sampled SampleFigures(const std::vector<double>& r, const std::vector<double>& w) {
  constexpr int kSteps = 400000;
  const double inner = r.front();
  const double outer = r.back();
  const double h = (outer - inner) / kSteps;
  double s1 = 0, s3 = 0, s5 = 0, m1 = 0, m3 = 0;
  for (int k = 0; k < kSteps; ++k) {
    const double x = inner + (k + 0.5) * h;
    const double v = Between(r, w, x);
    s1 += x * h;
    s3 += x * x * x * h;
    s5 += x * x * x * x * x * h;
    m1 += v * x * h;
    m3 += v * x * x * x * h;
  }
  const double det = s1 * s5 - s3 * s3;
  const double a = (m1 * s5 - m3 * s3) / det;
  const double c = (s1 * m3 - s3 * m1) / det;
  double square = 0, lowest = std::numeric_limits<double>::infinity(),
         highest = -std::numeric_limits<double>::infinity();
  for (int k = 0; k <= kSteps; ++k) {
    const double x = inner + k * h;
    const double e = Between(r, w, x) - a - c * x * x;
    lowest = std::min(lowest, e);
    highest = std::max(highest, e);
    if (k < kSteps) {
      const double xm = x + h / 2;
      const double em = Between(r, w, xm) - a - c * xm * xm;
      square += em * em * xm * h;
    }
  }
  for (double x : r) {  // the kinks, which the grid may step over
    const double e = Between(r, w, x) - a - c * x * x;
    lowest = std::min(lowest, e);
    highest = std::max(highest, e);
  }
  return {std::sqrt(square / s1), highest - lowest};
}

TEST(RemoveFocus, ExactOnRandomProfiles) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 25; ++trial) {
    SCOPED_TRACE("profile " + std::to_string(trial));
    const int nodes = 2 + trial % 10;
    const double outer = 25 + 475 * unit(random);
    std::vector<double> r{0};
    for (int i = 1; i < nodes; ++i) r.push_back(outer * unit(random));
    std::sort(r.begin() + 1, r.end());
    if (nodes > 3 && trial % 3 == 0) r[2] = r[1];  // now and then a zone of no width
    r.back() = outer;
    std::vector<double> w;
    w.reserve(static_cast<std::size_t>(nodes));
    for (int i = 0; i < nodes; ++i) w.push_back(2 * unit(random) - 1);
    // Two equal radii must not jump, as in the reduction's profile.
    for (int i = 1; i < nodes; ++i)
      if (r[i] == r[i - 1]) w[i] = w[i - 1];

    const std::optional<FocusRemoved> exact = RemoveFocus(r, w);
    ASSERT_TRUE(exact);
    const Sampled sampled = SampleFigures(r, w);
    EXPECT_NEAR(exact->rms, sampled.rms, 1e-6 * sampled.rms + 1e-12);
    EXPECT_NEAR(exact->peak_to_valley, sampled.pv, 1e-6 * sampled.pv + 1e-12);
    // The residual at the nodes is the profile less the fitted a + c r^2.
    for (int i = 0; i < nodes; ++i)
      EXPECT_NEAR(exact->residual[i], w[i] - exact->piston - exact->defocus * r[i] * r[i], 1e-12);
  }
}

// A mirror with a central hole: the same figures over the ring alone.
TEST(RemoveFocus, ExactOnRandomRings) {
  std::mt19937 random(777);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE("ring " + std::to_string(trial));
    const int nodes = 2 + trial % 9;
    const double outer = 50 + 250 * unit(random);
    const double hole = outer * (0.05 + 0.5 * unit(random));
    std::vector<double> r{hole};
    for (int i = 1; i < nodes; ++i) r.push_back(hole + (outer - hole) * unit(random));
    std::sort(r.begin() + 1, r.end());
    r.back() = outer;
    std::vector<double> w{0};
    for (int i = 1; i < nodes; ++i) w.push_back(2 * unit(random) - 1);

    const std::optional<FocusRemoved> exact = RemoveFocus(r, w);
    ASSERT_TRUE(exact);
    const Sampled sampled = SampleFigures(r, w);
    EXPECT_NEAR(exact->rms, sampled.rms, 1e-6 * sampled.rms + 1e-12);
    EXPECT_NEAR(exact->peak_to_valley, sampled.pv, 1e-6 * sampled.pv + 1e-12);
  }
}

// A cone, w = r / a: least squares give a = 4/15 and c = 4/5 (in r / a),
// leaving e = u - 4/15 - 4/5 u^2, whose mean square over the disc is
// 2 x 1/900 and whose extremes are -4/15 at the centre and 11/240 at u = 5/8:
// RMS sqrt(2) / 30 and P-V 5/16. Nodes along the line change nothing.
struct ConeCase {
  std::string name;
  std::vector<double> radii;  // of an outer radius of 100
};

void PrintTo(const ConeCase& c, std::ostream* os) { *os << c.name; }

class Cone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(Cone, HasItsAnalyticResidual) {
  const std::vector<double>& r = GetParam().radii;
  std::vector<double> w;
  w.reserve(r.size());
  for (double x : r) w.push_back(x / 100);
  const std::optional<FocusRemoved> f = RemoveFocus(r, w);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->piston, 4.0 / 15, 1e-14);
  EXPECT_NEAR(f->defocus, 0.8 / (100.0 * 100.0), 1e-16);
  EXPECT_NEAR(f->rms, std::sqrt(2.0) / 30, 1e-14);
  EXPECT_NEAR(f->peak_to_valley, 5.0 / 16, 1e-14);
  EXPECT_NEAR(f->residual.front(), -4.0 / 15, 1e-14);
  EXPECT_NEAR(f->residual.back(), -1.0 / 15, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(RemoveFocus, Cone,
                         ::testing::Values(ConeCase{"OneSegment", {0, 100}}, ConeCase{"Zones", {0, 40, 65, 85, 100}},
                                           ConeCase{"WithEmptyZones", {0, 0, 62.5, 62.5, 100}}),
                         [](const auto& info) { return info.param.name; });

TEST(RemoveFocus, LeavesNothingOfAFlatProfile) {
  const std::vector<double> r{0, 30, 70, 100};
  const std::vector<double> w{0.25, 0.25, 0.25, 0.25};
  const std::optional<FocusRemoved> f = RemoveFocus(r, w);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->piston, 0.25, 1e-15);
  EXPECT_NEAR(f->rms, 0, 1e-15);
  EXPECT_NEAR(f->peak_to_valley, 0, 1e-15);
}

struct NoFitCase {
  std::string name;
  std::vector<double> radii, wavefront;
};

void PrintTo(const NoFitCase& c, std::ostream* os) { *os << c.name; }

class NoFit : public ::testing::TestWithParam<NoFitCase> {};

TEST_P(NoFit, GivesNoFigures) { EXPECT_FALSE(RemoveFocus(GetParam().radii, GetParam().wavefront)); }

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(RemoveFocus, NoFit,
                         ::testing::Values(NoFitCase{"OnlyTheCentre", {0}, {0}},
                                           NoFitCase{"SizesDiffer", {0, 50, 100}, {0, 1}},
                                           NoFitCase{"BeforeTheCentre", {-10, 50, 100}, {0, 1, 0}},
                                           NoFitCase{"NoRingBeyondTheHole", {40, 40, 40}, {0, 0, 0}},
                                           NoFitCase{"StepsBack", {0, 60, 50, 100}, {0, 1, 1, 0}},
                                           NoFitCase{"NoArea", {0, 0, 0}, {0, 0, 0}},
                                           NoFitCase{"NaNHeight", {0, 50, 100}, {0, kNaN, 0}},
                                           NoFitCase{"InfiniteRadius", {0, 50, INFINITY}, {0, 1, 0}}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The least P-V over the focus.

// The same by brute force: every focus c on a fine grid about the
// least-squares one, the profile sampled finely, the least P-V taken.
double SampledLeastPeakToValley(const std::vector<double>& r, const std::vector<double>& w, double c0, double reach) {
  constexpr int kSamples = 2000;
  constexpr int kFoci = 2000;
  std::vector<double> x, v;
  for (int k = 0; k <= kSamples; ++k) {
    x.push_back(r.front() + (r.back() - r.front()) * k / kSamples);
    v.push_back(Between(r, w, x.back()));
  }
  for (std::size_t i = 0; i < r.size(); ++i) {
    x.push_back(r[i]);
    v.push_back(w[i]);
  }
  double least = std::numeric_limits<double>::infinity();
  for (int j = -kFoci; j <= kFoci; ++j) {
    const double c = c0 + reach * j / kFoci;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (std::size_t k = 0; k < x.size(); ++k) {
      const double e = v[k] - c * x[k] * x[k];
      lowest = std::min(lowest, e);
      highest = std::max(highest, e);
    }
    least = std::min(least, highest - lowest);
  }
  return least;
}

TEST(LeastPeakToValley, BelowTheLeastSquaresAndAsLowAsAnyFocus) {
  std::mt19937 random(4242);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 12; ++trial) {
    SCOPED_TRACE("profile " + std::to_string(trial));
    const int nodes = 3 + trial % 8;
    const double outer = 100;
    const double hole = trial % 3 == 0 ? 20 * unit(random) : 0;
    std::vector<double> r{hole};
    for (int i = 1; i < nodes; ++i) r.push_back(hole + (outer - hole) * unit(random));
    std::sort(r.begin() + 1, r.end());
    r.back() = outer;
    std::vector<double> w{0};
    for (int i = 1; i < nodes; ++i) w.push_back(2 * unit(random) - 1);
    const std::optional<FocusRemoved> fit = RemoveFocus(r, w);
    const std::optional<LeastPeakToValley> least = LeastPeakToValleyOverFocus(r, w);
    ASSERT_TRUE(fit && least);
    EXPECT_LE(least->peak_to_valley, fit->peak_to_valley + 1e-12);
    // Every focus within 4 waves (at the rim) of the least-squares one, in
    // steps of 0.002 wave: the grid's best lies within a step of the least
    // (u^2 at most 1), and the samples miss the tops between them by 1e-6.
    const double reach = 4 / (outer * outer);
    const double sampled = SampledLeastPeakToValley(r, w, fit->defocus, reach);
    EXPECT_LE(least->peak_to_valley, sampled + 1e-5);
    EXPECT_GE(least->peak_to_valley, sampled - 0.002 - 1e-9);
    // The focus it gives has the P-V it says.
    EXPECT_NEAR(SampledLeastPeakToValley(r, w, least->defocus, 0), least->peak_to_valley, 1e-5);
  }
}

// A cone, w = u, minus c u^2: for c from 1/2 to 1 the top is 1 / (4c) at
// u = 1 / (2c) and the bottom 0 at the centre, beyond 1 the bottom is the
// rim's 1 - c: the P-V is least, 1/4, at c = 1, where the least squares
// (c = 4/5) leave 5/16. The top lies inside the last segment, at u = 1/2.
TEST(LeastPeakToValley, OfACone) {
  for (const std::vector<double>& r : {std::vector<double>{0, 100}, std::vector<double>{0, 30, 70, 100}}) {
    std::vector<double> w;
    w.reserve(r.size());
    for (double x : r) w.push_back(x / 100);
    const std::optional<LeastPeakToValley> least = LeastPeakToValleyOverFocus(r, w);
    ASSERT_TRUE(least);
    EXPECT_NEAR(least->peak_to_valley, 0.25, 1e-10);
    EXPECT_NEAR(least->defocus * 100 * 100, 1, 1e-6);
  }
}

// Primary spherical aberration, w = u^4 on the disc, sampled finely: with
// s = u^2, s^2 - c s is least P-V at c = 1, from -1/4 at s = 1/2 to 0 at
// both ends.
TEST(LeastPeakToValley, OfSphericalAberration) {
  std::vector<double> r, w;
  for (int k = 0; k <= 400; ++k) {
    r.push_back(k / 400.0);
    w.push_back(std::pow(k / 400.0, 4));
  }
  const std::optional<LeastPeakToValley> least = LeastPeakToValleyOverFocus(r, w);
  ASSERT_TRUE(least);
  EXPECT_NEAR(least->peak_to_valley, 0.25, 1e-5);
  EXPECT_NEAR(least->defocus, 1, 1e-3);
}

TEST(LeastPeakToValley, NoneWhereTheFitHasNone) {
  EXPECT_FALSE(LeastPeakToValleyOverFocus(std::vector<double>{0, 50, 40, 100}, std::vector<double>{0, 1, 1, 0}));
  EXPECT_FALSE(LeastPeakToValleyOverFocus(std::vector<double>{0, 50, 100}, std::vector<double>{0, kNaN, 0}));
}

}  // namespace
}  // namespace foucault
