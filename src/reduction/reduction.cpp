#include "reduction/reduction.hpp"

#include "control/run.hpp"

namespace foucault {

void Reduce(MirrorSetup&, ZoneTable&) {}

void Reduction(Run& run) {
  run.text.ClearScreen();
  Reduce(run.setup, run.zones);
}

}  // namespace foucault
