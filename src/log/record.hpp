#pragma once
// One test of the mirror as the log keeps it: what was typed into the
// screens for one reduction, and when it ran.
//
// In the file a record is a [[test]] table whose keys are written in this
// order, all of them required, version last so that a record cut off
// anywhere is always seen to be incomplete:
//
//   [[test]]
//   time = 2026-12-31T10:15:00Z
//   diameter = 200.0
//   focal_length = 1200.0
//   conic = -1.0
//   zones = 4
//   radii = [40.0, 65.0, 85.0, 100.0]
//   readings = [0.0, 0.9, 1.95, 3.1]
//   scale = 1.0
//   version = "1.0.0"
//
// A user may add note = "..." to a record, and comments and blank lines
// anywhere; readers ignore any other key.
#include <ctime>
#include <string>
#include <vector>

#include "reduction/test_input.hpp"

namespace foucault {

struct LogRecord {
  std::string time;     // UTC, "2026-12-31T10:15:00Z"
  TestInput test;       // what was typed: diameter to scale
  std::string version;  // of the program that wrote it
  std::string note;     // a user's own words; empty when there is none

  // Where the record's [[test]] stands in its file, from 1; 0 for a record
  // that was not read from a file.
  int line = 0;
};

// The record of a test: the one a run has just reduced (TestOfRun), at a
// time, by a version of the program.
LogRecord RecordOf(TestInput test, std::string time, std::string version);

// A moment as a record's time: UTC to the second, "2026-12-31T10:15:00Z".
std::string UtcTimeText(std::time_t moment);
std::string UtcTimeNow();

// The record's lines, "[[test]]" to the version's line end, as they are
// appended: keys in the order above, every number in its shortest form
// (LogNumberText), strings in toml++'s quoting, the time as it stands, a
// note (when there is one) just before the version. Not checked: see
// ComposeRecord in log/reader.hpp.
std::string RecordText(const LogRecord& record);

}  // namespace foucault
