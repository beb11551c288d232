#include "control/program_flow.hpp"
#include "entry/entry.hpp"

namespace foucault {

void ScaleEntry(Run& run) {
  MirrorSetup& s = run.setup;
  InputLine(run);
  const float entered = run.text.InputNumber(" scale increase Y = ", false);
  // 0 keeps the scale in force; the first time there is none, and 1 is taken.
  if (entered != 0) s.Y = entered;
  if (s.Y == 0) s.Y = 1;
}

}  // namespace foucault
