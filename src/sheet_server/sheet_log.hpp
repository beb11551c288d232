#pragma once
// The test log as the sheet's page sees it through the server: read whole
// (GET /api/log) and added to one test or one work entry at a time (POST
// /api/append), each answer a status and a JSON body. The log is written
// by the log layer's LogFile alone, as the window program writes it: under
// its lock, synced, undone when the write fails, a test that cannot be kept
// held beside the log. The window program and the sheet can keep one log at
// the same time, and every test of both is kept.
//
// The page names the log it read by an identifier of its bytes (their
// SHA-256); an append is made only to that log, so that a page that has
// not seen a test kept meanwhile (by the window, another page, an editor)
// reads the log again instead of adding its test to a log it does not know.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "log/log_file.hpp"
#include "log/record.hpp"

namespace foucault {

// The largest request body the server reads: a test of ten zones and
// several passes with a long note is some 2 KiB.
inline constexpr std::size_t kMostAppendBytes = 64 << 10;

// What the page is told when the log is not the one it read.
inline constexpr const char* kLogChanged = "the log has changed since the page read it";

// An answer to the page: the HTTP status and its JSON body.
struct SheetAnswer {
  int status = 200;
  std::string json;
};

// The identifier of a log's content: the SHA-256 of its bytes, in hex.
std::string LogId(std::string_view text);

// The one test that `text` holds as a [[test]] table, read by the log's
// reader; refused (as a bad request) with the reader's line, or when the
// text holds anything but exactly one test.
Result<LogRecord> ReadOneTest(std::string_view text);

// The one [[work]] table that `text` holds, read and refused alike.
Result<WorkEntry> ReadOneWork(std::string_view text);

class SheetLog {
 public:
  // The log, opened (OpenLog) and checked already.
  explicit SheetLog(LogFile file) : file_(std::move(file)) {}

  // {"name", "text", "id"}, with "error" (the reader's line) when the log
  // as it is now does not read; always 200.
  [[nodiscard]] SheetAnswer Read() const;

  // A body {"id", "record"} or {"id", "work"}: 200 {"id", "number",
  // "line"} when it is kept; 409 when the log is not the one of "id"; 400
  // for a body or a record that cannot be used, with the reader's line; 500
  // with the log layer's line when it could not be kept (a test is then
  // held beside the log). Appends are made one at a time.
  SheetAnswer Append(std::string_view body);

  // The files holding tests that are not in the log yet.
  [[nodiscard]] std::vector<std::string> Held() const;

  [[nodiscard]] const std::string& path() const { return file_.path(); }

 private:
  mutable std::mutex mutex_;  // the LogFile keeps its held tests in memory
  LogFile file_;
};

}  // namespace foucault
