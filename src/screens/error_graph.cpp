/*
 * ErrorGraph only waits for a key, through run.text.
 */
#include "screens/screens.hpp"

namespace foucault {

void ErrorGraph(Run& run) { run.text.WaitKey(); }
std::string TrimBlanks(std::string_view s) { return std::string(s); }

}  // namespace foucault
