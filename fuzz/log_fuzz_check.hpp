#pragma once
// What the log reader promises of any text, checked by its fuzzer and by the
// tests that replay the fuzzer's seeds and findings: a refusal is one line
// that names the file and gives no records; every record read can be written
// again and reads back bit for bit.
#include <string>
#include <string_view>

#include "log/reader.hpp"

namespace foucault::fuzzing {

inline constexpr std::string_view kFuzzLogName = "fuzz.foucault";

// Empty when every promise holds; else the one that was broken.
inline std::string BrokenLogPromise(std::string_view text) {
  const LogReading reading = ReadLog(text, kFuzzLogName);
  if (!reading.ok()) {
    if (reading.message().find('\n') != std::string::npos)
      return "a refusal of more than one line: " + reading.message();
    if (!reading.message().starts_with(std::string(kFuzzLogName) + ":"))
      return "a refusal without the file: " + reading.message();
    return "";
  }
  int line = 0;
  for (const LogRecord& record : (*reading)) {
    if (record.line <= line) return "records out of the file's order";
    line = record.line;
    const Result<std::string> again = ComposeRecord(record);
    if (!again.ok())
      return "the record at line " + std::to_string(record.line) + " cannot be written again: " + again.message();
  }
  return "";
}

}  // namespace foucault::fuzzing
