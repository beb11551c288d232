/*
 * Starts xdg-open as a child process and leaves a detached thread to wait for its end. A failed
 * start is returned to the caller; a later failure reaches the callback on that thread.
 */
#include "sheet_server/browser.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;  // NOLINT(readability-identifier-naming): the C library's

namespace foucault {

Status OpenInBrowser(const std::string& url, std::function<void(const std::string& line)> failed) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // A browser started by xdg-open writes its own chatter: not here.
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // argv wants writable char pointers, hence the local copies, which must outlive the spawn call.
  std::string program = "xdg-open";
  std::string address = url;
  std::vector<char*> argv = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  // posix_spawnp returns the error number itself, so errno is not read here.
  if (spawned != 0) return Error(std::string("cannot start xdg-open: ") + std::strerror(spawned));
  // The thread may outlive this call, so it owns `failed`; whatever that refers to must live as
  // long. Its waitpid also reaps the child.
  std::thread([child, failed = std::move(failed)] {
    int status = 0;
    pid_t waited;
    do waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    const bool opened = waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!opened && failed) failed("xdg-open could not open a browser: open the address yourself");
  }).detach();
  return {};
}

}  // namespace foucault
