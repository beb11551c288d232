/*
 * Filters Xlib errors through a process-wide handler chained in front of the one it replaces.
 */
#include "backends/sdl/sdl_x11.hpp"

#ifdef FOUCAULT_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace foucault {

#ifdef FOUCAULT_HAVE_X11
namespace {

XErrorHandler previous_handler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void IgnoreLateWakeUps() {
  // A second install would save OnXError as its own predecessor, and other errors would recurse
  // forever.
  if (previous_handler) return;
  previous_handler = XSetErrorHandler(OnXError);
}
#else
void IgnoreLateWakeUps() {}
#endif

}  // namespace foucault
