#pragma once
// The window's picture: the kept frame (the attributes and palette of the
// screen last shown) scaled to the window by nearest pixels, aspect kept,
// letterboxed in black (window_layout.hpp), with the line-input cursor
// blinking over it. The picture is drawn straight into the window surface
// and only where it changed, so that a blink of the cursor repaints one cell
// and nothing else: the program costs next to nothing while it waits.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "backends/sdl/window_layout.hpp"
#include "pc/screen_state.hpp"
#include "snapshot/snapshot.hpp"

namespace foucault {

class WindowPainter {
 public:
  // Paints nothing yet: the first Show paints the whole window, so that the
  // first picture is the program's first screen, with no black one before.
  explicit WindowPainter(SDL_Window* window);

  // Keeps `screen` as the frame to show and repaints what changed; the
  // cursor shows at once, its blink starting again at `now_micros`.
  void Show(const ScreenState& screen, std::uint64_t now_micros);

  // Repaints the whole window: after a change of size or of full screen, or
  // when the window is shown or restored.
  void RepaintAll();
  // The window has been uncovered: puts the surface up again, or repaints
  // it when there is none yet.
  void Uncovered();

  // The kept frame as a picture (no cursor, no text grid): what the window
  // shows.
  [[nodiscard]] Snapshot Picture() const;

  // When the cursor blinks next; none while it is hidden.
  [[nodiscard]] std::optional<std::uint64_t> NextBlink() const;
  // Blinks the cursor if its time has come by `now_micros`.
  void BlinkIfDue(std::uint64_t now_micros);

 private:
  SDL_Surface* Surface();
  void Repaint(std::initializer_list<SourceRect> rects);
  // Paints the window pixels that show source rectangle `r`; returns them.
  SDL_Rect Paint(SDL_Surface* surface, SourceRect r);

  SDL_Window* window_;

  // The kept frame: what the last Show showed, packed (window_layout.hpp).
  std::array<std::uint8_t, static_cast<std::size_t>(kPackedRowBytes) * kGraphicsHeight> frame_{};
  Palette palette_ = DefaultPalette();
  int height_ = kTextHeight;
  LineCursor cursor_;
  bool cursor_on_ = true;  // the blink's phase
  std::uint64_t next_blink_ = 0;

  Layout layout_;
  bool surface_valid_ = false;
  bool shown_ = false;  // a Show has painted the window whole
};

}  // namespace foucault
