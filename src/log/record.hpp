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

#include "reduction/mirror_setup.hpp"
#include "reduction/test_input.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

struct LogRecord {
  std::string time;             // UTC, "2026-12-31T10:15:00Z"
  float diameter = 0;           // D, mm
  float focal_length = 0;       // F, mm
  float conic = 0;              // b
  int zones = 0;                // N, whole, 2..10
  std::vector<float> radii;     // EXT.RAD. of zones 1..N, mm
  std::vector<float> readings;  // DRO(1) of zones 1..N, mm
  float scale = 0;              // Y in force at the reduction
  std::string version;          // of the program that wrote it
  std::string note;             // a user's own words; empty when there is none

  // Where the record's [[test]] stands in its file, from 1; 0 for a record
  // that was not read from a file.
  int line = 0;
};

// The test a record holds, as the screens take it when it is entered (the
// reader has checked that they would).
TestInput TestInputOf(const LogRecord& record);

// The record of the test that the screens have just reduced.
LogRecord RecordOfRun(const MirrorSetup& setup, const ZoneTable& zones, std::string time, std::string version);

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
