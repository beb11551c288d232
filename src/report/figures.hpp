#pragma once
// Every figure of one test: the screens' own values, and the figures a
// mirror maker judges a mirror by today (RMS, P-V and Strehl of the
// wavefront after focus, Texereau's Millies-Lacroix criterion and his chart
// of tolerances, the conic reached), over the whole disc or over the ring a
// central hole leaves.
//
// The screens' values are the stored singles of the reduction. The new
// figures are computed in double from those singles. A figure that has no
// meaning for a test is absent (an empty optional or list), never a NaN.
#include <array>
#include <optional>
#include <vector>

#include "reduction/mirror.hpp"
#include "reduction/mirror_setup.hpp"
#include "report/reduce.hpp"

namespace foucault {

// One zone as the results screen shows it, and its singles unrounded.
struct ZoneFigures {
  std::array<float, 14> raw{};    // columns 1..14; CORR. holds the CorrectionConstant, as shown
  std::array<float, 12> shown{};  // columns 1..12 rounded to three decimals, as shown
  [[nodiscard]] float Raw(int column) const { return raw[static_cast<std::size_t>(column - 1)]; }
  [[nodiscard]] float Shown(int column) const { return shown[static_cast<std::size_t>(column - 1)]; }
};

// A height of the surface at a radius, in waves of 5600 A and in nm. Named
// apart from the chart's ProfilePoint (pictures/profile_plot.hpp): two
// classes of one name in one namespace corrupt a program that links both.
struct SurfacePoint {
  double radius_mm = 0;
  double waves = 0;
  double nm = 0;
};

// The wavefront at the best focus. Each figure has its own: the focus that
// makes the RMS least is not the one that makes the P-V least, nor the one
// where the star's image is brightest, and on a rough mirror they lie far
// apart.
struct AfterFocus {
  // Sigma over the ring, weighted by area, once the best-fitting piston and
  // defocus are removed (least squares).
  double rms_waves = 0;
  // Highest minus lowest at the focus that makes it least, the extremes
  // inside a zone included.
  double pv_waves = 0;
  // The peak of the star's image at its best focus against a perfect
  // mirror's of the same ring, by diffraction (report/strehl.hpp); 0 for a
  // wavefront too rough for its scan, hundreds of waves from flat.
  double strehl = 0;
  // exp(-(2 pi sigma)^2), Marechal's approximation of the Strehl: close to
  // it for small errors (a Strehl of 0.8 and above), far below it on a
  // rough mirror.
  double strehl_marechal = 0;
  // Half the wavefront left by the least squares, the surface error after
  // focus, at zone 1's inner edge (the centre, or the hole) and at every
  // zone's outer radius: N + 1 points.
  std::vector<SurfacePoint> surface;
};

// The knife readings, in mm on the scale of DRO(1) (the source moving with
// the knife), between which a zone's RTA stays within +-1.
struct KnifeBand {
  double low_mm = 0;
  double high_mm = 0;
};

// Texereau's tolerance: the relative transverse aberration at the focus,
// each zone's transverse aberration over the Airy disc's radius
// 1.22 lambda F / D, for the knife reference that makes the largest smallest.
struct MilliesLacroix {
  double reference_mm = 0;  // c, on the scale of the CorrectionConstant
  // One per zone; empty for a zone of zero width, which holds no glass.
  std::vector<std::optional<double>> rta;
  double largest = 0;  // the largest |RTA|; the criterion asks for at most 1
  // Texereau's chart of tolerances: for each zone, the readings that keep
  // its RTA within +-1 with the same knife reference c,
  //   DRT(1) + c -+ rho R / MED.RAD,
  // rho the Airy radius 1.22 lambda F / D. One per zone; empty where rta is.
  std::vector<std::optional<KnifeBand>> tolerance;
};

// The conic whose theoretical knife positions fit the readings best.
struct ConicFit {
  double b = 0;                              // b'
  std::optional<double> percent_correction;  // 100 b' / b; absent for b = 0
};

struct TestFigures {
  MirrorSetup setup;         // as the reduction left it (R, CorrectionConstant, ErrorFraction...)
  float peak_to_valley = 0;  // P, waves times Y
  std::vector<ZoneFigures> zones;

  // Lambda / x on the glass (|ErrorFraction|) and on the wavefront, as the
  // graph's summary shows them; absent where the graph shows no summary.
  std::optional<float> error_fraction;
  std::optional<float> wavefront_fraction;

  // P / |Y|: the peak-to-valley of the surface without the screen's
  // reciprocal, so that a perfect profile reads 0. Absent for Y = 0 and for
  // a profile with a height that is not a number.
  std::optional<double> surface_pv_waves;
  std::optional<double> surface_pv_nm;

  std::optional<AfterFocus> after_focus;
  std::optional<MilliesLacroix> millies_lacroix;
  std::optional<ConicFit> conic;
};

// Reduces the test (ReduceTest, which refuses a malformed one) and
// computes every figure. A mirror with a central hole of radius hole_mm has
// its zone 1 from the hole outward, and every figure is taken over the ring
// from the hole to the edge; a hole of 0 is the whole disc. The figures
// after focus, the criterion and the conic need zones that grow outward
// (each outer radius at least the one before, the first at least the hole,
// the last beyond it); radii that step back give the screens' values alone.
// A zone of zero width is kept: it adds nothing to the profile's area or to
// the conic's weights and has no RTA. Every figure is also absent when the
// singles it rests on are not finite, when the scale Y is 0 (the profile's
// figures), or when D or F is not above 0 (the criterion). The conic needs
// two zones of glass with different mean radii.
Result<TestFigures> FiguresOf(const TestInput& test, float hole_mm = 0.0f);
// The hole is the reduced test's own (ReducedTest::hole).
TestFigures FiguresOf(const ReducedTest& reduced);

}  // namespace foucault
