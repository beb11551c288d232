#include "pc/speaker.hpp"

#include <cmath>
#include <limits>

#include "numbers/real.hpp"

namespace foucault {

namespace {
constexpr Wide kTicksPerSecond = 18.2L;
// The longest tone the system clock's counter can time: 65535 ticks, about an hour.
constexpr Wide kMaxTicks = 65535;
}  // namespace

Speaker::Speaker(const ScreenState& screen, Backend& backend) : screen_(screen), backend_(backend) {}

void Speaker::Tone(float hz, float ticks) {
  if (!std::isfinite(hz) || !std::isfinite(ticks) || ticks <= 0) return;
  const Wide held = std::fmin(Wide{ticks}, kMaxTicks);
  // Half a microsecond away from zero, as the speaker has always rounded it.
  const auto micros = GuardedWhole<std::uint64_t>(std::round(held / kTicksPerSecond * 1'000'000), 0,
                                                  std::numeric_limits<std::uint64_t>::max());

  // The speaker plays one tone at a time: this one waits for the last.
  if (backend_.NowMicros() < tone_end_micros_) backend_.SleepUntil(tone_end_micros_, screen_);
  backend_.StartTone(hz, static_cast<float>(held), micros);
  tone_end_micros_ = backend_.NowMicros() + micros;
}

}  // namespace foucault
