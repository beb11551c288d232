#pragma once
// The log as a file of the desktop (the web page keeps its log elsewhere):
// opened for appending when the program starts, so that a file that cannot
// be written is known at once and not when a test would be lost, and
// appended to one whole record at a time.
//
// Appending never rewrites a byte already in the file: each record is one
// write to the file's end (O_APPEND), under an exclusive advisory lock
// (flock), synced before Append returns. Two programs appending to one log
// never interleave or join records, and comments, blank lines and notes a
// user has added stay where they are.
#include <string>
#include <vector>

#include "base/result.hpp"
#include "log/reader.hpp"
#include "log/record.hpp"

namespace foucault {

class LogFile {
 public:
  LogFile(LogFile&& other) noexcept;
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  [[nodiscard]] const std::string& path() const { return path_; }

  // Appends one record, checked as the reader checks it, after a blank line
  // when the file holds anything (and a line end before that when the file
  // does not end with one, such as a line added by hand). Done when the
  // record is in the file and on the disk; otherwise the one line to report,
  // and the file is cut back to its length before the write (a write that
  // failed or fell short, as on a full disk, is undone).
  Status Append(const LogRecord& record);

 private:
  friend Result<struct OpenedLog> OpenLog(const std::string& path);
  LogFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_ = -1;
};

struct OpenedLog {
  LogFile file;                    // open for appending
  std::vector<LogRecord> records;  // what the file holds, checked
};

// Opens FILE for appending, creating it empty when it is missing, and reads
// and checks everything it holds (ReadLog). A file that cannot be created,
// opened for writing or read, that is not a regular file, or that does not
// read as a log is refused with one line ("FILE: ..." or "FILE:LINE: ...")
// and left as it was.
Result<OpenedLog> OpenLog(const std::string& path);

// Reads and checks FILE as OpenLog does, without opening it for writing or
// creating it: for the commands that only read a log.
LogReading ReadLogFile(const std::string& path);

}  // namespace foucault
