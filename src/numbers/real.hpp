#pragma once
// The program's number model. Every stored quantity is an IEEE single; each
// right-hand side is evaluated in long double from float operands and rounded
// to float once, when it is stored (Store). Conversions of reals to whole
// numbers all go through the helpers here, so that a non-finite or huge value
// never reaches an integer cast.
#include <cmath>

namespace foucault {

using Wide = long double;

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

// Converts a whole-number-valued real to int, clamped to [lo, hi]; NaN gives lo.
int GuardedInt(Wide x, int lo, int hi);

// RoundHalfEven, then GuardedInt.
int RoundToInt(Wide x, int lo, int hi);

// The power function: base raised to exponent, in long double. A negative base
// with a whole exponent gives the signed power; 0 to a positive exponent gives 0.
Wide Power(Wide base, Wide exponent);

}  // namespace foucault
