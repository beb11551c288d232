/*
 * Builds normal, gamma and Student's t draws on one stream of uniforms; redraws and the kept spare
 * normal make every result depend on the calls before it.
 */
#include "report/sampler.hpp"

#include <cmath>
#include <numbers>

namespace foucault {

double Sampler::Uniform() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53; }

double Sampler::Normal() {
  if (has_spare_) {
    has_spare_ = false;
    return spare_;
  }
  const double radius = std::sqrt(-2 * std::log(Uniform()));
  const double angle = 2 * std::numbers::pi * Uniform();
  spare_ = radius * std::sin(angle);
  has_spare_ = true;
  return radius * std::cos(angle);
}

double Sampler::Gamma(double shape) {
  const double d = shape - 1.0 / 3;
  const double c = 1 / std::sqrt(9 * d);
  for (;;) {
    const double x = Normal();
    double v = 1 + c * x;
    // Shape 1 gives c = 0.408, so a normal of -2.45 or less is redrawn: log(v) below needs v above
    // 0.
    if (v <= 0) continue;
    v = v * v * v;
    const double u = Uniform();
    if (std::log(u) < 0.5 * x * x + d - d * v + d * std::log(v)) return d * v;
  }
}

double Sampler::StudentT(int dof) {
  const double k = dof < 1 ? 1 : dof;
  const double z = Normal();
  for (;;) {
    double chi2 = 0;
    // One degree would ask Gamma for shape 0.5, below its least of 1.
    if (k == 1) {
      const double x = Normal();
      chi2 = x * x;
    } else {
      chi2 = 2 * Gamma(k / 2);
    }
    // A chi-square of exactly 0 would give an infinite t.
    if (chi2 > 0) return z / std::sqrt(chi2 / k);
  }
}

}  // namespace foucault
