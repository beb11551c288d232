#pragma once
// The peak of a star's image at its best focus, by brute force, for the
// tests of the report's Strehl ratio: Simpson's rule on every segment of the
// profile in steps of a few ten-thousandths of the radius, each focus summed
// afresh with its own cosines and sines, the focus scanned in steps of 0.02
// wave over a range the test gives and every high step refined by golden
// sections. Nothing here is shared with the report's own quadrature (Gauss
// rules, a scan by recurrence, power series).
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "numbers/real.hpp"

namespace foucault::testing {

struct Pupil {
  std::vector<double> weight, phase, s;  // Simpson weight times u, W in waves, u^2
  double area = 0;
};

// The ring from the first break to the last (in u = r / r_edge, the last 1),
// the wavefront W(u) in waves continuous, and smooth between the breaks, so
// that every kink falls on a node of the rule.
inline Pupil SamplePupil(const std::function<double(double)>& wavefront, const std::vector<double>& breaks,
                         int per_unit = 4000) {
  Pupil p;
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    const double a = breaks[i - 1], b = breaks[i];
    if (!(b > a)) continue;
    const int n = 2 * GuardedInt(std::ceil((b - a) * per_unit / 2), 1, 1 << 24);
    const double h = (b - a) / n;
    for (int k = 0; k <= n; ++k) {
      const double u = k == n ? b : a + k * h;
      const double simpson = (k == 0 || k == n) ? 1 : (k % 2 == 1 ? 4 : 2);
      p.weight.push_back(simpson * h / 3 * u);
      p.phase.push_back(wavefront(u));
      p.s.push_back(u * u);
    }
  }
  for (double w : p.weight) p.area += w;
  return p;
}

// A profile straight between (u_i, w_i), as the zonal reduction gives it.
inline Pupil SampleZonalPupil(const std::vector<double>& u, const std::vector<double>& w, int per_unit = 4000) {
  auto between = [&](double x) {
    for (std::size_t k = 1; k < u.size(); ++k)
      if (x <= u[k] && u[k] > u[k - 1]) return w[k - 1] + (w[k] - w[k - 1]) * (x - u[k - 1]) / (u[k] - u[k - 1]);
    return w.back();
  };
  return SamplePupil(between, u, per_unit);
}

inline double PeakAt(const Pupil& p, double f) {
  double re = 0, im = 0;
  for (std::size_t k = 0; k < p.weight.size(); ++k) {
    const double angle = 2 * std::numbers::pi * (p.phase[k] + f * p.s[k]);
    re += p.weight[k] * std::cos(angle);
    im += p.weight[k] * std::sin(angle);
  }
  return (re * re + im * im) / (p.area * p.area);
}

struct BestPeak {
  double strehl = 0;
  double focus = 0;
};

inline BestPeak BestPeakOver(const Pupil& p, double from, double to) {
  constexpr double kStep = 0.02;
  std::vector<double> foci, peaks;
  for (double f = from; f <= to; f += kStep) {
    foci.push_back(f);
    peaks.push_back(PeakAt(p, f));
  }
  const double top = *std::max_element(peaks.begin(), peaks.end());
  BestPeak best;
  for (std::size_t j = 0; j < peaks.size(); ++j) {
    if (peaks[j] < 0.97 * top) continue;
    double a = foci[j] - kStep, b = foci[j] + kStep;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int it = 0; it < 40; ++it) {
      const double c = b - g * (b - a), d = a + g * (b - a);
      if (PeakAt(p, c) > PeakAt(p, d)) {
        b = d;
      } else {
        a = c;
      }
    }
    const double f = (a + b) / 2;
    const double peak = PeakAt(p, f);
    if (peak > best.strehl) best = {peak, f};
  }
  return best;
}

}  // namespace foucault::testing
