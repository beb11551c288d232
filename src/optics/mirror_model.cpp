/*
 * Checks a simulated mirror, turns its measured zone heights into a smooth profile, and traces
 * single rays off the surface that results. MirrorProblem has to come back empty before SurfaceOf
 * is called, since the later steps divide and take roots without checking again. SurfaceOf fits
 * the spline once; SurfaceAt then adds it to the aimed-at figure at a radius, and ReflectedRay
 * uses that height and slope to reflect a ray. No state is shared between calls, so the
 * MirrorSurface carries everything a trace needs.
 */
#include "optics/mirror_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace foucault::optics {
namespace {

// The format must hold exactly one conversion for a double; text past 159 characters is cut.
std::string Printed(const char* format, double value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

bool AllFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::string MirrorProblem(const SimulatedMirror& m) {
  if (!std::isfinite(m.diameter_mm) || m.diameter_mm <= 0) return "the diameter must be a number above 0";
  if (!std::isfinite(m.curvature_radius_mm) || m.curvature_radius_mm <= 0)
    return "the radius of curvature must be a number above 0";
  if (!std::isfinite(m.conic)) return "the conic constant must be a number";
  const double edge = m.diameter_mm / 2;
  if (!std::isfinite(m.hole_mm) || m.hole_mm < 0 || m.hole_mm >= edge)
    return Printed("the hole's radius must be from 0 to below %g mm", edge);
  const std::vector<double>& r = m.edge_radii_mm;
  if (r.size() < 2) return "the profile needs the heights at two zone edges at least";
  if (m.edge_heights_waves.size() != r.size())
    return "the profile has " + std::to_string(m.edge_heights_waves.size()) + " heights for " +
           std::to_string(r.size()) + " zone edges";
  // This comes before the order checks because a NaN makes every comparison false and would slip
  // through them.
  if (!AllFinite(r) || !AllFinite(m.edge_heights_waves)) return "the profile has a value that is not a number";
  // Without a hole this forces the first radius to be exactly 0, which SmoothProfile tests for.
  if (r.front() < 0 || r.front() > m.hole_mm)
    return Printed("the profile must start at the centre or at the hole's edge (%g mm)", m.hole_mm);
  for (std::size_t i = 1; i < r.size(); ++i)
    if (r[i] <= r[i - 1]) return "the zone edges' radii must grow from the centre outwards";
  if (r.back() <= m.hole_mm) return "the profile must reach beyond the hole";
  // The sag's root must stay real out to the farthest radius a view asks for.
  const double reach = std::max(edge, r.back());
  const double R = m.curvature_radius_mm;
  // Zero is refused too, because SurfaceAt divides by this root. Testing the farthest radius is
  // enough: for a conic above -1 the expression shrinks as r grows, otherwise it never drops below
  // R * R.
  if (R * R - (1 + m.conic) * reach * reach <= 0)
    return Printed("the figure has no surface out to %g mm: the radius of curvature is too short for it", reach);
  return "";
}

CubicSpline SmoothProfile(const std::vector<double>& radii, const std::vector<double>& values) {
  CubicSpline spline;
  spline.knots = radii;
  const std::size_t n = radii.size();
  // The spline goes back without pieces, which SplineAt reads as zero everywhere.
  if (n < 2 || values.size() != n) return spline;
  std::vector<double> h(n - 1), secant(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = radii[i + 1] - radii[i];
    secant[i] = (values[i + 1] - values[i]) / h[i];
  }
  // The second derivatives at the knots, moment[i], from the tridiagonal
  // system of a C2 spline: sub, diag, super and rhs of each row.
  std::vector<double> sub(n, 0), diag(n, 1), super(n, 0), rhs(n, 0);
  // Otherwise row 0 keeps diag 1 and rhs 0, giving zero curvature at the hole's edge. With knots 0
  // and 1 and values 0 and 1, the row gives moment[0] = 3 and the piece {0, 0, 1.5, -0.5}: flat at
  // 0, height 1 at 1.
  if (radii.front() == 0) {
    // Zero slope at the centre: a rotationally symmetric surface has no
    // cone point there.
    diag[0] = 2 * h[0];
    super[0] = h[0];
    rhs[0] = 6 * secant[0];
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    sub[i] = h[i - 1];
    diag[i] = 2 * (h[i - 1] + h[i]);
    super[i] = h[i];
    rhs[i] = 6 * (secant[i] - secant[i - 1]);
  }
  // The last row stays moment[n - 1] = 0, the natural end.
  for (std::size_t i = 1; i < n; ++i) {
    // Elimination needs no pivoting, as growing radii keep each diagonal larger than its
    // neighbours together.
    const double w = sub[i] / diag[i - 1];
    diag[i] -= w * super[i - 1];
    rhs[i] -= w * rhs[i - 1];
  }
  std::vector<double> moment(n);
  moment[n - 1] = rhs[n - 1] / diag[n - 1];
  for (std::size_t i = n - 1; i-- > 0;) moment[i] = (rhs[i] - super[i] * moment[i + 1]) / diag[i];
  for (std::size_t i = 0; i + 1 < n; ++i)
    spline.pieces.push_back({values[i], secant[i] - h[i] * (2 * moment[i] + moment[i + 1]) / 6, moment[i] / 2,
                             (moment[i + 1] - moment[i]) / (6 * h[i])});
  return spline;
}

SplineValue SplineAt(const CubicSpline& spline, double r) {
  if (spline.pieces.empty()) return {};
  // The piece whose interval holds r; the first and last go on outwards.
  const auto above = std::upper_bound(spline.knots.begin() + 1, spline.knots.end() - 1, r);
  // The search skips the first and last knots, so the index always names a piece. With knots 0, 50
  // and 100, r = 50 and r = 120 both give piece 1.
  const std::size_t i = static_cast<std::size_t>(above - (spline.knots.begin() + 1));
  const std::array<double, 4>& p = spline.pieces[i];
  const double t = r - spline.knots[i];
  return {p[0] + t * (p[1] + t * (p[2] + t * p[3])), p[1] + t * (2 * p[2] + t * 3 * p[3]), 2 * p[2] + 6 * p[3] * t};
}

MirrorSurface SurfaceOf(const SimulatedMirror& mirror) {
  std::vector<double> heights_mm;
  for (const double h : mirror.edge_heights_waves) heights_mm.push_back(h * kWaveMm);
  return {mirror, SmoothProfile(mirror.edge_radii_mm, heights_mm)};
}

SurfaceValue SurfaceAt(const MirrorSurface& surface, double r_mm) {
  const double R = surface.mirror.curvature_radius_mm;
  const double root = std::sqrt(R * R - (1 + surface.mirror.conic) * r_mm * r_mm);
  const SplineValue e = SplineAt(surface.error_mm, r_mm);
  // This form of the sag also holds for a conic of -1: R = 2000 and r = 100 give 2.5 mm and a
  // slope of 0.05.
  return {r_mm * r_mm / (R + root) + e.value, r_mm / root + e.slope};
}

Intercept ReflectedRay(const MirrorSurface& surface, double x_mm, double y_mm, double source_z_mm, double plane_z_mm) {
  const double r = std::hypot(x_mm, y_mm);
  const SurfaceValue s = SurfaceAt(surface, r);
  // The normal (towards the centre of curvature) of z - z(r) = 0, not made
  // unit: the reflection divides by its square.
  const double nx = r > 0 ? -s.slope * x_mm / r : 0, ny = r > 0 ? -s.slope * y_mm / r : 0, nz = 1;
  const double vx = x_mm, vy = y_mm, vz = s.z_mm - source_z_mm;  // from the source to the glass
  if (vx == 0 && vy == 0 && vz == 0) return {};
  // Taking k times the normal from v flips its part along the normal. At the vertex with the
  // source at z = 2000, vz = -2000 and k = -4000, so wz = +2000.
  const double k = 2 * (vx * nx + vy * ny + vz * nz) / (nx * nx + ny * ny + nz * nz);
  const double wx = vx - k * nx, wy = vy - k * ny, wz = vz - k * nz;
  if (wz == 0) return {};
  const double t = (plane_z_mm - s.z_mm) / wz;
  // Written as a negation so that a NaN is rejected as well; a plane through the point of
  // reflection itself counts as not reached.
  if (!(t > 0)) return {};
  return {x_mm + t * wx, y_mm + t * wy, true};
}

}  // namespace foucault::optics
