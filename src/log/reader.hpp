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

// The largest file taken as a log: some 250,000 tests; anything larger is
// some other file given by mistake.
inline constexpr long long kMaxLogBytes = 64LL << 20;
// The one line for a file beyond kMaxLogBytes.
std::string LogTooLarge(std::string_view file_name);

// Reads and checks a whole log; file_name is only named in the error. Text
// with no TOML key at all (empty, or comments alone) is a log of no tests.
LogReading ReadLog(std::string_view text, std::string_view file_name);

// A record's text as it is appended, with the reader's own checks of it:
// refused (what is wrong, without a file or line) when the screens would
// not take one of its values or when the text does not read back to the
// record bit for bit.
Result<std::string> ComposeRecord(const LogRecord& record);

// "FILE:LINE: what", or "FILE: what" for line 0, with any control
// character of either shown as '?' so that it stays one line.
std::string LogMessage(std::string_view file_name, int line, std::string_view what);

}  // namespace foucault
