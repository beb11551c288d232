#include "entry/entry.hpp"

namespace foucault {

void ScaleEntry(Run&) {}

}  // namespace foucault
