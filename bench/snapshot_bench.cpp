// What the worked example's 13 snapshots cost, in process: the guide's
// session (docs/sessions/guide.keys) replayed with each snapshot only taken,
// and with each written as the replay tool writes its PNG; the difference is
// the PNG writing, which the replay tool's figure in
// scripts/measure_window.sh adds to the start of a process.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/replay.hpp"
#include "program/flow.hpp"
#include "snapshot/snapshot.hpp"

#ifndef FOUCAULT_SOURCE_DIR
#define FOUCAULT_SOURCE_DIR "."
#endif

namespace foucault {
namespace {

std::vector<ScriptItem> GuideScript(benchmark::State& state) {
  std::ifstream in(FOUCAULT_SOURCE_DIR "/docs/sessions/guide.keys", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Result<std::vector<ScriptItem>> script = ParseScript(text);
  if (text.empty() || !script.ok()) {
    state.SkipWithError("cannot read docs/sessions/guide.keys");
    return {};
  }
  return *script;
}

void BM_WorkedExampleSnapshotsTaken(benchmark::State& state) {
  const std::vector<ScriptItem> script = GuideScript(state);
  int snapshots = 0;
  ReplayOptions options;
  options.snap = [&](const Snapshot& snap) {
    benchmark::DoNotOptimize(snap.pixels.data());
    ++snapshots;
  };
  for (auto _ : state) Replay(script, options, RunProgram);
  state.counters["snapshots"] = benchmark::Counter(snapshots, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorkedExampleSnapshotsTaken)->Unit(benchmark::kMillisecond);

void BM_WorkedExampleSnapshotsAsPng(benchmark::State& state) {
  const std::vector<ScriptItem> script = GuideScript(state);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("foucault-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ReplayOptions options;
  options.snap = [&](const Snapshot& snap) {
    const Status written = WritePng(snap, (folder / (snap.name + ".png")).string());
    if (!written.ok()) state.SkipWithError(written.message().c_str());
  };
  for (auto _ : state) Replay(script, options, RunProgram);
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
  state.counters["png_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WorkedExampleSnapshotsAsPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
