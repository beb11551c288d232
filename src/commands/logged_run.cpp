#include "commands/logged_run.hpp"

#include <csignal>
#include <utility>

namespace foucault {

ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records,
                              std::function<void(const std::string&)> report) {
  ProgramOptions options;
  if (!records.empty()) options.opening = TestInputOf(records.back());
  options.readings_reduced = [&file, report = std::move(report)](const Run& run) {
    const std::string error = file.Append(RecordOfReduction(run));
    if (!error.empty() && report) report(error);
  };
  return options;
}

void KeepFileSizeLimitsReportable() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace foucault
