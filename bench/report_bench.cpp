// Timings of the report's figures: one record, a whole log's records, and
// one average with its draws (the goal: 10 zones of 10 sets, 2000 draws each
// reduced again with every figure, in at most 50 ms on 2 cores; run it as
// taskset -c 0,1 build-bench/foucault_bench --benchmark_filter=Average). They
// run in the screens' benchmark program.
#include <benchmark/benchmark.h>

#include <vector>

#include "reduction/mirror.hpp"
#include "report/average.hpp"
#include "report/figures.hpp"
#include "report/history.hpp"

namespace foucault {
namespace {

// A mirror of `zones` zones at the suggested radii, read as a slightly
// overcorrected paraboloid, the readings moved a little from record to record.
std::vector<TestInput> Records(int zones, int count) {
  std::vector<TestInput> records;
  for (int k = 0; k < count; ++k) {
    TestInput t{200, 1200, -1, zones, {}, {}, 1};
    float inner = 0;
    for (int i = 1; i <= zones; ++i) {
      const float outer = SuggestedRadiusRounded(200, static_cast<float>(zones), i);
      const float med = (inner + outer) / 2;
      t.radii.push_back(outer);
      t.readings.push_back(1.1f * med * med / 4800 + 0.002f * static_cast<float>((k * 7 + i) % 5));
      inner = outer;
    }
    records.push_back(t);
  }
  return records;
}

void BM_FiguresOfOneRecord(benchmark::State& state) {
  const std::vector<TestInput> records = Records(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(FiguresOf(records.front()));
}
BENCHMARK(BM_FiguresOfOneRecord)->Arg(4)->Arg(10);

// Every record of a log, with its history row: the report's work once the
// log is read.
void BM_FiguresOfALog(benchmark::State& state) {
  const std::vector<TestInput> records = Records(10, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const TestInput& r : records) benchmark::DoNotOptimize(HistoryOf(FiguresOf(r).value()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FiguresOfALog)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The Strehl ratio by diffraction is most of a record's figures: the image's
// peak over a scan of the focus. A smooth mirror, and a 250 mm f/5 sphere
// taken for a paraboloid, 1.8 waves from flat at its best focus.
void BM_StrehlOfOneRecord(benchmark::State& state) {
  TestInput t = Records(10, 1).front();
  if (state.range(0) == 1) {
    t = TestInput{250, 1250, -1, 5, {}, {}, 1};
    for (int i = 1; i <= 5; ++i) {
      t.radii.push_back(SuggestedRadiusRounded(250, 5, i));
      t.readings.push_back(0);
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(FiguresOf(t));
}
BENCHMARK(BM_StrehlOfOneRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AverageWithItsDraws(benchmark::State& state) {
  const std::vector<TestInput> records = Records(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(Average(records));
  state.counters["draws"] = kAverageDraws;
  state.counters["goal_ms"] = 50;
}
// Real time: the draws' figures are spread over the cores.
BENCHMARK(BM_AverageWithItsDraws)
    ->Args({4, 3})
    ->Args({10, 3})
    ->Args({10, 10})
    ->Args({10, 20})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
