#pragma once
// The wavefront after the best focus, for a profile known at a few radii and
// straight between them, as the zonal reduction gives it, over the disc or
// over the ring a central hole leaves. Computed in double.
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace foucault {

struct FocusRemoved {
  double piston = 0;             // a of the fitted a + c r^2, waves
  double defocus = 0;            // c, waves per mm^2
  double rms = 0;                // sigma of the residual over the ring, waves
  double peak_to_valley = 0;     // highest minus lowest residual, waves
  std::vector<double> residual;  // the residual at each given radius, waves
};

// Fits a + c r^2 to the wavefront w by least squares weighted by area
// (r dr over the first radius..the last) and measures what is left, e(r):
//   rms = sqrt(integral e^2 r dr / integral r dr),
//   peak_to_valley over the whole ring, the extremes inside a segment
//   (where e', linear minus 2 c r, vanishes) included.
// Both are exact for the piecewise-linear profile: on each segment e is a
// quadratic, so every integral is a polynomial's, taken in closed form.
//
// radii run from 0 (the centre) or a hole's radius and never decrease; a
// segment of zero length (two equal radii) holds no area and adds nothing.
// nullopt, rather than a figure without meaning, when the sizes differ,
// there are fewer than two radii, the first is negative, a radius steps back,
// the last is not beyond the first (no area: the fit is singular) or a value
// is not finite.
std::optional<FocusRemoved> RemoveFocus(std::span<const double> radii, std::span<const double> wavefront);

// The focus that makes the peak-to-valley smallest, which is not the one
// that makes the RMS smallest: on a profile with a narrow high zone the
// least squares leave the zone's top far out to lower the rest.
struct LeastPeakToValley {
  double defocus = 0;         // c of the removed c r^2, waves per mm^2
  double peak_to_valley = 0;  // of w - c r^2 over the ring, waves
};

// Exact for the piecewise-linear profile, as RemoveFocus is: the P-V of
// w - c r^2 is convex in c (the highest value is a maximum of functions
// linear in c, the lowest a minimum of them), so its one minimum is found by
// a golden-section search within a bracket the profile's ends give. The
// extremes inside a segment count. nullopt where RemoveFocus gives nothing.
std::optional<LeastPeakToValley> LeastPeakToValleyOverFocus(std::span<const double> radii,
                                                            std::span<const double> wavefront);
// The same with RemoveFocus of the same profile already taken (fit).
std::optional<LeastPeakToValley> LeastPeakToValleyOverFocus(std::span<const double> radii,
                                                            std::span<const double> wavefront, const FocusRemoved& fit);

// Narrows [low, high] towards the least value of `f`, which has one minimum
// there, by golden sections: at most `steps` of them, none once the bracket
// is `width` wide or less. `f` is called at each point tried, and the
// caller keeps the best of them.
void GoldenSections(const std::function<double(double)>& f, double low, double high, int steps, double width = 0);

}  // namespace foucault
