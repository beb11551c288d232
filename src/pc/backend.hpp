#pragma once
// The one narrow interface between the in-memory PC and the outside world.
// Two implementations: the SDL2 window (sdl_backend) and the headless replay
// backend (headless_backend). Nothing else in the program knows which one runs.
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "pc/key.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

// Thrown by a backend's wait when the user closes the window: the program
// ends at once with exit code 0.
struct QuitRequested {};

class Backend {
 public:
  virtual ~Backend() = default;

  // Called whenever the program is about to wait (for a key or for the end of
  // a tone), and only then. The backend shows `screen` as it is now; the
  // reference stays valid and unchanged until the program's next call that
  // is not a wait.
  virtual void Present(const ScreenState& screen) = 0;

  // Never waits: the next key typed, if any.
  virtual std::optional<KeyText> PollKey() = 0;

  // Waits, without spinning, until a key is available and returns it.
  // Present has been called just before. May throw QuitRequested.
  virtual KeyText WaitKey() = 0;

  // The backend clock in microseconds (virtual in the headless backend).
  virtual std::uint64_t NowMicros() = 0;

  // Waits until the clock reaches `micros`; keys typed meanwhile stay queued.
  // May throw QuitRequested.
  virtual void SleepUntil(std::uint64_t micros) = 0;

  // Starts a tone of `hz` lasting `micros`; returns at once. The speaker
  // layer never starts a tone before the previous one has ended.
  virtual void StartTone(float hz, float ticks, std::uint64_t micros) = 0;

  // Told after every change of display mode.
  virtual void ModeChanged(DisplayMode mode) = 0;
};

}  // namespace foucault
