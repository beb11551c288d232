#pragma once
// Log texts for the log's tests: a good record written line by line, with
// any key changed or left out, and the same record as the program makes it.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/record.hpp"
#include "worked_example.hpp"

namespace foucault::testing {

// The keys of a good record in the order they are written, with values a
// user could have typed: D = 200, F = 1200, a paraboloid, four zones.
inline const std::vector<std::pair<std::string, std::string>>& GoodRecordLines() {
  static const std::vector<std::pair<std::string, std::string>> lines = {
      {"time", "2026-12-31T10:15:00Z"},
      {"diameter", "200.0"},
      {"focal_length", "1200.0"},
      {"conic", "-1.0"},
      {"zones", "4"},
      {"radii", "[40.0, 65.0, 85.0, 100.0]"},
      {"readings", "[0.0, 0.9, 1.95, 3.1]"},
      {"scale", "1.0"},
      {"version", "\"1.0.0\""},
  };
  return lines;
}

// A [[test]] table of ten lines: the header and one line per key. A change
// to nullopt leaves that key out (and its line).
inline std::string TestText(const std::map<std::string, std::optional<std::string>>& changes = {}) {
  std::string text = "[[test]]\n";
  for (const auto& [key, value] : GoodRecordLines()) {
    const auto change = changes.find(key);
    if (change == changes.end())
      text.append(key).append(" = ").append(value).append("\n");
    else if (change->second)
      text += key + " = " + *change->second + "\n";
  }
  return text;
}

// The same test as a record: the example of the log's format.
inline LogRecord ExampleRecord() {
  LogRecord r;
  r.time = "2026-12-31T10:15:00Z";
  r.test = WorkedExample();
  r.version = "1.0.0";
  return r;
}

}  // namespace foucault::testing
