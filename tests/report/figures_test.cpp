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
#include "report/focus.hpp"
#include "report/history.hpp"
#include "report_cases.hpp"
#include "star_quadrature.hpp"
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
    EXPECT_TRUE(std::isfinite(f.after_focus->strehl_marechal));
    for (const SurfacePoint& p : f.after_focus->surface) EXPECT_TRUE(std::isfinite(p.waves) && std::isfinite(p.nm));
  }
  if (f.millies_lacroix) {
    EXPECT_TRUE(std::isfinite(f.millies_lacroix->largest));
    for (const std::optional<double>& rta : f.millies_lacroix->rta) check(rta, "RTA");
    for (const std::optional<KnifeBand>& band : f.millies_lacroix->tolerance) {
      if (band) {
        EXPECT_TRUE(std::isfinite(band->low_mm) && std::isfinite(band->high_mm));
      }
    }
  }
  if (f.conic) {
    EXPECT_TRUE(std::isfinite(f.conic->b));
    check(f.conic->percent_correction, "percent correction");
  }
}

// The zonal wavefront of a test as the reduction left it, in waves: 0 at
// zone 1's inner edge, twice SUM.DH / Y at each outer radius.
struct Wavefront {
  std::vector<double> radii, waves;
};

Wavefront WavefrontOf(const TestFigures& f, double hole = 0) {
  Wavefront w{{hole}, {0}};
  for (const ZoneFigures& z : f.zones) {
    w.radii.push_back(z.Raw(kExtRad));
    w.waves.push_back(2 * static_cast<double>(z.Raw(kSumDh)) / f.setup.Y);
  }
  return w;
}

// The same profile's image at its best focus, by brute force
// (star_quadrature.hpp), the focus scanned from -reach to reach waves.
testing::BestPeak BruteStrehl(const Wavefront& w, double reach) {
  std::vector<double> u;
  u.reserve(w.radii.size());
  for (double r : w.radii) u.push_back(r / w.radii.back());
  return testing::BestPeakOver(testing::SampleZonalPupil(u, w.waves), -reach, reach);
}

