#pragma once
// Runs whole sessions of the program on the headless backend from a key
// script, in process, and keeps what the replay tool would write.
#include <map>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "program/flow.hpp"
#include "snapshot/snapshot.hpp"

namespace foucault::testing {

struct Session {
  int exit_code = -1;
  std::vector<std::string> log;
  std::map<std::string, Snapshot> snaps;

  [[nodiscard]] const Snapshot& Snap(const std::string& name) const { return snaps.at(name); }
  // Row r (1-based) of a snapshot's text grid.
  [[nodiscard]] const std::string& Row(const std::string& name, int r) const { return snaps.at(name).rows.at(r - 1); }
  [[nodiscard]] int Count(const std::string& log_line) const {
    int n = 0;
    for (const auto& l : log) n += (l == log_line);
    return n;
  }
};

// The script must parse; a parse error fails the calling test through the
// returned exit code -2 and a log line "script error: ...".
inline Session RunSession(const std::string& script, std::uint64_t step_limit = 0, const ProgramOptions& program = {}) {
  Session s;
  const Result<std::vector<ScriptItem>> items = ParseScript(script);
  if (!items.ok()) {
    s.exit_code = -2;
    s.log.push_back("script error: " + items.message());
    return s;
  }
  ReplayOptions options;
  options.log = [&](const std::string& line) { s.log.push_back(line); };
  options.snap = [&](const Snapshot& snap) { s.snaps[snap.name] = snap; };
  options.step_limit = step_limit;
  s.exit_code = Replay(*items, options, [&](Screen& screen) { return RunProgramWith(screen, program); });
  return s;
}

}  // namespace foucault::testing
