#pragma once
// The report as text for a person: each test's mirror, the results table
// as the screen shows it (the same ###.### fields in the same columns),
// the graph's λ/x, and the new figures to four significant digits, "-"
// where a figure has no meaning. The history is one aligned row per test.
#include <string>

#include "report_output/report_model.hpp"

namespace foucault {

std::string TextReport(const Report& report);
std::string TextHistory(const Report& report);

// The results table of a test, two bands of six columns, each row as the
// results screen's row of text shows it, without its trailing blanks.
std::string ResultsTable(const TestFigures& figures);

}  // namespace foucault
