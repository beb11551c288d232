#pragma once
// The data-entry steps of the flow.
#include "control/run.hpp"

namespace foucault {

void MirrorParameters(Run& run);  // D, F, suggested zones, N, b
void ZoneRadii(Run& run);         // EXT.RAD. of zones 1..N
void Readings(Run& run);          // DRO(1) of zones 1..N, then the plot screen
void ScaleEntry(Run& run);        // Y

}  // namespace foucault
