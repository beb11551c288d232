/*
 * Asks for the scale before each reduction, handing ScaleFromEntry the current Y too.
 */
#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

void ScaleEntry(Run& run) {
  InputLine(run);
  run.setup.Y = ScaleFromEntry(run.text.InputNumber(" scale increase Y = ", false), run.setup.Y);
}

}  // namespace foucault
