#pragma once
// The PC's speaker: one tone at a time, each started without waiting for it
// to end.
#include <cstdint>

#include "pc/backend.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

class Speaker {
 public:
  // `screen` is what the program shows while a tone makes it wait.
  Speaker(const ScreenState& screen, Backend& backend);

  // A tone of `hz` for `ticks` of 1/18.2 s; returns at once, but first waits
  // for the previous tone to end. A tone of no length, of a negative length
  // or of no number sounds nothing; one longer than the system clock's
  // counter can time is held to 65535 ticks.
  void Tone(float hz, float ticks);

 private:
  const ScreenState& screen_;
  Backend& backend_;
  std::uint64_t tone_end_micros_ = 0;
};

}  // namespace foucault
