#pragma once
// One test of a mirror as a user types it: the values the entry screens
// store, and all a log record keeps of a test but its time. The program
// enters one from a log through its screens; the report reduces one with
// the screens' own code.
#include <vector>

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

}  // namespace foucault
