#include "report/average.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#ifndef __EMSCRIPTEN__
#include <atomic>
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

namespace {

// Percentile of values already sorted.
std::optional<double> PercentileOfSorted(const std::vector<double>& values, double p) {
  if (values.empty()) return std::nullopt;
  const int last = static_cast<int>(values.size()) - 1;
  const double position = last * std::clamp(p, 0.0, 1.0);
  const int below = GuardedInt(Floor(position), 0, last);
  const double low = values[static_cast<std::size_t>(below)];
  if (below == last) return low;
  const double high = values[static_cast<std::size_t>(below) + 1];
  return low + (position - below) * (high - low);
}

}  // namespace

std::optional<double> Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return PercentileOfSorted(values, p);
}

namespace {

// The values one figure took over the draws, and whether every draw had it;
// sorted once all are in (Sort), for every percentile of them.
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
  void Sort() { std::sort(values.begin(), values.end()); }
  [[nodiscard]] std::optional<double> At(double p) const {
    return complete ? PercentileOfSorted(values, p) : std::nullopt;
  }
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

// The draws' readings come from the one sampler, in order, on this thread;
// their figures may be computed in any order, on any thread. Helpers (as
// many as the machine has cores, a few at most) take the draws a chunk at a
// time as soon as their readings are in, while this thread draws the rest,
// then takes chunks too. draw(d) makes the readings of draw d,
// figures(first, last) the figures of draws first..last - 1; each draw has
// its figures made once. The web build has no threads: there this thread
// draws them all, then computes their figures.
template <typename Draw, typename Figures>
void DrawAndFigure(int count, const Draw& draw, const Figures& figures) {
#ifndef __EMSCRIPTEN__
  // Below some hundred draws a thread costs more than it saves.
  constexpr int kMostThreads = 8;
  constexpr int kFewestDrawsPerThread = 100;
  constexpr int kChunk = 25;
  const int cores = GuardedInt(std::thread::hardware_concurrency(), 1, kMostThreads);
  const int threads = std::clamp(count / kFewestDrawsPerThread, 1, cores);
  std::atomic<int> ready{0};        // the draws whose readings are in
  std::atomic<long long> taken{0};  // the draws some thread has taken
  auto take = [&] {
    for (;;) {
      const long long first = taken.fetch_add(kChunk);
      if (first >= count) return;
      const int last = static_cast<int>(std::min<long long>(first + kChunk, count));
      for (int seen = ready.load(); seen < last; seen = ready.load()) ready.wait(seen);
      figures(static_cast<int>(first), last);
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads));
  try {
    while (static_cast<int>(helpers.size()) + 1 < threads) helpers.emplace_back(take);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones there are do the rest.
  }
  for (int d = 0; d < count; ++d) {
    draw(d);
    if ((d + 1) % kChunk == 0 || d + 1 == count) {
      ready.store(d + 1);
      ready.notify_all();
    }
  }
  take();
  for (std::thread& t : helpers) t.join();
#else
  for (int d = 0; d < count; ++d) draw(d);
  figures(0, count);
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

  // The readings of every draw, drawn in order from the one sampler; the
  // figures of each draw follow from its readings alone, whichever thread
  // computes them.
  Sampler sampler(seed);
  const int count = std::max(draws, 0);
  const std::size_t width = kEdges + zones + 1;
  std::vector<float> drawn(static_cast<std::size_t>(count) * zones);
  std::vector<std::optional<double>> figures(static_cast<std::size_t>(count) * width);
  DrawAndFigure(
      count,
      [&](int d) {
        for (std::size_t i = 0; i < zones; ++i) {
          const double t = sampler.StudentT(n - 1);
          // A zone read alike in every set keeps its mean exactly.
          drawn[static_cast<std::size_t>(d) * zones + i] =
              Store(result.zones[i].mean + (error[i] == 0 ? 0.0 : t * error[i]));
        }
      },
      [&](int first, int last) {
        TestInput draw = mean;
        for (auto d = static_cast<std::size_t>(first); d < static_cast<std::size_t>(last); ++d) {
          std::copy_n(drawn.begin() + static_cast<std::ptrdiff_t>(d * zones), zones, draw.readings.begin());
          // Each draw is the mean test with other readings, which enter as its did.
          KeepFigures(FiguresOf(draw, hole_mm).value(), &figures[d * width], zones + 1);
        }
      });

  std::vector<Samples> samples(width);
  for (std::size_t d = 0; d < static_cast<std::size_t>(count); ++d)
    for (std::size_t k = 0; k < width; ++k) samples[k].Add(figures[d * width + k]);
  for (Samples& figure : samples) figure.Sort();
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
