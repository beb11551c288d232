/*
 * Moves a test between three forms: a TestInput, the setup and zone table of a run, and a flat row
 * of singles. EnterTest fills what Reduce reads and TestOfRun takes the same inputs back out.
 * PutTestSingles and TestsOfSingles share one layout, so a change to either must be made in both.
 */
#include "reduction/test_input.hpp"

#include <string>

#include "numbers/real.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

Status EnterTest(const TestInput& test, MirrorSetup& setup, ZoneTable& zones) {
  // Both checks come before the first write, so a refused test leaves setup and zones as they
  // were.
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
  // Reduce multiplies by this and by Y for every zone, so both must be set before it runs. The
  // fields Reduce derives are not touched here.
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

// Appends without clearing, so several tests can follow one another; three zones take 5 + 3 + 3 =
// 11 singles.
void PutTestSingles(const TestInput& test, std::vector<float>& singles) {
  singles.insert(singles.end(), {test.D, test.F, test.b, static_cast<float>(test.zones), test.Y});
  singles.insert(singles.end(), test.radii.begin(), test.radii.end());
  singles.insert(singles.end(), test.readings.begin(), test.readings.end());
}

Result<std::vector<TestInput>> TestsOfSingles(std::span<const float> singles) {
  constexpr std::size_t kHead = 5;  // D, F, b, N, Y
  constexpr int kMostZones = 10;
  // Ties the integer bound used for the conversion to the real limit used in the test of count.
  static_assert(kMostZones == kMaxZones);
  std::vector<TestInput> tests;
  for (std::size_t at = 0; at < singles.size();) {
    // The position never passes the end, so this unsigned subtraction cannot wrap. An empty span
    // gives an empty list, and an error drops the tests already read.
    if (singles.size() - at < kHead) return Error("a test's singles end before its zones");
    const float count = singles[at + 3];
    // A count that is no whole number of zones is no test at all.
    if (!(count >= 2 && count <= kMaxZones) || Floor(count) != count)
      return Error("a test's singles give no zone count from 2 to 10");
    TestInput test;
    test.D = singles[at];
    test.F = singles[at + 1];
    test.b = singles[at + 2];
    test.zones = GuardedInt(count, 2, kMostZones);
    test.Y = singles[at + 4];
    const auto n = static_cast<std::size_t>(test.zones);
    at += kHead;
    // Radii and readings are checked together before either is copied, which keeps the iterators
    // below within the span.
    if (singles.size() - at < 2 * n) return Error("a test's singles end before its readings");
    test.radii.assign(singles.begin() + static_cast<std::ptrdiff_t>(at),
                      singles.begin() + static_cast<std::ptrdiff_t>(at + n));
    test.readings.assign(singles.begin() + static_cast<std::ptrdiff_t>(at + n),
                         singles.begin() + static_cast<std::ptrdiff_t>(at + 2 * n));
    at += 2 * n;
    tests.push_back(std::move(test));
  }
  return tests;
}

}  // namespace foucault
