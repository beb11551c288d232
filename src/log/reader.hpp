#pragma once
// Reading a test log: the whole text parsed as TOML and every record checked
// as the screens would check its values when they are typed in, so that a
// log that reads is one whose every test the program can enter again.
//
// A log is refused with one line, "FILE:LINE: what is wrong", for the first
// fault in the file's order: text that is not TOML, a record with a missing
// or mistyped key, a number that is not finite or is beyond the singles, a
// value the screens refuse or change (a diameter outside 50..1000, a focal
// length outside D..100 D compared unrounded, a zone count other than a
// whole 2..10, a radius or a scale of 0, which the screens read as an empty
// entry), a list whose length is not the zone count. A last record that was
// cut off (its TOML broken, or its version, the key written last, missing)
// is named by the line where it starts, so that the user can delete it.
//
// Each real key may be written as an integer or a float, and becomes the
// single the screens would read from its text; zones is an integer.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "log/record.hpp"

namespace foucault {

// The records of a log in the file's order, each with its line; or the one
// line that says what is wrong with it.
using LogReading = Result<std::vector<LogRecord>>;

// The largest file taken as a log: some 30,000 tests, some years of weekly
// tests of a hundred mirrors. Any log within it opens within a second and a
// hundred and some megabytes on a small machine (reading takes about 0.1 s a
// megabyte); anything larger is some other file given by mistake.
inline constexpr long long kMaxLogBytes = 8LL << 20;
// The one line for a file beyond kMaxLogBytes.
std::string LogTooLarge(std::string_view file_name);

// Reads and checks a whole log; file_name is only named in the error. Text
// with no TOML key at all (empty, or comments alone) is a log of no tests.
LogReading ReadLog(std::string_view text, std::string_view file_name);

// A log's records, each with the work done before it, and the work done
// since its last test (the [[work]] tables after it), which no record holds.
struct LogContents {
  std::vector<LogRecord> records;
  std::vector<WorkEntry> work_after;
};

// Reads and checks a whole log as ReadLog does, the work after its last
// test too.
Result<LogContents> ReadLogContents(std::string_view text, std::string_view file_name);

// A record's text as it is appended, with the reader's own checks of it:
// refused (what is wrong, without a file or line) when the screens would
// not take one of its values or when the text does not read back to the
// record bit for bit.
Result<std::string> ComposeRecord(const LogRecord& record);

// What appending a record to a log makes of it: the bytes to add at its end
// (a blank line before the record when the log holds anything, and a line
// end before that when its last line has none, such as a line added by
// hand) and the record's number in the log, from 1.
struct Appending {
  std::string bytes;
  int number = 0;
};

// Appends `record` to the log whose whole text is `text`, as the reader is
// the judge: refused, with the one line to report, when the text does not
// read as a log, when the record does not read back as itself, when the
// text with the record after it does not read as the same records and the
// new one (a log whose tests are an inline array, test = [...], cannot take
// a [[test]] table after it), or when it would pass kMaxLogBytes.
Result<Appending> AppendToLog(std::string_view text, const LogRecord& record, std::string_view file_name);

// A [[work]] table's text as it is appended, checked by the reader.
Result<std::string> ComposeWork(const WorkEntry& work);

// Appends a [[work]] table to the log `text` as AppendToLog appends a test:
// refused unless the log reads, and reads with it as the same tests and one
// more work entry. The number is the work entry's, from 1.
Result<Appending> AppendWorkToLog(std::string_view text, const WorkEntry& work, std::string_view file_name);

// Reads and checks a whole log as ReadLog does, for a program that will add
// tests to it: also refused when no [[test]] table can follow it (its tests
// written as one inline list, test = [...]), with the line that says what to
// change. foucault-report reads such a log all the same (ReadLog).
LogReading ReadLogToAppend(std::string_view text, std::string_view file_name);

// "FILE:LINE: what", or "FILE: what" for line 0, with any control
// character of either shown as '?' so that it stays one line.
std::string LogMessage(std::string_view file_name, int line, std::string_view what);

// A message of LogMessage's about `file_name` without the name, for a
// caller that names the file itself: "line N: what", or "what" for line 0;
// any other message as it is.
std::string LogMessageWithoutName(std::string_view file_name, const std::string& message);

}  // namespace foucault
