#pragma once
// Fits over the zones' knife readings, in double.
#include <optional>
#include <span>

namespace foucault {

// The c that makes the largest weight(i) x |c - value(i)| smallest, and that
// largest value. The function is convex and piecewise linear in c with no
// flat piece (every weight is above 0), so its one minimum lies where a zone
// whose term rises meets one whose term falls: at
//   c = (w(i) v(i) + w(j) v(j)) / (w(i) + w(j))
// for some pair, or at a zone's own value when there is only one zone. Every
// pair is tried (there are at most 45). nullopt for no zones, sizes that
// differ, a weight that is not above 0 or a value that is not finite.
struct KnifeBalance {
  double reference = 0;
  double largest = 0;
};
std::optional<KnifeBalance> BalanceKnife(std::span<const double> values, std::span<const double> weights);

// y = intercept + slope x by least squares with the weights w (each at
// least 0). nullopt when the sizes differ, a value is not finite, a weight is
// negative, or the weighted x hardly spread (the slope is not determined).
struct LineFit {
  double intercept = 0;
  double slope = 0;
};
std::optional<LineFit> WeightedLineFit(std::span<const double> x, std::span<const double> y, std::span<const double> w);

}  // namespace foucault
