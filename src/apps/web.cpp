// foucault in a web page: the same program on the browser backend. The page
// (web/index.html) starts it once its files are loaded.
#include "backends/web/web_backend.hpp"
#include "program/flow.hpp"

int main() { return foucault::RunOnWebPage(foucault::RunProgram); }
