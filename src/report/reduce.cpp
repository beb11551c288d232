#include "report/reduce.hpp"

#include <stdexcept>
#include <string>

#include "reduction/mirror.hpp"
#include "reduction/reduction.hpp"

namespace foucault {

ReducedTest ReduceTest(const TestInput& test) {
  if (test.zones < 2 || test.zones > kMaxZones)
    throw std::invalid_argument("a test has 2 to 10 zones, not " + std::to_string(test.zones));
  const auto n = static_cast<std::size_t>(test.zones);
  if (test.radii.size() != n || test.readings.size() != n)
    throw std::invalid_argument("a test needs one radius and one reading per zone");

  ReducedTest r;
  MirrorSetup& s = r.setup;
  // The entry screens' order: parameters, radii, readings, scale.
  s.D = test.D;
  s.F = test.F;
  s.SuggestedZones = SuggestedZones(test.D, test.F);
  s.N = static_cast<float>(test.zones);
  s.b = test.b;
  for (int i = 1; i <= test.zones; ++i) {
    r.zones(i, kExtRad) = test.radii[static_cast<std::size_t>(i - 1)];
    r.zones(i, kDro1) = test.readings[static_cast<std::size_t>(i - 1)];
  }
  s.WavesPerMm = kWavesPerMm;
  s.Y = test.Y;
  r.peak_to_valley = Reduce(r.setup, r.zones);
  return r;
}

}  // namespace foucault
