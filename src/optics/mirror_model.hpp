#pragma once
// The mirror whose test is simulated: its figure, its measured surface error
// smoothed into a profile, and the exact path of a ray from a source on the
// axis to the plane of the knife.
//
// Conventions, for every header of this folder:
// - z runs along the axis from the mirror's vertex (z = 0) to its centre of
//   curvature (z = +R): a larger z, and so a larger knife position k, lies
//   farther from the mirror, the sense in which the program's readings grow.
// - x and y lie across the axis as someone looking at the mirror from behind
//   the knife sees them: +x to the right, +y up.
// - A height of the surface error is positive for excess glass: the surface
//   stands higher, towards the centre of curvature.
// - The knife comes from the left unless asked otherwise (knife_views.hpp);
//   a focus term f rho^2 with f > 0 is outside focus (star_test.hpp).
// - Lengths are millimetres, heights of the error in waves of 560 nm on the
//   glass where a field says so; everything is double.
#include <array>
#include <string>
#include <vector>

namespace foucault::optics {

// The wave every height and wavefront is counted in, green light.
inline constexpr double kWaveMm = 560e-6;

struct SimulatedMirror {
  double diameter_mm = 0;          // D
  double curvature_radius_mm = 0;  // R, twice the focal length
  // The figure aimed at, as the program's deformation coefficient b: 0 a
  // sphere, -1 a paraboloid. Its sag is z_t(r) = r^2 / (R + sqrt(R^2 - (1 + b) r^2)).
  double conic = 0;
  double hole_mm = 0;  // the glass runs from this radius to D / 2; 0 without a hole
  // The measured surface error at the zones' edges r_0 < r_1 < ... < r_N:
  // r_0 is 0 (or the hole's radius), r_N normally D / 2; the heights are in
  // waves on the glass, h_0 normally 0 (a height added to every edge changes
  // nothing that is drawn).
  std::vector<double> edge_radii_mm;
  std::vector<double> edge_heights_waves;
};

// Why the mirror cannot be simulated, in one line; empty when it can: D and
// R above 0, the sag defined out to the glass's edge and the last zone's
// (R^2 > (1 + b) r^2 there); the hole smaller than D / 2; at least two
// edges, as many heights as radii, the radii growing, r_0 from 0 up to the
// hole, r_N beyond the hole; every number finite.
std::string MirrorProblem(const SimulatedMirror& mirror);

// ---- The smoothed profile ------------------------------------------------

// A cubic spline: on [knots[i], knots[i + 1]] the value is
// pieces[i][0] + pieces[i][1] t + pieces[i][2] t^2 + pieces[i][3] t^3 with
// t = r - knots[i].
struct CubicSpline {
  std::vector<double> knots;
  std::vector<std::array<double, 4>> pieces;  // one fewer than the knots
};

// The spline through (radii[i], values[i]): zero slope at the first knot
// when it is 0 (the mirror's centre), zero curvature there when it is not
// (the edge of a hole), and zero curvature at the last knot. The radii grow
// and there are at least two of them, with as many values (the caller's
// check; MirrorProblem makes it for a mirror).
CubicSpline SmoothProfile(const std::vector<double>& radii, const std::vector<double>& values);

struct SplineValue {
  double value = 0;
  double slope = 0;      // d value / dr
  double curvature = 0;  // d^2 value / dr^2
};

// The spline and its two derivatives at r. Beyond the last knot the last
// piece is continued (the glass may reach a little past the last zone's
// edge, out to D / 2), before the first knot the first piece.
SplineValue SplineAt(const CubicSpline& spline, double r);

// ---- The surface and the rays ----------------------------------------------

// The mirror's surface, z(r) = z_t(r) + e(r), with e the smoothed profile of
// the error in mm. Made from a mirror without a MirrorProblem.
struct MirrorSurface {
  SimulatedMirror mirror;
  CubicSpline error_mm;
};
MirrorSurface SurfaceOf(const SimulatedMirror& mirror);

struct SurfaceValue {
  double z_mm = 0;
  double slope = 0;  // dz / dr
};
SurfaceValue SurfaceAt(const MirrorSurface& surface, double r_mm);

// Where the ray from the point source on the axis at z = source_z_mm,
// reflected by the surface at (x, y), crosses the plane z = plane_z_mm:
// exact three-dimensional geometry, the normal taken from the slope of
// z(r). `reaches` is false when the reflected ray runs parallel to the plane
// or away from it, or the source lies on the surface.
struct Intercept {
  double x_mm = 0;
  double y_mm = 0;
  bool reaches = false;
};
Intercept ReflectedRay(const MirrorSurface& surface, double x_mm, double y_mm, double source_z_mm, double plane_z_mm);

}  // namespace foucault::optics
