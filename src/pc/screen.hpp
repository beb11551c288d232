#pragma once
// One PC: the in-memory screen with its text console, graphics surface and
// speaker, over a backend. The program's screens receive this and nothing
// else.
#include "pc/backend.hpp"
#include "pc/graphics/graphics_surface.hpp"
#include "pc/screen_state.hpp"
#include "pc/speaker.hpp"
#include "pc/text/text_console.hpp"

namespace foucault {

class Screen {
 public:
  explicit Screen(Backend& backend) : text(state, backend), gfx(state, backend), speaker(state, backend) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  ScreenState state;
  TextConsole text;
  GraphicsSurface gfx;
  Speaker speaker;
};

}  // namespace foucault
