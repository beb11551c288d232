#pragma once
// Rays of a conic mirror as the tests trace them, written apart from the
// program's optics: in the plane through the axis (a mirror turned about
// its axis sends each ray back in that plane), reflected about the
// surface's tangent rather than its normal, in double.
#include <cmath>

namespace foucault::testing {

// A conic of radius of curvature R and conic b (1 + b = K) with an error
// e(r) given by its slope, de/dr, in mm per mm.
struct Conic {
  double R = 0;
  double b = 0;
  [[nodiscard]] double Sag(double r) const { return r * r / (R + std::sqrt(R * R - (1 + b) * r * r)); }
  [[nodiscard]] double Slope(double r) const { return r / std::sqrt(R * R - (1 + b) * r * r); }
};

// Where the ray from the axis point z = source, reflected at radius r of
// the surface of sag z and slope dz/dr there, crosses the plane z = plane,
// as a signed distance from the axis along the ray's own radius.
inline double MeridionalCrossing(double r, double z, double slope, double source, double plane) {
  // Unit tangent of the profile (r, z(r)), and the incoming direction.
  const double tn = std::hypot(1.0, slope);
  const double tr = 1 / tn, tz = slope / tn;
  const double dr = r, dz = z - source;
  // Reflection keeps the part along the tangent and turns the rest round.
  const double along = dr * tr + dz * tz;
  const double out_r = 2 * along * tr - dr, out_z = 2 * along * tz - dz;
  return r + (plane - z) * out_r / out_z;
}

// The crossing's x for the point (x, y) of a perfect conic.
inline double ConicCrossingX(const Conic& c, double x, double y, double source, double plane) {
  const double r = std::hypot(x, y);
  if (r == 0) return 0;
  return MeridionalCrossing(r, c.Sag(r), c.Slope(r), source, plane) * x / r;
}

// Where the ray from the axis point z = source, reflected at radius r of
// the surface of sag z and slope dz/dr there, crosses the axis again: its z.
inline double AxisCrossingZ(double r, double z, double slope, double source) {
  const double tn = std::hypot(1.0, slope);
  const double tr = 1 / tn, tz = slope / tn;
  const double dr = r, dz = z - source;
  const double along = dr * tr + dz * tz;
  const double out_r = 2 * along * tr - dr, out_z = 2 * along * tz - dz;
  return z - r * out_z / out_r;
}

// Where a zone's normals meet the axis: the knife reading of a source that
// moves with the knife, as z.
inline double NormalsMeetZ(const Conic& c, double r) { return c.Sag(r) + r / c.Slope(r); }

}  // namespace foucault::testing
