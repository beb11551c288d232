/*
 * NumericalResults only waits for a key, through run.text.
 */
#include "screens/screens.hpp"

namespace foucault {

void NumericalResults(Run& run) { run.text.WaitKey(); }

}  // namespace foucault
