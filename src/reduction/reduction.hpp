#pragma once
// The Foucault reduction: from radii and readings to the error profile.
#include "reduction/mirror_setup.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

// The arithmetic alone, on the run parameters and the zone table. Returns
// the peak-to-valley P of the profile, highest minus lowest PLOT.H as the
// single it was stored as (in waves times Y), which the screens only show as
// the error fraction Y / P; 0 when there is no zone to reduce.
//
// Zone 1 runs from `inner_radius` (mm) to its outer radius: 0, the centre,
// for the screens, which therefore compute exactly as they always have; the
// radius of a mirror's hole for a test that leaves its middle out.
float Reduce(MirrorSetup& setup, ZoneTable& zones, float inner_radius = 0.0f);

// The last step of Reduce: the error fraction rounded half up (towards plus
// infinity) to two decimals below 10, one from 10 to 15, whole numbers above.
float RoundErrorFraction(float fraction);

}  // namespace foucault
