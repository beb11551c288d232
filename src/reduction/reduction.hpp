#pragma once
// The Foucault reduction: from radii and readings to the error profile.
#include "control/mirror_setup.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

struct Run;

// The arithmetic alone, on the run parameters and the zone table.
void Reduce(MirrorSetup& setup, ZoneTable& zones);

// The last step of Reduce: the error fraction rounded half up (towards plus
// infinity) to two decimals below 10, one from 10 to 15, whole numbers above.
float RoundErrorFraction(float fraction);

// The flow's Reduction step: clears the screen, then Reduce.
void Reduction(Run& run);

}  // namespace foucault
