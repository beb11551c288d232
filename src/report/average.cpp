#include "report/average.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#ifndef __EMSCRIPTEN__
#include <system_error>
#include <thread>
#endif

#include "numbers/real.hpp"
#include "report/sampler.hpp"

namespace foucault {

std::optional<RecordMismatch> FirstDifferingRecord(std::span<const TestInput> records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    const TestInput& a = records[0];
    const TestInput& r = records[i];
    if (r.D != a.D) return RecordMismatch{i, "diameter"};
    if (r.F != a.F) return RecordMismatch{i, "focal length"};
    if (r.b != a.b) return RecordMismatch{i, "conic"};
    if (r.zones != a.zones) return RecordMismatch{i, "zones"};
    if (r.radii != a.radii) return RecordMismatch{i, "radii"};
  }
  return std::nullopt;
}

std::optional<double> Percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const int last = static_cast<int>(values.size()) - 1;
  const double position = last * std::clamp(p, 0.0, 1.0);
  const int below = GuardedInt(Floor(position), 0, last);
  const double low = values[static_cast<std::size_t>(below)];
  if (below == last) return low;
  const double high = values[static_cast<std::size_t>(below) + 1];
  return low + (position - below) * (high - low);
}

namespace {

// The values one figure took over the draws, and whether every draw had it.
struct Samples {
  std::vector<double> values;
  bool complete = true;
  void Add(const std::optional<double>& v) {
    if (v) {
      values.push_back(*v);
    } else {
      complete = false;
    }
  }
  [[nodiscard]] std::optional<double> At(double p) const { return complete ? Percentile(values, p) : std::nullopt; }
};

template <typename T, typename Get>
std::optional<double> Field(const std::optional<T>& group, Get get) {
  if (!group) return std::nullopt;
  return get(*group);
}

// The figures of one draw that the spread is taken of, in this order, then
// the surface after focus at each edge.
enum DrawFigure : std::size_t { kPv, kRms, kStrehl, kMarechal, kRta, kCorrection, kEdges };

void KeepFigures(const TestFigures& f, std::optional<double>* row, std::size_t edges) {
  row[kPv] = f.surface_pv_waves;
  row[kRms] = Field(f.after_focus, [](const AfterFocus& a) { return a.rms_waves; });
  row[kStrehl] = Field(f.after_focus, [](const AfterFocus& a) { return a.strehl; });
  row[kMarechal] = Field(f.after_focus, [](const AfterFocus& a) { return a.strehl_marechal; });
  row[kRta] = Field(f.millies_lacroix, [](const MilliesLacroix& m) { return m.largest; });
  row[kCorrection] = f.conic ? f.conic->percent_correction : std::nullopt;
  for (std::size_t j = 0; j < edges; ++j)
    row[kEdges + j] = Field(f.after_focus, [j](const AfterFocus& a) { return a.surface[j].waves; });
}

// Runs work(first, last) over the draws 0..count, in blocks on as many
// threads as the machine has cores (a few at most), or on this thread alone
// where there are none to be had (the web build has no threads). Each draw
// is worked on by exactly one call.
template <typename Work>
void ForEachDraw(int count, const Work& work) {
#ifndef __EMSCRIPTEN__
  // Below some hundred draws a thread costs more than it saves.
  constexpr int kMostThreads = 8;
  constexpr int kFewestDrawsPerThread = 100;
  const int cores = GuardedInt(std::thread::hardware_concurrency(), 1, kMostThreads);
  const int threads = std::clamp(count / kFewestDrawsPerThread, 1, cores);
  auto block = [&](int t) { return static_cast<int>(static_cast<long long>(count) * t / threads); };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads));
  int started = 1;  // block 0 is this thread's
  try {
    for (; started < threads; ++started) helpers.emplace_back(work, block(started), block(started + 1));
  } catch (const std::system_error&) {
    // No more threads to be had: this one does the blocks left.
  }
  work(block(0), block(1));
  if (started < threads) work(block(started), count);
  for (std::thread& t : helpers) t.join();
