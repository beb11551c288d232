#pragma once
// The mirror's face as the eye sees it from behind the knife (the
// Foucaultgram) or through a Ronchi grating (the Ronchigram), by geometric
// optics: every point of the glass traced once, exactly (mirror_model.hpp).
//
// The tester: a slit source of width slit_mm, parallel to the knife's edge,
// on the axis; either moving with the knife (source and knife in the plane
// z = k, as on the program's tester) or fixed at z = s. The slit's image in
// the plane z = k is taken as a strip as wide as the slit (magnification 1,
// as at the centre of curvature), centred where the ray from the point of
// the glass crosses that plane, at X. The knife's edge and the grating's
// lines run vertically (parallel to y), so only X matters.
//
// Signs (see mirror_model.hpp): k is the plane's z from the vertex, larger
// away from the mirror; the knife comes from the left by default and cuts
// away everything at x < knife_edge_mm in its plane. With the knife inside
// a zone's centre of curvature (k smaller), the shadow comes over that zone
// from the knife's side, as the test shows it.
#include <string>
#include <vector>

#include "optics/mirror_model.hpp"

namespace foucault::optics {

enum class Source { kMoving, kFixed };
enum class KnifeSide { kLeft, kRight };

struct TesterSetup {
  double knife_mm = 0;  // k: the plane of the knife or the grating, from the vertex
  Source source = Source::kMoving;
  double source_mm = 0;  // s, the fixed source's z; not used by a moving one
  double slit_mm = 0.02;
  // The Foucault test: the knife's edge, at x = knife_edge_mm in its plane
  // (0: on the axis), and the side it comes from.
  double knife_edge_mm = 0;
  KnifeSide knife_side = KnifeSide::kLeft;
  // The Ronchi test: the grating's lines per inch (period 25.4 / lpi mm),
  // each opaque line half the period wide, one line centred on the axis.
  double lines_per_inch = 100;
  // The picture, in pixels; it covers the mirror's diameter across its
  // shorter side.
  int width = 512;
  int height = 512;
};

inline constexpr int kMaxViewPixels = 8192;  // the largest width or height

// Why the views of the mirror cannot be drawn with the setup, in one line
// (the mirror's problem first); empty when they can. k, s, the slit (at
// least 0), the knife's edge and the grating (above 0) finite; 1 to 8192
// pixels each way.
std::string TesterProblem(const SimulatedMirror& mirror, const TesterSetup& setup);

// The value of a pixel that shows no glass: beyond D / 2 or inside the hole.
inline constexpr double kNoGlass = -1;

// A picture of the mirror: width x height values, row by row from the top,
// each from left to right; a value is a brightness 0 (dark) to 1 (the full
// light), or kNoGlass. Pixel (column, row) shows the point of the glass at
// its centre, (X(column), Y(row)) in mm from the axis; the pixels lie
// evenly about the axis, so the picture of a mirror symmetric about the
// vertical diameter is symmetric too.
struct MirrorImage {
  int width = 0;
  int height = 0;
  double pixel_mm = 0;  // the side of one pixel on the glass
  std::vector<double> values;

  [[nodiscard]] double At(int column, int row) const {
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)];
  }
  [[nodiscard]] double X(int column) const { return (column + 0.5 - width / 2.0) * pixel_mm; }
  [[nodiscard]] double Y(int row) const { return (height / 2.0 - row - 0.5) * pixel_mm; }
};

// The Foucaultgram: each point of the glass as bright as the part of the
// slit's image the knife leaves: the fraction of the strip X +- slit / 2
// beyond the knife's edge (a linear ramp, clamped to 0..1; with a slit of
// width 0, 1 beyond the edge, 0 short of it and 1/2 on it). A ray that does
// not reach the knife's plane leaves its point dark. An empty picture (0 x
// 0) where TesterProblem finds one.
MirrorImage Foucaultgram(const SimulatedMirror& mirror, const TesterSetup& setup);

// The Ronchigram: each point of the glass as bright as the grating's
// transmission (0 on a line, 1 between lines) averaged over the strip X +-
// slit / 2, so the bands are softened by the slit's width. The line centred
// on the axis covers |X| < period / 4. An empty picture where TesterProblem
// finds one.
MirrorImage Ronchigram(const SimulatedMirror& mirror, const TesterSetup& setup);

}  // namespace foucault::optics
