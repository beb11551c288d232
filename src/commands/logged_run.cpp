/*
 * Ties a run of the program to its test log. OpenRunLog reads the log and builds options that
 * enter its last test; their readings_reduced callback then turns each reduced Run into a record,
 * appends it and reports the outcome. The callback holds the log file by reference, so the file
 * must outlive the options and stay in place.
 */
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
    // One name in moved gives "after the test held in a", two give "after the 2 tests held in a,
    // b".
    notice.line += ", after the " + std::string(n == 1 ? "test" : std::to_string(n) + " tests") + " held in ";
    for (std::size_t i = 0; i < n; ++i) notice.line += (i == 0 ? "" : ", ") + kept->moved[i];
  }
  return notice;
}

}  // namespace

// An inch test with a hole and one pass, number 4, gives "test 4: inches, a hole; the screens show
// the readings in mm, zone 1 from the centre".
std::string OpeningNote(const LogRecord& record, int number) {
  if (!record.taking) return "";
  const TestTaking& t = *record.taking;
  std::vector<std::string> how;
  if (t.source == TesterSource::kFixed) how.emplace_back("fixed source");
  if (t.unit == LengthUnit::kInch) how.emplace_back("inches");
  if (t.hole != 0) how.emplace_back("a hole");
  const int passes = t.PassCount();
  if (passes > 1) how.push_back(std::to_string(passes) + " passes");
  std::string shown = "the screens show the";
  if (t.source == TesterSource::kFixed) shown += " moving-source";
  shown += passes > 1 ? " mean in mm" : " readings in mm";
  if (t.hole != 0) shown += ", zone 1 from the centre";
  std::string note = "test " + std::to_string(number) + ": ";
  for (std::size_t i = 0; i < how.size(); ++i) note += (i == 0 ? "" : ", ") + how[i];
  return note + "; " + shown;
}

ProgramOptions LoggingOptions(LogFile& file, const std::vector<LogRecord>& records, LogNoticeSink notice) {
  ProgramOptions options;
  float hole = 0;
  if (!records.empty()) {
    options.opening = records.back().test;
    hole = HoleOf(records.back());
  }
  options.readings_reduced = [&file, hole, notice = std::move(notice)](const Run& run) {
    LogRecord record = RecordOfReduction(run);
    // The hole stays with the mirror while zone 1 still encloses it.
    if (hole > 0 && !record.test.radii.empty() && hole < record.test.radii.front()) {
      TestTaking taking = TakingOf(record);
      taking.hole = hole;
      record.taking = taking;
    }
    const Result<KeptTest> kept = file.Append(record);
    if (notice) notice(NoticeOf(file, kept));
  };
  return options;
}

Result<std::unique_ptr<RunLog>> OpenRunLog(const std::string& path, LogNoticeSink notice) {
  KeepFileSizeLimitsReportable();
  Result<OpenedLog> opened = OpenLog(path);
  if (!opened.ok()) return opened.error();
  // The log is moved to its final place on the heap before the options are built, since their
  // callback refers to run->log.file.
  auto run = std::make_unique<RunLog>(RunLog{std::move(*opened), {}, {}});
  run->options = LoggingOptions(run->log.file, run->log.records, std::move(notice));
  if (!run->log.records.empty())
    run->opening_note = OpeningNote(run->log.records.back(), static_cast<int>(run->log.records.size()));
  return run;
}

// With the signal ignored, write fails with EFBIG instead; the setting holds for the whole
// process.
void KeepFileSizeLimitsReportable() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace foucault
