// A test typed into the run state and read back from it, as the screens
// store it and the log and the report take it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "reduction/mirror.hpp"
#include "reduction/test_input.hpp"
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

}  // namespace
}  // namespace foucault
