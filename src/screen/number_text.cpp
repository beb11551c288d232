// The two printed forms of a number and the reading of a typed number.
//
// Both printed forms round half away from zero on the exact decimal value of
// the single, never on a binary approximation of it: glibc prints a long
// double exactly when asked for enough digits, and a float widened to long
// double keeps its value. A float's exact expansion has at most 112
// significant digits and 149 decimals, so the widths below are exact.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/text_console.hpp"

namespace foucault {
namespace {

constexpr int kSignificantDigits = 7;
// Beyond this many characters an over-wide formatted value is written in the
// short number-to-text form instead, so a value like 3E+38 stays readable.
constexpr std::size_t kWidestWholeValue = 20;

// Adds one to the last digit of a digit string; true when it carried out of
// the first digit (all nines became zeros).
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

std::string NonFiniteText(float x) {
  if (std::isnan(x)) return "NAN";
  return x > 0 ? "INF" : "-INF";
}

// |x| (finite, non-zero) rounded half away from zero to `count` significant
// digits: |x| = d1.d2d3... x 10^exponent.
struct Significant {
  std::string digits;
  int exponent;
};

Significant RoundSignificant(float x, int count) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.130Le", static_cast<long double>(std::fabs(x)));
  // buffer: d.ddd...e+XX
  std::string all;
  all += buffer[0];
  const char* p = buffer + 2;
  while (*p != 'e') all += *p++;
  int exponent = std::atoi(p + 1);
  std::string kept = all.substr(0, static_cast<std::size_t>(count));
  if (all[static_cast<std::size_t>(count)] >= '5' && IncrementDigits(kept)) {
    kept = "1" + std::string(static_cast<std::size_t>(count - 1), '0');
    ++exponent;
  }
  return {kept, exponent};
}

// |x| (finite) in fixed point, rounded half away from zero to `decimals`
// places: the whole part without leading zeros ("" for 0) and the decimals.
struct Fixed {
  std::string whole;
  std::string fraction;
};

Fixed RoundFixed(float x, int decimals) {
  constexpr int kExactDecimals = 150;
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.*Lf", kExactDecimals, static_cast<long double>(std::fabs(x)));
  std::string text(buffer);
  std::size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string all_decimals = text.substr(point + 1);
  Fixed fixed;
  if (decimals >= kExactDecimals) {
    fixed.fraction = all_decimals + std::string(static_cast<std::size_t>(decimals - kExactDecimals), '0');
  } else {
    std::string digits = whole + all_decimals.substr(0, static_cast<std::size_t>(decimals));
    if (all_decimals[static_cast<std::size_t>(decimals)] >= '5' && IncrementDigits(digits)) digits = "1" + digits;
    whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    fixed.fraction = digits.substr(whole.size());
  }
  std::size_t first = whole.find_first_not_of('0');
  fixed.whole = first == std::string::npos ? "" : whole.substr(first);
  return fixed;
}

std::string WithoutLeadingBlank(std::string text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NumberText(float x) {
  if (!std::isfinite(x)) return (x > 0 || std::isnan(x) ? " " : "") + NonFiniteText(x);
  // -0 compares equal to 0 and prints like it.
  if (x == 0) return " 0";
  std::string text = x < 0 ? "-" : " ";
  Significant s = RoundSignificant(x, kSignificantDigits);
  std::string digits = s.digits;
  digits.erase(digits.find_last_not_of('0') + 1);
  const int n = static_cast<int>(digits.size());
  const int e = s.exponent - (n - 1);  // rounded |x| = digits x 10^e
  if (e < -7 || n + e > 7) {
    text += digits[0];
    if (n > 1) text += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", s.exponent < 0 ? '-' : '+', std::abs(s.exponent));
    return text + exponent;
  }
  if (e >= 0) return text + digits + std::string(static_cast<std::size_t>(e), '0');
  const int before_point = n + e;
  if (before_point <= 0) return text + "." + std::string(static_cast<std::size_t>(-before_point), '0') + digits;
  return text + digits.substr(0, static_cast<std::size_t>(before_point)) + "." +
         digits.substr(static_cast<std::size_t>(before_point));
}

std::string FormatNumber(std::string_view format, float x) {
  const std::size_t start = format.find('#');
  if (start == std::string_view::npos) {
    // A format without a field still shows the value, in the form used for
    // a value that does not fit.
    return std::string(format) + "%" + WithoutLeadingBlank(NumberText(x));
  }
  std::size_t end = format.find_first_not_of('#', start);
  if (end == std::string_view::npos) end = format.size();
  const int places = static_cast<int>(end - start);  // before the point, sign included
  int decimals = 0;
  if (end + 1 < format.size() && format[end] == '.' && format[end + 1] == '#') {
    std::size_t stop = format.find_first_not_of('#', end + 1);
    if (stop == std::string_view::npos) stop = format.size();
    decimals = static_cast<int>(stop - end - 1);
    end = stop;
  }
  const std::string prefix(format.substr(0, start));
  const std::string suffix(format.substr(end));

  if (!std::isfinite(x)) return prefix + "%" + NonFiniteText(x) + suffix;

  // The sign comes from the stored value, not from the rounded one, so a
  // small negative value shows as -0.
  const bool negative = x < 0;
  Fixed fixed = RoundFixed(x, decimals);
  const std::string point_part = decimals > 0 ? "." + fixed.fraction : "";
  const int needed = static_cast<int>(fixed.whole.size()) + (negative ? 1 : 0);
  std::string field;
  if (needed > places) {
    std::string whole_value = (negative ? "-" : "") + fixed.whole + point_part;
    field = "%" + (whole_value.size() > kWidestWholeValue ? WithoutLeadingBlank(NumberText(x)) : whole_value);
  } else {
    std::string whole = fixed.whole;
    if (whole.empty() && needed < places) whole = "0";
    field = (negative ? "-" : "") + whole + point_part;
    const std::size_t width = static_cast<std::size_t>(places) + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0);
    if (field.size() < width) field.insert(0, width - field.size(), ' ');
  }
  return prefix + field + suffix;
}

std::optional<float> ParseNumberLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0f;
  const std::string_view text = line.substr(first, line.find_last_not_of(' ') - first + 1);

  // One decimal number: sign, digits with at most one point (at least one
  // digit), then an exponent with E or D, its own sign and digits.
  std::size_t i = 0;
  auto digits_here = [&] {
    std::size_t from = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t mantissa_digits = digits_here();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa_digits += digits_here();
  }
  if (mantissa_digits == 0) return std::nullopt;
  std::string number(text.substr(0, i));
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    number += 'E';
    std::size_t exponent_start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits_here() == 0) return std::nullopt;
    number += text.substr(exponent_start, i - exponent_start);
  }
  if (i != text.size()) return std::nullopt;

  const float value = std::strtof(number.c_str(), nullptr);
  // Beyond the single range: refused. A value too small for it reads as 0
  // or as the nearest tiny single, which is harmless.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace foucault
