#pragma once
// The log as a file of the desktop (the web page keeps its log elsewhere):
// read and checked when the program starts, and appended to one whole
// record at a time, however the file changes meanwhile.
//
// Each append takes the log as it is now at its path: the path is opened
// again (an editor that saved the log by writing a new file and renaming
// it over the old one leaves a new file there), locked, read whole with the
// reader, and the record is added only when the reader takes the file with
// it as the same tests and one more. The record is one write to the file's
// end (O_APPEND), under an exclusive advisory lock (flock), synced before
// Append returns, and cut back off when the write fails. Two programs
// appending to one log never interleave or join records, and comments,
// blank lines and notes a user has added stay where they are.
//
// A test that cannot be added (the file is gone, half-edited, too large, or
// the disk is full) is never dropped: it is written at once to FILE.unsaved
// beside the log (FILE.unsaved-2 and on when that name is taken; created
// new, never over anything), and moved into the log at the next append
// that can be made.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"

namespace foucault {

// A test kept in the log: its number there, from 1, and the files of tests
// held aside before it that went into the log with it (now removed).
struct KeptTest {
  int number = 0;
  std::vector<std::string> moved;
};

class LogFile {
 public:
  explicit LogFile(std::string path) : path_(std::move(path)) {}

  [[nodiscard]] const std::string& path() const { return path_; }

  // Whether the log, as it is when the record would be added, is the one
  // the caller means: a page that read the log earlier adds its test only
  // to that log (refused with a reason of the caller's, and nothing held).
  using LogCheck = std::function<Status(std::string_view text)>;

  // Appends one record (after the tests held aside, first) to the log at
  // the path as it is now. Refused with the one line to report; the line
  // ends by saying where the test is held ("...; it is held in
  // FILE.unsaved"), or that it could not be held and why.
  Result<KeptTest> Append(const LogRecord& record, const LogCheck& check = {});

  // Appends a [[work]] table the same way; a work entry that cannot be
  // added is refused and not held (the one who wrote it still has it). The
  // number is the work entry's.
  Result<KeptTest> Append(const WorkEntry& work, const LogCheck& check = {});

  // The files holding tests that are not in the log yet, oldest first.
  [[nodiscard]] const std::vector<std::string>& held() const { return held_files_; }

  // Why the last test refused was not kept, and where it is, in a few words
  // for a window's title ("the file is gone; it is held in
  // mirror.foucault.unsaved").
  [[nodiscard]] const std::string& last_reason() const { return last_reason_; }

 private:
  using Addition = std::function<Result<Appending>(std::string_view text)>;
  Result<KeptTest> AppendWhole(const std::vector<Addition>& additions, const LogCheck& check, bool& checked_out);
  Result<std::string> Hold(const LogRecord& record);
  // A message of the reader about this file, its line as "line N: ...".
  [[nodiscard]] std::string WithoutFile(const std::string& message) const;

  std::string path_;
  std::vector<LogRecord> held_records_;
  std::vector<std::string> held_files_;
  std::string last_reason_;
};

struct OpenedLog {
  LogFile file;
  std::vector<LogRecord> records;  // what the file holds, checked
};

// Opens FILE for appending, creating it empty when it is missing, and reads
// and checks everything it holds (ReadLog), and that a test can be added at
// its end (AcceptsAppending). A file that cannot be created, written or
// read, that is not a regular file, that does not read as a log, or whose
// shape no [[test]] table can follow is refused with one line ("FILE: ..."
// or "FILE:LINE: ...") and left as it was.
Result<OpenedLog> OpenLog(const std::string& path);

// Reads and checks FILE as OpenLog does, without opening it for writing or
// creating it: for the commands that only read a log.
LogReading ReadLogFile(const std::string& path);
// The same, the work after the log's last test too (ReadLogContents).
Result<LogContents> ReadLogFileContents(const std::string& path);
// The bytes of FILE as these read them, unchecked: a regular file, not
// waited on, under a shared lock (an append under way finishes first), up
// to one byte past kMaxLogBytes; or the one line of why not.
Result<std::string> ReadLogText(const std::string& path);

// The name FILE.unsaved takes for the n-th test held aside (n from 1):
// FILE.unsaved, FILE.unsaved-2, ... The commands count these among the
// files they may write.
std::string HeldTestPath(const std::string& log_path, int n);

}  // namespace foucault
