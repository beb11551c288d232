#include "report_output/report_model.hpp"

namespace foucault {

// The log's reader has checked every record as the screens would take it,
// so its test always reduces.
ReportedTest ReportTest(int number, const LogRecord& record) {
  return ReportedTest{number, record, FiguresOf(record.test).value()};
}

Result<ReportedAverage> ReportAverage(const std::vector<int>& numbers, const std::vector<LogRecord>& records) {
  std::vector<TestInput> inputs;
  inputs.reserve(numbers.size());
  for (const int n : numbers) inputs.push_back(records.at(static_cast<std::size_t>(n - 1)).test);
  if (const std::optional<RecordMismatch> m = FirstDifferingRecord(inputs)) {
    return Error("--average: test " + std::to_string(numbers[m->index]) + " differs from test " +
                 std::to_string(numbers.front()) + " in its " + std::string(m->what) +
                 ": only the tests of one mirror with one screen are averaged");
  }
  Result<AverageFigures> figures = Average(inputs);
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
    const std::size_t offset = time.find_first_of("+-Z", 16);
    if (offset != std::string::npos && time[offset] != 'Z') when += time.substr(offset);
  }
  return "test " + std::to_string(number) + ", " + when;
}

}  // namespace foucault
