#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "report/strehl.hpp"
#include "star_quadrature.hpp"

namespace foucault {
namespace {

using testing::BestPeakOver;
using testing::SampleZonalPupil;

std::vector<double> InU(const std::vector<double>& radii) {
  std::vector<double> u;
  u.reserve(radii.size());
  for (double r : radii) u.push_back(r / radii.back());
  return u;
}

// Rough profiles, a few waves from flat, on the disc and on rings: their
// image peaks far from the least-squares focus, at one of many maxima over
// the focus, which a brute-force scan of every focus from -30 to 30 waves
// finds too.
struct RoughCase {
  std::string name;
  std::vector<double> radii, wavefront;
};

void PrintTo(const RoughCase& c, std::ostream* os) { *os << c.name; }

std::vector<RoughCase> RoughCases() {
  std::mt19937 random(31337);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<RoughCase> cases;
  for (int k = 0; k < 6; ++k) {
    const int nodes = 4 + 2 * k % 7;
    const double outer = 100;
    const double hole = k % 2 == 1 ? 10 + 20 * unit(random) : 0;
    RoughCase c{(hole > 0 ? "Ring" : "Disc") + std::to_string(k), {hole}, {0}};
    for (int i = 1; i < nodes; ++i) {
      c.radii.push_back(hole + (outer - hole) * std::pow(static_cast<double>(i) / (nodes - 1), 0.6));
      c.wavefront.push_back(c.wavefront.back() + (k < 3 ? 1.5 : 4.0) * (2 * unit(random) - 1));
    }
    cases.push_back(c);
  }
  return cases;
}

class RoughProfile : public ::testing::TestWithParam<RoughCase> {};

TEST_P(RoughProfile, PeaksWhereABruteForceScanSays) {
  const RoughCase& c = GetParam();
  const std::optional<StarPeak> peak = BestFocusStrehl(c.radii, c.wavefront);
  ASSERT_TRUE(peak);
  const testing::BestPeak brute = BestPeakOver(SampleZonalPupil(InU(c.radii), c.wavefront), -30, 30);
  EXPECT_NEAR(peak->strehl, brute.strehl, 1e-4);
  EXPECT_NEAR(peak->focus, brute.focus, 0.02);
  EXPECT_GT(peak->strehl, 0);
  EXPECT_LT(peak->strehl, 1);
}

INSTANTIATE_TEST_SUITE_P(Strehl, RoughProfile, ::testing::ValuesIn(RoughCases()),
                         [](const auto& info) { return info.param.name; });

// A flat wavefront, or one of pure piston, tilted nowhere: the image is a
// perfect mirror's, disc or ring, exactly.
TEST(Strehl, FlatIsOne) {
  for (const double hole : {0.0, 35.0}) {
    const std::vector<double> r{hole, 50, 70, 100};
    for (const double piston : {0.0, 0.37}) {
      const std::vector<double> w(4, piston);
      const std::optional<StarPeak> peak = BestFocusStrehl(r, w);
      ASSERT_TRUE(peak);
      EXPECT_NEAR(peak->strehl, 1, 1e-15) << "hole " << hole << ", piston " << piston;
      EXPECT_NEAR(peak->focus, 0, 1e-6);
    }
  }
}

// A zone of no width holds no light and changes nothing.
TEST(Strehl, ZoneOfNoWidthAddsNothing) {
  const std::vector<double> r{0, 40, 65, 85, 100}, w{0, 0.3, 0.1, -0.2, 0};
  const std::vector<double> r2{0, 40, 65, 65, 85, 100}, w2{0, 0.3, 0.1, 0.1, -0.2, 0};
  const std::optional<StarPeak> a = BestFocusStrehl(r, w), b = BestFocusStrehl(r2, w2);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->strehl, b->strehl, 1e-9);
}

struct NoPeakCase {
  std::string name;
  std::vector<double> radii, wavefront;
};

void PrintTo(const NoPeakCase& c, std::ostream* os) { *os << c.name; }

class NoPeak : public ::testing::TestWithParam<NoPeakCase> {};

TEST_P(NoPeak, GivesNoStrehl) { EXPECT_FALSE(BestFocusStrehl(GetParam().radii, GetParam().wavefront)); }

INSTANTIATE_TEST_SUITE_P(
    Strehl, NoPeak,
    ::testing::Values(NoPeakCase{"OnlyTheCentre", {0}, {0}}, NoPeakCase{"SizesDiffer", {0, 50, 100}, {0, 1}},
                      NoPeakCase{"StepsBack", {0, 60, 50, 100}, {0, 1, 1, 0}}, NoPeakCase{"NoArea", {0, 0}, {0, 0}},
                      NoPeakCase{"NaNHeight", {0, 50, 100}, {0, std::numeric_limits<double>::quiet_NaN(), 0}},
                      // Hundreds of thousands of waves, readings mistyped: refused
                      // at once rather than scanned for hours.
                      NoPeakCase{"AbsurdlyRough", {0, 50, 100}, {0, 3e5, -1e5}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace foucault
