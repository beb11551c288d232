// A test typed into the run state and read back from it, as the screens
// store it and the log and the report take it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "reduction/mirror.hpp"
#include "reduction/test_input.hpp"
#include "single_bits.hpp"
#include "worked_example.hpp"

namespace foucault {
namespace {

// The test a run holds is zones 1..N of the radius and reading columns
// alone, whatever else the table holds.
TEST(TestOfRun, TakesTheEnteredValues) {
  MirrorSetup setup;
  setup.D = 150.0f;
  setup.F = 1125.5f;
  setup.b = -1.25f;
  setup.N = 3.0f;
  setup.Y = -2.0f;
  setup.R = 2251.0f;
  ZoneTable zones;
  for (int i = 1; i <= 4; ++i)
    for (int column = 1; column <= kTableColumns; ++column) zones(i, column) = static_cast<float>(100 * i + column);
  const TestInput t = TestOfRun(setup, zones);
  EXPECT_EQ(t.D, 150.0f);
  EXPECT_EQ(t.F, 1125.5f);
  EXPECT_EQ(t.b, -1.25f);
  EXPECT_EQ(t.zones, 3);
  EXPECT_EQ(t.radii, (std::vector<float>{101.0f, 201.0f, 301.0f}));
  EXPECT_EQ(t.readings, (std::vector<float>{106.0f, 206.0f, 306.0f}));
  EXPECT_EQ(t.Y, -2.0f);
}

// Entered, the test stands where the entry screens leave it, and reads
// back as it was, bit for bit.
TEST(EnterTest, LeavesTheRunAsTheScreensDoAndReadsBack) {
  const TestInput in = testing::WorkedExample();
  MirrorSetup setup;
  ZoneTable zones;
  ASSERT_TRUE(EnterTest(in, setup, zones).ok());
  EXPECT_EQ(setup.SuggestedZones, SuggestedZones(200, 1200));
  EXPECT_EQ(setup.N, 4.0f);
  EXPECT_EQ(setup.WavesPerMm, kWavesPerMm);
  EXPECT_EQ(zones(4, kExtRad), 100.0f);
  EXPECT_EQ(zones(2, kDro1), 0.9f);
  const TestInput back = TestOfRun(setup, zones);
  EXPECT_EQ(std::memcmp(back.readings.data(), in.readings.data(), in.readings.size() * sizeof(float)), 0);
  EXPECT_EQ(back.radii, in.radii);
  EXPECT_EQ(back.D, in.D);
  EXPECT_EQ(back.Y, in.Y);
}

TEST(EnterTest, RefusesWhatTheScreensCannotStore) {
  MirrorSetup setup;
  ZoneTable zones;
  TestInput one = testing::WorkedExample();
  one.zones = 1;
  EXPECT_FALSE(EnterTest(one, setup, zones).ok());
  TestInput short_list = testing::WorkedExample();
  short_list.readings.pop_back();
  const Status refused = EnterTest(short_list, setup, zones);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.message(), "a test needs one radius and one reading per zone");
}

using testing::BitsOf;
using testing::SingleOf;

// Tests handed between two modules as a row of singles come back as they
// went, bit for bit: a negative zero, a subnormal, a NaN's payload, the
// largest single and values of nine significant digits.
TEST(TestSingles, ComeBackBitForBit) {
  TestInput odd;
  odd.D = 203.2f;
  odd.F = std::numeric_limits<float>::max();
  odd.b = -0.0f;
  odd.zones = 3;
  odd.radii = {std::numeric_limits<float>::denorm_min(), 50.25f, 101.6f};
  odd.readings = {SingleOf(0x7fc01234U), 0.333333343f, -2.71828175f};
  odd.Y = -2.5f;
  std::vector<float> row;
  PutTestSingles(odd, row);
  PutTestSingles(testing::WorkedExample(), row);
  ASSERT_EQ(row.size(), (5 + 2 * 3) + (5 + 2 * 4));
  const Result<std::vector<TestInput>> back = TestsOfSingles(row);
  ASSERT_TRUE(back.ok()) << back.message();
  ASSERT_EQ(back->size(), 2u);
  const auto bits = [](const TestInput& t) {
    std::vector<std::uint32_t> all{BitsOf(t.D), BitsOf(t.F), BitsOf(t.b), BitsOf(t.Y)};
    for (float v : t.radii) all.push_back(BitsOf(v));
    for (float v : t.readings) all.push_back(BitsOf(v));
    return all;
  };
  EXPECT_EQ(bits((*back)[0]), bits(odd));
  EXPECT_EQ((*back)[0].zones, 3);
  EXPECT_EQ(bits((*back)[1]), bits(testing::WorkedExample()));
  EXPECT_EQ((*back)[1].zones, 4);
  EXPECT_TRUE(TestsOfSingles({}).ok());
  EXPECT_TRUE(TestsOfSingles({})->empty());
}

// A row that holds no whole tests is refused, never read past its end.
TEST(TestSingles, RefuseARowThatHoldsNoWholeTests) {
  std::vector<float> good;
  PutTestSingles(testing::WorkedExample(), good);
  struct Case {
    const char* name;
    std::vector<float> row;
  };
  std::vector<Case> cases;
  cases.push_back({"cut inside the head", {200.0f, 1200.0f, -1.0f}});
  cases.push_back({"cut inside the readings", std::vector<float>(good.begin(), good.end() - 1)});
  std::vector<float> longer = good;
  longer.push_back(200.0f);
  cases.push_back({"a second test cut after its diameter", longer});
  for (const float zones : {1.0f, 11.0f, 3.5f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
    std::vector<float> row = good;
    row[3] = zones;
    cases.push_back({"a zone count that is not 2 to 10", row});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(TestsOfSingles(c.row).ok());
  }
}

}  // namespace
}  // namespace foucault
