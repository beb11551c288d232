#include "log/log_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "log/reader.hpp"

namespace foucault {

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] bool open() const { return fd_ >= 0; }

 private:
  int fd_;
};

// An advisory lock held for a scope. Where the file system has no such
// locks the append goes on without one: a single O_APPEND write still keeps
// each record whole.
class Lock {
 public:
  Lock(int fd, int how) : fd_(fd) {
    int result;
    do result = flock(fd_, how);
    while (result != 0 && errno == EINTR);
    held_ = result == 0;
  }
  ~Lock() {
    if (held_) flock(fd_, LOCK_UN);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_;
  bool held_ = false;
};

// The whole of an open file, read up to one byte past the largest size a
// log may have (so that a larger file is known as one).
Result<std::string> ReadWhole(int fd, const std::string& path) {
  std::string text;
  char buffer[1 << 16];
  while (static_cast<long long>(text.size()) <= kMaxLogBytes) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Reads the whole of an open log under a shared lock (a program appending
// to it at the same time finishes its record first) and checks it. The
// descriptor is of a file that is not blocking, so a FIFO or a device given
// by mistake is refused instead of waited on.
Result<std::string> ReadOpenLog(int fd, const std::string& path) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
  if (!S_ISREG(st.st_mode)) return Error(LogMessage(path, 0, "is not a regular file"));
  const Lock lock(fd, LOCK_SH);
  return ReadWhole(fd, path);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes all of `bytes` at the end of the file, synced; a write that fails
// or falls short is cut back off, so that the file never ends in half a
// record. Refused with why.
Status WriteAtEnd(int fd, off_t before, const std::string& bytes) {
  auto undo = [&](const std::string& why) {
    std::string message = why;
    int result;
    do result = ftruncate(fd, before);
    while (result != 0 && errno == EINTR);
    if (result != 0)
      message += "; and the file could not be cut back to its length before the write (" + Reason(errno) +
                 "): delete its last test by hand";
    return Error(message);
  };
  ssize_t written;
  do written = write(fd, bytes.data(), bytes.size());
  while (written < 0 && errno == EINTR);
  if (written < 0) return undo(Reason(errno));
  if (static_cast<std::size_t>(written) != bytes.size())
    return undo("only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
                " bytes could be written (is the disk full?)");
  if (fsync(fd) != 0) return undo("it could not be saved to the disk (" + Reason(errno) + ")");
  return {};
}

// An editor that saves by renaming may put a new file at the path between
// the open and the lock; the append then starts again on the new one.
constexpr int kOpenTries = 10;
// The most tests held aside next to one log.
constexpr int kMostHeld = 1000;

}  // namespace

std::string HeldTestPath(const std::string& log_path, int n) {
  return n <= 1 ? log_path + ".unsaved" : log_path + ".unsaved-" + std::to_string(n);
}

Result<KeptTest> LogFile::AppendWhole(const std::vector<Addition>& additions, const LogCheck& check,
                                      bool& checked_out) {
  checked_out = false;
  for (int attempt = 0; attempt < kOpenTries; ++attempt) {
    const Descriptor file(open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NONBLOCK));
    if (!file.open()) {
      if (errno == ENOENT) return Error("the file is gone");
      return Error(Reason(errno));
    }
    const Lock lock(file.fd(), LOCK_EX);
    struct stat locked {};
    struct stat at_path {};
    if (fstat(file.fd(), &locked) != 0) return Error(Reason(errno));
    if (stat(path_.c_str(), &at_path) != 0) {
      if (errno == ENOENT) return Error("the file is gone");
      return Error(Reason(errno));
    }
    if (!SameFile(locked, at_path)) continue;  // replaced meanwhile: take the new one
    if (!S_ISREG(locked.st_mode)) return Error("it is no longer a regular file");

    Result<std::string> now = ReadWhole(file.fd(), path_);
    if (!now.ok()) return Error(now.message());
    // The reader is the judge of every record, the held ones first.
    std::string text = std::move(*now);
    const std::size_t before = text.size();
    if (check) {
      if (Status accepted = check(text); !accepted.ok()) {
        checked_out = true;
        return accepted.error();
      }
    }
    KeptTest kept;
    for (const Addition& add : additions) {
      Result<Appending> appending = add(text);
      if (!appending.ok()) return appending.error();
      text += appending->bytes;
      kept.number = appending->number;
    }
    if (Status written = WriteAtEnd(file.fd(), static_cast<off_t>(before), text.substr(before)); !written.ok())
      return written.error();
    return kept;
  }
  return Error("the file kept changing while the test was added");
}

Result<std::string> LogFile::Hold(const LogRecord& record) {
  const Result<std::string> text = ComposeRecord(record);
  if (!text.ok()) return text.error();
  for (int n = 1; n <= kMostHeld; ++n) {
    const std::string held = HeldTestPath(path_, n);
    // Created new, so that nothing there is ever written over.
    const Descriptor file(open(held.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.open()) {
      if (errno == EEXIST) continue;
      return Error("cannot create " + held + ": " + Reason(errno));
    }
    if (Status written = WriteAtEnd(file.fd(), 0, *text); !written.ok()) {
      unlink(held.c_str());
      return Error("cannot write " + held + ": " + written.message());
    }
    return held;
  }
  return Error(std::to_string(kMostHeld) + " tests are already held beside the log");
}

Result<KeptTest> LogFile::Append(const WorkEntry& work, const LogCheck& check) {
  if (const Result<std::string> composed = ComposeWork(work); !composed.ok())
    return Error(LogMessage(path_, 0, "the work was not logged: " + composed.message()));
  bool checked_out = false;
  Result<KeptTest> kept =
      AppendWhole({[&](std::string_view text) { return AppendWorkToLog(text, work, path_); }}, check, checked_out);
  if (kept.ok() || checked_out) return kept;
  return Error(LogMessage(path_, 0, "the work was not logged: " + WithoutFile(kept.message())));
}

Result<KeptTest> LogFile::Append(const LogRecord& record, const LogCheck& check) {
  // A record that does not read back as itself would be no better in the
  // held file: it is refused at once, with nothing written.
  if (const Result<std::string> composed = ComposeRecord(record); !composed.ok())
    return Error(LogMessage(path_, 0, "the test was not logged: " + composed.message()));

  std::vector<Addition> additions;
  for (const LogRecord& held : held_records_)
    additions.emplace_back([this, &held](std::string_view text) { return AppendToLog(text, held, path_); });
  additions.emplace_back([this, &record](std::string_view text) { return AppendToLog(text, record, path_); });
  bool checked_out = false;
  Result<KeptTest> kept = AppendWhole(additions, check, checked_out);
  // The log is not the one the caller meant: it keeps its test.
  if (checked_out) return kept;
  if (kept.ok()) {
    for (const std::string& held : held_files_) {
      if (unlink(held.c_str()) == 0 || errno == ENOENT) kept->moved.push_back(held);
    }
    held_records_.clear();
    held_files_.clear();
    return kept;
  }
  // Not in the log: held aside at once, so that nothing is lost.
  const std::string why = WithoutFile(kept.message());
  Result<std::string> held = Hold(record);
  if (!held.ok()) {
    last_reason_ = why + "; and it could not be held aside (" + held.message() + ")";
    return Error(LogMessage(path_, 0, "the test was not logged: " + last_reason_));
  }
  held_records_.push_back(record);
  held_files_.push_back(*held);
  last_reason_ = why + "; it is held in " + NameOf(*held);
  return Error(LogMessage(path_, 0,
                          "the test was not logged: " + why + "; it is held in " + *held +
                              " and goes into the log with the next test that can be kept"));
}

std::string LogFile::WithoutFile(const std::string& message) const { return LogMessageWithoutName(path_, message); }

Result<OpenedLog> OpenLog(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file.open()) return Error(LogMessage(path, 0, "cannot be opened or created for writing: " + Reason(errno)));
  Result<std::string> text = ReadOpenLog(file.fd(), path);
  if (!text.ok()) return text.error();
  LogReading reading = ReadLogToAppend(*text, path);
  if (!reading.ok()) return reading.error();
  return OpenedLog{LogFile(path), std::move(*reading)};
}

LogReading ReadLogFile(const std::string& path) {
  Result<LogContents> contents = ReadLogFileContents(path);
  if (!contents.ok()) return contents.error();
  return std::move(contents->records);
}

Result<LogContents> ReadLogFileContents(const std::string& path) {
  Result<std::string> text = ReadLogText(path);
  if (!text.ok()) return text.error();
  return ReadLogContents(*text, path);
}

Result<std::string> ReadLogText(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.open()) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
  return ReadOpenLog(file.fd(), path);
}

}  // namespace foucault
