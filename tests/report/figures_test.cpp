#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "reduction/mirror.hpp"
#include "report/figures.hpp"
#include "report/history.hpp"
#include "report_cases.hpp"
#include "worked_example.hpp"

namespace foucault {
namespace {

using testing::SuggestedMirror;
using testing::WorkedExample;

// Every figure that is there is a number: absent figures are left out,
// never given as NaN or infinity.
void ExpectNoNonFinite(const TestFigures& f) {
  auto check = [](const std::optional<double>& v, const char* what) {
    if (v) {
      EXPECT_TRUE(std::isfinite(*v)) << what;
    }
  };
  check(f.surface_pv_waves, "surface P-V");
  check(f.surface_pv_nm, "surface P-V, nm");
  if (f.after_focus) {
    EXPECT_TRUE(std::isfinite(f.after_focus->rms_waves));
    EXPECT_TRUE(std::isfinite(f.after_focus->pv_waves));
    EXPECT_TRUE(std::isfinite(f.after_focus->strehl));
    for (const SurfacePoint& p : f.after_focus->surface) EXPECT_TRUE(std::isfinite(p.waves) && std::isfinite(p.nm));
  }
  if (f.millies_lacroix) {
    EXPECT_TRUE(std::isfinite(f.millies_lacroix->largest));
    for (const std::optional<double>& rta : f.millies_lacroix->rta) check(rta, "RTA");
  }
  if (f.conic) {
    EXPECT_TRUE(std::isfinite(f.conic->b));
    check(f.conic->percent_correction, "percent correction");
  }
}

// ---------------------------------------------------------------------------
// The worked example: the results screen's columns and the graph's summary.

std::vector<testing::WorkedColumn> ShownColumns() {
  std::vector<testing::WorkedColumn> shown;
  for (testing::WorkedColumn c : testing::WorkedExampleColumns()) {
    if (c.column > static_cast<int>(kColumnHeaders.size())) continue;
    if (c.column == kCorr) c.name = "CorrShowsTheCorrection";
    shown.push_back(c);
  }
  return shown;
}

class WorkedExampleColumn : public ::testing::TestWithParam<testing::WorkedColumn> {};

TEST_P(WorkedExampleColumn, ShowsWhatTheResultsScreenShows) {
  const TestFigures f = FiguresOf(WorkedExample()).value();
  ASSERT_EQ(f.zones.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The screen shows the correction under CORR., not the column's 0.
    const float expected = GetParam().column == kCorr ? 0.755f : GetParam().shown[i];
    EXPECT_EQ(f.zones[i].Shown(GetParam().column), expected) << "zone " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, WorkedExampleColumn, ::testing::ValuesIn(ShownColumns()),
                         [](const auto& info) { return info.param.name; });

TEST(Figures, WorkedExampleSummary) {
  const TestFigures f = FiguresOf(WorkedExample()).value();
  EXPECT_NEAR(f.setup.CorrectionConstant, 0.7545469f, 6e-8f);
  EXPECT_EQ(f.zones[2].Raw(kCorr), f.setup.CorrectionConstant);
  EXPECT_EQ(f.zones[3].Raw(kDro1), 3.1f);  // the single as typed
  ASSERT_TRUE(f.error_fraction && f.wavefront_fraction);
  EXPECT_EQ(*f.error_fraction, 3.05f);
  EXPECT_EQ(*f.wavefront_fraction, 1.52f);
  EXPECT_NEAR(f.peak_to_valley, 0.3277f, 5e-5f);
  ASSERT_TRUE(f.surface_pv_waves && f.surface_pv_nm);
  EXPECT_NEAR(*f.surface_pv_waves, 0.3277, 5e-5);
  EXPECT_NEAR(*f.surface_pv_nm, 183.5, 0.05);
  ExpectNoNonFinite(f);
}

TEST(Figures, NegativeScaleGivesTheSurfaceItsSizeAndTheFractionItsSign) {
  TestInput in = WorkedExample();
  in.Y = -1;
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.error_fraction && f.surface_pv_waves);
  EXPECT_EQ(*f.error_fraction, 3.05f);  // the graph's summary shows it without its sign
  EXPECT_NEAR(*f.surface_pv_waves, 0.3277, 5e-5);
}

// The scale only magnifies the graph: the figures of the mirror stay.
class ScaleIndependence : public ::testing::TestWithParam<float> {};

TEST_P(ScaleIndependence, LeavesTheMirrorsFigures) {
  const TestFigures one = FiguresOf(WorkedExample()).value();
  TestInput in = WorkedExample();
  in.Y = GetParam();
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.after_focus && f.millies_lacroix && f.conic && f.surface_pv_waves);
  // Singles carry the factor Y, so a scale that is no power of 2 moves the
  // last bits; P is taken on PLOT.H, heights near 80, whose unit in the last
  // place (7.6e-6) is worth 1 / |Y| of that in waves.
  EXPECT_NEAR(*f.surface_pv_waves, *one.surface_pv_waves, 2 * 7.7e-6 / std::fmin(std::fabs(GetParam()), 1.0f));
  EXPECT_NEAR(f.after_focus->rms_waves, one.after_focus->rms_waves, 1e-5);
  EXPECT_NEAR(f.after_focus->pv_waves, one.after_focus->pv_waves, 1e-5);
  for (std::size_t i = 0; i < f.after_focus->surface.size(); ++i)
    EXPECT_NEAR(f.after_focus->surface[i].waves, one.after_focus->surface[i].waves, 1e-5) << "edge " << i;
  EXPECT_EQ(f.millies_lacroix->largest, one.millies_lacroix->largest);
  EXPECT_EQ(f.conic->b, one.conic->b);
}

INSTANTIATE_TEST_SUITE_P(Figures, ScaleIndependence, ::testing::Values(2.0f, -1.0f, 0.3f, 80.0f));

// ---------------------------------------------------------------------------
// A sphere read as a paraboloid: pure primary spherical aberration. On the
// wavefront W = W0 rho^4 with W0 = a^4 / (4 R^3 lambda) waves (a the mirror's
// radius); balanced by defocus, W0 (rho^4 - rho^2 + 1/6) is left, whose RMS
// over the disc is W0 / (6 sqrt 5) and whose P-V is W0 / 4. The zonal
// profile is straight between the zone edges, so it meets these within the
// method's own error, which shrinks with the number of zones.

struct SphereCase {
  std::string name;
  int zones;
  double rms_low, rms_high;  // the relative deviation from the analytic value
  double pv_low, pv_high;
  double edge_tolerance;  // waves, on the surface after focus at each zone edge
};

void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

class SphereAsParaboloid : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SphereAsParaboloid, MeetsPrimarySphericalAberration) {
  const SphereCase& c = GetParam();
  constexpr double kD = 200, kF = 1200;
  const double a = kD / 2, R = 2 * kF;
  const double w0 = std::pow(a, 4) / (4 * R * R * R * kWavelengthMm);
  const TestFigures f = FiguresOf(SuggestedMirror(200, 1200, -1, c.zones)).value();
  ASSERT_TRUE(f.after_focus);
  const double rms = w0 / (6 * std::sqrt(5.0));
  const double pv = w0 / 4;
  EXPECT_GE(f.after_focus->rms_waves / rms - 1, c.rms_low);
  EXPECT_LE(f.after_focus->rms_waves / rms - 1, c.rms_high);
  EXPECT_GE(f.after_focus->pv_waves / pv - 1, c.pv_low);
  EXPECT_LE(f.after_focus->pv_waves / pv - 1, c.pv_high);
  // exp(-(2 pi sigma)^2) for the sigmas of that band.
  auto strehl = [](double sigma) { return std::exp(-std::pow(2 * std::numbers::pi * sigma, 2)); };
  EXPECT_LE(f.after_focus->strehl, strehl(rms * (1 + c.rms_low)));
  EXPECT_GE(f.after_focus->strehl, strehl(rms * (1 + c.rms_high)));
  // The surface is half the wavefront; a sphere against a paraboloid leaves
  // the centre and the edge high.
  for (const SurfacePoint& p : f.after_focus->surface) {
    const double u2 = (p.radius_mm / a) * (p.radius_mm / a);
    EXPECT_NEAR(p.waves, w0 / 2 * (u2 * u2 - u2 + 1.0 / 6), c.edge_tolerance) << "r = " << p.radius_mm;
    EXPECT_NEAR(p.nm, p.waves * 560, 1e-9);
  }
  // Readings that all stay put are a sphere's, whatever figure was wanted.
  ASSERT_TRUE(f.conic && f.conic->percent_correction);
  EXPECT_NEAR(f.conic->b, 0, 1e-6);
  EXPECT_NEAR(*f.conic->percent_correction, 0, 1e-4);
  EXPECT_FALSE(std::signbit(*f.conic->percent_correction) && *f.conic->percent_correction == 0);  // never "-0"
}

