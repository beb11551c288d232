// The shortest decimal form of a single (or a double): the fewest
// significant digits that read back (with strtof, as the line input reads a
// number; strtod for a double) to the same value, bit for bit, laid out as
// std::to_chars lays it out. The standard library's own is used where it
// has one; the web build's library has no to_chars for floating point, so
// the form is also worked out here with snprintf and strtof alone.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>
#if defined(__cpp_lib_to_chars)
#include <charconv>
#endif

#include "numbers/number_text.hpp"

namespace foucault {

namespace {

// d significant digits m (10^(d-1) <= m < 10^d) and the decimal exponent of
// the first: the value m x 10^(exponent - d + 1).
struct Decimal {
  long long m = 0;
  int digits = 0;
  int exponent = 0;
};

long long PowerOfTen(int n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

std::string Scientific(const Decimal& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lldE%d", d.m, d.exponent - d.digits + 1);
  return buf;
}

// The magnitude a decimal reads back as, the way the line input reads it.
template <typename Real>
Real ReadBack(const Decimal& d);
template <>
float ReadBack<float>(const Decimal& d) {
  return std::strtof(Scientific(d).c_str(), nullptr);
}
template <>
double ReadBack<double>(const Decimal& d) {
  return std::strtod(Scientific(d).c_str(), nullptr);
}

// The neighbours of a decimal among the decimals of as many digits.
Decimal Up(Decimal d) {
  if (++d.m == PowerOfTen(d.digits)) {
    d.m = PowerOfTen(d.digits - 1);
    ++d.exponent;
  }
  return d;
}

Decimal Down(Decimal d) {
  if (d.m-- == PowerOfTen(d.digits - 1)) {
    d.m = PowerOfTen(d.digits) - 1;
    --d.exponent;
  }
  return d;
}

// The fewest digits that read back to a (finite, positive) magnitude, and
// of those the nearest to it. printf rounds correctly, so its d digits are
// the nearest decimal of d digits; when that one reads back to a neighbour
// single, the only other candidate is the next decimal on the far side of
// the magnitude (the singles on both sides of a power of two are not
// equally far apart).
template <typename Real>
Decimal ShortestDigits(Real magnitude) {
  // Nine digits always read back to a single, seventeen to a double.
  constexpr int kMostDigits = sizeof(Real) == sizeof(float) ? 9 : 17;
  for (int digits = 1;; ++digits) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(magnitude));
    Decimal d;
    d.digits = digits;
    char* exponent_mark = std::strchr(buf, 'e');
    for (const char* c = buf; c != exponent_mark; ++c)
      if (*c >= '0' && *c <= '9') d.m = d.m * 10 + (*c - '0');
    d.exponent = static_cast<int>(std::strtol(exponent_mark + 1, nullptr, 10));
    const Real back = ReadBack<Real>(d);
    if (back == magnitude) return d;
    const Decimal other = back < magnitude ? Up(d) : Down(d);
    if (ReadBack<Real>(other) == magnitude) return other;
    if (digits >= kMostDigits) return d;  // never passed
  }
}

template <typename Real>
std::string WorkedShortest(Real x) {
  if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
  std::string text = std::signbit(x) ? "-" : "";
  if (std::isinf(x)) return text + "inf";
  if (x == 0) return text + "0";

  const Real magnitude = std::fabs(x);
  const Decimal d = ShortestDigits(magnitude);
  const std::string digits = std::to_string(d.m);

  std::string scientific = digits.substr(0, 1);
  if (d.digits > 1) {
    scientific += '.';
    scientific += digits.substr(1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  scientific += exponent;

  std::string fixed;
  if (d.exponent >= d.digits - 1) {
    // A whole number: every fixed form of it has as many characters, and the
    // nearest of them is the value itself, which is whole (a double's may
    // have 309 digits).
    char buf[320];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(magnitude));
    fixed = buf;
  } else if (d.exponent >= 0) {
    const auto whole = static_cast<std::size_t>(d.exponent) + 1;
    fixed = digits.substr(0, whole);
    fixed += '.';
    fixed += digits.substr(whole);
  } else {
    fixed = "0.";
    fixed.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    fixed += digits;
  }
  return text + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace

std::string WorkedShortestText(float x) { return WorkedShortest(x); }
std::string WorkedShortestDoubleText(double x) { return WorkedShortest(x); }

std::string ShortestText(float x) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  if (error == std::errc()) return std::string(text, end);
#endif
  return WorkedShortestText(x);
}

std::string ShortestDoubleText(double x) {
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, x);
  if (error == std::errc()) return std::string(text, end);
#endif
  return WorkedShortestDoubleText(x);
}

}  // namespace foucault
