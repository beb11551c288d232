#pragma once
// The SDL2 window backend. Only the sdl_* files include SDL; the window's
// geometry (window_layout.hpp) is plain arithmetic.
#include <memory>
#include <string>

#include "base/result.hpp"
#include "pc/backend.hpp"

namespace foucault {

// The backend of a window, which says a few words of its own in its title.
class WindowBackend : public Backend {
 public:
  // Shows `note` in the window's title after the program's name. A note
  // that is not lasting shows for a few seconds, then the title goes back to
  // the lasting note; a lasting note stays until another replaces it (an
  // empty one leaves the program's name alone). Called between the
  // program's steps, on the program's thread.
  virtual void NoteInTitle(const std::string& note, bool lasting) = 0;
};

// Opens the window; audio (optional) starts with the first tone. Refused
// with a one-line reason when no display can be opened.
Result<std::unique_ptr<WindowBackend>> CreateSdlBackend();

}  // namespace foucault
