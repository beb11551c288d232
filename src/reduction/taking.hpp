#pragma once
// A test as the mirror maker takes it, with whatever tester and dial there
// is at hand, and the test the screens take from it.
//
// The screens know one kind of test: lengths in millimetres, one reading a
// zone from a tester whose source moves with the knife, zone 1 from the
// centre. A maker may read an inch dial, use a tester whose source stays at
// the centre of curvature while the knife moves, leave out the middle of the
// mirror (a hole, or a centre whose readings are left out), and take several
// passes over the zones, some with the mask turned a quarter turn. Every
// such test becomes, zone by zone, the screens' test: each reading is turned
// into millimetres and into the reading a moving source would give, in
// double, and the mean of all the passes is stored once as a single. A test
// taken as the screens take it becomes exactly itself, bit for bit.
#include <vector>

#include "base/result.hpp"
#include "reduction/test_input.hpp"

namespace foucault {

enum class TesterSource { kMoving, kFixed };
enum class LengthUnit { kMillimetre, kInch };

inline constexpr double kMillimetresPerInch = 25.4;

struct TestTaking {
  LengthUnit unit = LengthUnit::kMillimetre;
  TesterSource source = TesterSource::kMoving;
  // Every length below is in `unit`, as read.
  float D = 0;                             // diameter
  float F = 0;                             // focal length
  float b = 0;                             // deformation coefficient (no unit)
  float hole = 0;                          // where zone 1 starts: 0, or a hole's radius
  std::vector<float> radii;                // outer radius of zones 1..N
  std::vector<std::vector<float>> passes;  // each pass: one reading a zone, in the order taken
  std::vector<std::vector<float>> turned;  // passes with the mask turned a quarter turn
  float Y = 1;                             // the graph's scale

  [[nodiscard]] int Zones() const { return static_cast<int>(radii.size()); }
  [[nodiscard]] int PassCount() const { return static_cast<int>(passes.size() + turned.size()); }
  // Taken as the screens take a test: millimetres, a moving source, the
  // centre in, one pass, no turned pass.
  [[nodiscard]] bool AsTheScreensTakeIt() const;
};

// A length of `unit` in millimetres, stored once as a single.
float Millimetres(float length, LengthUnit unit);

// A fixed-source reading turned into the reading a moving source gives for
// the same zone, in millimetres. The reflected ray of a zone whose normals
// meet the axis a distance u from the source crosses the axis 2u + 2u^2 / R
// from it (R the radius of curvature), so a fixed-source reading r is the
// moving-source reading r / 2 - u^2 / R, u = (r - centre) / 2, with `centre`
// the reading at the centre of the mirror. The source is taken to stand at
// the centre of curvature.
double MovingSourceReading(double fixed_mm, double centre_mm, double radius_mm);
// And back: the fixed-source reading of a moving-source one (the root of
// the same relation near r = 2 m).
double FixedSourceReading(double moving_mm, double centre_mm, double radius_mm);

// A pass's reading at the centre: the value at MED.RAD = 0 of the
// least-squares line of its readings against MED.RAD^2 (all in mm).
double CentreReading(const std::vector<double>& readings_mm, const std::vector<double>& mean_radii_mm);

// The mean radii of the zones (mm, double) as the reduction computes them:
// zone 1 from the hole.
std::vector<double> MeanRadii(const std::vector<float>& radii_mm, float hole_mm);

// Each reading of one pass turned into millimetres of a moving source, in
// double, the zones' radii and R in mm.
std::vector<double> MovingSourcePass(const TestTaking& taking, const std::vector<float>& pass,
                                     const std::vector<float>& radii_mm, float hole_mm, double radius_mm);

// The test the screens take from `taking`: its lengths in mm, its readings
// the mean, zone by zone, of all its passes turned into moving-source mm.
// Refused when a pass has not one reading a zone, or there is no pass.
Result<TestInput> ScreensTest(const TestTaking& taking);

// Each pass of both diameters (the mask as it stood, then turned) as a
// test of its own, as ScreensTest takes a test of that pass alone: the sets
// whose spread is the test's uncertainty.
Result<std::vector<TestInput>> PassTests(const TestTaking& taking);

// The test of one diameter alone: the passes with the mask as it stood, or
// those with it turned (which become its passes). Empty of passes when the
// test has none of that diameter.
TestTaking DiameterTaking(const TestTaking& taking, bool turned);

// The hole's radius in mm.
float HoleMillimetres(const TestTaking& taking);

}  // namespace foucault
