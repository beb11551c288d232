/*
 * CreateSdlBackend makes no backend: it sets error and returns null.
 */
#include "screen/sdl_backend.hpp"

#include <SDL.h>

namespace foucault {

std::unique_ptr<Backend> CreateSdlBackend(std::string& error) {
  error = SDL_GetError();
  error = "not built yet";
  return nullptr;
}

}  // namespace foucault
