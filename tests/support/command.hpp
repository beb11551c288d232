#pragma once
// Runs one of the project's commands as a process, the way scripts and
// users run it, and keeps what it printed.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace foucault::testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

}  // namespace foucault::testing
