#pragma once
// A run of the program kept in a test log: the log's last test entered
// after the title, and every new test appended as it is reduced. Shared by
// the window program and the replay tool, so both keep a log alike.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "commands/logged_test.hpp"
#include "log/log_file.hpp"
#include "log/record.hpp"
#include "program/flow.hpp"

namespace foucault {

// What the log did with a test just reduced, for the user to see: whether
// it was kept, the line for stderr ("test 7 kept in mirror.foucault", or the
// log's whole reason) and the words for a window's title ("test 7 kept in
// mirror.foucault", "test not kept: the file is gone; it is held in
// mirror.foucault.unsaved").
struct LogNotice {
  bool kept = false;
  std::string line;
  std::string title;
};
using LogNoticeSink = std::function<void(const LogNotice&)>;

// Options that enter the last of `records` (when there is one) and append
// each new test to `file`; what became of each is told to `notice`, and the
// program goes on either way. The tests the run keeps are what the screens
// reduced (millimetres, a moving source, one pass), with the hole of the
// last record (while zone 1 still holds it), so that the report reduces
// them from the hole as before.
ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records, LogNoticeSink notice);

// The test log of a run, open for appending, and the options that keep the
// run's tests in it (they refer to the file, which stays where it is).
struct RunLog {
  OpenedLog log;
  ProgramOptions options;
  // What the screens show of the log's last test when it was not taken as
  // they take one ("test 7: fixed source, 3 passes; the screens show the
  // moving-source mean in mm"); empty otherwise.
  std::string opening_note;
};

// The words for a test the screens show otherwise than it was taken; empty
// for a test taken as the screens take it.
std::string OpeningNote(const LogRecord& record, int number);

// Opens FILE as the log of a run, before any window opens: read and checked
// whole, refused with the log's one line when it cannot be used. A write
// that would pass a file size limit set on the process is made reportable
// (KeepFileSizeLimitsReportable). `notice` hears what became of each test.
Result<std::unique_ptr<RunLog>> OpenRunLog(const std::string& path, LogNoticeSink notice);

// A write that would make the file larger than a limit set on the process
// is refused with an error the appender undoes, instead of a signal that
// ends the program with the test lost.
void KeepFileSizeLimitsReportable();

}  // namespace foucault