// W0 = a^4 / (4 R^3 lambda): the wavefront of a sphere against the
// paraboloid of the same vertex at the edge of a mirror of diameter D and
// focal length F.
double SphereExcess(double D, double F) { return std::pow(D / 2, 4) / (4 * std::pow(2 * F, 3) * kWavelengthMm); }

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
  // The P-V at the least-squares focus, the one that makes the RMS least.
  double pv_low, pv_high;
  // The P-V at the focus that makes it least, W0 / 4 for the smooth
  // aberration.
  double own_pv_low, own_pv_high;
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
  // The least squares' P-V, of the same zonal profile.
  const Wavefront w = WavefrontOf(f);
  const std::optional<FocusRemoved> least_squares = RemoveFocus(w.radii, w.waves);
  ASSERT_TRUE(least_squares);
  EXPECT_GE(least_squares->peak_to_valley / pv - 1, c.pv_low);
  EXPECT_LE(least_squares->peak_to_valley / pv - 1, c.pv_high);
  EXPECT_GE(f.after_focus->pv_waves / pv - 1, c.own_pv_low);
  EXPECT_LE(f.after_focus->pv_waves / pv - 1, c.own_pv_high);
  EXPECT_LE(f.after_focus->pv_waves, least_squares->peak_to_valley);
  // exp(-(2 pi sigma)^2) for the sigmas of that band.
  auto strehl = [](double sigma) { return std::exp(-std::pow(2 * std::numbers::pi * sigma, 2)); };
  EXPECT_LE(f.after_focus->strehl_marechal, strehl(rms * (1 + c.rms_low)));
  EXPECT_GE(f.after_focus->strehl_marechal, strehl(rms * (1 + c.rms_high)));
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
                         ::testing::Values(SphereCase{"TenZones", 10, -0.02, 0.02, -0.03, 0.03, -0.01, 0.01, 0.015},
                                           // The four zones this mirror's own suggestion gives: about -6 % on
                                           // the RMS and +11 % on the least squares' P-V, but +2.5 % on the
                                           // P-V at its own focus, the zonal method's own error.
                                           SphereCase{"SuggestedFourZones", 4, -0.075, -0.045, 0.095, 0.125, 0.0, 0.03,
                                                      0.05}),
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
  EXPECT_EQ(f.after_focus->strehl_marechal, 1.0);
  for (const SurfacePoint& p : f.after_focus->surface) EXPECT_EQ(p.waves, 0.0);
  EXPECT_EQ(f.millies_lacroix->largest, 0.0);
  for (const std::optional<double>& rta : f.millies_lacroix->rta) EXPECT_EQ(rta, 0.0);
  // Every reading sits in the middle of its zone's tolerance band.
  ASSERT_EQ(f.millies_lacroix->tolerance.size(), static_cast<std::size_t>(in.zones));
  for (int i = 1; i <= in.zones; ++i) {
    const std::optional<KnifeBand>& band = f.millies_lacroix->tolerance[static_cast<std::size_t>(i - 1)];
    ASSERT_TRUE(band);
    EXPECT_NEAR((band->low_mm + band->high_mm) / 2, in.readings[static_cast<std::size_t>(i - 1)], 1e-6);
  }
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
    ASSERT_EQ(f.millies_lacroix->tolerance.size(), static_cast<std::size_t>(c.in.zones));
    for (int i = 1; i <= c.in.zones; ++i) {
      const bool without =
          std::find(c.zones_without_rta.begin(), c.zones_without_rta.end(), i) != c.zones_without_rta.end();
      EXPECT_EQ(f.millies_lacroix->rta[static_cast<std::size_t>(i - 1)].has_value(), !without) << "zone " << i;
      EXPECT_EQ(f.millies_lacroix->tolerance[static_cast<std::size_t>(i - 1)].has_value(), !without) << "zone " << i;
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
// The Strehl ratio by diffraction: the peak of the star's image at its best
// focus, against a brute-force quadrature of the same zonal profile
// (star_quadrature.hpp). Marechal's exp(-(2 pi sigma)^2) stays beside it.

struct StrehlCase {
  std::string name;
  TestInput mirror;
  double reach;                    // waves of focus the brute force scans either way
  double strehl;                   // the diffraction value of the profile, to the digits given
  std::optional<double> marechal;  // exp(-(2 pi sigma)^2), relatively within 2 %
};

void PrintTo(const StrehlCase& c, std::ostream* os) { *os << c.name; }

class RoughMirrorStrehl : public ::testing::TestWithParam<StrehlCase> {};

TEST_P(RoughMirrorStrehl, IsTheImagesPeakNotMarechals) {
  const StrehlCase& c = GetParam();
  const TestFigures f = FiguresOf(c.mirror).value();
  ASSERT_TRUE(f.after_focus);
  const testing::BestPeak brute = BruteStrehl(WavefrontOf(f), c.reach);
  EXPECT_NEAR(f.after_focus->strehl, brute.strehl, 1e-4);
  EXPECT_NEAR(f.after_focus->strehl, c.strehl, 5e-4);
  if (c.marechal) {
    EXPECT_NEAR(f.after_focus->strehl_marechal / *c.marechal, 1, 0.02);
  }
  const double phase = 2 * std::numbers::pi * f.after_focus->rms_waves;
  EXPECT_EQ(f.after_focus->strehl_marechal, std::exp(-phase * phase));
}

TestInput Negated(TestInput t) {
  for (float& r : t.readings) r = -r;
  return t;
}

INSTANTIATE_TEST_SUITE_P(Figures, RoughMirrorStrehl,
                         ::testing::Values(
                             // A 250 mm f/5 sphere read as a paraboloid with its 5 suggested zones.
                             StrehlCase{"SphereAtFFive", SuggestedMirror(250, 1250, -1, 5), 12, 0.156, 5.7e-5},
                             // The worked example's readings taken in the wrong sense.
                             StrehlCase{"WorkedExampleNegated", Negated(WorkedExample()), 12, 0.126, 1.4e-7},
                             // A 200 mm f/4 sphere read as a paraboloid, 11 waves of spherical
                             // aberration: its image peaks near the focus of its centre, 6.8 waves
                             // from the least-squares focus, twice as far as the P-V left there.
                             StrehlCase{"SphereAtFFour", SuggestedMirror(200, 800, -1, 10), 15, 0.0821, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

// The zonal profile straight between ten zone edges is not the smooth
// W0 (u^4 - u^2) it stands for, and neither are their Strehl ratios: on a
// 200 mm f/6 sphere read as a paraboloid (W0 = 3.23 waves) the zonal
// profile's is 0.2595, the smooth aberration's 0.2477.
TEST(Figures, StrehlOfTheZonalProfileNotOfTheSmoothAberration) {
  const TestFigures f = FiguresOf(SuggestedMirror(200, 1200, -1, 10)).value();
  ASSERT_TRUE(f.after_focus);
  const testing::BestPeak zonal = BruteStrehl(WavefrontOf(f), 8);
  EXPECT_NEAR(zonal.strehl, 0.2595, 1e-4);
  EXPECT_NEAR(f.after_focus->strehl, zonal.strehl, 1e-4);
  const double w0 = SphereExcess(200, 1200);
  const testing::Pupil smooth = testing::SamplePupil([w0](double u) { return w0 * (u * u * u * u - u * u); }, {0, 1});
  EXPECT_NEAR(testing::BestPeakOver(smooth, -8, 8).strehl, 0.2477, 1e-4);
}

// For small errors (a Strehl of 0.8 and above) Marechal's approximation is
// good: the two agree within 0.01.
struct SmallErrorCase {
  std::string name;
  TestInput mirror;
  float hole = 0;
};

void PrintTo(const SmallErrorCase& c, std::ostream* os) { *os << c.name; }

class SmallErrors : public ::testing::TestWithParam<SmallErrorCase> {};

TEST_P(SmallErrors, AgreeWithMarechal) {
  const TestFigures f = FiguresOf(GetParam().mirror, GetParam().hole).value();
  ASSERT_TRUE(f.after_focus);
  EXPECT_GE(f.after_focus->strehl, 0.8);
  EXPECT_NEAR(f.after_focus->strehl, f.after_focus->strehl_marechal, 0.01);
  EXPECT_NEAR(f.after_focus->strehl, BruteStrehl(WavefrontOf(f, GetParam().hole), 3).strehl, 1e-4);
}

// Readings off a paraboloid's by a hundredth of a millimetre or so.
TestInput Wobbly(float D, float F, int n, float hole = 0) {
  TestInput t = SuggestedMirror(D, F, -1, n);
  double inner = hole;
  for (int i = 0; i < n; ++i) {
    const double med = (inner + t.radii[static_cast<std::size_t>(i)]) / 2;
    t.readings[static_cast<std::size_t>(i)] = static_cast<float>(med * med / (4 * F) + 0.012 * std::sin(2.1 * i));
    inner = t.radii[static_cast<std::size_t>(i)];
  }
  return t;
}

INSTANTIATE_TEST_SUITE_P(Figures, SmallErrors,
                         ::testing::Values(SmallErrorCase{"SphereAtFEight", SuggestedMirror(150, 1200, -1, 3)},
                                           SmallErrorCase{"SphereAtFTen", SuggestedMirror(150, 1500, -1, 4)},
                                           SmallErrorCase{"SphereAtFNineTenZones", SuggestedMirror(200, 1800, -1, 10)},
                                           SmallErrorCase{"WobblyParaboloid", Wobbly(200, 1200, 6)},
                                           SmallErrorCase{"WobblyWithAHole", Wobbly(250, 1500, 7, 30), 30}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The wavefront's P-V at its own best focus.

// A profile that crosses zero: the surface rises from the centre and falls
// back below the rim's level. Refocused, its wavefront's P-V is less than
// twice the surface's, which is what it is at the focus of the screens'
// profile (f = 0); the P-V at the least-squares focus is more.
TEST(Figures, PeakToValleyOfAProfileThatCrossesZero) {
  const TestInput in{200, 1200, -1, 4, {40, 65, 85, 100}, {0, 0.3f, 1.6f, 1.5f}, 1};
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.after_focus && f.surface_pv_waves);
  EXPECT_LT(f.after_focus->pv_waves, 2 * *f.surface_pv_waves);
  // Every focus from -2 to 2 waves at the rim, in steps of 1e-4, on the
  // profile sampled every 0.05 mm and at its nodes.
  const Wavefront w = WavefrontOf(f);
  std::vector<double> u, v;
  for (int k = 0; k <= 2000; ++k) {
    const double r = k * 0.05;
    std::size_t i = 1;
    while (i + 1 < w.radii.size() && r > w.radii[i]) ++i;
    u.push_back(r / 100);
    v.push_back(w.waves[i - 1] + (w.waves[i] - w.waves[i - 1]) * (r - w.radii[i - 1]) / (w.radii[i] - w.radii[i - 1]));
  }
  double least = std::numeric_limits<double>::infinity();
  for (int j = -20000; j <= 20000; ++j) {
    const double c = j * 1e-4;
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (std::size_t k = 0; k < u.size(); ++k) {
      lowest = std::min(lowest, v[k] - c * u[k] * u[k]);
      highest = std::max(highest, v[k] - c * u[k] * u[k]);
    }
    least = std::min(least, highest - lowest);
  }
  EXPECT_NEAR(f.after_focus->pv_waves, least, 2e-4);
  const std::optional<FocusRemoved> least_squares = RemoveFocus(w.radii, w.waves);
  ASSERT_TRUE(least_squares);
  EXPECT_GT(least_squares->peak_to_valley, f.after_focus->pv_waves * 1.05);
}

// A 150 mm f/8 sphere read as a paraboloid on its 3 suggested zones: the
// least squares leave a P-V 19 % above the least, which meets W0 / 4.
TEST(Figures, PeakToValleyAtItsOwnFocusOfAFewZones) {
  const TestFigures f = FiguresOf(SuggestedMirror(150, 1200, -1, 3)).value();
  ASSERT_TRUE(f.after_focus);
  EXPECT_EQ(ZoneCountFromEntry(0, SuggestedZones(150, 1200)), 3.0f);
  const Wavefront w = WavefrontOf(f);
  const std::optional<FocusRemoved> least_squares = RemoveFocus(w.radii, w.waves);
  ASSERT_TRUE(least_squares);
  EXPECT_NEAR(least_squares->peak_to_valley / f.after_focus->pv_waves, 1.19, 0.005);
  EXPECT_NEAR(f.after_focus->pv_waves / (SphereExcess(150, 1200) / 4), 1, 0.01);
}

// ---------------------------------------------------------------------------
// Texereau's chart: the readings that keep each zone's RTA within +-1.

TEST(Figures, ToleranceBandsKeepTheRtaWithinOne) {
  const TestInput in = WorkedExample();
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.millies_lacroix);
  const MilliesLacroix& m = *f.millies_lacroix;
  const double rho = 1.22 * 560e-6 * 1200 / 200;  // the Airy disc at the focus, mm
  const double R = 2400;
  const double c = m.reference_mm;
  // The RTA of a reading with the knife at c: (c - (DRO(1) - DRT(1))) MED.RAD / (R rho).
  auto rta = [&](int zone, double reading) {
    const ZoneFigures& z = f.zones[static_cast<std::size_t>(zone)];
    return (c - (reading - z.Raw(kDrt1))) * z.Raw(kMedRad) / (R * rho);
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("zone " + std::to_string(i + 1));
    const std::optional<KnifeBand>& band = m.tolerance[static_cast<std::size_t>(i)];
    ASSERT_TRUE(band);
    EXPECT_NEAR(rta(i, band->low_mm), 1, 1e-9);
    EXPECT_NEAR(rta(i, band->high_mm), -1, 1e-9);
    // The band is 2 rho R / MED.RAD wide: narrow at the edge, wide at the centre.
    EXPECT_NEAR(band->high_mm - band->low_mm, 2 * rho * R / f.zones[static_cast<std::size_t>(i)].Raw(kMedRad), 1e-9);
    // A reading inside its band is a zone within the criterion.
    const double reading = in.readings[static_cast<std::size_t>(i)];
    const bool inside = reading >= band->low_mm && reading <= band->high_mm;
    EXPECT_EQ(inside, std::fabs(*m.rta[static_cast<std::size_t>(i)]) <= 1);
  }
}

TEST(Figures, ToleranceBandsOfTwoZonesBalanced) {
  // The case of CriterionBalancesTwoZones: a sphere, knife errors 0 and
  // 0.1, c = w2 d / (w1 + w2) with w = MED.RAD / (R rho).
  const TestInput in{200, 1000, 0, 2, {50, 100}, {0, 0.1f}, 1};
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.millies_lacroix);
  const double rho = 1.22 * 560e-6 * 1000 / 200;
  const double R = 2000;
  const double w1 = 25 / (R * rho), w2 = 75 / (R * rho);
  const double c = w2 * static_cast<double>(0.1f) / (w1 + w2);
  const std::vector<std::optional<KnifeBand>>& t = f.millies_lacroix->tolerance;
  ASSERT_EQ(t.size(), 2u);
  ASSERT_TRUE(t[0] && t[1]);
  EXPECT_NEAR(t[0]->low_mm, c - rho * R / 25, 1e-9);
  EXPECT_NEAR(t[0]->high_mm, c + rho * R / 25, 1e-9);
  EXPECT_NEAR(t[1]->low_mm, c - rho * R / 75, 1e-9);
  EXPECT_NEAR(t[1]->high_mm, c + rho * R / 75, 1e-9);
}

// ---------------------------------------------------------------------------
// A mirror with a central hole: zone 1 starts at the hole, and every figure
// is the ring's.

TEST(Figures, NoHoleIsTheWholeDisc) {
  const TestFigures a = FiguresOf(WorkedExample()).value();
  const TestFigures b = FiguresOf(ReduceTest(WorkedExample(), 0).value());
  ASSERT_TRUE(a.after_focus && b.after_focus && a.conic && b.conic);
  EXPECT_EQ(a.after_focus->rms_waves, b.after_focus->rms_waves);
  EXPECT_EQ(a.after_focus->strehl, b.after_focus->strehl);
  EXPECT_EQ(a.after_focus->surface.front().radius_mm, 0.0);
  EXPECT_EQ(a.conic->b, b.conic->b);
}

// The ring's own figures, worked out here: the profile from the table, the
// least squares over r dr from the hole to the edge by the midpoint rule and
// the normal equations as they stand, the P-V over every focus, the image by
// brute force, the conic by its normal equations with zone 1's area
// EXT.RAD^2 - hole^2.
TEST(Figures, AMirrorWithAHoleIsItsRing) {
  constexpr float kHole = 30;
  const TestInput in = Wobbly(250, 1250, 6, kHole);
  const TestFigures f = FiguresOf(in, kHole).value();
  ASSERT_TRUE(f.after_focus && f.millies_lacroix && f.conic);
  // The reduction starts zone 1 at the hole.
  EXPECT_EQ(f.zones[0].Raw(kMedRad), (in.radii[0] + kHole) / 2);
  EXPECT_EQ(f.zones[0].Raw(kZWidth), in.radii[0] - kHole);

  const Wavefront w = WavefrontOf(f, kHole);
  auto at = [&](double r) {
    std::size_t i = 1;
    while (i + 1 < w.radii.size() && r > w.radii[i]) ++i;
    return w.waves[i - 1] + (w.waves[i] - w.waves[i - 1]) * (r - w.radii[i - 1]) / (w.radii[i] - w.radii[i - 1]);
  };
  constexpr int kSteps = 200000;
  const double outer = w.radii.back();
  const double h = (outer - kHole) / kSteps;
  double s1 = 0, s3 = 0, s5 = 0, m1 = 0, m3 = 0;
  for (int k = 0; k < kSteps; ++k) {
    const double r = kHole + (k + 0.5) * h;
    const double v = at(r);
    s1 += r * h;
    s3 += r * r * r * h;
    s5 += r * r * r * r * r * h;
    m1 += v * r * h;
    m3 += v * r * r * r * h;
  }
  const double det = s1 * s5 - s3 * s3;
  const double a = (m1 * s5 - m3 * s3) / det;
  const double c = (s1 * m3 - s3 * m1) / det;
  double square = 0;
  for (int k = 0; k < kSteps; ++k) {
    const double r = kHole + (k + 0.5) * h;
    const double e = at(r) - a - c * r * r;
    square += e * e * r * h;
  }
  EXPECT_NEAR(f.after_focus->rms_waves, std::sqrt(square / s1), 1e-6);
  // The surface after focus from the hole outward.
  ASSERT_EQ(f.after_focus->surface.size(), 7u);
  EXPECT_EQ(f.after_focus->surface.front().radius_mm, kHole);
  for (std::size_t i = 0; i < w.radii.size(); ++i) {
    const double r = w.radii[i];
    EXPECT_NEAR(f.after_focus->surface[i].waves, (w.waves[i] - a - c * r * r) / 2, 1e-6) << "r = " << r;
  }
  // The P-V over every focus, on the ring sampled every 0.05 mm.
  double least = std::numeric_limits<double>::infinity();
  for (int j = -4000; j <= 4000; ++j) {
    const double cj = c + j * 1e-4 / (outer * outer);
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (double r = kHole; r <= outer; r += 0.05) {
      lowest = std::min(lowest, at(r) - cj * r * r);
      highest = std::max(highest, at(r) - cj * r * r);
    }
    for (std::size_t i = 0; i < w.radii.size(); ++i) {
      lowest = std::min(lowest, w.waves[i] - cj * w.radii[i] * w.radii[i]);
      highest = std::max(highest, w.waves[i] - cj * w.radii[i] * w.radii[i]);
    }
    least = std::min(least, highest - lowest);
  }
  EXPECT_NEAR(f.after_focus->pv_waves, least, 2e-4);
  EXPECT_NEAR(f.after_focus->strehl, BruteStrehl(w, 3).strehl, 1e-4);
  // The conic: DRO(1) against x = -MED.RAD^2 / (2R), weighted by the rings' areas.
  const double R = 2.0 * in.F;
  double sw = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
  double inner = kHole;
  for (std::size_t i = 0; i < in.radii.size(); ++i) {
    const double med = (inner + in.radii[i]) / 2;
    const double x = -med * med / (2 * R);
    const double weight = in.radii[i] * in.radii[i] - inner * inner;
    const double y = in.readings[i];
    sw += weight;
    sx += weight * x;
    sxx += weight * x * x;
    sy += weight * y;
    sxy += weight * x * y;
    inner = in.radii[i];
  }
  EXPECT_NEAR(f.conic->b, (sw * sxy - sx * sy) / (sw * sxx - sx * sx), 1e-5);
  // Zone 1's tolerance from its own mean radius, between the hole and its edge.
  const std::optional<KnifeBand>& band = f.millies_lacroix->tolerance[0];
  ASSERT_TRUE(band);
  const double rho = 1.22 * 560e-6 * in.F / in.D;
  EXPECT_NEAR(band->high_mm - band->low_mm, 2 * rho * R / ((in.radii[0] + kHole) / 2), 1e-9);
}

TEST(Figures, AHoleBeyondZoneOneLeavesTheScreensValuesAlone) {
  // Zone 1 would run back from the hole to its outer radius.
  const TestFigures f = FiguresOf(WorkedExample(), 45).value();
  EXPECT_EQ(f.zones.size(), 4u);
  EXPECT_FALSE(f.after_focus || f.millies_lacroix || f.conic);
  ExpectNoNonFinite(f);
}

TEST(Figures, AHoleIsAPositiveNumber) {
  for (const float hole : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const Result<TestFigures> refused = FiguresOf(WorkedExample(), hole);
    ASSERT_FALSE(refused.ok()) << hole;
    EXPECT_FALSE(refused.message().empty());
  }
}

// Readings typed in the wrong unit leave a wavefront hundreds of waves from
// flat: the figures come at once, the Strehl 0.
TEST(Figures, AnAbsurdProfileDoesNotStallTheStrehl) {
  const TestInput in{200, 1200, -1, 4, {40, 65, 85, 100}, {0, 900, 1950, 3100}, 1};
  const TestFigures f = FiguresOf(in).value();
  ASSERT_TRUE(f.after_focus);
  EXPECT_GT(f.after_focus->rms_waves, 100);
  EXPECT_EQ(f.after_focus->strehl, 0.0);
  EXPECT_EQ(f.after_focus->strehl_marechal, 0.0);
}

// ---------------------------------------------------------------------------
// The history keeps a test's figures, and leaves out what the test lacks.

TEST(History, RowOfEachTest) {
  const TestFigures worked = FiguresOf(WorkedExample()).value();
  const HistoryRow row = HistoryOf(worked);
  EXPECT_EQ(row.error_fraction, 3.05f);
  EXPECT_EQ(row.wavefront_rms_waves, worked.after_focus->rms_waves);
  EXPECT_EQ(row.strehl, worked.after_focus->strehl);
  EXPECT_EQ(row.strehl_marechal, worked.after_focus->strehl_marechal);
  EXPECT_EQ(row.rta_max, worked.millies_lacroix->largest);
  EXPECT_EQ(row.percent_correction, worked.conic->percent_correction);

  const HistoryRow stepping =
      HistoryOf(FiguresOf(TestInput{200, 1200, -1, 4, {40, 85, 65, 100}, {0, 0.9f, 1.95f, 3.1f}, 1}).value());
  EXPECT_TRUE(stepping.error_fraction);
  EXPECT_FALSE(stepping.wavefront_rms_waves || stepping.strehl || stepping.strehl_marechal || stepping.rta_max ||
               stepping.percent_correction);

  const HistoryRow sphere = HistoryOf(FiguresOf(SuggestedMirror(200, 1200, 0, 4)).value());
  EXPECT_TRUE(sphere.wavefront_rms_waves);
  EXPECT_FALSE(sphere.percent_correction);  // no percentage of a sphere
}

}  // namespace
}  // namespace foucault
