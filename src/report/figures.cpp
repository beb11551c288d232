#include "report/figures.hpp"

#include <cmath>
#include <numbers>

#include "reduction/mirror.hpp"
#include "report/focus.hpp"
#include "report/strehl.hpp"
#include "report/zone_fits.hpp"

namespace foucault {

namespace {

// The outer radii as rings of the mirror: from the centre or the hole
// outward, none stepping back, the last enclosing some glass.
bool ZonesGrow(const ReducedTest& r) {
  if (!std::isfinite(r.hole) || r.hole < 0) return false;
  float inner = r.hole;
  const int n = r.Zones();
  for (int i = 1; i <= n; ++i) {
    const float outer = r.zones(i, kExtRad);
    if (!std::isfinite(outer) || outer < inner) return false;
    inner = outer;
  }
  return inner > r.hole;
}

// A profile whose heights are all numbers: a NaN never counts as an
// extreme, so the reduction's P of a broken profile says nothing.
bool ProfileFinite(const ReducedTest& r) {
  const int n = r.Zones();
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(r.zones(i, kSumDh))) return false;
  return std::isfinite(r.peak_to_valley);
}

// Where a zone starts: zone 1 at the hole (0 without one).
double Inner(const ReducedTest& r, int zone) { return zone == 1 ? r.hole : r.zones(zone - 1, kExtRad); }

std::vector<ZoneFigures> Columns(const ReducedTest& r) {
  const int n = r.Zones();
  std::vector<ZoneFigures> zones(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    ZoneFigures& z = zones[static_cast<std::size_t>(i - 1)];
    for (int c = 1; c <= kTableColumns; ++c)
      z.raw[static_cast<std::size_t>(c - 1)] = c == kCorr ? r.setup.CorrectionConstant : r.zones(i, c);
    for (int c = 1; c <= static_cast<int>(z.shown.size()); ++c)
      z.shown[static_cast<std::size_t>(c - 1)] = ThreeDecimals(z.Raw(c));
  }
  return zones;
}

std::optional<AfterFocus> FocusFigures(const ReducedTest& r) {
  const float y = r.setup.Y;
  if (y == 0 || !std::isfinite(y)) return std::nullopt;
  // The profile as the graph draws it: the surface 0 at zone 1's inner edge
  // (the centre, or the hole) and SUM.DH / Y waves at each outer radius,
  // straight between; the wavefront is twice the surface.
  std::vector<double> radii{r.hole};
  std::vector<double> wavefront{0.0};
  const int n = r.Zones();
  for (int i = 1; i <= n; ++i) {
    radii.push_back(r.zones(i, kExtRad));
    wavefront.push_back(2 * (static_cast<double>(r.zones(i, kSumDh)) / y));
  }
  const std::optional<FocusRemoved> fit = RemoveFocus(radii, wavefront);
  if (!fit) return std::nullopt;
  const std::optional<LeastPeakToValley> least = LeastPeakToValleyOverFocus(radii, wavefront, *fit);
  if (!least) return std::nullopt;
  AfterFocus f;
  f.rms_waves = fit->rms;
  f.pv_waves = least->peak_to_valley;
  const double phase = 2 * std::numbers::pi * fit->rms;
  f.strehl_marechal = std::exp(-phase * phase);
  // Too rough a wavefront for the scan: its star has no peak to speak of.
  const std::optional<StarPeak> star = BestFocusStrehl(radii, wavefront, *fit);
  f.strehl = star ? star->strehl : 0.0;
  for (std::size_t i = 0; i < radii.size(); ++i) {
    const double surface = fit->residual[i] / 2;
    f.surface.push_back({radii[i], surface, surface * kWavelengthNm});
  }
  return f;
}

std::optional<MilliesLacroix> CriterionFigures(const ReducedTest& r) {
  const double d = r.setup.D;
  const double f = r.setup.F;
  const double radius = r.setup.R;
  if (!(d > 0) || !(f > 0) || !(radius > 0) || !std::isfinite(d) || !std::isfinite(f) || !std::isfinite(radius))
    return std::nullopt;
  const double airy = 1.22 * kWavelengthMm * f / d;  // the Airy disc's radius at the focus, mm

  // The knife error of a zone at the centre of curvature, with the source
  // moving with the knife, gives a transverse aberration at the focus of
  // (c - dC) MED.RAD / R; c, common to all zones, is where the knife stands.
  std::vector<double> errors, weights;
  std::vector<int> glass;  // the zones that have some width
  const int n = r.Zones();
  for (int i = 1; i <= n; ++i) {
    if (!(r.zones(i, kExtRad) > Inner(r, i))) continue;
    glass.push_back(i);
    errors.push_back(static_cast<double>(r.zones(i, kDro1)) - r.zones(i, kDrt1));
    weights.push_back(r.zones(i, kMedRad) / (radius * airy));
  }
  const std::optional<KnifeBalance> balance = BalanceKnife(errors, weights);
  if (!balance) return std::nullopt;
  MilliesLacroix m;
  m.reference_mm = balance->reference;
  m.largest = balance->largest;
  m.rta.resize(static_cast<std::size_t>(n));
  m.tolerance.resize(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < glass.size(); ++k) {
    const auto zone = static_cast<std::size_t>(glass[k] - 1);
    m.rta[zone] = (balance->reference - errors[k]) * weights[k];
    // |RTA| <= 1 where the knife error DRO(1) - DRT(1) lies within 1 / weight
    // of c.
    const double reading = static_cast<double>(r.zones(glass[k], kDrt1)) + balance->reference;
    const double reach = 1 / weights[k];
    m.tolerance[zone] = KnifeBand{reading - reach, reading + reach};
  }
  return m;
}

std::optional<ConicFit> ConicFigures(const ReducedTest& r) {
  const double radius = r.setup.R;
  if (!(radius > 0) || !std::isfinite(radius)) return std::nullopt;
  // DRO(1) = k - b' MED.RAD^2 / (2 R): a straight line in x = -MED.RAD^2 / (2 R)
  // whose slope is b', each zone weighted by its ring's area.
  std::vector<double> x, readings, areas;
  const int n = r.Zones();
  for (int i = 1; i <= n; ++i) {
    const double med = r.zones(i, kMedRad);
    const double outer = r.zones(i, kExtRad);
    const double inner = Inner(r, i);
    x.push_back(-med * med / (2 * radius));
    readings.push_back(r.zones(i, kDro1));
    areas.push_back(outer * outer - inner * inner);
  }
  const std::optional<LineFit> fit = WeightedLineFit(x, readings, areas);
  if (!fit) return std::nullopt;
  // Adding 0 turns a -0 into 0: a sphere's b' of 0 against a negative b
  // would otherwise read as -0 %.
  ConicFit c;
  c.b = fit->slope + 0.0;
  if (r.setup.b != 0) c.percent_correction = 100 * fit->slope / r.setup.b + 0.0;
  return c;
}

}  // namespace

Result<TestFigures> FiguresOf(const TestInput& test, float hole_mm) {
  Result<ReducedTest> reduced = ReduceTest(test, hole_mm);
  if (!reduced.ok()) return reduced.error();
  return FiguresOf(*reduced);
}

TestFigures FiguresOf(const ReducedTest& r) {
  TestFigures t;
  t.setup = r.setup;
  t.peak_to_valley = r.peak_to_valley;
  t.zones = Columns(r);

  if (ProfileCloses(r.setup, r.zones)) {
    t.error_fraction = std::fabs(r.setup.ErrorFraction);
    t.wavefront_fraction = WavefrontFraction(r.setup.ErrorFraction);
  }

  const float y = r.setup.Y;
  if (y != 0 && std::isfinite(y) && ProfileFinite(r)) {
    t.surface_pv_waves = r.peak_to_valley / std::fabs(static_cast<double>(y));
    t.surface_pv_nm = *t.surface_pv_waves * kWavelengthNm;
  }

  if (ZonesGrow(r)) {
    t.after_focus = FocusFigures(r);
    t.millies_lacroix = CriterionFigures(r);
    t.conic = ConicFigures(r);
  }
  return t;
}

}  // namespace foucault
