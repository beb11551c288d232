#pragma once
// The report as CSV, for a spreadsheet: one header row, then one row per
// test with the figures of the history, or (by zone) one row per zone of
// each test with the record's number. Columns carry the JSON's key names;
// numbers are the shortest round-trip forms, an absent figure an empty
// field, lines end in LF. The mean test of an average is one more row (or
// set of rows) whose index is the list of the tests averaged, such as "4-6",
// and whose time is empty.
#include <string>

#include "report_output/report_model.hpp"

namespace foucault {

std::string CsvHistory(const Report& report);
std::string CsvZones(const Report& report);

// A field as RFC 4180 writes it: in double quotes (and its quotes doubled)
// when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

// A text of the log's (a note) as a field: a log may come from anyone, so a
// text that begins with =, +, -, @, a tab or a carriage return gets a ' in
// front (a spreadsheet would run it as a formula), and the other control
// characters (C0 but tab and the line ends, and DEL) become blanks.
std::string CsvText(const std::string& text);

}  // namespace foucault
