#pragma once
// What the knife, a Ronchi grating and a star show of a test of the log: the
// measured mirror (the target's figure plus the surface error the reduction
// leaves, before any focus is taken out) simulated by the optics layer and
// drawn by the printouts.
#include <optional>
#include <string>

#include "base/result.hpp"
#include "log/record.hpp"
#include "optics/mirror_model.hpp"
#include "report/reduce.hpp"

namespace foucault {

enum class SimulatedView { kFoucault, kRonchi, kStar };

struct SimulateRequest {
  SimulatedView view = SimulatedView::kFoucault;
  std::optional<double> knife;  // a reading in the test's own unit, sense and source; absent: one view per zone
  double slit_mm = 0.02;
  double lines_per_inch = 100;
  double offset_mm = -5;  // the grating from the centre of curvature, inside when below 0
  double defocus_waves = 8;
};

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

// The test's readings of its zones in its own unit and source (the mean of
// its passes), for the views of the zones at their own readings.
std::vector<double> OwnReadings(const LogRecord& record, const ReducedTest& reduced);

// Draws the view of test `number` (1-based) of the log to `path`.
Status WriteSimulation(const LogRecord& record, int number, const std::string& log_name, const SimulateRequest& request,
                       const std::string& path);

}  // namespace foucault
