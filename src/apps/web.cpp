// foucault in a web page: the same program on the browser backend. The page
// (web/index.html) starts it once its files are loaded.
#include "program/flow.hpp"
#include "backends/web/web_backend.hpp"

int main() {
  auto backend = foucault::CreateWebBackend();
  foucault::Screen screen(*backend);
  const int code = foucault::RunProgram(screen);
  // The display is back in the mode the program found; show it as the PC
  // would before the page says that the program has ended.
  backend->Present(screen.state);
  foucault::WebProgramEnded(code);
  return code;
}
