#pragma once
// Random draws for the uncertainty of averaged readings, reproducible from
// the seed alone: the standard library's distributions choose their own
// algorithms, so only the engine's raw output is used, with transforms of
// our own. (Its logarithm, square root and cosine come from the C library,
// which may differ in a last bit between platforms.)
#include <cstdint>
#include <random>

namespace foucault {

class Sampler {
 public:
  explicit Sampler(std::uint64_t seed) : engine_(seed) {}

  // Uniform on the open interval (0, 1): 53 random bits and half a step.
  double Uniform();
  // Standard normal, by the Box-Muller transform; every second value is the
  // partner of the one before.
  double Normal();
  // Student's t with dof (at least 1) degrees of freedom: a normal over the
  // root of an independent chi-square divided by dof. The chi-square is a
  // normal's square for one degree, else twice a gamma of shape dof / 2 by
  // Marsaglia and Tsang's squeeze. Variance dof / (dof - 2) above 2 degrees.
  double StudentT(int dof);

 private:
  double Gamma(double shape);  // shape at least 1, scale 1

  std::mt19937_64 engine_;
  bool has_spare_ = false;
  double spare_ = 0;
};

}  // namespace foucault
