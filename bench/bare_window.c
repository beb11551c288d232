/* The floor the window program is measured against: a bare SDL2 window of
 * the 640 x 480 screen, opened at the size the program opens its own (the
 * largest whole factor, at most 3, at which it fits the desktop's usable
 * area, as InitialWindowScale in src/backends/sdl/window_layout.hpp), one
 * frame presented on its window surface, then nothing but waiting for the
 * window to close. It asks SDL for the window surface as the program does,
 * without an accelerated framebuffer behind it (SDL would otherwise try
 * OpenGL first).
 *
 *   foucault_bare_window [--scale K] [--name NAME]   the window
 *   foucault_bare_window --process                  the bare process: SDL
 *                                                   loaded, nothing started
 *
 * Written in C, so that the floor carries no C++ runtime. */
#include <SDL.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int scale = 0;
  const char* name = "Foucault bare window";
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--process") == 0) {
      for (;;) pause();
    } else if (strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
      name = argv[++i];
    } else {
      return 2;
    }
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  if (scale <= 0) {
    SDL_Rect usable;
    scale = 3;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) scale = 1;
    while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
  }
  SDL_Window* window =
      SDL_CreateWindow(name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, 0);
  if (window == NULL) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == NULL) return 1;
  /* The program's blue, so that the probe sees a picture. */
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event))
    if (event.type == SDL_QUIT) break;
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