INSTANTIATE_TEST_SUITE_P(Figures, SphereAsParaboloid,
                         ::testing::Values(SphereCase{"TenZones", 10, -0.02, 0.02, -0.03, 0.03, 0.015},
                                           // The four zones this mirror's own suggestion gives:
                                           // about -6 % on the RMS and +11 % on the P-V.
                                           SphereCase{"SuggestedFourZones", 4, -0.075, -0.045, 0.095, 0.125, 0.05}),
                         [](const auto& info) { return info.param.name; });

TEST(Figures, SuggestionForTheSphereIsFourZones) {
  // The case above takes the count an empty entry gives.
  EXPECT_EQ(ZoneCountFromEntry(0, SuggestedZones(200, 1200)), 4.0f);
}

// ---------------------------------------------------------------------------
// A perfect mirror: readings on the theoretical positions, whatever the figure.

struct PerfectCase {
  std::string name;
  TestInput mirror;  // its readings are replaced by the reduction's DRT(1)
};

void PrintTo(const PerfectCase& c, std::ostream* os) { *os << c.name; }

class PerfectMirror : public ::testing::TestWithParam<PerfectCase> {};

TEST_P(PerfectMirror, HasNoError) {
  TestInput in = GetParam().mirror;
  const ReducedTest first = ReduceTest(in).value();
  for (int i = 1; i <= in.zones; ++i) in.readings[static_cast<std::size_t>(i - 1)] = first.zones(i, kDrt1);
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.surface_pv_waves && f.after_focus && f.millies_lacroix && f.conic);
  EXPECT_EQ(*f.surface_pv_waves, 0.0);
  EXPECT_EQ(f.after_focus->rms_waves, 0.0);
  EXPECT_EQ(f.after_focus->pv_waves, 0.0);
  EXPECT_EQ(f.after_focus->strehl, 1.0);
  for (const SurfacePoint& p : f.after_focus->surface) EXPECT_EQ(p.waves, 0.0);
  EXPECT_EQ(f.millies_lacroix->largest, 0.0);
  for (const std::optional<double>& rta : f.millies_lacroix->rta) EXPECT_EQ(rta, 0.0);
  EXPECT_NEAR(f.conic->b, in.b, 1e-5);
  if (in.b == 0) {
    EXPECT_FALSE(f.conic->percent_correction);
  } else {
    ASSERT_TRUE(f.conic->percent_correction);
    EXPECT_NEAR(*f.conic->percent_correction, 100, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, PerfectMirror,
                         ::testing::Values(PerfectCase{"Paraboloid", WorkedExample()},
                                           PerfectCase{"Sphere", SuggestedMirror(150, 1500, 0, 3)},
                                           PerfectCase{"Ellipse", SuggestedMirror(300, 1500, -0.5f, 10)},
                                           PerfectCase{"Hyperboloid", SuggestedMirror(250, 1000, -2.5f, 6)},
                                           PerfectCase{"OblateEllipse", SuggestedMirror(100, 800, 1.5f, 2)}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The conic reached: readings taken on another figure than the one wanted.

struct ConicCase {
  std::string name;
  TestInput mirror;  // b is the figure wanted; its readings are replaced
  double reached;    // the figure the readings come from
  double offset;     // added to every reading: the knife's zero is the user's
  std::optional<double> percent;
};

void PrintTo(const ConicCase& c, std::ostream* os) { *os << c.name; }

class ConicReached : public ::testing::TestWithParam<ConicCase> {};

TEST_P(ConicReached, FitsTheFigureTheReadingsComeFrom) {
  const ConicCase& c = GetParam();
  TestInput in = c.mirror;
  // The knife positions of the figure reached: -b MED.RAD^2 / (2R), with the
  // mean radii of the zones.
  const double R = 2.0 * in.F;
  double inner = 0;
  for (std::size_t i = 0; i < in.radii.size(); ++i) {
    const double med = (inner + in.radii[i]) / 2;
    in.readings[i] = static_cast<float>(-c.reached * med * med / (2 * R) + c.offset);
    inner = in.radii[i];
  }
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.conic);
  EXPECT_NEAR(f.conic->b, c.reached, 1e-4);
  ASSERT_EQ(f.conic->percent_correction.has_value(), c.percent.has_value());
  if (c.percent) {
    EXPECT_NEAR(*f.conic->percent_correction, *c.percent, 1e-2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Figures, ConicReached,
    ::testing::Values(ConicCase{"UnderCorrected", WorkedExample(), -0.8, 0, 80.0},
                      ConicCase{"UnderCorrectedTenZones", SuggestedMirror(200, 1200, -1, 10), -0.8, 0, 80.0},
                      ConicCase{"OverCorrectedFromAnyZero", SuggestedMirror(254, 1524, -1, 5), -1.2, 3.7, 120.0},
                      ConicCase{"SphereWhereAParaboloidIsWanted", WorkedExample(), 0, 0.25, 0.0},
                      ConicCase{"NoPercentForASphereWanted", SuggestedMirror(200, 1200, 0, 4), -0.8, 0, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(Figures, ConicWeighsEachZoneByItsArea) {
  // Readings off every conic: the fit is the least squares line of DRO(1)
  // against x = -MED.RAD^2 / (2R) with the ring areas as weights, here
  // solved from its normal equations as they stand.
  const TestInput in{200, 1200, -1, 3, {30, 50, 100}, {0, 0.2f, 1.9f}, 1};
  const double R = 2400;
  const double inner[] = {0, 30, 50};
  double sw = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double med = (inner[i] + in.radii[i]) / 2;
    const double x = -med * med / (2 * R);
    const double w = in.radii[i] * in.radii[i] - inner[i] * inner[i];
    const double y = in.readings[i];
    sw += w;
    sx += w * x;
    sxx += w * x * x;
    sy += w * y;
    sxy += w * x * y;
  }
  const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.conic && f.conic->percent_correction);
  EXPECT_NEAR(f.conic->b, slope, 1e-9);
  EXPECT_NEAR(*f.conic->percent_correction, 100 * slope / -1, 1e-7);
}

// ---------------------------------------------------------------------------
// The Millies-Lacroix criterion on two zones, where the balance is known:
// with knife errors 0 and d and weights w = MED.RAD / (R rho), the largest
// |RTA| is smallest at c = w2 d / (w1 + w2), where both zones give
// w1 w2 d / (w1 + w2), with opposite signs.

TEST(Figures, CriterionBalancesTwoZones) {
  // A sphere: every theoretical position is 0, so the knife errors are the
  // readings themselves.
  const TestInput in{200, 1000, 0, 2, {50, 100}, {0, 0.1f}, 1};
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.millies_lacroix);
  const double rho = 1.22 * 560e-6 * 1000 / 200;  // the Airy disc at the focus, mm
  const double R = 2000;
  const double w1 = 25 / (R * rho), w2 = 75 / (R * rho);
  const double d = 0.1f;
  const double largest = w1 * w2 * d / (w1 + w2);
  EXPECT_NEAR(f.millies_lacroix->reference_mm, w2 * d / (w1 + w2), 1e-12);
  EXPECT_NEAR(f.millies_lacroix->largest, largest, 1e-12);
  ASSERT_EQ(f.millies_lacroix->rta.size(), 2u);
  EXPECT_NEAR(*f.millies_lacroix->rta[0], largest, 1e-12);
  EXPECT_NEAR(*f.millies_lacroix->rta[1], -largest, 1e-12);
  // The sign is CORR.ERR.'s: the zone read short of the others is positive.
  EXPECT_GT(f.zones[0].Raw(kCorrErr), 0);
  EXPECT_LT(f.zones[1].Raw(kCorrErr), 0);
}

// ---------------------------------------------------------------------------
// Inputs where a figure has no meaning.

struct DegenerateCase {
  std::string name;
  TestInput in;
  bool classic, surface_pv, after_focus, criterion, conic;
  std::vector<int> zones_without_rta;  // 1-based
};

void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }

class DegenerateInput : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateInput, LeavesOutWhatHasNoMeaning) {
  const DegenerateCase& c = GetParam();
  const TestFigures f = FiguresOf(c.in).value();
  EXPECT_EQ(f.zones.size(), static_cast<std::size_t>(c.in.zones));  // the screens' values are always there
  EXPECT_EQ(f.error_fraction.has_value(), c.classic);
  EXPECT_EQ(f.wavefront_fraction.has_value(), c.classic);
  EXPECT_EQ(f.surface_pv_waves.has_value(), c.surface_pv);
  EXPECT_EQ(f.surface_pv_nm.has_value(), c.surface_pv);
  EXPECT_EQ(f.after_focus.has_value(), c.after_focus);
  EXPECT_EQ(f.millies_lacroix.has_value(), c.criterion);
  EXPECT_EQ(f.conic.has_value(), c.conic);
  if (f.after_focus) {
    EXPECT_EQ(f.after_focus->surface.size(), static_cast<std::size_t>(c.in.zones) + 1);
  }
  if (f.millies_lacroix) {
    ASSERT_EQ(f.millies_lacroix->rta.size(), static_cast<std::size_t>(c.in.zones));
    for (int i = 1; i <= c.in.zones; ++i) {
      const bool without =
          std::find(c.zones_without_rta.begin(), c.zones_without_rta.end(), i) != c.zones_without_rta.end();
      EXPECT_EQ(f.millies_lacroix->rta[static_cast<std::size_t>(i - 1)].has_value(), !without) << "zone " << i;
    }
  }
  ExpectNoNonFinite(f);
}

constexpr float kHuge = 3e38f;

INSTANTIATE_TEST_SUITE_P(
    Figures, DegenerateInput,
    ::testing::Values(
        // Radii that step back are not rings of the mirror: the profile runs
        // back on itself, and the ring areas would be negative.
        DegenerateCase{"RadiiStepBack",
                       {200, 1200, -1, 4, {40, 85, 65, 100}, {0, 0.9f, 1.95f, 3.1f}, 1},
                       true,
                       true,
                       false,
                       false,
                       false,
                       {}},
        // A zone of width 0 holds no glass: it adds nothing to the profile
        // or the fit, and has no RTA of its own.
        DegenerateCase{"ZeroWidthZone",
                       {200, 1200, -1, 4, {40, 65, 65, 100}, {0, 0.9f, 0.9f, 3.1f}, 1},
                       true,
                       true,
                       true,
                       true,
                       true,
                       {3}},
        DegenerateCase{
            "EmptyFirstZone", {200, 1200, -1, 3, {0, 50, 100}, {0, 0.3f, 1.2f}, 1}, true, true, true, true, true, {1}},
        // One ring of glass: the profile and the criterion stand, but two
        // mean radii are needed to tell a conic.
        DegenerateCase{
            "OneZoneOfGlass", {200, 1200, -1, 2, {0, 100}, {0, 0.3f}, 1}, true, true, true, true, false, {1}},
        // A scale of 0 (which the screens never store) leaves no profile;
        // the knife readings still tell the criterion and the conic.
        DegenerateCase{"ZeroScale",
                       {200, 1200, -1, 4, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 0},
                       false,
                       false,
                       false,
                       true,
                       true,
                       {}},
        // Readings at the ends of the single range drive the reduction's
        // sums out of it: no profile; the knife errors themselves are numbers.
        DegenerateCase{"HugeReadings",
                       {200, 1200, -1, 4, {40, 65, 85, 100}, {0, kHuge, -kHuge, kHuge}, 1},
                       false,
                       false,
                       false,
                       true,
                       true,
                       {}},
        DegenerateCase{
            "NaNReading",
            {200, 1200, -1, 4, {40, 65, 85, 100}, {0, std::numeric_limits<float>::quiet_NaN(), 1.95f, 3.1f}, 1},
            false,
            false,
            false,
            false,
            false,
            {}},
        DegenerateCase{"ZeroFocalLength",
                       {200, 0, -1, 4, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1},
                       false,
                       false,
                       false,
                       false,
                       false,
                       {}}),
    [](const auto& info) { return info.param.name; });

struct MalformedCase {
  std::string name;
  TestInput in;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, IsRefused) {
  const Result<TestFigures> refused = FiguresOf(GetParam().in);
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.message().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Figures, MalformedTest,
    ::testing::Values(MalformedCase{"OneZone", {200, 1200, -1, 1, {100}, {0}, 1}},
                      MalformedCase{"ElevenZones",
                                    {200, 1200, -1, 11, std::vector<float>(11, 50), std::vector<float>(11, 0), 1}},
                      MalformedCase{"RadiusMissing", {200, 1200, -1, 4, {40, 65, 85}, {0, 0.9f, 1.95f, 3.1f}, 1}},
                      MalformedCase{"ReadingTooMany", {200, 1200, -1, 2, {50, 100}, {0, 0.9f, 1.95f}, 1}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The history keeps a test's figures, and leaves out what the test lacks.

TEST(History, RowOfEachTest) {
  const TestFigures worked = FiguresOf(WorkedExample()).value();
  const HistoryRow row = HistoryOf(worked);
  EXPECT_EQ(row.error_fraction, 3.05f);
  EXPECT_EQ(row.wavefront_rms_waves, worked.after_focus->rms_waves);
  EXPECT_EQ(row.strehl, worked.after_focus->strehl);
  EXPECT_EQ(row.rta_max, worked.millies_lacroix->largest);
  EXPECT_EQ(row.percent_correction, worked.conic->percent_correction);

  const HistoryRow stepping =
      HistoryOf(FiguresOf(TestInput{200, 1200, -1, 4, {40, 85, 65, 100}, {0, 0.9f, 1.95f, 3.1f}, 1}).value());
  EXPECT_TRUE(stepping.error_fraction);
  EXPECT_FALSE(stepping.wavefront_rms_waves || stepping.strehl || stepping.rta_max || stepping.percent_correction);

  const HistoryRow sphere = HistoryOf(FiguresOf(SuggestedMirror(200, 1200, 0, 4)).value());
  EXPECT_TRUE(sphere.wavefront_rms_waves);
  EXPECT_FALSE(sphere.percent_correction);  // no percentage of a sphere
}

}  // namespace
}  // namespace foucault
