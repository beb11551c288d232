#pragma once
// One test of a mirror reduced by the very code the screens use: the values
// a user types (or a log record holds) go into a MirrorSetup and a ZoneTable
// exactly as the entry screens leave them there, and Reduce does the rest.
#include "base/result.hpp"
#include "reduction/mirror_setup.hpp"
#include "reduction/test_input.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

// The run state after the reduction, and the peak-to-valley P (highest
// minus lowest PLOT.H, in waves times Y) that the screens only show as Y / P.
struct ReducedTest {
  MirrorSetup setup;
  ZoneTable zones;
  float peak_to_valley = 0;
  // Where zone 1 starts, mm: 0 at the centre, or a hole's radius.
  float hole = 0;
  [[nodiscard]] int Zones() const { return setup.Zones(); }
};

// Refused as EnterTest refuses a test that the screens could not have
// stored, and for a hole's radius that is negative or not a number; every
// other value is taken as it comes.
Result<ReducedTest> ReduceTest(const TestInput& test, float hole_mm = 0.0f);

}  // namespace foucault
