#pragma once
// A test of the log as the optics layer simulates it: the measured mirror
// (the target's figure plus the surface error the reduction leaves, before
// any focus is taken out) and where the test's own dial readings put the
// knife and the source.
#include <vector>

#include "log/record.hpp"
#include "optics/knife_views.hpp"
#include "optics/mirror_model.hpp"
#include "report/reduce.hpp"

namespace foucault {

// The mirror a reduced test measured: the target's figure, the hole, and the
// profile's heights at the zone edges (0 at zone 1's inner edge).
optics::SimulatedMirror MirrorOfTest(const ReducedTest& reduced);

// Where the dial reading `reading` (the test's own unit and source) puts
// the knife, as z from the mirror's vertex: the readings' scale is the
// reduction's, in which the zones' centres of curvature stand where the
// profile puts them. For a fixed source, also where the source stands.
struct KnifePlace {
  double knife_z_mm = 0;
  double source_z_mm = 0;  // the fixed source's z; the knife's for a moving one
};
KnifePlace PlaceOfReading(const LogRecord& record, const ReducedTest& reduced, double reading);

// A reading on the reduction's scale (DRO(1): mm, a moving source) as the
// test's own dial would read it, in its unit and for its source.
double OwnReadingOf(const LogRecord& record, const ReducedTest& reduced, double moving_mm);

// The test's readings of its zones in its own unit and source (the mean of
// its passes), for the views of the zones at their own readings.
std::vector<double> OwnReadings(const LogRecord& record, const ReducedTest& reduced);

// Where a Ronchi grating `offset_mm` from the centre of curvature stands
// (inside when below 0): from where the centre of the mirror is read.
KnifePlace PlaceOfGrating(const LogRecord& record, const ReducedTest& reduced, double offset_mm);

// The test's tester in the optics layer's terms.
optics::Source SourceOfTest(const LogRecord& record);

// The test's unit: "mm" or "in".
const char* UnitNameOfTest(const LogRecord& record);

}  // namespace foucault
