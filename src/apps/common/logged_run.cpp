/*
 * Opens the program with the log's last record, and appends a record to the log for each reduction
 * the program announces.
 */
#include "common/logged_run.hpp"

#include <csignal>
#include <utility>

#include "foucault/version.hpp"

namespace foucault {

EnteredTest EnteredTestOf(const LogRecord& record) {
  EnteredTest test;
  test.diameter = record.diameter;
  test.focal_length = record.focal_length;
  test.conic = record.conic;
  test.zones = record.zones;
  test.radii = record.radii;
  test.readings = record.readings;
  test.scale = record.scale;
  return test;
}

ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records,
                              std::function<void(const std::string&)> report) {
  ProgramOptions options;
  if (!records.empty()) options.opening = EnteredTestOf(records.back());
  // The callback keeps a reference to file, which must outlive the returned options.
  options.readings_reduced = [&file, report = std::move(report)](const Run& run) {
    const std::string error = file.Append(RecordOfRun(run.setup, run.zones, UtcTimeNow(), FOUCAULT_VERSION));
    if (!error.empty() && report) report(error);
  };
  return options;
}

// With the signal ignored, a write past the limit fails with EFBIG instead of ending the process.
void KeepFileSizeLimitsReportable() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace foucault
