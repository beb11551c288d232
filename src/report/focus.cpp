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

struct Segment {
  double start, length, value, rise;  // w = value + rise t on 0..length
};

// The profile in u = r / (last radius), so that the ring is inner..1
// whatever the mirror's size, which keeps the powers of the radius near 1.
struct Profile {
  double outer = 0;
  std::vector<double> u;
  std::vector<Segment> segments;
};

std::optional<Profile> ProfileOf(std::span<const double> radii, std::span<const double> wavefront) {
  const std::size_t n = radii.size();
  if (n < 2 || wavefront.size() != n || !AllFinite(radii) || !AllFinite(wavefront)) return std::nullopt;
  if (radii[0] < 0 || !(radii[n - 1] > radii[0])) return std::nullopt;
  for (std::size_t i = 1; i < n; ++i)
    if (radii[i] < radii[i - 1]) return std::nullopt;
  Profile p;
  p.outer = radii[n - 1];
  p.u.resize(n);
  for (std::size_t i = 0; i < n; ++i) p.u[i] = radii[i] / p.outer;
  for (std::size_t i = 1; i < n; ++i) {
    const double length = p.u[i] - p.u[i - 1];
    if (length > 0)
      p.segments.push_back({p.u[i - 1], length, wavefront[i - 1], (wavefront[i] - wavefront[i - 1]) / length});
  }
  return p;
}

// Highest minus lowest of e = w - a - c u^2 over the ring: at the nodes, and
// where the quadratic of a segment turns inside it.
double PeakToValley(const Profile& p, std::span<const double> wavefront, double a, double c) {
  double lowest = wavefront[0] - a - c * p.u[0] * p.u[0];
  double highest = lowest;
  auto meet = [&](double e) {
    lowest = std::min(lowest, e);
    highest = std::max(highest, e);
  };
  for (std::size_t i = 0; i < p.u.size(); ++i) meet(wavefront[i] - a - c * p.u[i] * p.u[i]);
  if (c != 0) {
    for (const Segment& s : p.segments) {
      // e(start + t) = e0 + e1 t - c t^2, taken about the segment's start so
      // that the terms are of the size of the residual, not of the profile.
      const double e0 = s.value - a - c * s.start * s.start;
      const double e1 = s.rise - 2 * c * s.start;
      const double t = e1 / (2 * c);
      if (t > 0 && t < s.length) meet(e0 + e1 * t - c * t * t);
    }
  }
  return highest - lowest;
}

}  // namespace

std::optional<FocusRemoved> RemoveFocus(std::span<const double> radii, std::span<const double> wavefront) {
  const std::optional<Profile> profile = ProfileOf(radii, wavefront);
  if (!profile) return std::nullopt;
  const std::size_t n = radii.size();
  const std::vector<double>& u = profile->u;
  const double outer = profile->outer;

  // Normal equations of min integral (w - a - c u^2)^2 u du over q0..1,
  // q0 the inner radius in u: the matrix [S1 S3; S3 S5] of the moments
  // Sk = (1 - q^((k+1)/2)) / (k + 1), q = q0^2, has the determinant
  // (1 - q)^4 / 48 and the inverse
  //   [8 (1 + q + q^2)  -12 (1 + q); -12 (1 + q)  24] / (1 - q)^3,
  // [8 -12; -12 24] for the whole disc.
  double m1 = 0;  // integral w u du
  double m3 = 0;  // integral w u^3 du
  for (const Segment& s : profile->segments) {
    const Poly w{s.value, s.rise};
    m1 += Integral(Mul(w, PowerFrom(s.start, 1)), s.length);
    m3 += Integral(Mul(w, PowerFrom(s.start, 3)), s.length);
  }
  const double q = u[0] * u[0];
  const double ring = 1 - q;
  const double cube = ring * ring * ring;
  const double a = (8 * (1 + q + q * q) * m1 - 12 * (1 + q) * m3) / cube;
  const double c = (-12 * (1 + q) * m1 + 24 * m3) / cube;

  FocusRemoved result;
  result.piston = a;
  result.defocus = c / (outer * outer);
  result.residual.resize(n);
  for (std::size_t i = 0; i < n; ++i) result.residual[i] = wavefront[i] - a - c * u[i] * u[i];

  double square = 0;  // integral e^2 u du
  for (const Segment& s : profile->segments) {
    const double e0 = s.value - a - c * s.start * s.start;
    const double e1 = s.rise - 2 * c * s.start;
    const Poly e{e0, e1, -c};
    square += Integral(Mul(Mul(e, e), PowerFrom(s.start, 1)), s.length);
  }
  // integral u du over the ring is (1 - q) / 2.
  result.rms = std::sqrt(std::max(0.0, 2 * square / ring));
  result.peak_to_valley = PeakToValley(*profile, wavefront, a, c);
  if (!std::isfinite(result.rms) || !std::isfinite(result.peak_to_valley) || !std::isfinite(a) || !std::isfinite(c))
    return std::nullopt;
  return result;
}

std::optional<LeastPeakToValley> LeastPeakToValleyOverFocus(std::span<const double> radii,
                                                            std::span<const double> wavefront) {
  const std::optional<FocusRemoved> fit = RemoveFocus(radii, wavefront);
  if (!fit) return std::nullopt;
  return LeastPeakToValleyOverFocus(radii, wavefront, *fit);
}

std::optional<LeastPeakToValley> LeastPeakToValleyOverFocus(std::span<const double> radii,
                                                            std::span<const double> wavefront,
                                                            const FocusRemoved& fit) {
  const std::optional<Profile> profile_of = ProfileOf(radii, wavefront);
  if (!profile_of) return std::nullopt;
  const Profile& profile = *profile_of;
  const double outer2 = profile.outer * profile.outer;
  const double c0 = fit.defocus * outer2;
  double best_c = c0;
  double best = PeakToValley(profile, wavefront, 0, c0);
  auto at = [&](double c) {
    const double pv = PeakToValley(profile, wavefront, 0, c);
    if (pv < best) {
      best = pv;
      best_c = c;
    }
    return pv;
  };
  // From the inner edge to the rim w - c u^2 changes by rise - c (1 - q),
  // which no P-V can be below: a focus that makes that change larger than
  // the P-V at the least-squares focus cannot be the best.
  const double q = profile.u[0] * profile.u[0];
  const double rise = wavefront.back() - wavefront.front();
  double low = (rise - best) / (1 - q);
  double high = (rise + best) / (1 - q);
  // Down to 1e-11 wave of focus (the P-V changes by at most as much as the
  // focus, u^2 being at most 1); 200 steps take any bracket below the
  // spacing of doubles.
  GoldenSections(at, low, high, 200, 1e-11);
  if (!std::isfinite(best)) return std::nullopt;
  return LeastPeakToValley{best_c / outer2, best};
}

void GoldenSections(const std::function<double(double)>& f, double low, double high, int steps, double width) {
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double x1 = high - golden * (high - low);
  double x2 = low + golden * (high - low);
  double f1 = f(x1);
  double f2 = f(x2);
  // Each step keeps 0.618 of the bracket.
  for (int step = 0; step < steps && x1 < x2 && high - low > width; ++step) {
    if (f1 <= f2) {
      high = x2;
      x2 = x1;
      f2 = f1;
      x1 = high - golden * (high - low);
      f1 = f(x1);
    } else {
      low = x1;
      x1 = x2;
      f1 = f2;
      x2 = low + golden * (high - low);
      f2 = f(x2);
    }
  }
}

}  // namespace foucault
