#pragma once
// What the knife, a Ronchi grating and a star show of a test of the log,
// simulated by the optics layer and drawn by the printouts.
#include <optional>
#include <string>

#include "base/result.hpp"
#include "log/record.hpp"
#include "report_output/simulated_test.hpp"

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

// Draws the view of test `number` (1-based) of the log to `path`.
Status WriteSimulation(const LogRecord& record, int number, const std::string& log_name, const SimulateRequest& request,
                       const std::string& path);

}  // namespace foucault
