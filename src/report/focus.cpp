#include "report/focus.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace foucault {

namespace {

// A polynomial in t, coefficients from t^0 up; the products here stay
// within degree 5 (a residual's square times u).
using Poly = std::array<double, 6>;

Poly Mul(const Poly& x, const Poly& y) {
  Poly z{};
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == 0) continue;
    for (std::size_t j = 0; i + j < z.size(); ++j) z[i + j] += x[i] * y[j];
  }
  return z;
}

// The integral of p from t = 0 to t = length.
double Integral(const Poly& p, double length) {
  double sum = 0;
  double power = length;
  for (std::size_t k = 0; k < p.size(); ++k) {
    sum += p[k] * power / static_cast<double>(k + 1);
    power *= length;
  }
  return sum;
}

// u^k on a segment starting at u = start, written in t = u - start.
Poly PowerFrom(double start, int k) {
  Poly p{};
  p[0] = 1;
  const Poly linear{start, 1};
  for (int i = 0; i < k; ++i) p = Mul(p, linear);
  return p;
}

bool AllFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

std::optional<FocusRemoved> RemoveFocus(std::span<const double> radii, std::span<const double> wavefront) {
  const std::size_t n = radii.size();
  if (n < 2 || wavefront.size() != n || !AllFinite(radii) || !AllFinite(wavefront)) return std::nullopt;
  if (radii[0] != 0 || !(radii[n - 1] > 0)) return std::nullopt;
  for (std::size_t i = 1; i < n; ++i)
    if (radii[i] < radii[i - 1]) return std::nullopt;

  // In u = r / (last radius) the disc is 0..1, whatever the mirror's size,
  // which keeps the powers of the radius near 1.
  const double outer = radii[n - 1];
  std::vector<double> u(n);
  for (std::size_t i = 0; i < n; ++i) u[i] = radii[i] / outer;

  struct Segment {
    double start, length, value, rise;  // w = value + rise t on 0..length
  };
  std::vector<Segment> segments;
  for (std::size_t i = 1; i < n; ++i) {
    const double length = u[i] - u[i - 1];
    if (length > 0)
      segments.push_back({u[i - 1], length, wavefront[i - 1], (wavefront[i] - wavefront[i - 1]) / length});
  }

  // Normal equations of min integral (w - a - c u^2)^2 u du on 0..1, whose
  // matrix [1/2 1/4; 1/4 1/6] has the inverse [8 -12; -12 24].
  double m1 = 0;  // integral w u du
  double m3 = 0;  // integral w u^3 du
  for (const Segment& s : segments) {
    const Poly w{s.value, s.rise};
    m1 += Integral(Mul(w, PowerFrom(s.start, 1)), s.length);
    m3 += Integral(Mul(w, PowerFrom(s.start, 3)), s.length);
  }
  const double a = 8 * m1 - 12 * m3;
  const double c = -12 * m1 + 24 * m3;

  FocusRemoved result;
  result.piston = a;
  result.defocus = c / (outer * outer);
  result.residual.resize(n);
  for (std::size_t i = 0; i < n; ++i) result.residual[i] = wavefront[i] - a - c * u[i] * u[i];

  double lowest = result.residual[0];
  double highest = result.residual[0];
  auto meet = [&](double e) {
    lowest = std::min(lowest, e);
    highest = std::max(highest, e);
  };
  for (double e : result.residual) meet(e);

  double square = 0;  // integral e^2 u du
  for (const Segment& s : segments) {
    // e(start + t) = e0 + e1 t - c t^2, taken about the segment's start so
    // that the terms are of the size of the residual, not of the profile.
    const double e0 = s.value - a - c * s.start * s.start;
    const double e1 = s.rise - 2 * c * s.start;
    const Poly e{e0, e1, -c};
    square += Integral(Mul(Mul(e, e), PowerFrom(s.start, 1)), s.length);
    if (c != 0) {
      const double t = e1 / (2 * c);
      if (t > 0 && t < s.length) meet(e0 + e1 * t - c * t * t);
    }
  }
  // integral u du over the disc is 1/2.
  result.rms = std::sqrt(std::max(0.0, 2 * square));
  result.peak_to_valley = highest - lowest;
  if (!std::isfinite(result.rms) || !std::isfinite(result.peak_to_valley)) return std::nullopt;
  return result;
}

}  // namespace foucault
