#include "commands/logged_run.hpp"

#include <csignal>
#include <filesystem>
#include <utility>

namespace foucault {

namespace {

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

LogNotice NoticeOf(const LogFile& file, const Result<KeptTest>& kept) {
  LogNotice notice;
  notice.kept = kept.ok();
  if (!kept.ok()) {
    notice.line = "the test is not kept: " + kept.message();
    notice.title = "test not kept: " + file.last_reason();
    return notice;
  }
  notice.title = "test " + std::to_string(kept->number) + " kept in " + NameOf(file.path());
  notice.line = notice.title;
  if (!kept->moved.empty()) {
    const std::size_t n = kept->moved.size();
    notice.line += ", after the " + std::string(n == 1 ? "test" : std::to_string(n) + " tests") + " held in ";
    for (std::size_t i = 0; i < n; ++i) notice.line += (i == 0 ? "" : ", ") + kept->moved[i];
  }
  return notice;
}

}  // namespace

ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records, LogNoticeSink notice) {
  ProgramOptions options;
  if (!records.empty()) options.opening = records.back().test;
  options.readings_reduced = [&file, notice = std::move(notice)](const Run& run) {
    const Result<KeptTest> kept = file.Append(RecordOfReduction(run));
    if (notice) notice(NoticeOf(file, kept));
  };
  return options;
}

Result<std::unique_ptr<RunLog>> OpenRunLog(const std::string& path, LogNoticeSink notice) {
  KeepFileSizeLimitsReportable();
  Result<OpenedLog> opened = OpenLog(path);
  if (!opened.ok()) return opened.error();
  auto run = std::make_unique<RunLog>(RunLog{std::move(*opened), {}});
  run->options = LoggingOptions(run->log.file, run->log.records, std::move(notice));
  return run;
}

void KeepFileSizeLimitsReportable() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace foucault
