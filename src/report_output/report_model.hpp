#pragma once
// What a report shows: the selected tests of a log, each reduced with all
// its figures, and an average of some of them. The writers (text, CSV,
// JSON, the plot) take this and nothing else.
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "log/record.hpp"
#include "report/average.hpp"
#include "report/figures.hpp"
#include "report/reduce.hpp"

namespace foucault {

// One diameter of a test taken on both (its passes with the mask as it
// stood, or turned a quarter turn), reduced on its own.
struct DiameterFigures {
  int passes = 0;
  TestFigures figures;
};

// Both diameters and how far apart they are: the astigmatism a Foucault
// test can see.
struct BothDiameters {
  DiameterFigures first, turned;
  std::optional<double> correction_difference;        // the turned one's percent correction less the first's
  std::optional<double> profile_difference_pv_waves;  // P-V of the difference of their surfaces after focus
};

// A zone's band of readings within which its RTA stays within 1, and the
// test's reading, all as the test's own dial reads them (its unit, sense
// and source).
struct ZoneTolerance {
  double low = 0;
  double high = 0;
  double reading = 0;
  bool outside = false;
};

struct ReportedTest {
  int number = 0;  // 1-based in the log
  LogRecord record;
  TestFigures figures;
  // For a test of two passes or more: their spread, zone by zone, and what
  // it makes of the figures, drawn as --average draws them.
  std::optional<AverageFigures> uncertainty;
  std::optional<BothDiameters> diameters;  // for a test with passes on both diameters
  // One per zone, empty for a zone without glass; empty without the criterion.
  std::vector<std::optional<ZoneTolerance>> tolerance;
};

// Whether a report draws the uncertainty of the tests of several passes
// (what the history and the charts do not show costs them nothing).
enum class PassSpread { kLeftOut, kDrawn };

struct ReportedAverage {
  std::vector<int> numbers;  // the tests averaged, ascending
  LogRecord last;            // the latest of them, whose Y the mean test takes
  AverageFigures figures;
};

struct Report {
  std::string log_name;
  std::vector<ReportedTest> tests;
  std::optional<ReportedAverage> average;
};

ReportedTest ReportTest(int number, const LogRecord& record, PassSpread spread = PassSpread::kDrawn);

// The average of the given tests (1-based numbers into `records`), or a
// one-line problem naming the first test that is of another mirror or
// screen than the first one.
Result<ReportedAverage> ReportAverage(const std::vector<int>& numbers, const std::vector<LogRecord>& records);

// "test 3, 2026-12-31 10:15": a test as the plot's legend names it.
std::string TestLabel(int number, const std::string& time);

}  // namespace foucault
