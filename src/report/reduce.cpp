#include "report/reduce.hpp"

#include "reduction/reduction.hpp"

namespace foucault {

Result<ReducedTest> ReduceTest(const TestInput& test) {
  ReducedTest r;
  if (Status entered = EnterTest(test, r.setup, r.zones); !entered.ok()) return entered.error();
  r.peak_to_valley = Reduce(r.setup, r.zones);
  return r;
}

}  // namespace foucault
