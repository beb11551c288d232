#pragma once
// The printed forms of a number and the reading of a typed one: the texts
// the console shows and the lines it reads, as pure functions.
#include <optional>
#include <string>
#include <string_view>

namespace foucault {

// The number-to-text form: a blank (x >= 0) or "-", then x rounded half away
// from zero to 7 significant digits, trailing zeros dropped, no 0 before the
// point; d1[.d2...]E+dd outside the plain range.
std::string NumberText(float x);
// NumberText(x) without the blank in front of a non-negative number.
std::string BareNumberText(float x);

// The formatted print of one number: the format's literal text with its field
// of "#" (optionally "." and more "#") replaced by x, right-aligned, rounded
// half away from zero; "%" and the whole value when it does not fit.
std::string FormatNumber(std::string_view format, float x);

// The shortest decimal form of x: the fewest significant digits that read
// back to the same single bit for bit, fixed or scientific, whichever is
// shorter (fixed on a tie), as std::to_chars(float) gives it: "200", "1.95",
// "1e-05", "1e+20", "-0", "inf", "nan". What the program types when it
// enters a number itself, and what the test log writes.
std::string ShortestText(float x);
// The same form worked out with snprintf and strtof alone: ShortestText
// where the standard library has no to_chars for floats (the web build's).
// Its tests hold it to the library's form natively.
std::string WorkedShortestText(float x);
// The same for a double: the fewest digits that read back to it with strtod.
std::string ShortestDoubleText(double x);
std::string WorkedShortestDoubleText(double x);

// Parses a line of input as one number. Blank line: 0. Not one number, or
// outside the single range: nullopt.
std::optional<float> ParseNumberLine(std::string_view line);

}  // namespace foucault
