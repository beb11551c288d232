#include "commands/logged_run.hpp"

#include <csignal>
#include <utility>

namespace foucault {

ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records,
                              std::function<void(const std::string&)> report) {
  ProgramOptions options;
  if (!records.empty()) options.opening = records.back().test;
  options.readings_reduced = [&file, report = std::move(report)](const Run& run) {
    const Status appended = file.Append(RecordOfReduction(run));
    if (!appended.ok() && report) report(appended.message());
  };
  return options;
}

Result<std::unique_ptr<RunLog>> OpenRunLog(const std::string& path, std::function<void(const std::string&)> report) {
  KeepFileSizeLimitsReportable();
  Result<OpenedLog> opened = OpenLog(path);
  if (!opened.ok()) return opened.error();
  auto run = std::make_unique<RunLog>(RunLog{std::move(*opened), {}});
  run->options = LoggingOptions(run->log.file, run->log.records, std::move(report));
  return run;
}

void KeepFileSizeLimitsReportable() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace foucault
