/*
 * Flattens a test's nested optional figures into one row; a group that is absent leaves its
 * columns empty, so it can't pass for zero.
 */
#include "report/history.hpp"

namespace foucault {

HistoryRow HistoryOf(const TestFigures& f) {
  HistoryRow row;
  row.error_fraction = f.error_fraction;
  if (f.after_focus) {
    row.wavefront_rms_waves = f.after_focus->rms_waves;
    row.strehl = f.after_focus->strehl;
    row.strehl_marechal = f.after_focus->strehl_marechal;
  }
  if (f.millies_lacroix) row.rta_max = f.millies_lacroix->largest;
  if (f.conic) row.percent_correction = f.conic->percent_correction;
  return row;
}

}  // namespace foucault
