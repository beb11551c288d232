/*
 * Holds the flow at a key wait before the logo is drawn.
 */
#include "control/program_flow.hpp"

namespace foucault {

void TitleScreen(Run& run) { run.text.WaitKey(); }

}  // namespace foucault
