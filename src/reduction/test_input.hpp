#pragma once
// One test of a mirror as a user types it: the values the entry screens
// store, and all a log record keeps of a test but its time. The program
// enters one from a log through its screens; the report reduces one with
// the screens' own code.
#include <span>
#include <vector>

#include "base/result.hpp"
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

// Puts a test into the run state exactly as the entry screens leave it
// there (parameters, radii, readings, scale, in that order), ready for
// Reduce. Refused when the zone count lies outside 2..10 or the radii or
// readings are not one per zone: the screens never produce such a test,
// and a caller that reads one from a file checks it first. Every other
// value is taken as it comes, as the screens would take it.
Status EnterTest(const TestInput& test, MirrorSetup& setup, ZoneTable& zones);

// The test the run state holds, as the screens stored it: zones 1..N of
// the radius and reading columns alone.
TestInput TestOfRun(const MirrorSetup& setup, const ZoneTable& zones);

// Tests as a row of singles, for two programs that share no types but
// numbers (the web page's program and its log reader, each a module of its
// own): for each test D, F, b, N, Y, then its N radii and its N readings,
// every value bit for bit. PutTestSingles adds one test at the row's end.
void PutTestSingles(const TestInput& test, std::vector<float>& singles);

// The tests of such a row, in its order; refused when a zone count is not
// a whole number from 2 to 10 or the row ends inside a test.
Result<std::vector<TestInput>> TestsOfSingles(std::span<const float> singles);

}  // namespace foucault
