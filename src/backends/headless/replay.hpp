#pragma once
// Runs a program on the headless backend from a parsed replay script.
#include <cstdint>
#include <functional>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "pc/screen.hpp"

namespace foucault {

struct ReplayOptions {
  HeadlessBackend::LogSink log;
  HeadlessBackend::SnapSink snap;
  std::uint64_t step_limit = 0;  // 0: none
};

// The program a replay runs: the whole run on the screen it is given,
// returning its exit code.
using ReplayedProgram = std::function<int(Screen& screen)>;

// Returns the program's own exit code, 3 after "end of script", or 4 after
// "step limit" (the fuzzer's bound on steps). Logs "exit CODE" when the
// program ends by itself.
int Replay(const std::vector<ScriptItem>& script, const ReplayOptions& options, const ReplayedProgram& program);

// The same, for a program that asks the backend which key of the script it
// was last given (to say where in the script a key was thrown away).
using ReplayedProgramOnBackend = std::function<int(Screen& screen, const HeadlessBackend& backend)>;
int Replay(const std::vector<ScriptItem>& script, const ReplayOptions& options,
           const ReplayedProgramOnBackend& program);

}  // namespace foucault
