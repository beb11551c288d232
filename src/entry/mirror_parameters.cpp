#include "entry/entry.hpp"

namespace foucault {

void MirrorParameters(Run&) {}

}  // namespace foucault
