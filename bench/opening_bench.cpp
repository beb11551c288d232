// From the start of the program to the first frame of the main menu, with a
// test log of 1, 100 and 10,000 tests and without one: the log is read and
// checked and its last test entered through the screens after the title
// key. Beside them the same start to the title, and to the menu with the
// worked example typed, for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "commands/logged_run.hpp"
#include "log/log_file.hpp"
#include "program/flow.hpp"
#include "sample_records.hpp"

namespace foucault {
namespace {

std::vector<ScriptItem> Script(const std::string& text) {
  Result<std::vector<ScriptItem>> items = ParseScript(text);
  return items.ok() ? *items : std::vector<ScriptItem>{};
}

// The program's run until its keys run out (at the title, or at the menu).
void RunUntilTheKeysRunOut(benchmark::State& state, const std::vector<ScriptItem>& script,
                           const ReplayedProgram& program) {
  for (auto _ : state) {
    const int code = Replay(script, ReplayOptions{}, program);
    if (code != 3) state.SkipWithError("the session did not wait for a key");
  }
}

void BM_StartToTheTitle(benchmark::State& state) { RunUntilTheKeysRunOut(state, Script(""), RunProgram); }
BENCHMARK(BM_StartToTheTitle)->Unit(benchmark::kMillisecond);

void BM_StartToTheMenuTyped(benchmark::State& state) {
  RunUntilTheKeysRunOut(state,
                        Script("x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}"
                               "0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}{wait}"),
                        RunProgram);
}
BENCHMARK(BM_StartToTheMenuTyped)->Unit(benchmark::kMillisecond);

LogRecord Test(int i) {
  LogRecord r;
  r.time = UtcTimeText(1798711200 + 86400LL * i);
  r.test.D = 200;
  r.test.F = 1200;
  r.test.b = -1;
  r.test.zones = 4;
  r.test.radii = {40, 65, 85, 100};
  r.test.readings = {0, 0.9f + 0.001f * static_cast<float>(i % 50), 1.95f, 3.1f};
  r.test.Y = 1;
  r.version = "1.0.0";
  return r;
}

void BM_StartToTheMenuWithALog(benchmark::State& state) {
  const bench::SampleFile file("opening.foucault", bench::SampleLogText(static_cast<int>(state.range(0)), Test));
  const std::vector<ScriptItem> script = Script("x");
  for (auto _ : state) {
    Result<OpenedLog> log = OpenLog(file.path());
    if (!log.ok()) {
      state.SkipWithError(log.message().c_str());
      break;
    }
    const ProgramOptions options = LoggingOptions(log->file, log->records, nullptr);
    const int code = Replay(script, ReplayOptions{}, [&](Screen& screen) { return RunProgramWith(screen, options); });
    if (code != 3) state.SkipWithError("the session did not wait at the menu");
  }
  state.counters["tests"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StartToTheMenuWithALog)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
