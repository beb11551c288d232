#pragma once
// The one narrow interface between the in-memory PC and the outside world.
// Three implementations: the SDL2 window (backends/sdl), the web page
// (backends/web) and the headless replay backend (backends/headless); the
// null backend (pc/null_backend.hpp) stands in where nobody looks. Nothing
// else in the program knows which one runs.
//
// The program draws into its ScreenState and shows it only when it waits:
// each wait takes the screen as it is at that moment. So no half-drawn frame
// is ever shown, and no wait can leave the last drawing unshown. All calls
// come from the program's one thread, in the order the program makes them.
#include <cstdint>
#include <optional>

#include "pc/key.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

// Thrown by a backend's wait when the user closes the window: the program
// ends at once with exit code 0.
struct QuitRequested {};

class Backend {
 public:
  virtual ~Backend() = default;

  // The next key typed, if any. Never waits and shows nothing: the program
  // polls to look for a key while it goes on (the key typed after the scale
  // entry is taken away before the menu).
  virtual std::optional<KeyText> PollKey() = 0;

  // Shows `screen` and waits, without spinning, until a key is available;
  // returns it. Called whenever the program waits for a key (the line
  // editor, a screen's "any key") and only then. `screen` is read during the
  // call only: the program draws on as soon as the call returns, so a
  // backend that repaints later (a window uncovered) keeps a copy. May throw
  // QuitRequested.
  virtual KeyText WaitKey(const ScreenState& screen) = 0;

  // The backend's clock in microseconds; it never goes back. Real time in
  // the window and the page; virtual in the headless backend, where only a
  // sleep moves it.
  virtual std::uint64_t NowMicros() = 0;

  // Shows `screen`, as WaitKey does, and waits until the clock reaches
  // `micros` (at once if it has); keys typed meanwhile stay queued. Called
  // by the speaker only, when a tone has to wait for the previous one to
  // end. May throw QuitRequested.
  virtual void SleepUntil(std::uint64_t micros, const ScreenState& screen) = 0;

  // Starts a tone of `hz` (finite, of any sign) lasting `micros` (0 for a
  // tone too short to time) and returns at once. `ticks` is the same length
  // as the program asked for it, in ticks of the system clock (1/18.2 s,
  // above 0, at most 65535): the headless log and the page's record of
  // tones name it, the window needs only `micros`. The speaker never starts
  // a tone before the previous one has ended by NowMicros, so a backend only
  // ever sounds one at a time. Never waits, never throws.
  virtual void StartTone(float hz, float ticks, std::uint64_t micros) = 0;

  // Told after every change of display mode, before the next wait shows a
  // screen of the new mode: the headless log and the page's record of
  // events note it, and the page styles itself by it. Shows nothing itself.
  virtual void ModeChanged(DisplayMode mode) = 0;
};

}  // namespace foucault
