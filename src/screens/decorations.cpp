/*
 * Both decorations leave the run as it is.
 */
#include "screens/screens.hpp"

namespace foucault {

void ParametersDecoration(Run&) {}
void ReadingsDecoration(Run&) {}

}  // namespace foucault