#else
  work(0, count);
#endif
}

}  // namespace

Result<AverageFigures> Average(std::span<const TestInput> records, int draws, std::uint64_t seed, float hole_mm) {
  if (records.size() < 2) return Error("an average needs at least two records");
  if (const std::optional<RecordMismatch> m = FirstDifferingRecord(records))
    return Error("record " + std::to_string(m->index + 1) + " differs in its " + std::string(m->what));
  const TestInput& first = records.front();
  for (const TestInput& r : records)
    if (r.readings.size() != r.radii.size()) return Error("a test needs one reading per zone");

  const auto zones = first.radii.size();
  const int n = static_cast<int>(records.size());
  AverageFigures result;
  TestInput mean = first;
  mean.Y = records.back().Y;
  std::vector<double> error(zones);  // standard error of each zone's mean
  for (std::size_t i = 0; i < zones; ++i) {
    double sum = 0;
    for (const TestInput& r : records) sum += r.readings[i];
    const double m = sum / n;
    double square = 0;
    for (const TestInput& r : records) square += (r.readings[i] - m) * (r.readings[i] - m);
    const double sd = std::sqrt(square / (n - 1));
    result.zones.push_back({m, sd, n});
    mean.readings[i] = Store(m);
    error[i] = sd / std::sqrt(static_cast<double>(n));
  }
  Result<TestFigures> mean_figures = FiguresOf(mean, hole_mm);
  if (!mean_figures.ok()) return mean_figures.error();
  result.test = std::move(*mean_figures);

  // The readings of every draw, drawn in order from the one sampler, before
  // any figure is computed: the figures may then be computed in any order.
  Sampler sampler(seed);
  const auto count = static_cast<std::size_t>(std::max(draws, 0));
  std::vector<float> drawn(count * zones);
  for (std::size_t d = 0; d < count; ++d) {
    for (std::size_t i = 0; i < zones; ++i) {
      const double t = sampler.StudentT(n - 1);
      // A zone read alike in every set keeps its mean exactly.
      drawn[d * zones + i] = Store(result.zones[i].mean + (error[i] == 0 ? 0.0 : t * error[i]));
    }
  }
  const std::size_t width = kEdges + zones + 1;
  std::vector<std::optional<double>> figures(count * width);
  ForEachDraw(static_cast<int>(count), [&](int from, int to) {
    TestInput draw = mean;
    for (auto d = static_cast<std::size_t>(from); d < static_cast<std::size_t>(to); ++d) {
      std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(d * zones), zones, draw.readings.begin());
      // Each draw is the mean test with other readings, which enter as its did.
      KeepFigures(FiguresOf(draw, hole_mm).value(), &figures[d * width], zones + 1);
    }
  });

  std::vector<Samples> samples(width);
  for (std::size_t d = 0; d < count; ++d)
    for (std::size_t k = 0; k < width; ++k) samples[k].Add(figures[d * width + k]);
  const Samples &pv = samples[kPv], &rms = samples[kRms], &strehl = samples[kStrehl], &marechal = samples[kMarechal],
                &rta = samples[kRta], &correction = samples[kCorrection];
  auto spread = [&](double p) {
    return SpreadFigures{pv.At(p), rms.At(p), strehl.At(p), marechal.At(p), rta.At(p), correction.At(p)};
  };
  result.p05 = spread(0.05);
  result.p95 = spread(0.95);
  if (result.test.after_focus && draws > 0) {
    for (std::size_t j = 0; j <= zones; ++j) {
      const std::optional<double> low = samples[kEdges + j].At(0.05);
      const std::optional<double> high = samples[kEdges + j].At(0.95);
      if (!low || !high) {
        result.edges.clear();
        break;
      }
      const double radius = result.test.after_focus->surface[j].radius_mm;
      result.edges.push_back({radius, *low, *high, *low * kWavelengthNm, *high * kWavelengthNm});
    }
  }
  return result;
}

}  // namespace foucault
