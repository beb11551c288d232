#pragma once
// The star test: the image of a point source at infinity through the
// mirror, in focus and a few waves either side, by diffraction (the
// squared modulus of the pupil's Fourier transform, kissfft's).
//
// The pupil is the ring of glass from the hole (the obstruction) to D / 2.
// Its wavefront error is W = 2 e(r) / lambda waves (reflection doubles the
// surface error; lambda 560 nm) against the figure aimed at, which the star
// test takes as perfect; a focus term f rho^2 waves (rho = r / (D / 2)) is
// added to it. Signs: f > 0 puts the image's plane outside focus, beyond
// the focus away from the mirror (a positive term is what excess glass at
// the edge adds, which brings the focus closer to the mirror); so the
// inside-focus image is the one at best - defocus, the outside one at best
// + defocus.
#include <string>
#include <vector>

#include "optics/mirror_model.hpp"

namespace foucault::optics {

struct StarTestSetup {
  double defocus_waves = 8;  // d, either side of the best focus
  // How much the in-focus image is enlarged against the other two (1 to 8,
  // whole): at 1 all three share the scale, and the focused star is a dot.
  int focus_magnification = 4;
};

// One image: width x height intensities, row by row from the top, the axis
// at the centre of pixel (width / 2, height / 2). `intensity` is against the
// peak of a perfect pupil (the same ring, W = 0), so the in-focus image's
// centre is the Strehl ratio; `grey` is sqrt(intensity / the image's
// largest), 0..1, the square-root scale a picture shows the faint rings on.
struct StarImage {
  int width = 0;
  int height = 0;
  double pixel_lambda_over_d = 0;  // a pixel's side, in lambda / D of angle
  double focus_waves = 0;          // the f of this image
  std::vector<double> intensity;
  std::vector<double> grey;

  [[nodiscard]] double Intensity(int column, int row) const {
    return intensity[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(column)];
  }
};

struct StarTest {
  StarImage inside, focus, outside;
  // The f that makes the image's peak (on the axis, where that of a
  // mirror turned about its axis lies) the largest: scanned in steps of
  // 0.02 wave about the wavefront's own defocus (its least-squares rho^2
  // term), as far either way as twice the peak-to-valley left after it
  // plus 3 waves (at most 100), then refined to 1e-6 wave on the pupil's
  // samples that the images are made of.
  double best_focus_waves = 0;
  double strehl = 0;  // the in-focus peak against the perfect pupil's
  double defocus_waves = 0;
  int pupil_samples = 0;  // across the diameter
  // Whether the defocused images hold the whole geometric disc with a
  // margin; false only for a wavefront too steep even for the finest pupil
  // sampling (512 across), whose images are then cut and folded at the edges.
  bool holds_defocus = true;
};

// Why the star test cannot be made, in one line (the mirror's problem
// first); empty when it can: a defocus from 0 to 100 waves, a magnification
// of 1 to 8.
std::string StarTestProblem(const SimulatedMirror& mirror, const StarTestSetup& setup);

// The three images: the pupil sampled with 128 points across the diameter
// (more, up to 512, where the defocused wavefront needs them), each sample
// weighted by the part of its square that lies on the glass; the defocused
// images padded to twice that (a pixel of lambda / 2D, the field 128
// lambda / D wide, the +-8-wave disc half of it), the in-focus one
// `focus_magnification` times more. Empty images where StarTestProblem
// finds a problem.
StarTest SimulateStarTest(const SimulatedMirror& mirror, const StarTestSetup& setup = {});

}  // namespace foucault::optics
