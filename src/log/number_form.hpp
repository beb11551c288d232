#pragma once
// The shortest decimal forms of a single: the fewest significant digits that
// read back (with strtof, as the screens' line input reads a number) to the
// same single, bit for bit. The log writes every number this way, so a value
// entered again from its record is the value that was reduced.
#include <string>

namespace foucault {

// The form std::to_chars(float) gives without a format: fixed or scientific,
// whichever is shorter (fixed on a tie), "1e+20", "0.001", "-0", "inf",
// "nan". Written with snprintf and strtof alone, so it is the same where the
// standard library has no to_chars for floats (the web build's).
std::string ShortestText(float x);

// ShortestText as a TOML float: a whole number gets ".0" (200 is written
// 200.0), so that every real key of a record reads as a float.
std::string LogNumberText(float x);

}  // namespace foucault
