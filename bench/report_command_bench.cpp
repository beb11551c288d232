// Timings of the whole foucault-report command, in process, from its
// arguments to its last byte of output (into /dev/null): reading and
// checking the log included. Logs of 100 tests (a mirror's whole figuring)
// and of 10,000; the time per test shows whether the cost grows linearly.
// And one --average with its 2,000 draws.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report_output/report_command.hpp"
#include "sample_records.hpp"

namespace foucault {
namespace {

// A test as a figuring session makes them: six zones of a 254 mm f/5.8
// mirror, readings that drift from test to test, a note now and then.
LogRecord Test(int i) {
  LogRecord r = bench::TenInchTest(i);
  const float theory[] = {0.0f, 0.313f, 0.706f, 1.133f, 1.614f, 2.396f};
  for (int z = 0; z < r.test.zones; ++z)
    r.test.readings.push_back(theory[z] * (0.8f + 0.002f * static_cast<float>(i % 150)) +
                              0.01f * static_cast<float>((z * 7 + i * 3) % 5));
  r.test.Y = 50.0f;
  return r;
}

// The log of `tests` tests in a file of its own, removed at the end.
class BenchLog : public bench::SampleFile {
 public:
  explicit BenchLog(int tests)
      : SampleFile("report-" + std::to_string(tests) + ".foucault",
                   bench::SampleLogText(tests, Test, "# 10 inch f/5.8\n")) {}
};

void RunCommand(benchmark::State& state, std::vector<std::string> args) {
  std::FILE* sink = std::fopen("/dev/null", "w");
  if (!sink) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  args.insert(args.begin(), "foucault-report");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    if (ReportCommand(static_cast<int>(args.size()), argv.data(), sink) != 0) {
      state.SkipWithError("the report failed");
      break;
    }
  }
  std::fclose(sink);
}

// The whole report of every test, as text, CSV (the history) and JSON.
void BM_ReportCommand(benchmark::State& state, const char* format) {
  const auto tests = static_cast<int>(state.range(0));
  const BenchLog log(tests);
  RunCommand(state, {"--format", format, log.path()});
  state.counters["tests"] = tests;
  state.counters["per_test"] = benchmark::Counter(
      static_cast<double>(tests), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ReportCommand, text, "text")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportCommand, csv, "csv")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReportCommand, json, "json")->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// One average of `sets` sets with its 2,000 draws, reported as the history
// of those sets.
void BM_ReportAverage(benchmark::State& state) {
  const auto sets = static_cast<int>(state.range(0));
  const BenchLog log(sets);
  RunCommand(state, {"--history", "--average", "1-" + std::to_string(sets), log.path()});
  state.counters["sets"] = sets;
}
BENCHMARK(BM_ReportAverage)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
