// The two printed forms of a number and the reading of a typed number.
//
// Both printed forms round half away from zero on the exact decimal value of
// the single, never on a binary approximation of it. A single is a whole
// number of 24 bits times a power of two, 2^-149 to 2^104, so its exact
// decimal expansion is worked out here with a small fixed-size integer: the
// whole part by division, the fraction digit by digit, and only as many
// digits as the rounding looks at.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "numbers/number_text.hpp"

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

// The exact decimal digits of |x| for a finite x: the whole part, then the
// fraction one digit at a time.
class ExactDecimal {
 public:
  explicit ExactDecimal(float x) {
    const float magnitude = std::fabs(x);
    std::uint32_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const std::uint32_t field = bits >> 23;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = -149;  // subnormal: no hidden bit
    if (field != 0) {
      mantissa |= 0x800000;
      exponent = static_cast<int>(field) - 150;
    }
    // |x| = mantissa * 2^exponent = whole + fraction / 2^shift_.
    if (exponent >= 0) {
      Big whole{};
      whole[0] = mantissa;
      ShiftLeft(whole, exponent);
      whole_ = DecimalText(whole);
    } else {
      shift_ = -exponent;
      const std::uint32_t whole = shift_ < 24 ? mantissa >> shift_ : 0;
      whole_ = std::to_string(whole);
      fraction_[0] = shift_ < 24 ? mantissa & ((std::uint32_t{1} << shift_) - 1) : mantissa;
    }
  }

  // The whole part without leading zeros, "0" when |x| < 1.
  [[nodiscard]] const std::string& Whole() const { return whole_; }

  // The next digit of the fraction ('0' once it has ended).
  char NextFractionDigit() {
    if (shift_ == 0) return '0';
    // fraction * 10 < 10 * 2^shift: the digit is the part from bit shift up.
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : fraction_) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    const int limb = shift_ / 32, bit = shift_ % 32;
    const std::uint64_t pair = fraction_[limb] | (std::uint64_t{fraction_[limb + 1]} << 32);
    const auto digit = static_cast<char>('0' + ((pair >> bit) & 0xF));
    fraction_[limb] &= bit == 0 ? 0 : (std::uint32_t{0xFFFFFFFF} >> (32 - bit));
    for (std::size_t i = static_cast<std::size_t>(limb) + 1; i < fraction_.size(); ++i) fraction_[i] = 0;
    return digit;
  }

 private:
  // Little-endian 32-bit limbs: 2^104 * 2^24 for a whole part, and a
  // fraction of up to 149 bits times 10.
  using Big = std::array<std::uint32_t, 6>;

  static void ShiftLeft(Big& n, int by) {
    const int limbs = by / 32, bits = by % 32;
    for (int i = static_cast<int>(n.size()) - 1; i >= 0; --i) {
      const int from = i - limbs;
      std::uint32_t v = 0;
      if (from >= 0) {
        v = n[static_cast<std::size_t>(from)] << bits;
        if (bits != 0 && from >= 1) v |= n[static_cast<std::size_t>(from - 1)] >> (32 - bits);
      }
      n[static_cast<std::size_t>(i)] = v;
    }
  }

  static std::string DecimalText(Big n) {
    // Groups of nine digits, lowest first, by long division.
    constexpr std::uint32_t kGroup = 1000000000;
    std::string text;
    for (;;) {
      std::uint64_t remainder = 0;
      bool zero = true;
      for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t part = (remainder << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(part / kGroup);
        remainder = part % kGroup;
        zero = zero && n[i] == 0;
      }
      std::string group = std::to_string(remainder);
      if (!zero) group.insert(0, 9 - group.size(), '0');
      text.insert(0, group);
      if (zero) return text;
    }
  }

  std::string whole_;
  Big fraction_{};
  int shift_ = 0;  // 0: no fraction
};

// |x| (finite, non-zero) rounded half away from zero to `count` significant
// digits: |x| = d1.d2d3... x 10^exponent.
struct Significant {
  std::string digits;
  int exponent;
};

Significant RoundSignificant(float x, int count) {
  ExactDecimal exact(x);
  // The first count + 1 significant digits, the last one only to round on.
  std::string all;
  int exponent;
  const auto wanted = static_cast<std::size_t>(count) + 1;
  if (exact.Whole() != "0") {
    all = exact.Whole().substr(0, wanted);
    exponent = static_cast<int>(exact.Whole().size()) - 1;
  } else {
    exponent = -1;
    char digit;
    while ((digit = exact.NextFractionDigit()) == '0') --exponent;
    all += digit;
  }
  while (all.size() < wanted) all += exact.NextFractionDigit();
  std::string kept = all.substr(0, static_cast<std::size_t>(count));
  if (all[static_cast<std::size_t>(count)] >= '5' && IncrementDigits(kept)) {
    kept.assign(static_cast<std::size_t>(count), '0');
    kept.front() = '1';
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
  ExactDecimal exact(x);
  std::string whole = exact.Whole();
  // The decimals kept and one more to round on.
  std::string digits = whole;
  for (int i = 0; i < decimals; ++i) digits += exact.NextFractionDigit();
  if (exact.NextFractionDigit() >= '5' && IncrementDigits(digits)) digits = "1" + digits;
  Fixed fixed;
  whole = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  fixed.fraction = digits.substr(whole.size());
  std::size_t first = whole.find_first_not_of('0');
  fixed.whole = first == std::string::npos ? "" : whole.substr(first);
  return fixed;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NumberText(float x) {
  if (!std::isfinite(x)) {
    std::string text = x > 0 || std::isnan(x) ? " " : "";
    return text += NonFiniteText(x);
  }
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
    if (n > 1) text.append(".").append(digits, 1);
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

std::string BareNumberText(float x) {
  std::string text = NumberText(x);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string FormatNumber(std::string_view format, float x) {
  const std::size_t start = format.find('#');
  if (start == std::string_view::npos) {
    // A format without a field still shows the value, in the form used for
    // a value that does not fit.
    return std::string(format) + "%" + BareNumberText(x);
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
    field = "%" + (whole_value.size() > kWidestWholeValue ? BareNumberText(x) : whole_value);
  } else {
    std::string whole = fixed.whole;
    if (whole.empty() && needed < places) whole = "0";
    field = (negative ? "-" : "") + whole + point_part;
    const std::size_t width =
        static_cast<std::size_t>(places) + (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0);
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
