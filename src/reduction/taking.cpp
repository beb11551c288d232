/*
 * Turns a test taken in inches, with a fixed source or in several passes into one set of
 * millimetre readings for a moving source. ScreensTest converts the lengths, sends each pass
 * through MovingSourcePass and averages the results zone by zone. For a fixed source, that step
 * first estimates the centre reading from the pass itself. PassTests and DiameterTaking work on
 * copies of the taking that hold fewer passes.
 */
#include "reduction/taking.hpp"

#include <cmath>
#include <string>

#include "numbers/real.hpp"

namespace foucault {

bool TestTaking::AsTheScreensTakeIt() const {
  return unit == LengthUnit::kMillimetre && source == TesterSource::kMoving && hole == 0 && passes.size() == 1 &&
         turned.empty();
}

// Millimetres pass through untouched, which keeps them bit for bit; inches are rounded once, after
// the product.
float Millimetres(float length, LengthUnit unit) {
  if (unit == LengthUnit::kMillimetre) return length;
  return Store(Wide(length) * 25.4L);
}

// With the centre at 0, R = 2000 and a reading of 10, u is 5 and the result is 5 - 25 / 2000 =
// 4.9875.
double MovingSourceReading(double fixed_mm, double centre_mm, double radius_mm) {
  const double u = (fixed_mm - centre_mm) / 2;
  return fixed_mm / 2 - u * u / radius_mm;
}

double FixedSourceReading(double moving_mm, double centre_mm, double radius_mm) {
  // m = r / 2 - (r - c)^2 / (4 R); with x = r - c:
  // x^2 / (4 R) - x / 2 + (m - c / 2) = 0, the root of x near 2 (m - c / 2).
  const double q = moving_mm - centre_mm / 2;
  const double discriminant = 0.25 - q / radius_mm;
  // Written as a negated test so that a NaN is caught along with a negative discriminant, where no
  // real reading exists.
  if (!(discriminant >= 0)) return std::nan("");
  // x = 2 R (1/2 - sqrt(1/4 - q / R)), written so that it keeps its digits
  // when q is small beside R.
  const double x = 2 * q / (0.5 + std::sqrt(discriminant));
  return centre_mm + x;
}

// Solves the normal equations for the intercept, with x the squared mean radius. Radii 10 and 20
// with readings 2 and 5 give det = 90000 and (7 * 170000 - 500 * 2200) / 90000 = 1.
double CentreReading(const std::vector<double>& readings_mm, const std::vector<double>& mean_radii_mm) {
  const std::size_t n = std::min(readings_mm.size(), mean_radii_mm.size());
  if (n == 0) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = mean_radii_mm[i] * mean_radii_mm[i];
    sx += x;
    sy += readings_mm[i];
    sxx += x * x;
    sxy += x * readings_mm[i];
  }
  const double det = static_cast<double>(n) * sxx - sx * sx;
  // One zone, or zones of one mean radius: no slope to fit; the mean stands.
  if (n < 2 || !(std::fabs(det) > 1e-12 * sxx * static_cast<double>(n))) return sy / static_cast<double>(n);
  return (sy * sxx - sx * sxy) / det;
}

std::vector<double> MeanRadii(const std::vector<float>& radii_mm, float hole_mm) {
  std::vector<double> mean;
  mean.reserve(radii_mm.size());
  double inner = hole_mm;
  // Each outer radius is the next zone's inner one, so the radii must run outwards: 20 and 40 with
  // a hole of 10 give 15 and 30.
  for (const float outer : radii_mm) {
    mean.push_back((inner + outer) / 2);
    inner = outer;
  }
  return mean;
}

std::vector<double> MovingSourcePass(const TestTaking& taking, const std::vector<float>& pass,
                                     const std::vector<float>& radii_mm, float hole_mm, double radius_mm) {
  std::vector<double> mm;
  mm.reserve(pass.size());
  const double scale = taking.unit == LengthUnit::kInch ? kMillimetresPerInch : 1.0;
  for (const float reading : pass) mm.push_back(static_cast<double>(reading) * scale);
  if (taking.source == TesterSource::kMoving) return mm;
  // Fitted after the unit conversion, because the radii are in mm, and from this pass alone, so
  // passes with different dial zeros each get their own centre.
  const double centre = CentreReading(mm, MeanRadii(radii_mm, hole_mm));
  for (double& r : mm) r = MovingSourceReading(r, centre, radius_mm);
  return mm;
}

// ScreensTest does not put the hole into its result; it has to reach Reduce separately, as
// inner_radius.
float HoleMillimetres(const TestTaking& taking) { return Millimetres(taking.hole, taking.unit); }

Result<TestInput> ScreensTest(const TestTaking& taking) {
  const int n = taking.Zones();
  // Turned passes alone are refused too; DiameterTaking makes them the main passes first.
  if (taking.passes.empty()) return Error("a test needs a pass of readings");
  TestInput test;
  test.D = Millimetres(taking.D, taking.unit);
  test.F = Millimetres(taking.F, taking.unit);
  test.b = taking.b;
  test.zones = n;
  for (const float r : taking.radii) test.radii.push_back(Millimetres(r, taking.unit));
  test.Y = taking.Y;
  // A test taken as the screens take it is the screens' test as it stands.
  if (taking.AsTheScreensTakeIt()) {
    test.readings = taking.passes.front();
    return test;
  }
  const float hole = HoleMillimetres(taking);
  const double R = 2.0 * static_cast<double>(test.F);
  std::vector<double> sum(static_cast<std::size_t>(n), 0.0);
  int count = 0;
  for (const auto* set : {&taking.passes, &taking.turned}) {
    for (const std::vector<float>& pass : *set) {
      if (static_cast<int>(pass.size()) != n)
        return Error("a pass has " + std::to_string(pass.size()) + " readings for " + std::to_string(n) + " zones");
      const std::vector<double> moving = MovingSourcePass(taking, pass, test.radii, hole, R);
      for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += moving[i];
      ++count;
    }
  }
  // Passes of both sets weigh the same, and count is at least 1 because an empty first set was
  // refused.
  for (const double s : sum) test.readings.push_back(Store(s / count));
  return test;
}

Result<std::vector<TestInput>> PassTests(const TestTaking& taking) {
  std::vector<TestInput> tests;
  for (const auto* set : {&taking.passes, &taking.turned}) {
    for (const std::vector<float>& pass : *set) {
      TestTaking one = taking;
      // A turned pass also goes into passes, since ScreensTest needs one there. Unit, source and
      // hole stay as copied.
      one.passes = {pass};
      one.turned.clear();
      Result<TestInput> test = ScreensTest(one);
      if (!test.ok()) return test.error();
      tests.push_back(std::move(*test));
    }
  }
  return tests;
}

TestTaking DiameterTaking(const TestTaking& taking, bool turned) {
  TestTaking one = taking;
  one.passes = turned ? taking.turned : taking.passes;
  one.turned.clear();
  return one;
}

}  // namespace foucault
