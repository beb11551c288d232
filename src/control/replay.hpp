#pragma once
// Runs the program on the headless backend from a parsed replay script.
#include <cstdint>
#include <vector>

#include "screen/headless_backend.hpp"

namespace foucault {

struct ReplayOptions {
  HeadlessBackend::LogSink log;
  HeadlessBackend::SnapSink snap;
  std::uint64_t step_limit = 0;  // 0: none
};

// Returns the program's own exit code, 3 after "end of script", or 4 after
// "step limit" (the fuzzer's bound on steps). Logs "exit CODE" when the
// program ends by itself.
int Replay(const std::vector<ScriptItem>& script, const ReplayOptions& options);

}  // namespace foucault
