#pragma once
// Several sets of readings of one mirror, averaged, with the uncertainty of
// the figures that so few sets leave. Computed in double from the singles.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/figures.hpp"
#include "report/reduce.hpp"

namespace foucault {

// Records can be averaged when they share the mirror and the screen: the
// same D, F, b, zone count and radii, compared as the stored singles.
struct RecordMismatch {
  std::size_t index = 0;  // the first record (from 0) that differs from record 0
  std::string_view what;  // "diameter", "focal length", "conic", "zones" or "radii"
};
std::optional<RecordMismatch> FirstDifferingRecord(std::span<const TestInput> records);

// One zone's readings over the records.
struct ZoneStatistics {
  double mean = 0;
  double sd = 0;  // sample standard deviation (n - 1)
  int count = 0;
};

// The figures whose spread an average reports.
struct SpreadFigures {
  std::optional<double> surface_pv_waves;
  std::optional<double> wavefront_rms_waves;
  std::optional<double> strehl;  // by diffraction
  std::optional<double> strehl_marechal;
  std::optional<double> rta_max;
  std::optional<double> percent_correction;
};

// The spread of the surface error after focus at one radius (zone 1's
// inner edge, the centre or the hole, and each zone's outer radius), for the
// error bars of a plot.
struct EdgeSpread {
  double radius_mm = 0;
  double p05_waves = 0, p95_waves = 0;
  double p05_nm = 0, p95_nm = 0;
};

inline constexpr int kAverageDraws = 2000;
inline constexpr std::uint64_t kAverageSeed = 0x466f75636175ULL;

struct AverageFigures {
  // The mean reading of each zone, stored as a single, reduced as one test
  // with the last record's Y.
  TestFigures test;
  std::vector<ZoneStatistics> zones;
  // The 5th and 95th percentiles over the draws. A figure is absent when
  // some draw lacks it (the spread of a part of the draws would mislead).
  SpreadFigures p05, p95;
  std::vector<EdgeSpread> edges;  // empty when some draw has no profile after focus
};

// The uncertainty comes from draws: in each, every zone's reading is its
// mean plus a Student's t with n - 1 degrees of freedom times its standard
// error sd / sqrt(n), stored as a single, and the test is reduced again.
// With two or three sets the t's long tails keep the figures from looking
// surer than they are. The draws follow from the seed alone: their figures
// may be computed on several threads, but every draw's readings are drawn
// in order on one, so the result is the same on any machine's cores.
// hole_mm is the radius of the mirror's central hole, as for FiguresOf.
//
// Refused for fewer than two records, for records that FirstDifferingRecord
// does not accept, or for a malformed test or hole.
Result<AverageFigures> Average(std::span<const TestInput> records, int draws = kAverageDraws,
                               std::uint64_t seed = kAverageSeed, float hole_mm = 0.0f);

// The p-th percentile (0 <= p <= 1) by linear interpolation between the
// order statistics, at position (n - 1) p counted from 0 in the sorted
// values (the usual default of spreadsheets and statistics packages).
// nullopt for no values.
std::optional<double> Percentile(std::vector<double> values, double p);

}  // namespace foucault
