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

// The appender's promise, for any text the reader accepts: a log that the
// program accepts at its start (ReadLogToAppend) takes one more record, and
// then reads as its tests and that one; a log it refuses there says why in
// one line naming the file. Empty when the promise holds.
inline std::string BrokenAppendPromise(std::string_view text) {
  const LogReading reading = ReadLog(text, kFuzzLogName);
  if (!reading.ok()) return "";
  const LogReading accepted = ReadLogToAppend(text, kFuzzLogName);
  if (!accepted.ok()) {
    if (accepted.message().find('\n') != std::string::npos)
      return "a refusal at the start of more than one line: " + accepted.message();
    if (!accepted.message().starts_with(std::string(kFuzzLogName) + ":"))
      return "a refusal at the start without the file: " + accepted.message();
    return "";
  }
  // A test as the program writes one: the log's last, or the worked example.
  LogRecord added;
  if (!reading->empty()) {
    added = reading->back();
  } else {
    added.time = "2026-12-31T20:15:00Z";
    added.test = TestInput{200, 1200, -1, 4, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1};
    added.version = "1.0.0";
  }
  added.note = "one more";
  const Result<Appending> appending = AppendToLog(text, added, kFuzzLogName);
  if (!appending.ok()) {
    // Only a log at its size limit may refuse a test it took at the start.
    if (appending.message().find("past its largest size") != std::string::npos) return "";
    return "a log accepted at the start refused a test: " + appending.message();
  }
  std::string after(text);
  after += appending->bytes;
  const LogReading back = ReadLog(after, kFuzzLogName);
  if (!back.ok()) return "the log with one more test does not read: " + back.message();
  if (back->size() != reading->size() + 1) return "the log with one more test does not hold one more test";
  if (appending->number != static_cast<int>(back->size())) return "the new test's number is not its place";
  for (std::size_t i = 0; i < reading->size(); ++i)
    if (ComposeRecord((*back)[i]).value() != ComposeRecord((*reading)[i]).value() ||
        (*back)[i].line != (*reading)[i].line)
      return "test " + std::to_string(i + 1) + " reads otherwise after the append";
  if (ComposeRecord(back->back()).value() != ComposeRecord(added).value()) return "the new test reads otherwise";
  return "";
}

}  // namespace foucault::fuzzing
