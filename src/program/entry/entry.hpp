#pragma once
// The data-entry steps of the flow.
#include "program/run.hpp"

namespace foucault {

// The green frame of the entry screens, corners (16, 16) and (491, 336) in
// pixels, as a turtle-graphics string.
inline constexpr const char* kEntryFrame = "B m16,16 c10 Nr475 d320 r475 u320";

void MirrorParameters(Run& run);  // D, F, suggested zones, N, b
void ZoneRadii(Run& run);         // EXT.RAD. of zones 1..N
void Readings(Run& run);          // DRO(1) of zones 1..N, then the plot screen
void ScaleEntry(Run& run);        // Y

}  // namespace foucault
