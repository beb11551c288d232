#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "numbers/real.hpp"

namespace foucault {
namespace {

TEST(Rounding, TiesGoToEven) {
  EXPECT_EQ(RoundToInt(2.5L, -100, 100), 2);
  EXPECT_EQ(RoundToInt(3.5L, -100, 100), 4);
  EXPECT_EQ(RoundToInt(-2.5L, -100, 100), -2);
  EXPECT_EQ(RoundToInt(9.5L, -100, 100), 10);
}

TEST(Rounding, GuardedIntClampsNonFinite) {
  EXPECT_EQ(GuardedInt(NAN, 1, 80), 1);
  EXPECT_EQ(GuardedInt(INFINITY, 1, 80), 80);
  EXPECT_EQ(GuardedInt(-INFINITY, 1, 80), 1);
  EXPECT_EQ(GuardedInt(-1e30L, 1, 80), 1);
  EXPECT_EQ(GuardedInt(1e30L, 1, 80), 80);
}

TEST(Store, RoundsOnceAndOverflowsToInfinity) {
  // The single nearest to the wide value, not a double rounding through
  // double: 1 + 2^-24 + 2^-60 is just above half way between two singles,
  // but through double it becomes the tie itself and rounds to even.
  EXPECT_EQ(Store(0.1L), 0.1f);
  EXPECT_EQ(Store(1.0L + 0x1p-24L + 0x1p-60L), 0x1.000002p+0f);
  EXPECT_EQ(Store(static_cast<Wide>(FLT_MAX)), FLT_MAX);
  // Just below half a unit past the largest single still rounds down to it.
  EXPECT_EQ(Store(0x1.fffffefffp127L), FLT_MAX);
  EXPECT_EQ(Store(0x1.ffffffp127L), INFINITY);
  EXPECT_EQ(Store(-1e39L), -INFINITY);
  EXPECT_TRUE(std::isnan(Store(NAN)));
}

TEST(Power, SignedPowersAndZero) {
  EXPECT_EQ(Power(0, 0.4L), 0);
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_EQ(Power(-3, 2), 9);
  EXPECT_NEAR(static_cast<double>(Power(200.0L * 200 / 1200, 0.4L)), 4.0659, 1e-4);
}

}  // namespace
}  // namespace foucault
