#include "screens/screens.hpp"

namespace foucault {

void LogoDrawing(Run&) {}

}  // namespace foucault
