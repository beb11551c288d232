#pragma once
// What the window backend needs of X11 itself, apart from SDL.

namespace foucault {

// SDL wakes a thread that sleeps on its event queue by sending an X event
// to the program's window over a second connection to the X server. When
// the window closes while such a wake-up is still on its way, the server
// answers it with BadWindow once the window is gone, and Xlib's default
// handler would end the program with exit code 1 at the very end of a clean
// close. This handler drops exactly that error and leaves every other to
// the handler in force before it. Call it before SDL_Init: SDL keeps the
// handler it finds there and puts it back before it closes its connections
// at SDL_Quit, which is when the late error is read. Without X11 in the
// build it does nothing.
void IgnoreLateWakeUps();

}  // namespace foucault
