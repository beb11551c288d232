#include "report_output/figure_text.hpp"

#include <cmath>
#include <cstdio>

#include "numbers/number_text.hpp"

namespace foucault {

std::string SingleText(float x) {
  if (!std::isfinite(x)) return "";
  // The shortest form of -0 is "-0", which some readers take for the whole
  // number 0 and so lose its sign; "-0.0" reads back as the single -0 in all.
  if (x == 0 && std::signbit(x)) return "-0.0";
  return ShortestText(x);
}

std::string DoubleText(double x) {
  if (!std::isfinite(x)) return "";
  if (x == 0 && std::signbit(x)) return "-0.0";
  return ShortestDoubleText(x);
}

std::string FourDigits(std::optional<double> x) {
  if (!x || !std::isfinite(*x)) return "-";
  if (*x == 0) return "0";
  char text[32];
  std::snprintf(text, sizeof text, "%#.4g", *x);
  std::string s = text;
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The C1 controls, U+0080 to U+009F, are two bytes in UTF-8.
    const bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9f;
    if (c < 0x20 || c == 0x7f || c1) {
      line += ' ';
      i += c1 ? 1 : 0;
    } else {
      line += text[i];
    }
  }
  return line;
}

}  // namespace foucault
