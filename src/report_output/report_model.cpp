/*
 * Works out the figures that the outputs show, for one test and for the average of several.
 * ReportTest reduces a record and adds the spread of its passes, its two diameters and its
 * tolerance bands; those extras stay empty where the record does not yield them. ReportAverage
 * instead refuses tests that do not belong together, with a message naming the first that differs.
 * Test numbers are 1-based, so the record of number n is at n - 1.
 */
#include "report_output/report_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "report_output/simulated_test.hpp"

namespace foucault {

namespace {

// Each diameter's figures, when the test has passes on both.
std::optional<BothDiameters> DiametersOf(const LogRecord& record) {
  if (!record.taking || record.taking->turned.empty() || record.taking->passes.empty()) return std::nullopt;
  BothDiameters both;
  for (const bool turned : {false, true}) {
    // Each diameter is reduced as a test of its own. If either cannot be, the whole comparison is
    // dropped, as half of it would say nothing.
    const TestTaking one = DiameterTaking(*record.taking, turned);
    const Result<TestInput> test = ScreensTest(one);
    if (!test.ok()) return std::nullopt;
    Result<TestFigures> figures = FiguresOf(*test, HoleOf(record));
    if (!figures.ok()) return std::nullopt;
    (turned ? both.turned : both.first) = DiameterFigures{one.PassCount(), std::move(*figures)};
  }
  const auto correction = [](const TestFigures& f) {
    return f.conic ? f.conic->percent_correction : std::optional<double>();
  };
  // Turned minus first: 95 % and 102 % give 7. Left empty unless both diameters have a conic.
  if (const auto a = correction(both.first.figures), b = correction(both.turned.figures); a && b)
    both.correction_difference = *b - *a;
  const auto& a = both.first.figures.after_focus;
  const auto& b = both.turned.figures.after_focus;
  // The profiles are compared index by index, which needs the same number of points in both.
  if (a && b && a->surface.size() == b->surface.size() && !a->surface.empty()) {
    double high = -std::numeric_limits<double>::infinity();
    double low = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < a->surface.size(); ++i) {
      const double d = b->surface[i].waves - a->surface[i].waves;
      high = std::max(high, d);
      low = std::min(low, d);
    }
    // This is the peak to valley of the difference, not the difference of two P-Vs: point
    // differences of 0.02, -0.01 and 0.05 waves give 0.06. If no point gave a number, the
    // infinities set at the start are still there and no value is stored.
    if (std::isfinite(high - low)) both.profile_difference_pv_waves = high - low;
  }
  return both;
}

// Texereau's bands of the criterion as the test's own dial reads them.
std::vector<std::optional<ZoneTolerance>> ToleranceOf(const LogRecord& record, const TestFigures& figures) {
  std::vector<std::optional<ZoneTolerance>> bands;
  if (!figures.millies_lacroix) return bands;
  const Result<ReducedTest> reduced = ReduceTest(record.test, HoleOf(record));
  if (!reduced.ok()) return bands;
  const auto& tolerance = figures.millies_lacroix->tolerance;
  for (std::size_t i = 0; i < tolerance.size(); ++i) {
    if (!tolerance[i]) {
      // A zone without a band keeps an empty place, so that index i still means zone i + 1.
      bands.emplace_back();
      continue;
    }
    const double reading = reduced->zones(static_cast<int>(i) + 1, kDro1);
    ZoneTolerance band;
    band.low = OwnReadingOf(record, *reduced, tolerance[i]->low_mm);
    band.high = OwnReadingOf(record, *reduced, tolerance[i]->high_mm);
    band.reading = OwnReadingOf(record, *reduced, reading);
    // Judged on the values in mm, before conversion to the test's own dial. A reading exactly on a
    // limit is inside.
    band.outside = reading < tolerance[i]->low_mm || reading > tolerance[i]->high_mm;
    bands.emplace_back(band);
  }
  return bands;
}

}  // namespace

// The log's reader has checked every record as the screens would take it,
// so its test always reduces.
ReportedTest ReportTest(int number, const LogRecord& record, PassSpread spread) {
  ReportedTest reported{number, record, FiguresOf(record.test, HoleOf(record)).value()};
  // A spread needs at least two passes. A failure here costs only the uncertainty; the test's
  // figures stand.
  if (spread == PassSpread::kDrawn && record.taking && record.taking->PassCount() >= 2) {
    const Result<std::vector<TestInput>> passes = PassTests(*record.taking);
    if (passes.ok()) {
      Result<AverageFigures> average = Average(*passes, kAverageDraws, kAverageSeed, HoleOf(record));
      if (average.ok()) reported.uncertainty = std::move(*average);
    }
  }
  reported.diameters = DiametersOf(record);
  reported.tolerance = ToleranceOf(record, reported.figures);
  return reported;
}

// The list must not be empty, and its order matters: the first test is the one the others are
// compared with, and the last supplies `average.last`.
Result<ReportedAverage> ReportAverage(const std::vector<int>& numbers, const std::vector<LogRecord>& records) {
  std::vector<TestInput> inputs;
  inputs.reserve(numbers.size());
  for (const int n : numbers) inputs.push_back(records.at(static_cast<std::size_t>(n - 1)).test);
  if (const std::optional<RecordMismatch> m = FirstDifferingRecord(inputs)) {
    return Error("--average: test " + std::to_string(numbers[m->index]) + " differs from test " +
                 std::to_string(numbers.front()) + " in its " + std::string(m->what) +
                 ": only the tests of one mirror with one screen are averaged");
  }
  // A hole is part of the screen: tests are averaged over one ring.
  const float hole = HoleOf(records.at(static_cast<std::size_t>(numbers.front() - 1)));
  for (const int n : numbers) {
    // Compared exactly, with no margin for rounding.
    if (HoleOf(records.at(static_cast<std::size_t>(n - 1))) != hole)
      return Error("--average: test " + std::to_string(n) + " differs from test " + std::to_string(numbers.front()) +
                   " in its hole: only the tests of one mirror with one screen are averaged");
  }
  // The seed is a constant, so the same tests give the same draws on each run.
  Result<AverageFigures> figures = Average(inputs, kAverageDraws, kAverageSeed, hole);
  if (!figures.ok()) return figures.error();
  ReportedAverage average;
  average.numbers = numbers;
  average.last = records.at(static_cast<std::size_t>(numbers.back() - 1));
  average.figures = std::move(*figures);
  return average;
}

std::string TestLabel(int number, const std::string& time) {
  std::string when = time;
  // 2026-12-31T10:15:00Z reads as 2026-12-31 10:15, in UTC as the program
  // writes it; a time written by hand with another offset keeps it.
  if (time.size() >= 16 && time[10] == 'T') {
    when = time.substr(0, 10) + " " + time.substr(11, 5);
    // The search starts after the minutes, past the hyphens of the date: 2026-05-01T10:15:00+02:00
    // reads as 2026-05-01 10:15+02:00. The seconds are dropped.
    const std::size_t offset = time.find_first_of("+-Z", 16);
    if (offset != std::string::npos && time[offset] != 'Z') when += time.substr(offset);
  }
  return "test " + std::to_string(number) + ", " + when;
}

}  // namespace foucault
