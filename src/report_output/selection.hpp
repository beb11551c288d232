#pragma once
// Which tests of a log a report covers, from the numbers on the command
// line. Each answer is the tests' 1-based numbers, each once, ascending;
// or a one-line problem for the usage error.
#include <string>
#include <vector>

#include "base/result.hpp"

namespace foucault {

// The tests of --test N (repeatable): N from 1 counts from the first test,
// from -1 from the last. Each is reported once, in the log's order.
Result<std::vector<int>> TestsByNumber(const std::vector<int>& asked, int tests_in_log);

// The last `count` tests, or all of them when there are fewer.
std::vector<int> LastTests(int count, int tests_in_log);

// The tests of --average LIST: numbers and ranges separated by commas
// ("4-6", "3-5,7"), each test once, at least two in all.
Result<std::vector<int>> AveragedTests(const std::vector<std::string>& items, int tests_in_log);

// The numbers as a list of ranges: {3, 4, 5, 7} is "3-5,7".
std::string RangesText(const std::vector<int>& numbers);

}  // namespace foucault
