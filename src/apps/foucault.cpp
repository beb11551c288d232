// foucault: the program in an SDL2 window.
#include <cstdio>
#include <string>

#include "program/flow.hpp"
#include "backends/sdl/sdl_backend.hpp"

int main() {
  std::string error;
  auto backend = foucault::CreateSdlBackend(error);
  if (!backend) {
    std::fprintf(stderr, "foucault: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  foucault::Screen screen(*backend);
  try {
    return foucault::RunProgram(screen);
  } catch (const foucault::QuitRequested&) {
    return 0;
  }
}
