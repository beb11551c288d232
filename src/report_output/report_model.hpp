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

struct ReportedTest {
  int number = 0;  // 1-based in the log
  LogRecord record;
  TestFigures figures;
};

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

ReportedTest ReportTest(int number, const LogRecord& record);

// The average of the given tests (1-based numbers into `records`), or a
// one-line problem naming the first test that is of another mirror or
// screen than the first one.
Result<ReportedAverage> ReportAverage(const std::vector<int>& numbers, const std::vector<LogRecord>& records);

// "test 3, 2026-12-31 10:15": a test as the plot's legend names it.
std::string TestLabel(int number, const std::string& time);

}  // namespace foucault
