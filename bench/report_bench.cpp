// Timings of the report's figures: one record, a whole log's records, and
// one average with its draws. They run in the screens' benchmark program.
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

void BM_AverageWithItsDraws(benchmark::State& state) {
  const std::vector<TestInput> records = Records(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(Average(records));
  state.counters["draws"] = kAverageDraws;
}
BENCHMARK(BM_AverageWithItsDraws)->Args({4, 3})->Args({10, 3})->Args({10, 20})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
