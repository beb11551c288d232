#pragma once
// The backend for drawing without anyone to look: nothing is shown, no key
// is ever typed ahead, every key wait is answered at once with "x", the
// clock is virtual and moves only when the program sleeps, and tones and
// mode changes go nowhere. The desktop icon and the benchmarks run on it;
// the tests' fakes build on it.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "pc/backend.hpp"

namespace foucault {

class NullBackend : public Backend {
 public:
  std::uint64_t clock = 0;  // microseconds

  std::optional<KeyText> PollKey() override { return std::nullopt; }
  KeyText WaitKey(const ScreenState&) override { return "x"; }
  std::uint64_t NowMicros() override { return clock; }
  void SleepUntil(std::uint64_t micros, const ScreenState&) override { clock = std::max(clock, micros); }
  void StartTone(float, float, std::uint64_t) override {}
  void ModeChanged(DisplayMode) override {}
};

}  // namespace foucault
