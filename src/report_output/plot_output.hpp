#pragma once
// The report's tests as a chart and as the program's own screens.
#include <string>
#include <vector>

#include "log/record.hpp"
#include "printouts/profile_plot.hpp"
#include "printouts/tolerance_plot.hpp"
#include "report_output/report_model.hpp"

namespace foucault {

// The chart of the report: one line per test, in the report's order, then
// the average's mean test with error bars from the 5th to the 95th
// percentile of its draws at each point. The surface error after focus in
// nm, from the centre to the edge. Refused with a one-line problem unless
// every line has its profile after focus and all of them are of one mirror
// (diameter, focal length and conic), named in the title.
Result<ProfilePlot> PlotOf(const Report& report);

// Texereau's chart of tolerances of one test, in its own unit and source.
// Refused with a one-line problem for a test without the criterion.
Result<TolerancePlot> TolerancePlotOf(const ReportedTest& test);

// For each of the given tests (1-based numbers into `records`), the
// results screen and the error graph of that test as the window shows
// them, written to DIR/test-N-results.png and DIR/test-N-graph.png in full
// colour.
Status WriteScreens(const std::vector<int>& numbers, const std::vector<LogRecord>& records, const std::string& dir);

}  // namespace foucault
