#include "entry/entry.hpp"

namespace foucault {

void ZoneRadii(Run&) {}

}  // namespace foucault
