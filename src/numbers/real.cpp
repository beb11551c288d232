#include "numbers/real.hpp"

#include <cfloat>

namespace foucault {

float Store(Wide x) {
  // Half a unit in the last place above FLT_MAX is where rounding to single
  // overflows: 2^128 - 2^103.
  constexpr Wide kOverflow = 0x1.ffffffp127L;
  if (std::isfinite(x) && std::fabs(x) >= kOverflow) return x > 0 ? INFINITY : -INFINITY;
  return static_cast<float>(x);
}

Wide RoundHalfEven(Wide x) {
  if (!std::isfinite(x)) return x;
  return std::nearbyintl(x);  // default rounding mode: to nearest, ties to even
}

Wide Floor(Wide x) { return std::floor(x); }

int RoundToInt(Wide x, int lo, int hi) { return GuardedInt(RoundHalfEven(x), lo, hi); }

Wide Power(Wide base, Wide exponent) {
  if (base == 0 && exponent > 0) return 0;
  return std::pow(base, exponent);
}

}  // namespace foucault
