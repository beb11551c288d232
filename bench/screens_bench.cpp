// Timings of every screen, the reduction and a whole headless session. Each
// benchmark also reports its time in full-screen clears measured in the same
// run ("clears"), so that figures compare across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "pc/null_backend.hpp"
#include "program/flow.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/reduction.hpp"

namespace foucault {
namespace {

// Every key wait is answered at once and a tone's wait only moves a virtual
// clock: the figures are the drawing's alone.
struct Bench {
  NullBackend backend;
  Screen screen{backend};
  Run run{screen};
};

using Clock = std::chrono::steady_clock;

// Seconds of one full-screen clear in the graphics mode: the program's
// ClearScreen, pixels and text cells. The median of several batches, so that
// a busy moment of the machine does not skew it.
double ClearSeconds(int batches, int rounds) {
  static Bench b;
  b.run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  auto batch = [&] {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
      b.run.text.ClearScreen();
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
  };
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(batches));
  for (int i = 0; i < batches; ++i) times.push_back(batch());
  std::nth_element(times.begin(), times.begin() + batches / 2, times.end());
  return times[static_cast<std::size_t>(batches / 2)];
}

// Runs `body` once per iteration and reports its time in clears, measured
// again right after it, so that a machine whose speed drifts during the run
// (other work, clock changes) still gives fair ratios.
template <typename Body>
void Measure(benchmark::State& state, Body&& body) {
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["clears"] = total / static_cast<double>(state.iterations()) / ClearSeconds(9, 200);
}

void WorkedExample(Run& run, int zones) {
  MirrorSetup& s = run.setup;
  s.D = 200;
  s.F = 1200;
  s.b = -1;
  s.Y = 1;
  s.WavesPerMm = 1785.714f;
  s.N = static_cast<float>(zones);
  const float radii4[] = {40, 65, 85, 100};
  const float readings4[] = {0, 0.9f, 1.95f, 3.1f};
  for (int i = 1; i <= zones; ++i) {
    if (zones == 4) {
      run.zones(i, kExtRad) = radii4[i - 1];
      run.zones(i, kDro1) = readings4[i - 1];
    } else {
      run.zones(i, kExtRad) = 10.0f * static_cast<float>(i);
      run.zones(i, kDro1) = 0.01f * static_cast<float>(i * i);
    }
  }
  run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  SetPlotWindow(run.gfx);
  Reduce(run.setup, run.zones);
}

void BM_FullScreenClear(benchmark::State& state) {
  Bench b;
  b.run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  Measure(state, [&] { b.run.text.ClearScreen(); });
}
BENCHMARK(BM_FullScreenClear);

void BM_LogoDrawing(benchmark::State& state) {
  Bench b;
  Measure(state, [&] { LogoDrawing(b.run); });
}
BENCHMARK(BM_LogoDrawing);

void BM_ParametersDecoration(benchmark::State& state) {
  Bench b;
  b.run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  SetEntryWindow(b.run.gfx);
  Measure(state, [&] {
    b.run.text.ClearScreen();
    ParametersDecoration(b.run);
  });
}
BENCHMARK(BM_ParametersDecoration);

void BM_ReadingsDecoration(benchmark::State& state) {
  Bench b;
  LogoDrawing(b.run);
  b.run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  SetEntryWindow(b.run.gfx);
  Measure(state, [&] {
    b.run.text.ClearScreen();
    ReadingsDecoration(b.run);
  });
}
BENCHMARK(BM_ReadingsDecoration);

void BM_Reduction(benchmark::State& state) {
  Bench b;
  WorkedExample(b.run, 10);
  Measure(state, [&] { Reduce(b.run.setup, b.run.zones); });
}
BENCHMARK(BM_Reduction);

void BM_NumericalResults(benchmark::State& state) {
  Bench b;
  WorkedExample(b.run, 4);
  Measure(state, [&] { NumericalResults(b.run); });
}
BENCHMARK(BM_NumericalResults);

void BM_ErrorGraph(benchmark::State& state) {
  Bench b;
  const int zones = static_cast<int>(state.range(0));
  WorkedExample(b.run, zones);
  Measure(state, [&] {
    Reduce(b.run.setup, b.run.zones);  // the graph overwrites PLOT.H
    ErrorGraph(b.run);
  });
}
BENCHMARK(BM_ErrorGraph)->Arg(4)->Arg(10);

void BM_WholeSession(benchmark::State& state) {
  // Title, parameters, radii, readings, scale, menu, results, graph, scale, menu, exit.
  const std::string text =
      "x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}"
      "0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}{wait}1x{wait}2x{wait}{Enter}{wait}5";
  const Result<std::vector<ScriptItem>> parsed = ParseScript(text);
  if (!parsed.ok()) {
    state.SkipWithError(parsed.message().c_str());
    return;
  }
  const std::vector<ScriptItem>& script = *parsed;
  int code = 0;
  Measure(state, [&] { code = Replay(script, ReplayOptions{}, RunProgram); });
  // A session that ran out of keys or stopped early measured something else.
  if (code != 0) state.SkipWithError("the session did not end by the menu's exit");
}
BENCHMARK(BM_WholeSession);

}  // namespace
}  // namespace foucault

// Google Benchmark's own warning about a Debug build speaks of its library as
// the system packaged it; this line tells how the program's code was built.
int main(int argc, char** argv) {
#if defined(NDEBUG) && defined(__OPTIMIZE__)
  benchmark::AddCustomContext("foucault code", "optimised (Release)");
#else
  benchmark::AddCustomContext("foucault code", "NOT optimised: build with -DCMAKE_BUILD_TYPE=Release");
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  foucault::ClearSeconds(1, 2000);  // warm-up: the first clears also fault in the pages
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
