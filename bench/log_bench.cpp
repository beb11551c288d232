// Timings of the test log: reading and checking logs of 1, 100 and 10,000
// tests (a whole figuring is some 100), opening one from its file, and one
// append with its sync to the disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "log/log_file.hpp"
#include "log/reader.hpp"

namespace foucault {
namespace {

// A test as a figuring session makes them: six zones, readings of three
// decimals that drift from test to test.
LogRecord Test(int i) {
  LogRecord r;
  r.time = UtcTimeText(1798711200 + 3600LL * i);
  r.diameter = 254.0f;
  r.focal_length = 1473.2f;
  r.conic = -1.0f;
  r.zones = 6;
  r.radii = {41.5f, 62.0f, 78.25f, 92.0f, 104.5f, 127.0f};
  for (int z = 0; z < r.zones; ++z) r.readings.push_back(static_cast<float>((z * 613 + i * 7) % 4000) / 1000.0f);
  r.scale = 1.0f + static_cast<float>(i % 4);
  r.version = "1.0.0";
  if (i % 5 == 0) r.note = "10 minutes of W strokes, 1/3 diameter";
  return r;
}

std::string LogText(int tests) {
  std::string text = "# 10 inch f/5.8\n";
  for (int i = 0; i < tests; ++i) {
    text += '\n';
    text += ComposeRecord(Test(i)).text;
  }
  return text;
}

void BM_ReadLog(benchmark::State& state) {
  const std::string text = LogText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LogReading reading = ReadLog(text, "mirror.foucault");
    if (!reading.ok()) state.SkipWithError(reading.error.c_str());
    benchmark::DoNotOptimize(reading);
  }
  state.counters["tests"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLog)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

std::filesystem::path BenchFile(const char* name) {
  return std::filesystem::temp_directory_path() / ("foucault-bench-" + std::to_string(getpid()) + "-" + name);
}

void BM_OpenLog(benchmark::State& state) {
  const std::filesystem::path path = BenchFile("open.foucault");
  std::ofstream(path, std::ios::binary) << LogText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LogOpening opening = OpenLog(path.string());
    if (!opening.ok()) state.SkipWithError(opening.error.c_str());
    benchmark::DoNotOptimize(opening);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenLog)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Composing, checking, writing and syncing one test to a log of the folder
// temp_directory_path() names (TMPDIR chooses the disk).
void BM_AppendWithSync(benchmark::State& state) {
  const std::filesystem::path path = BenchFile("append.foucault");
  std::filesystem::remove(path);
  LogOpening opening = OpenLog(path.string());
  if (!opening.ok()) {
    state.SkipWithError(opening.error.c_str());
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const std::string error = opening.file->Append(Test(i++));
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_AppendWithSync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace foucault
