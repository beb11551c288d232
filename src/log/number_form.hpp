#pragma once
// The shortest decimal forms of a single: the fewest significant digits that
// read back (with strtof, as the screens' line input reads a number) to the
// same single, bit for bit. The log writes every number this way, so a value
// entered again from its record is the value that was reduced.
#include <string>

#include "numbers/number_text.hpp"

namespace foucault {

// ShortestText as a TOML float: a whole number gets ".0" (200 is written
// 200.0), so that every real key of a record reads as a float.
std::string LogNumberText(float x);

}  // namespace foucault
