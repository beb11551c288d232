#include "entry/entry.hpp"

namespace foucault {

void Readings(Run&) {}

}  // namespace foucault
