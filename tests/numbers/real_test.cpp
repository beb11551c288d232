#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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

// One operation on singles, worked out wide and stored, is the IEEE single
// result of that operation, whatever the wide format: products, quotients,
// sums and roots over singles of every size and sign, ties included (1 plus
// half a unit of 1 is a tie between 1 and the single above).
TEST(Store, OneOperationOnSinglesIsTheSingleResult) {
  std::vector<float> values = {1.0f,  1.0f + 0x1p-23f, 0x1p-24f, 3.0f, 0.1f, 1785.714f, 2.56f, 1200.0f, -7.3f, 1e-38f,
                               3e38f, 0x1.fffffep127f, 0x1p-149f};
  std::uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1664525u + 1013904223u;
    float v = 0;
    const std::uint32_t bits = (state & 0x807FFFFFu) | ((96u + (state >> 24) % 64u) << 23);
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float a = values[i], b = values[(i * 7 + 3) % values.size()];
    SCOPED_TRACE(::testing::Message() << a << " and " << b);
    const float sum = a + b, difference = a - b, product = a * b, quotient = a / b;
    EXPECT_EQ(Store(Wide(a) + Wide(b)), sum);
    EXPECT_EQ(Store(Wide(a) - Wide(b)), difference);
    EXPECT_EQ(Store(Wide(a) * Wide(b)), product);
    EXPECT_EQ(Store(Wide(a) / Wide(b)), quotient);
    EXPECT_EQ(Store(std::sqrt(std::fabs(Wide(a)))), std::sqrt(std::fabs(a)));
  }
  EXPECT_EQ(Store(1.0L + 0x1p-24L), 1.0f);
  EXPECT_EQ(Store(1.0L + 0x1p-23L + 0x1p-24L), 1.0f + 0x1p-22f);
}

TEST(Power, SignedPowersAndZero) {
  EXPECT_EQ(Power(0, 0.4L), 0);
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_EQ(Power(-3, 2), 9);
  EXPECT_NEAR(static_cast<double>(Power(200.0L * 200 / 1200, 0.4L)), 4.0659, 1e-4);
}

}  // namespace
}  // namespace foucault
