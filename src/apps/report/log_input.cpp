#include "report/log_input.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "log/log_file.hpp"

namespace foucault {

namespace {

// Closes the descriptor, and with it any lock on it, on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

LogReading Failed(const std::string& path, const std::string& what) {
  LogReading reading;
  reading.error = LogMessage(path, 0, what);
  return reading;
}

}  // namespace

LogReading ReadLogFile(const std::string& path) {
  // Not blocking on a FIFO or a device given by mistake; it is refused below.
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return Failed(path, std::string("cannot be read: ") + std::strerror(errno));
  struct stat st {};
  if (fstat(file.fd, &st) != 0) return Failed(path, std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Failed(path, "is not a regular file");

  // A program appending to the log at the same time finishes its record
  // first (where the file system has no locks, a record being written is
  // seen as a damaged last record and reported so).
  int locked;
  do locked = flock(file.fd, LOCK_SH);
  while (locked != 0 && errno == EINTR);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failed(path, std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<long long>(text.size()) > kMaxLogBytes)
      return Failed(path, "is too large to be a test log (over 64 MiB)");
  }
  return ReadLog(text, path);
}

}  // namespace foucault
