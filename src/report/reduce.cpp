/*
 * Chains entry and reduction: the first refusal returns its error, so Reduce runs only on a setup
 * and zones that EnterTest has accepted.
 */
#include "report/reduce.hpp"

#include <cmath>

#include "reduction/reduction.hpp"

namespace foucault {

Result<ReducedTest> ReduceTest(const TestInput& test, float hole_mm) {
  if (!std::isfinite(hole_mm) || hole_mm < 0) return Error("a hole's radius is a number of mm at least 0");
  ReducedTest r;
  if (Status entered = EnterTest(test, r.setup, r.zones); !entered.ok()) return entered.error();
  r.hole = hole_mm;
  r.peak_to_valley = Reduce(r.setup, r.zones, hole_mm);
  return r;
}

}  // namespace foucault
