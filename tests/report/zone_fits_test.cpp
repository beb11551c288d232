/*
 * Checks two weighted fits over zone readings. BalanceKnife gives the c that makes the largest w
 * |c - v| as small as possible, and is held against a dense scan and against cases solved by hand.
 * WeightedLineFit gives a least-squares slope and intercept, and is held against an exact line and
 * small sets worked on paper. Both return an empty optional for input that determines no answer,
 * so the tests assert a result before reading it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "report/zone_fits.hpp"

namespace foucault {
namespace {

// The quantity BalanceKnife minimises, evaluated at one c. As a maximum of V-shaped terms it is
// convex in c, and its slope is never steeper than the largest weight; the scan's tolerance rests
// on that bound.
double Largest(double c, const std::vector<double>& v, const std::vector<double>& w) {
  double largest = 0;
  for (std::size_t i = 0; i < v.size(); ++i) largest = std::max(largest, w[i] * std::fabs(c - v[i]));
  return largest;
}

// The knife reference against a scan of every c across the readings, in
// steps fine enough that the scan's best lies within one step's worth.
TEST(BalanceKnife, AgreesWithAScan) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE("case " + std::to_string(trial));
    // From 1 to 10 zones. With one zone low equals high, the step is 0 and every scan point is the
    // reading itself, with a largest term of 0.
    const int n = 1 + trial % 10;
    std::vector<double> v, w;
    for (int i = 0; i < n; ++i) {
      v.push_back(4 * unit(random) - 2);
      w.push_back(0.1 + 10 * unit(random));
    }
    const std::optional<KnifeBalance> b = BalanceKnife(v, w);
    ASSERT_TRUE(b);
    // Outside the range of the readings every term grows with distance, so the best c lies between
    // the lowest and the highest and the scan need go no further.
    const double low = *std::min_element(v.begin(), v.end());
    const double high = *std::max_element(v.begin(), v.end());
    constexpr int kSteps = 200000;
    const double step = (high - low) / kSteps;
    double scanned = INFINITY;
    for (int k = 0; k <= kSteps; ++k) scanned = std::min(scanned, Largest(low + k * step, v, w));
    // Moving c by one step changes the largest term by at most the greatest weight times the step.
    // For readings 4 apart and a weight of 10 that is 10 x 4 / 200000 = 0.0002.
    const double slack = *std::max_element(w.begin(), w.end()) * step;
    EXPECT_LE(b->largest, scanned + 1e-12);
    EXPECT_GE(b->largest, scanned - slack);
    EXPECT_NEAR(Largest(b->reference, v, w), b->largest, 1e-12);
    // A single zone is met exactly, with nothing on either side to balance.
    if (n >= 2) {
      // At the optimum one zone's term rises and another's falls, both at the largest.
      bool above = false, below = false;
      for (int i = 0; i < n; ++i) {
        const double d = w[i] * (b->reference - v[i]);
        // The conditional picks which flag to set: above when the reference exceeds this reading,
        // below otherwise. If all the deciding terms were on one side, moving c towards them would
        // lower the largest.
        if (std::fabs(std::fabs(d) - b->largest) < 1e-9) (d > 0 ? above : below) = true;
      }
      EXPECT_TRUE(above && below);
    }
  }
}

struct BalanceCase {
  std::string name;
  std::vector<double> values, weights;
  double reference, largest;
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.name; }

class KnownBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(KnownBalance, IsFound) {
  const BalanceCase& c = GetParam();
  const std::optional<KnifeBalance> b = BalanceKnife(c.values, c.weights);
  ASSERT_TRUE(b);
  EXPECT_NEAR(b->reference, c.reference, 1e-14);
  EXPECT_NEAR(b->largest, c.largest, 1e-14);
}

// In HeavyMiddle 100 (c - 0.5) = 2 - c gives c = 52/101, about 0.515, and a largest term of
// 150/101, about 1.485; the zone at 0 contributes only 0.515.
INSTANTIATE_TEST_SUITE_P(BalanceKnife, KnownBalance,
                         ::testing::Values(BalanceCase{"OneZone", {0.3}, {2}, 0.3, 0},
                                           // 3 (c - 0) = 1 (1 - c) at c = 1/4.
                                           BalanceCase{"TwoZones", {0, 1}, {3, 1}, 0.25, 0.75},
                                           // The middle zone never decides: its term stays below.
                                           BalanceCase{"InnerZoneInside", {0, 0.5, 1}, {1, 1, 1}, 0.5, 0.5},
                                           // A heavy zone in the middle pulls c to itself and
                                           // balances against the farther end.
                                           BalanceCase{"HeavyMiddle",
                                                       {0, 0.5, 2},
                                                       {1, 100, 1},
                                                       100.0 * 0.5 / 101 + 2.0 / 101,
                                                       (2 - (100.0 * 0.5 / 101 + 2.0 / 101))}),
                         [](const auto& info) { return info.param.name; });

TEST(BalanceKnife, RefusesWhatHasNoBalance) {
  EXPECT_FALSE(BalanceKnife(std::vector<double>{}, std::vector<double>{}));
  EXPECT_FALSE(BalanceKnife(std::vector<double>{0, 1}, std::vector<double>{1}));
  // A zero weight is refused here, whereas WeightedLineFit accepts one as a point that does not
  // count.
  EXPECT_FALSE(BalanceKnife(std::vector<double>{0, 1}, std::vector<double>{1, 0}));
  EXPECT_FALSE(
      BalanceKnife(std::vector<double>{0, std::numeric_limits<double>::quiet_NaN()}, std::vector<double>{1, 1}));
}

// The points lie exactly on the line, so the unequal weights must not move the result.
TEST(WeightedLineFit, RecoversALine) {
  const std::vector<double> x{-3, -1, 0, 2, 7};
  std::vector<double> y;
  y.reserve(x.size());
  for (double v : x) y.push_back(1.5 - 0.8 * v);
  const std::optional<LineFit> f = WeightedLineFit(x, y, std::vector<double>{1, 5, 0.5, 2, 3});
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->slope, -0.8, 1e-14);
  EXPECT_NEAR(f->intercept, 1.5, 1e-14);
}

TEST(WeightedLineFit, WeighsThePoints) {
  // (0, 0) and (1, 1) with weight 1, (1, 3) with weight 3: at x = 1 the
  // weighted mean is 2.5, so the line runs through (0, 0) and (1, 2.5).
  const std::optional<LineFit> f =
      WeightedLineFit(std::vector<double>{0, 1, 1}, std::vector<double>{0, 1, 3}, std::vector<double>{1, 1, 3});
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->slope, 2.5, 1e-14);
  EXPECT_NEAR(f->intercept, 0, 1e-14);
  // A point of no weight changes nothing.
  const std::optional<LineFit> g = WeightedLineFit(std::vector<double>{0, 1, 1, 5}, std::vector<double>{0, 1, 3, -40},
                                                   std::vector<double>{1, 1, 3, 0});
  ASSERT_TRUE(g);
  // The outlier at (5, -40) would drag the slope far down if it counted at all.
  EXPECT_NEAR(g->slope, 2.5, 1e-14);
}

// A slope needs positive weight at two or more different x. Equal x values, or a single weighted
// point, leave no spread about the weighted mean to divide by.
TEST(WeightedLineFit, RefusesAnUndeterminedSlope) {
  EXPECT_FALSE(
      WeightedLineFit(std::vector<double>{2, 2, 2}, std::vector<double>{0, 1, 2}, std::vector<double>{1, 1, 1}));
  // Only one point carries weight.
  EXPECT_FALSE(WeightedLineFit(std::vector<double>{0, 1}, std::vector<double>{0, 1}, std::vector<double>{1, 0}));
  EXPECT_FALSE(WeightedLineFit(std::vector<double>{0, 1}, std::vector<double>{0, 1}, std::vector<double>{0, 0}));
  // The negative weight also makes the weights sum to zero.
  EXPECT_FALSE(WeightedLineFit(std::vector<double>{0, 1}, std::vector<double>{0, 1}, std::vector<double>{1, -1}));
  EXPECT_FALSE(WeightedLineFit(std::vector<double>{0, 1}, std::vector<double>{0, INFINITY}, std::vector<double>{1, 1}));
}

}  // namespace
}  // namespace foucault
