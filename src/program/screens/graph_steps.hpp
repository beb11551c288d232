#pragma once
// The running sums of the error graph's comb of bars: the position of the
// next bar and the height it reaches are singles advanced by a constant step,
// rounded to single after every step. Walking such a sum a step at a time can
// take millions of steps (or never end) for radii far from the screen, so the
// walk is taken in whole runs of steps that add the same amount.
#include <cstdint>
#include <optional>

#include "numbers/real.hpp"
#include "program/run.hpp"

namespace foucault {

struct SumWalk {
  float value = 0;
  std::uint64_t steps = 0;  // steps taken
  bool stalled = false;     // a further step leaves the value as it is
};

// Repeats value <- Store(value + increment) up to max_steps times. With
// `below`, stops before the first step whose result is not below it. The
// value and the count are exactly those of the step-by-step loop; the time
// grows with the number of powers of two the value crosses, not with the
// number of steps. Stops early (stalled) when a step no longer changes the
// value, for then no further step would.
SumWalk WalkSum(float value, Wide increment, std::uint64_t max_steps, std::optional<Wide> below = std::nullopt);

// The comb of bars under the profile (colour 9), leaving in PLOT.H the
// heights the bars reached. Bars left of the screen are passed over without
// drawing; a zone whose bars can make no headway ends there.
void ProfileBars(Run& run);

}  // namespace foucault
