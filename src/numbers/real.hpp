#pragma once
// The program's number model. Every stored quantity is an IEEE single; each
// right-hand side is evaluated in long double from float operands and rounded
// to float once, when it is stored (Store). Conversions of reals to whole
// numbers all go through the helpers here, so that a non-finite or huge value
// never reaches an integer cast.
//
// The wide format. Natively (x86-64) long double is the x87 extended format,
// a 64-bit significand; in the web build (WebAssembly) it is IEEE quad, 113
// bits, worked out in software. Either has at least 2 x 24 + 2 bits, so a
// right-hand side of one operation on singles (+, -, *, / or a square root,
// besides exact steps such as conversions) rounds to the same single through
// either format as IEEE single arithmetic gives it directly: such right-hand
// sides agree by construction. A right-hand side of several operations is
// rounded to the wide format after each, and a power or another library
// function is only as exact as each C library makes it (the web build's
// works out a long double power in double precision): those, the zone and
// radius suggestions and most of the reduction, may differ between the
// builds in the single's last bit, where the exact value lies within a hair
// of half-way between two singles, or of a step of a decimal rounding. The
// tests of the number model and of the reduction run on both builds.
#include <cmath>
#include <limits>

namespace foucault {

using Wide = long double;

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "stored quantities are IEEE singles");
static_assert(std::numeric_limits<Wide>::digits == 64 || std::numeric_limits<Wide>::digits == 113,
              "the wide evaluation is x87 extended (64-bit significand) or IEEE quad (113 bits)");

// Rounds a wide intermediate to the stored single. Values beyond the single
// range become infinities of their sign (as the hardware conversion does),
// without relying on an out-of-range conversion.
float Store(Wide x);

// Nearest whole number, ties to even: used for screen rows and columns,
// palette attributes, loop indices and the menu choice.
Wide RoundHalfEven(Wide x);

// The program's own decimal roundings: floor(x), the largest whole number not
// above x, also for negative x.
Wide Floor(Wide x);

// Converts a whole-number-valued real to an integer, clamped to [lo, hi];
// NaN gives lo. The one conversion of a real to an integer in the program:
// every other form below and elsewhere goes through it.
template <typename Whole>
inline Whole GuardedWhole(Wide x, Whole lo, Whole hi) {
  static_assert(std::numeric_limits<Whole>::is_integer && std::numeric_limits<Whole>::digits <= 64);
  if (std::isnan(x)) return lo;
  if (x <= static_cast<Wide>(lo)) return lo;
  if (x >= static_cast<Wide>(hi)) return hi;
  return static_cast<Whole>(x);
}

inline int GuardedInt(Wide x, int lo, int hi) { return GuardedWhole<int>(x, lo, hi); }

// RoundHalfEven, then GuardedInt.
int RoundToInt(Wide x, int lo, int hi);

// The power function: base raised to exponent, in long double. A negative base
// with a whole exponent gives the signed power; 0 to a positive exponent gives 0.
Wide Power(Wide base, Wide exponent);

}  // namespace foucault
