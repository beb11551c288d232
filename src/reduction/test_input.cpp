#include "reduction/test_input.hpp"

#include <string>

#include "reduction/mirror.hpp"

namespace foucault {

Status EnterTest(const TestInput& test, MirrorSetup& setup, ZoneTable& zones) {
  if (test.zones < 2 || test.zones > kMaxZones)
    return Error("a test has 2 to 10 zones, not " + std::to_string(test.zones));
  const auto n = static_cast<std::size_t>(test.zones);
  if (test.radii.size() != n || test.readings.size() != n)
    return Error("a test needs one radius and one reading per zone");

  setup.D = test.D;
  setup.F = test.F;
  setup.SuggestedZones = SuggestedZones(test.D, test.F);
  setup.N = static_cast<float>(test.zones);
  setup.b = test.b;
  for (int i = 1; i <= test.zones; ++i) {
    zones(i, kExtRad) = test.radii[static_cast<std::size_t>(i - 1)];
    zones(i, kDro1) = test.readings[static_cast<std::size_t>(i - 1)];
  }
  setup.WavesPerMm = kWavesPerMm;
  setup.Y = test.Y;
  return {};
}

TestInput TestOfRun(const MirrorSetup& setup, const ZoneTable& zones) {
  TestInput test;
  test.D = setup.D;
  test.F = setup.F;
  test.b = setup.b;
  test.zones = setup.Zones();
  for (int i = 1; i <= test.zones; ++i) {
    test.radii.push_back(zones(i, kExtRad));
    test.readings.push_back(zones(i, kDro1));
  }
  test.Y = setup.Y;
  return test;
}

}  // namespace foucault
