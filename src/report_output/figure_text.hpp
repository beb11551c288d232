#pragma once
// The forms the report's numbers are written in.
#include <optional>
#include <string>

namespace foucault {

// A stored single in the shortest form that reads back to it bit for bit
// ("0.7545469", "200", "-0.0"); empty for a value that is not finite.
std::string SingleText(float x);

// A double in the shortest form that reads back to it bit for bit
// ("0.03296161637", "1e-05"); empty for a value that is not finite.
std::string DoubleText(double x);

// A figure for a person: four significant digits ("0.03296", "103.4",
// "5600", "1.235e+04"), and 0 as "0"; "-" for an absent or non-finite one.
std::string FourDigits(std::optional<double> x);

// Text from a file made safe for a terminal: control characters (an escape
// sequence, a line end) become blanks, so a note stays on its line.
std::string OneLine(const std::string& text);

}  // namespace foucault
