/*
 * Gives the stored zone count as an integer for loops.
 */
#include "reduction/mirror_setup.hpp"

#include "numbers/real.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

int MirrorSetup::Zones() const { return RoundToInt(N, 0, kTableRows); }

}  // namespace foucault
