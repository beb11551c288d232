#include "log/log_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log/reader.hpp"

namespace foucault {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// A test that did not reach the log, and why.
Error Fail(const std::string& path, const std::string& why) {
  return Error(LogMessage(path, 0, "the test was not logged: " + why));
}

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

}  // namespace

LogFile::LogFile(LogFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) { other.fd_ = -1; }

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

LogFile::~LogFile() {
  if (fd_ >= 0) close(fd_);
}

Status LogFile::Append(const LogRecord& record) {
  const Result<std::string> composed = ComposeRecord(record);
  if (!composed.ok()) return Fail(path_, composed.message());

  const Lock lock(fd_, LOCK_EX);
  struct stat st {};
  if (fstat(fd_, &st) != 0) return Fail(path_, Reason(errno));
  // A file deleted while the program runs would take the test with it.
  if (st.st_nlink == 0) return Fail(path_, "the file was deleted");
  const off_t before = st.st_size;

  std::string bytes;
  if (before > 0) {
    char last = '\n';
    if (pread(fd_, &last, 1, before - 1) != 1) return Fail(path_, Reason(errno));
    bytes = last == '\n' ? "\n" : "\n\n";
  }
  bytes += *composed;

  // Anything short of the whole record and its sync is taken back out, so
  // that the file never ends in half a record.
  auto undo = [&](const std::string& why) {
    std::string message = why;
    int result;
    do result = ftruncate(fd_, before);
    while (result != 0 && errno == EINTR);
    if (result != 0)
      message += "; and the file could not be cut back to its length before the write (" + Reason(errno) +
                 "): delete its last test by hand";
    return Fail(path_, message);
  };
  ssize_t written;
  do written = write(fd_, bytes.data(), bytes.size());
  while (written < 0 && errno == EINTR);
  if (written < 0) return undo(Reason(errno));
  if (static_cast<std::size_t>(written) != bytes.size())
    return undo("only " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
                " bytes could be written (is the disk full?)");
  if (fsync(fd_) != 0) return undo("it could not be saved to the disk (" + Reason(errno) + ")");
  return {};
}

namespace {

// Reads the whole of an open log under a shared lock (a program appending
// to it at the same time finishes its record first) and checks it; reading
// stops past the largest size a log may have. The descriptor is of a file
// that is not blocking, so a FIFO or a device given by mistake is refused
// instead of waited on.
LogReading ReadOpenLog(int fd, const std::string& path) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
  if (!S_ISREG(st.st_mode)) return Error(LogMessage(path, 0, "is not a regular file"));
  std::string text;
  const Lock lock(fd, LOCK_SH);
  char buffer[1 << 16];
  while (static_cast<long long>(text.size()) <= kMaxLogBytes) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return ReadLog(text, path);
}

}  // namespace

Result<OpenedLog> OpenLog(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Error(LogMessage(path, 0, "cannot be opened or created for writing: " + Reason(errno)));
  LogFile file(path, fd);
  LogReading reading = ReadOpenLog(fd, path);
  if (!reading.ok()) return reading.error();
  fcntl(fd, F_SETFL, O_APPEND);
  return OpenedLog{std::move(file), std::move(*reading)};
}

LogReading ReadLogFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Error(LogMessage(path, 0, "cannot be read: " + Reason(errno)));
  LogReading reading = ReadOpenLog(fd, path);
  close(fd);
  return reading;
}

}  // namespace foucault
