/*
 * Turns the tests a user asks for into ascending lists of 1-based numbers and writes such a list
 * back as short ranges. TestsByNumber and AveragedTests check what they are given against the
 * number of tests in the log and stop at the first bad entry with an error that quotes it. They
 * treat a repeat differently: the first drops it, the second refuses it. RangesText relies on the
 * order the others produce.
 */
#include "report_output/selection.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace foucault {

namespace {

std::string LogHolds(int tests) {
  if (tests == 0) return "the log holds no tests";
  return tests == 1 ? "the log holds 1 test" : "the log holds " + std::to_string(tests) + " tests";
}

// A whole number of the list: digits alone, nothing around them but blanks.
bool ParseNumber(std::string_view text, int& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars accepts a leading minus sign, so the first character must be a digit; "-3" fails
  // here.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits must reach the end of the text, so "4x" fails; a number too large for an int fails
  // through the error code.
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

Result<std::vector<int>> TestsByNumber(const std::vector<int>& asked, int tests_in_log) {
  std::vector<int> numbers;
  for (const int n : asked) {
    if (n == 0) return Error("--test 0: tests are counted from 1 (and from -1 back from the last)");
    // With 10 tests, -1 gives 10 + 1 - 1 = 10 and -10 gives 1, while -11 gives 0 and is refused
    // below.
    const long long number = n > 0 ? n : static_cast<long long>(tests_in_log) + 1 + n;
    if (number < 1 || number > tests_in_log)
      return Error("--test " + std::to_string(n) + ": " + LogHolds(tests_in_log));
    numbers.push_back(static_cast<int>(number));
  }
  std::sort(numbers.begin(), numbers.end());
  // unique only drops neighbours that are equal, so the sort has to come first: 2 and -1 in a log
  // of 2 tests leave one 2.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

std::vector<int> LastTests(int count, int tests_in_log) {
  std::vector<int> numbers;
  // With 3 tests and a count of 5 the start would be -1; max lifts it to 1.
  for (int n = std::max(1, tests_in_log - count + 1); n <= tests_in_log; ++n) numbers.push_back(n);
  return numbers;
}

Result<std::vector<int>> AveragedTests(const std::vector<std::string>& items, int tests_in_log) {
  std::vector<int> numbers;
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ",") + item;
  const std::string option = "--average " + list + ": ";
  // One slot more than there are tests, so that a 1-based number is its own index.
  std::vector<bool> listed(static_cast<std::size_t>(std::max(tests_in_log, 0)) + 1);
  for (const std::string& item : items) {
    const std::size_t dash = item.find('-');
    int first = 0, last = 0;
    // A lone number is a range of one: the comma expression copies first into last only after the
    // parse succeeded.
    const bool good = dash == std::string::npos ? ParseNumber(item, first) && ((last = first), true)
                                                : ParseNumber(std::string_view(item).substr(0, dash), first) &&
                                                      ParseNumber(std::string_view(item).substr(dash + 1), last);
    if (!good)
      return Error(std::string(option).append("\"").append(item).append(
          "\" is not a test's number or a range of them (such as 4-6 or 3-5,7)"));
    if (first > last) return Error(std::string(option).append("the range ").append(item).append(" runs backwards"));
    // Since first is not above last here, these two checks bound the whole range, and the loop
    // below stays inside listed.
    if (first < 1 || last > tests_in_log)
      return Error(option + (first < 1 ? "tests are counted from 1" : LogHolds(tests_in_log)));
    for (int n = first; n <= last; ++n) {
      if (listed[static_cast<std::size_t>(n)]) return Error(option + "test " + std::to_string(n) + " is listed twice");
      listed[static_cast<std::size_t>(n)] = true;
      numbers.push_back(n);
    }
  }
  // Counts tests, not items: "4-6" alone is enough, "3-3" is not.
  if (numbers.size() < 2) return Error(option + "an average takes at least two tests");
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::string RangesText(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    // j runs to the end of the consecutive numbers that start at i: {4, 5, 9} gives "4-5", then
    // "9". An unsorted list would fall into needless pieces.
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ",";
    text += std::to_string(numbers[i]);
    if (j > i) {
      text += '-';
      text += std::to_string(numbers[j]);
    }
    i = j + 1;
  }
  return text;
}

}  // namespace foucault
