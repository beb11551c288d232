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

// Options that enter the last of `records` (when there is one) and append
// each new test to `file`; a test that cannot be appended is reported
// through `report` (one line), and the program goes on.
ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records,
                              std::function<void(const std::string&)> report);

// The test log of a run, open for appending, and the options that keep the
// run's tests in it (they refer to the file, which stays where it is).
struct RunLog {
  OpenedLog log;
  ProgramOptions options;
};

// Opens FILE as the log of a run, before any window opens: read and checked
// whole, refused with the log's one line when it cannot be used. A write
// that would pass a file size limit set on the process is made reportable
// (KeepFileSizeLimitsReportable). `report` says why a test was not kept.
Result<std::unique_ptr<RunLog>> OpenRunLog(const std::string& path, std::function<void(const std::string&)> report);

// A write that would make the file larger than a limit set on the process
// is refused with an error the appender undoes, instead of a signal that
// ends the program with the test lost.
void KeepFileSizeLimitsReportable();

}  // namespace foucault
