#pragma once
// The tests' own optics, written apart from the layer's: the rays of a conic
// (conic_rays.hpp); the light the knife and the grating pass; which points
// a Couder window shows; a natural cubic spline.
#include <cmath>
#include <numbers>
#include <vector>

#include "conic_rays.hpp"
#include "printouts/couder_mask.hpp"

namespace foucault::testing {

// The part of the slit's image, a strip `slit` wide about crossing, that a knife
// from the left with its edge on the axis leaves.
inline double KnifeFromLeft(double crossing, double slit) {
  if (slit == 0) return crossing > 0 ? 1 : crossing < 0 ? 0 : 0.5;
  return std::fmin(1.0, std::fmax(0.0, (crossing + slit / 2) / slit));
}

// The edges of the grating's lines (period p, a line's middle on the axis)
// lie at crossing = (m / 2 - 1/4) p.
inline double GratingEdge(int m, double period) { return (m / 2.0 - 0.25) * period; }

// Whether a Couder window shows the point (x, y) of the mirror: beyond the
// bridge, inside the 30-degree slanted edge, between the window's radii,
// on its own side.
inline bool InWindow(const MaskWindow& w, double x, double y) {
  if ((x > 0) != w.right || (y > 0) != w.above) return false;
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (ay < kMaskBridgeMm / 2 || ay > ax * std::tan(kMaskWindowSpanDeg * std::numbers::pi / 180)) return false;
  const double r = std::hypot(x, y);
  return r >= w.inner_mm && r <= w.outer_mm;
}

// The natural cubic spline through (x_i, y_i) (zero curvature at both ends),
// or clamped to zero slope at x_0 = 0: the textbook second-derivative form,
// solved by Gaussian elimination of the full matrix.
struct TestSpline {
  std::vector<double> x, y, m;  // m: second derivatives at the knots

  TestSpline(std::vector<double> xs, std::vector<double> ys) : x(std::move(xs)), y(std::move(ys)) {
    const std::size_t n = x.size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
    const auto h = [this](std::size_t i) { return x[i + 1] - x[i]; };
    if (x[0] == 0) {
      a[0][0] = 2 * h(0);
      a[0][1] = h(0);
      a[0][n] = 6 * (y[1] - y[0]) / h(0);
    } else {
      a[0][0] = 1;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
      a[i][i - 1] = h(i - 1);
      a[i][i] = 2 * (h(i - 1) + h(i));
      a[i][i + 1] = h(i);
      a[i][n] = 6 * ((y[i + 1] - y[i]) / h(i) - (y[i] - y[i - 1]) / h(i - 1));
    }
    a[n - 1][n - 1] = 1;
    for (std::size_t c = 0; c < n; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < n; ++r)
        if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
      std::swap(a[c], a[pivot]);
      for (std::size_t r = 0; r < n; ++r) {
        if (r == c || a[r][c] == 0) continue;
        const double f = a[r][c] / a[c][c];
        for (std::size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
      }
    }
    m.resize(n);
    for (std::size_t i = 0; i < n; ++i) m[i] = a[i][n] / a[i][i];
  }

  // The value at t, the end pieces continued beyond the knots.
  double operator()(double t) const {
    std::size_t i = 0;
    while (i + 2 < x.size() && t > x[i + 1]) ++i;
    const double h = x[i + 1] - x[i], a = (x[i + 1] - t) / h, b = (t - x[i]) / h;
    return a * y[i] + b * y[i + 1] + ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) * h * h / 6;
  }
};

}  // namespace foucault::testing
