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
//
// A test taken otherwise than the screens take one has more keys, all
// optional: unit = "in" (every length of the record in inches; "mm" is the
// default), source = "fixed" (a tester whose source stays at the centre of
// curvature; "moving" is the default), hole = RADIUS (zone 1 starts there),
// readings as a list of passes ([[...], [...]]) and readings_turned (the
// passes with the mask turned a quarter turn), and mirror = "NAME", which
// names the mirror of this test and of every later one. Such a record is
// written with its keys in this order:
//
//   [[test]]
//   time = 2026-12-31T10:15:00Z
//   mirror = "8 inch f/6"
//   diameter = 8.0
//   focal_length = 48.0
//   conic = -1.0
//   unit = "in"
//   source = "fixed"
//   hole = 0.5
//   zones = 4
//   radii = [1.6, 2.6, 3.4, 4.0]
//   readings = [[0.0, 0.07, 0.15, 0.24], [0.0, 0.07, 0.16, 0.25]]
//   readings_turned = [[0.0, 0.08, 0.15, 0.24]]
//   scale = 1.0
//   version = "1.0.0"
//
// [[work]] tables (time, minutes, what) between the tests say what was done
// to the mirror between them.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "reduction/taking.hpp"
#include "reduction/test_input.hpp"

namespace foucault {

// Work done on the mirror, as a [[work]] table records it.
struct WorkEntry {
  std::string time;  // "2026-12-31T10:15:00Z", as written
  float minutes = 0;
  std::string what;
  int line = 0;  // where its [[work]] stands in its file, from 1
};

struct LogRecord {
  std::string time;  // UTC, "2026-12-31T10:15:00Z"
  // The test as the screens take it: in mm, moving source, one reading a
  // zone (the mean of the passes), zone 1 from the centre.
  TestInput test;
  // How the test was taken, when that is not how the screens take it: the
  // record's own unit, source, hole and passes, as written. `test` is then
  // what ScreensTest makes of it.
  std::optional<TestTaking> taking;
  std::string mirror;                  // the mirror's name in force at this test; empty when none is given
  bool names_mirror = false;           // this record gives the name (mirror = "...")
  std::vector<WorkEntry> work_before;  // the [[work]] between the test before and this one
  std::string version;                 // of the program that wrote it
  std::string note;                    // a user's own words; empty when there is none

  // Where the record's [[test]] stands in its file, from 1; 0 for a record
  // that was not read from a file.
  int line = 0;
};

// The record of a test: the one a run has just reduced (TestOfRun), at a
// time, by a version of the program.
LogRecord RecordOf(TestInput test, std::string time, std::string version);

// The record of a test taken as `taking` says, its screens' test made from
// it. Refused as ScreensTest refuses.
Result<LogRecord> RecordOf(const TestTaking& taking, std::string time, std::string version);

// Zone 1's inner radius of a record's test, mm: 0, or its hole.
float HoleOf(const LogRecord& record);

// The test a record holds, as it was taken: its own taking, or the screens'
// test as one pass in mm from a moving source.
TestTaking TakingOf(const LogRecord& record);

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
