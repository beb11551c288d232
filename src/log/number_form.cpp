/*
 * Makes a single's shortest text read as a TOML float.
 */
#include "log/number_form.hpp"

#include <string>

namespace foucault {

std::string LogNumberText(float x) {
  std::string text = ShortestText(x);
  // Text with a point or exponent, such as 0.5, stays unchanged.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

}  // namespace foucault
