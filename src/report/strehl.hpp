#pragma once
// The Strehl ratio of a zonal profile by diffraction: the peak of the star's
// image at the best focus against a perfect mirror's of the same ring.
// Computed in double.
#include <optional>
#include <span>

#include "report/focus.hpp"

namespace foucault {

struct StarPeak {
  double strehl = 0;  // 0..1
  // The focus term f of f (r / r_edge)^2, waves, at which the image peaks.
  double focus = 0;
};

// The wavefront W (waves) is straight between the given radii, as in
// RemoveFocus: from 0 or a hole's radius to the edge. The peak of the image
// at the focus f is |integral exp(2 pi i (W + f u^2)) dA|^2 / A^2 over the
// ring, u = r / r_edge, and the best focus is the f that makes it largest.
//
// On a rough mirror that peak has many local maxima over the focus, so the
// focus is searched over the whole range where some zone's light comes to
// a focus (where W + f u^2 stands still across it) and around the
// least-squares focus, in steps of 0.05 wave, then refined around every step
// that may hold the largest. The integral is a Gauss-Legendre rule on each
// segment with points enough for the fastest phase of the whole scan, so
// each step costs one complex multiply-add per point. Good to about 1e-7.
//
// nullopt where RemoveFocus gives nothing, and for a wavefront so rough
// that the scan would take more than kStrehlScanLimit point-steps, or reach
// over 5000 waves of focus (hundreds of waves from flat, where the
// peak is a few thousandths at most): an absurd profile, most likely
// readings mistyped, must not stall the report.
inline constexpr double kStrehlScanLimit = 2e7;
std::optional<StarPeak> BestFocusStrehl(std::span<const double> radii, std::span<const double> wavefront);
// The same with RemoveFocus of the same profile already taken (fit).
std::optional<StarPeak> BestFocusStrehl(std::span<const double> radii, std::span<const double> wavefront,
                                        const FocusRemoved& fit);

}  // namespace foucault
