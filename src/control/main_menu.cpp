/*
 * Waits for a key, then returns 5, which ends ProgramFlow.
 */
#include "control/program_flow.hpp"

namespace foucault {

float MainMenu(Run& run) {
  run.text.WaitKey();
  return 5;
}

}  // namespace foucault
