#include "report/average.hpp"

#include <algorithm>
#include <cmath>
#include <string>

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

}  // namespace

Result<AverageFigures> Average(std::span<const TestInput> records, int draws, std::uint64_t seed) {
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
  Result<TestFigures> mean_figures = FiguresOf(mean);
  if (!mean_figures.ok()) return mean_figures.error();
  result.test = std::move(*mean_figures);

  Sampler sampler(seed);
  Samples pv, rms, strehl, rta, correction;
  std::vector<Samples> edges(zones + 1);
  TestInput draw = mean;
  for (int d = 0; d < draws; ++d) {
    for (std::size_t i = 0; i < zones; ++i) {
      const double t = sampler.StudentT(n - 1);
      // A zone read alike in every set keeps its mean exactly.
      draw.readings[i] = Store(result.zones[i].mean + (error[i] == 0 ? 0.0 : t * error[i]));
    }
    // Each draw is the mean test with other readings, which enter as its did.
    const TestFigures f = FiguresOf(draw).value();
    pv.Add(f.surface_pv_waves);
    rms.Add(Field(f.after_focus, [](const AfterFocus& a) { return a.rms_waves; }));
    strehl.Add(Field(f.after_focus, [](const AfterFocus& a) { return a.strehl; }));
    rta.Add(Field(f.millies_lacroix, [](const MilliesLacroix& m) { return m.largest; }));
    correction.Add(f.conic ? f.conic->percent_correction : std::nullopt);
    for (std::size_t j = 0; j < edges.size(); ++j)
      edges[j].Add(Field(f.after_focus, [j](const AfterFocus& a) { return a.surface[j].waves; }));
  }

  auto spread = [&](double p) { return SpreadFigures{pv.At(p), rms.At(p), strehl.At(p), rta.At(p), correction.At(p)}; };
  result.p05 = spread(0.05);
  result.p95 = spread(0.95);
  if (result.test.after_focus && draws > 0) {
    for (std::size_t j = 0; j < edges.size(); ++j) {
      const std::optional<double> low = edges[j].At(0.05);
      const std::optional<double> high = edges[j].At(0.95);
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
