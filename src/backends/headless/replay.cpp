/*
 * Runs a program against a scripted keyboard and turns each way the run can end into an exit code,
 * using the two exceptions to unwind out of the program when the script or the steps run out.
 */
#include "backends/headless/replay.hpp"

#include <string>

namespace foucault {

int Replay(const std::vector<ScriptItem>& script, const ReplayOptions& options, const ReplayedProgram& program) {
  // The lambda borrows `program` by reference, which holds because the run is over before this
  // call returns.
  return Replay(script, options,
                ReplayedProgramOnBackend([&](Screen& screen, const HeadlessBackend&) { return program(screen); }));
}

int Replay(const std::vector<ScriptItem>& script, const ReplayOptions& options,
           const ReplayedProgramOnBackend& program) {
  HeadlessBackend backend(script, options.log, options.snap);
  backend.SetStepLimit(options.step_limit);
  Screen screen(backend);
  try {
    const int code = program(screen, backend);
    backend.Log("exit " + std::to_string(code));
    return code;
  } catch (const EndOfScript&) {
    // "end of script" has been logged by the backend.
    return 3;
  } catch (const StepLimitExceeded&) {
    backend.Log("step limit");
    return 4;
  }
}

}  // namespace foucault
