#pragma once
// Runs one of the project's commands as a process, the way scripts and
// users run it, and keeps what it printed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files.hpp"

namespace foucault::testing {

// `s` quoted for the shell, whatever it holds.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct CommandResult {
  int code = -1;  // the exit status; -1 when the process did not exit by itself
  std::string out, err;
};

// Runs `command` (a shell command line, arguments already quoted) with
// stdin from `stdin_file` when given; its output goes through files in
// `scratch`, which are removed again.
inline CommandResult RunCommand(const std::string& command, const std::filesystem::path& scratch,
                                const std::string& stdin_file = "") {
  const std::filesystem::path out = scratch / ".command-stdout", err = scratch / ".command-stderr";
  std::string line = command + " >" + Quote(out.string()) + " 2>" + Quote(err.string());
  if (!stdin_file.empty()) line += " <" + Quote(stdin_file);
  const int status = std::system(line.c_str());
  CommandResult result;
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

// Runs a program with its arguments, no shell between, its output kept as
// above.
inline CommandResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  const std::string out = (scratch / ".command-stdout").string(), err = (scratch / ".command-stderr").string();
  const pid_t child = fork();
  if (child == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(126);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  CommandResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  unlink(out.c_str());
  unlink(err.c_str());
  return result;
}

}  // namespace foucault::testing
