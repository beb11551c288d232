#pragma once
// The SDL2 window backend. Only the sdl_* files include SDL; the window's
// geometry (window_layout.hpp) is plain arithmetic.
#include <memory>

#include "base/result.hpp"
#include "pc/backend.hpp"

namespace foucault {

// Opens the window and the audio device (audio is optional). Refused with a
// one-line reason when no display can be opened.
Result<std::unique_ptr<Backend>> CreateSdlBackend();

}  // namespace foucault
