// A test taken with another tester or dial, or in several passes, becomes
// the screens' test: against readings a ray trace in the test makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "conic_rays.hpp"
#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "single_bits.hpp"
#include "worked_example.hpp"

namespace foucault {
namespace {

// The knife readings of a mirror's zones (at their mean radii), relative to
// the centre's, for a source that moves with the knife (it stands where
// the zone's normals meet the axis) or stays at the paraxial centre of
// curvature, z = R.
std::vector<double> MovingReadings(const std::vector<double>& med, double R, double b) {
  const testing::Conic c{R, b};
  std::vector<double> out;
  out.reserve(med.size());
  for (const double m : med) out.push_back(testing::NormalsMeetZ(c, m) - R);
  return out;
}

std::vector<double> FixedReadings(const std::vector<double>& med, double R, double b) {
  const testing::Conic c{R, b};
  std::vector<double> out;
  out.reserve(med.size());
  for (const double m : med) out.push_back(testing::AxisCrossingZ(m, c.Sag(m), c.Slope(m), R) - R);
  return out;
}

struct ParaboloidCase {
  const char* name;
  float D, F;
  double tolerance_mm;  // how near the converted readings come to the moving ones
};
void PrintTo(const ParaboloidCase& c, std::ostream* os) { *os << c.name; }

class FixedSource : public ::testing::TestWithParam<ParaboloidCase> {};

// A paraboloid's exact fixed-source readings become its moving-source
// readings, to 1e-5 mm at f/5 and slower (6e-4 mm for a 400 mm f/2.5,
// against an edge reading of some 10 mm).
TEST_P(FixedSource, ReadingsOfAParaboloidBecomeItsMovingSourceReadings) {
  const ParaboloidCase& c = GetParam();
  const double R = 2.0 * c.F;
  const int n = 10;
  std::vector<float> radii;
  for (int i = 1; i <= n; ++i) radii.push_back(SuggestedRadiusRounded(c.D, static_cast<float>(n), i));
  const std::vector<double> med = MeanRadii(radii, 0);
  const std::vector<double> fixed = FixedReadings(med, R, -1);
  const std::vector<double> moving = MovingReadings(med, R, -1);
  const double centre = CentreReading(fixed, med);
  // The readings' zero is arbitrary: compare their differences from zone 1.
  std::vector<double> converted;
  converted.reserve(fixed.size());
  for (const double r : fixed) converted.push_back(MovingSourceReading(r, centre, R));
  for (int i = 1; i < n; ++i) {
    const double got = converted[i] - converted[0];
    const double want = moving[i] - moving[0];
    EXPECT_NEAR(got, want, c.tolerance_mm) << "zone " << i + 1;
  }
  // And back: the conversion's inverse gives the fixed readings again.
  for (int i = 0; i < n; ++i) EXPECT_NEAR(FixedSourceReading(converted[i], centre, R), fixed[i], 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Taking, FixedSource,
                         ::testing::Values(ParaboloidCase{"f5_250", 250, 1250, 1e-5},
                                           ParaboloidCase{"f8_150", 150, 1200, 1e-5},
                                           ParaboloidCase{"f2_5_400", 400, 1000, 6e-4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sphere's readings are all alike from either tester: the same after the
// conversion, zone for zone.
TEST(FixedSourceTaking, ASpheresEqualReadingsStayEqual) {
  TestTaking t;
  t.source = TesterSource::kFixed;
  t.D = 200;
  t.F = 1200;
  t.b = 0;
  t.radii = {40, 65, 85, 100};
  t.passes = {{2.5f, 2.5f, 2.5f, 2.5f}};
  const Result<TestInput> test = ScreensTest(t);
  ASSERT_TRUE(test.ok()) << test.message();
  for (const float r : test->readings) EXPECT_EQ(r, test->readings.front());
}

using testing::BitsOf;

// Passes whose mean is the worked example's readings are the worked
// example, bit for bit.
TEST(Passes, WhoseMeanIsTheWorkedExampleAreIt) {
  TestTaking t;
  const TestInput w = testing::WorkedExample();
  t.D = w.D;
  t.F = w.F;
  t.b = w.b;
  t.radii = w.radii;
  t.passes = {{0.0f, 0.85f, 1.9f, 3.05f}, {0.0f, 0.95f, 2.0f, 3.15f}};
  t.turned = {{0.0f, 0.9f, 1.95f, 3.1f}};
  const Result<TestInput> test = ScreensTest(t);
  ASSERT_TRUE(test.ok()) << test.message();
  ASSERT_EQ(test->readings.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(BitsOf(test->readings[i]), BitsOf(w.readings[i])) << "zone " << i + 1;
  EXPECT_EQ(test->radii, w.radii);
}

// A test taken as the screens take it is itself, bit for bit, whatever its
// singles are.
TEST(Passes, OneMillimetrePassOfAMovingSourceIsItself) {
  TestTaking t;
  t.D = 203.2f;
  t.F = 1219.2f;
  t.b = -1.0625f;
  t.radii = {38.1f, 58.0f, 74.25f, 87.5f, 101.6f};
  t.passes = {{-0.0f, 0.734f, -1.37f, 2.125f, 3.3125e-3f}};
  ASSERT_TRUE(t.AsTheScreensTakeIt());
  const Result<TestInput> test = ScreensTest(t);
  ASSERT_TRUE(test.ok());
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(BitsOf(test->readings[i]), BitsOf(t.passes[0][i]));
  EXPECT_EQ(BitsOf(test->D), BitsOf(t.D));
}

// An inch is 25.4 mm: every length of an inch test, as the single nearest
// its millimetres.
TEST(Inches, AreMillimetresOfTheNearestSingle) {
  TestTaking t;
  t.unit = LengthUnit::kInch;
  t.D = 8;
  t.F = 48;
  t.b = -1;
  t.hole = 0.75f;
  t.radii = {1.6f, 2.6f, 3.4f, 4};
  t.passes = {{0, 0.01f, 0.025f, 0.04f}};
  const Result<TestInput> test = ScreensTest(t);
  ASSERT_TRUE(test.ok());
  EXPECT_EQ(test->D, 203.2f);
  EXPECT_EQ(test->F, 1219.2f);
  EXPECT_EQ(test->radii[0], static_cast<float>(1.6f * 25.4));
  EXPECT_EQ(test->readings[3], static_cast<float>(static_cast<double>(0.04f) * 25.4));
  EXPECT_EQ(HoleMillimetres(t), static_cast<float>(0.75 * 25.4));
}

TEST(Passes, OfTheWrongLengthAreRefused) {
  TestTaking t;
  t.D = 200;
  t.F = 1200;
  t.radii = {40, 65, 85, 100};
  t.passes = {{0, 1, 2, 3}, {0, 1, 2}};
  EXPECT_FALSE(ScreensTest(t).ok());
  t.passes.clear();
  EXPECT_FALSE(ScreensTest(t).ok());
}

}  // namespace
}  // namespace foucault
