#pragma once
// The wavefront after the best focus, for a profile known at a few radii and
// straight between them, as the zonal reduction gives it. Computed in double.
#include <optional>
#include <span>
#include <vector>

namespace foucault {

struct FocusRemoved {
  double piston = 0;             // a of the fitted a + c r^2, waves
  double defocus = 0;            // c, waves per mm^2
  double rms = 0;                // sigma of the residual over the disc, waves
  double peak_to_valley = 0;     // highest minus lowest residual, waves
  std::vector<double> residual;  // the residual at each given radius, waves
};

// Fits a + c r^2 to the wavefront w by least squares weighted by area
// (r dr over 0..the last radius) and measures what is left, e(r):
//   rms = sqrt(integral e^2 r dr / integral r dr),
//   peak_to_valley over the whole disc, the extremes inside a segment
//   (where e', linear minus 2 c r, vanishes) included.
// Both are exact for the piecewise-linear profile: on each segment e is a
// quadratic, so every integral is a polynomial's, taken in closed form.
//
// radii run from 0 and never decrease; a segment of zero length (two equal
// radii) holds no area and adds nothing. nullopt, rather than a figure
// without meaning, when the sizes differ, there are fewer than two radii, the
// first is not 0, a radius steps back, the last is not above 0 (the fit is
// singular) or a value is not finite.
std::optional<FocusRemoved> RemoveFocus(std::span<const double> radii, std::span<const double> wavefront);

}  // namespace foucault
