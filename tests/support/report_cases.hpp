#pragma once
// The tests of the figures and of foucault-report share the worked example
// and the mirrors whose radii the program itself suggests.
#include <vector>

#include "reduction/mirror.hpp"
#include "report/reduce.hpp"
#include "worked_example.hpp"

namespace foucault::testing {

// A mirror with n zones at the radii an empty entry stores, every reading 0.
inline TestInput SuggestedMirror(float D, float F, float b, int n) {
  TestInput t{D, F, b, n, {}, {}, 1};
  for (int i = 1; i <= n; ++i) {
    t.radii.push_back(SuggestedRadiusRounded(D, static_cast<float>(n), i));
    t.readings.push_back(0);
  }
  return t;
}

}  // namespace foucault::testing
