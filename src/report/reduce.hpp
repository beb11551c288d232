#pragma once
// One test of a mirror reduced by the very code the screens use: the values
// a user types (or a log record holds) go into a MirrorSetup and a ZoneTable
// exactly as the entry screens leave them there, and Reduce does the rest.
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
  int Zones() const { return setup.Zones(); }
};

// Throws std::invalid_argument when the zone count lies outside 2..10 or
// the radii or readings are not one per zone: the screens never produce
// such a test, and a caller that reads one from a file checks it first.
// Every other value is taken as it comes, as the screens would take it.
ReducedTest ReduceTest(const TestInput& test);

}  // namespace foucault
