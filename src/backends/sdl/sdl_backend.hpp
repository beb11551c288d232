#pragma once
// The SDL2 window backend. Only the sdl_* files include SDL; the window's
// geometry (window_layout.hpp) is plain arithmetic.
#include <memory>
#include <string>

#include "pc/backend.hpp"

namespace foucault {

// Opens the window; audio (optional) starts with the first tone. Returns
// nullptr with a one-line reason when no display can be opened.
std::unique_ptr<Backend> CreateSdlBackend(std::string& error);

}  // namespace foucault
