#include "report/reduce.hpp"

#include "reduction/reduction.hpp"

namespace foucault {

Result<ReducedTest> ReduceTest(const TestInput& test, float hole_mm) {
  ReducedTest r;
  if (Status entered = EnterTest(test, r.setup, r.zones); !entered.ok()) return entered.error();
  r.hole = hole_mm;
  r.peak_to_valley = Reduce(r.setup, r.zones, hole_mm);
  return r;
}

}  // namespace foucault
