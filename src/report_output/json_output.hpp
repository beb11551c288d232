#pragma once
// The report as JSON, for programs: every test with the reduction's
// singles and the new figures, and the average when there is one. The key
// names are the interface; an absent figure is null.
//
//   {"tests": [{"index": 1, "time": ..., "diameter": ..., "focal_length": ...,
//     "conic": ..., "scale": ..., "note": ...,
//     "zones": [{"ext_rad", "med_rad", "z_width", "drt0", "drt1", "dro1",
//                "obs_err", "corr", "corr_err", "kn", "slope", "dh",
//                "sum_dh", "rta"}, ...],
//     "correction_constant", "error_fraction", "wavefront_fraction",
//     "surface_pv_waves", "surface_pv_nm", "wavefront_rms_waves",
//     "wavefront_pv_waves", "strehl", "rta_max", "best_fit_conic",
//     "percent_correction"}, ...],
//    "average": {"first", "last", "records", "test": {...},
//                "zones": [{"mean", "sd", "count"}, ...],
//                "p05": {"surface_pv_waves", "wavefront_rms_waves", "strehl",
//                        "rta_max", "percent_correction"}, "p95": {...}}}
//
// The history keeps of each test its index, time, error_fraction,
// wavefront_rms_waves, strehl, rta_max, percent_correction and note.
#include <string>

#include "report_output/report_model.hpp"

namespace foucault {

std::string JsonReport(const Report& report);
std::string JsonHistory(const Report& report);
// One test's object of JsonReport's "tests", on one line: the same keys and
// values, for a caller that shows one test at a time and would otherwise
// read the whole report's text back.
std::string JsonTest(const ReportedTest& test);

}  // namespace foucault
