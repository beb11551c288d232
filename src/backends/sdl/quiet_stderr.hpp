#pragma once
// Silences stderr for a while: the libraries SDL tries while it looks for a
// display or a sound device (Wayland without a runtime folder, ALSA without
// a card) write their own complaints there, and the program reports the one
// reason that matters itself.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace foucault {

class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace foucault
