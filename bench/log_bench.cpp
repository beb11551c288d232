// Timings of the test log: reading and checking logs of 1, 100 and 10,000
// tests (a whole figuring is some 100), opening one from its file, and one
// append with its sync to the disk.
#include <benchmark/benchmark.h>

#include <string>

#include "log/log_file.hpp"
#include "log/reader.hpp"
#include "sample_records.hpp"

namespace foucault {
namespace {

// A test as a figuring session makes them: six zones, readings of three
// decimals that drift from test to test.
LogRecord Test(int i) {
  LogRecord r = bench::TenInchTest(i);
  for (int z = 0; z < r.test.zones; ++z)
    r.test.readings.push_back(static_cast<float>((z * 613 + i * 7) % 4000) / 1000.0f);
  r.test.Y = 1.0f + static_cast<float>(i % 4);
  return r;
}

std::string LogText(int tests) { return bench::SampleLogText(tests, Test, "# 10 inch f/5.8\n"); }

void BM_ReadLog(benchmark::State& state) {
  const std::string text = LogText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LogReading reading = ReadLog(text, "mirror.foucault");
    if (!reading.ok()) state.SkipWithError(reading.message().c_str());
    benchmark::DoNotOptimize(reading);
  }
  state.counters["tests"] = static_cast<double>(state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadLog)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenLog(benchmark::State& state) {
  const bench::SampleFile log("open.foucault", LogText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    Result<OpenedLog> opening = OpenLog(log.path());
    if (!opening.ok()) state.SkipWithError(opening.message().c_str());
    benchmark::DoNotOptimize(opening);
  }
}
BENCHMARK(BM_OpenLog)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Composing, checking, writing and syncing one test to a log of the folder
// temp_directory_path() names (TMPDIR chooses the disk).
void BM_AppendWithSync(benchmark::State& state) {
  const bench::SampleFile log("append.foucault");
  Result<OpenedLog> opening = OpenLog(log.path());
  if (!opening.ok()) {
    state.SkipWithError(opening.message().c_str());
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const Result<KeptTest> appended = opening->file.Append(Test(i++));
    if (!appended.ok()) state.SkipWithError(appended.message().c_str());
  }
}
BENCHMARK(BM_AppendWithSync)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace foucault
