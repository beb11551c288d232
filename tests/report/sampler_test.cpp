/*
 * Draws long fixed-seed runs from Sampler and compares their statistics with values known in
 * closed form. Measure turns a run of 400000 draws into a mean, a variance and the share within
 * one of zero, which the normal and Student's t tests hold against theory. The uniform test tracks
 * its extremes and sum directly, and the last test checks that the seed alone decides the
 * sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/sampler.hpp"

namespace foucault {
namespace {

constexpr int kDraws = 400000;

struct Moments {
  double mean = 0, variance = 0;
  double within_one = 0;  // the share of draws with |x| < 1
};

template <typename Draw>
Moments Measure(Draw draw) {
  std::vector<double> x(kDraws);
  for (double& v : x) v = draw();
  Moments m;
  for (double v : x) m.mean += v;
  m.mean /= kDraws;
  for (double v : x) {
    m.variance += (v - m.mean) * (v - m.mean);
    if (std::fabs(v) < 1) m.within_one += 1;
  }
  // One less than the count, since the mean was estimated from the same draws.
  m.variance /= kDraws - 1;
  m.within_one /= kDraws;
  return m;
}

TEST(Sampler, NormalIsStandard) {
  Sampler s(7);
  const Moments m = Measure([&] { return s.Normal(); });
  EXPECT_NEAR(m.mean, 0, 0.01);
  EXPECT_NEAR(m.variance, 1, 0.01);
  EXPECT_NEAR(m.within_one, std::erf(1 / std::sqrt(2.0)), 0.003);  // 0.6827
}

TEST(Sampler, UniformStaysInsideTheInterval) {
  Sampler s(3);
  // Each extreme starts at the opposite end of the interval, so draws inside it replace both.
  double low = 1, high = 0, sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const double u = s.Uniform();
    low = std::min(low, u);
    high = std::max(high, u);
    sum += u;
  }
  EXPECT_GT(low, 0);
  EXPECT_LT(high, 1);
  EXPECT_NEAR(sum / kDraws, 0.5, 0.003);
}

// Student's t: its variance k / (k - 2) above two degrees of freedom, and
// the share within +-1 where the variance is infinite: for one degree (the
// Cauchy distribution) 1/2, for two 1 / sqrt(3).
struct TCase {
  int dof;
  std::optional<double> variance;
  std::optional<double> within_one;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.dof << " degrees"; }

class StudentT : public ::testing::TestWithParam<TCase> {};

TEST_P(StudentT, HasTheKnownSpread) {
  const TCase& c = GetParam();
  Sampler s(11 + static_cast<std::uint64_t>(c.dof));
  const Moments m = Measure([&] { return s.StudentT(c.dof); });
  // One and two degrees have infinite variance, so their sample mean settles slowly or not at all
  // and only the share is checked.
  if (c.variance) {
    EXPECT_NEAR(m.mean, 0, 0.01);
    EXPECT_NEAR(m.variance / *c.variance, 1, 0.03);
  }
  if (c.within_one) {
    EXPECT_NEAR(m.within_one, *c.within_one, 0.003);
  }
}

INSTANTIATE_TEST_SUITE_P(Sampler, StudentT,
                         ::testing::Values(TCase{1, std::nullopt, 0.5}, TCase{2, std::nullopt, 1 / std::sqrt(3.0)},
                                           TCase{5, 5.0 / 3, std::nullopt}, TCase{10, 10.0 / 8, std::nullopt},
                                           TCase{40, 40.0 / 38, std::nullopt}),
                         [](const auto& info) { return std::to_string(info.param.dof) + "Degrees"; });

TEST(Sampler, SameSeedSameDraws) {
  Sampler a(99), b(99), c(100);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.StudentT(3);
    EXPECT_EQ(x, b.StudentT(3));
    // Once a difference is found the short circuit stops drawing from c; a and b must stay in
    // step, one draw each per pass.
    differs = differs || x != c.StudentT(3);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace foucault
