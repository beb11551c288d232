#pragma once
// One test of a mirror reduced by the very code the screens use: the values
// a user types (or a log record holds) go into a MirrorSetup and a ZoneTable
// exactly as the entry screens leave them there, and Reduce does the rest.
#include <vector>

#include "reduction/mirror_setup.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

// What one test consists of, as the singles the screens store.
struct TestInput {
  float D = 0;                  // diameter, mm
  float F = 0;                  // focal length, mm
  float b = 0;                  // deformation coefficient
  int zones = 0;                // N, a whole number 2..10
  std::vector<float> radii;     // EXT.RAD. of zones 1..N, mm
  std::vector<float> readings;  // DRO(1) of zones 1..N, mm
  float Y = 1;                  // scale increase of the graph
};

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
