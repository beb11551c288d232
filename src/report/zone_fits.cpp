/*
 * Both fits check sizes and values first and answer bad input with nullopt. BalanceKnife scores a
 * finite set of candidate references with LargestDeviation and keeps the lowest score;
 * WeightedLineFit solves a straight line in closed form from weighted sums. They share no state.
 */
#include "report/zone_fits.hpp"

#include <algorithm>
#include <cmath>

namespace foucault {

namespace {

double LargestDeviation(double c, std::span<const double> values, std::span<const double> weights) {
  double largest = 0;
  for (std::size_t i = 0; i < values.size(); ++i) largest = std::max(largest, weights[i] * std::fabs(c - values[i]));
  return largest;
}

}  // namespace

std::optional<KnifeBalance> BalanceKnife(std::span<const double> values, std::span<const double> weights) {
  const std::size_t n = values.size();
  if (n == 0 || weights.size() != n) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(values[i]) || !std::isfinite(weights[i]) || !(weights[i] > 0)) return std::nullopt;

  KnifeBalance best{values[0], LargestDeviation(values[0], values, weights)};
  // Scores a candidate against all the zones, not just the pair it came from, so a crossing that
  // another zone overtops loses by itself. With values 0 and 3 and weights 1 and 2, the starts
  // score 6 and 3, and the pair gives c = 6 / 3 = 2, which scores 2.
  auto consider = [&](double c) {
    const double largest = LargestDeviation(c, values, weights);
    if (largest < best.largest) best = {c, largest};
  };
  for (std::size_t i = 1; i < n; ++i) consider(values[i]);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      consider((weights[i] * values[i] + weights[j] * values[j]) / (weights[i] + weights[j]));
  if (!std::isfinite(best.largest)) return std::nullopt;
  return best;
}

std::optional<LineFit> WeightedLineFit(std::span<const double> x, std::span<const double> y,
                                       std::span<const double> w) {
  const std::size_t n = x.size();
  if (y.size() != n || w.size() != n) return std::nullopt;
  double sw = 0, swx = 0, swy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(w[i]) || w[i] < 0) return std::nullopt;
    sw += w[i];
    swx += w[i] * x[i];
    swy += w[i] * y[i];
  }
  // Catches empty input as well as weights that are all 0; the means below divide by this sum.
  if (!(sw > 0)) return std::nullopt;
  // About the weighted means, so that a large common offset of x or y does
  // not eat the digits of the spread.
  const double mx = swx / sw;
  const double my = swy / sw;
  double sxx = 0, sxy = 0, scale = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += w[i] * (x[i] - mx) * (x[i] - mx);
    sxy += w[i] * (x[i] - mx) * (y[i] - my);
    // The size of x itself, against which its spread is judged, so the test below does not depend
    // on the unit of x.
    scale += w[i] * x[i] * x[i];
  }
  // x that all but coincide leave the slope to rounding.
  if (!(sxx > 1e-12 * scale)) return std::nullopt;
  LineFit fit;
  fit.slope = sxy / sxx;
  // The line passes through the weighted mean point.
  fit.intercept = my - fit.slope * mx;
  if (!std::isfinite(fit.slope) || !std::isfinite(fit.intercept)) return std::nullopt;
  return fit;
}

}  // namespace foucault
