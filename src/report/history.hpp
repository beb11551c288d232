#pragma once
// A mirror's figuring at a glance: one row of figures per test.
#include <optional>

#include "report/figures.hpp"

namespace foucault {

struct HistoryRow {
  std::optional<float> error_fraction;  // lambda / x on the glass, when the profile closes
  std::optional<double> wavefront_rms_waves;
  std::optional<double> strehl;           // by diffraction, at the best focus
  std::optional<double> strehl_marechal;  // exp(-(2 pi sigma)^2)
  std::optional<double> rta_max;
  std::optional<double> percent_correction;
};

HistoryRow HistoryOf(const TestFigures& figures);

}  // namespace foucault
