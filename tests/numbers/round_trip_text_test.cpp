// The text the program types when it enters a number itself: the shortest
// that the line input reads back as the very same single.
#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "numbers/number_text.hpp"

namespace foucault {
namespace {

std::uint32_t Bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

struct TextCase {
  float value;
  const char* text;
};

class RoundTripTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RoundTripTextTest, IsTheShortestTextOfTheSingle) {
  EXPECT_EQ(RoundTripText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTripTextTest,
                         ::testing::Values(TextCase{200, "200"}, TextCase{1.95f, "1.95"}, TextCase{0.9f, "0.9"},
                                           TextCase{-1, "-1"}, TextCase{0, "0"}, TextCase{-0.0f, "-0"},
                                           TextCase{1e-5f, "1e-05"}, TextCase{1785.714f, "1785.714"},
                                           TextCase{0.333333343f, "0.33333334"},
                                           TextCase{16777216, "16777216"}, TextCase{1e10f, "10000000000"},
                                           TextCase{FLT_MAX, "3.4028235e+38"}, TextCase{1e-45f, "1e-45"}));

// Over singles of every kind: the line input reads the text back bit for
// bit, and no text is longer than the shortest round-trip digits need.
TEST(RoundTripText, ReadsBackExactlyAndIsNeverLongerThanNeeded) {
  std::mt19937 random(12345);
  for (int n = 0; n < 200000; ++n) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = RoundTripText(x);
    const std::optional<float> back = ParseNumberLine(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(Bits(*back), bits) << text;
    // The standard library's shortest form in scientific notation has the
    // fewest significant digits; ours must not have more.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const std::string shortest(buf, r.ptr);
    // Significant digits: leading and trailing zeros of the digits before
    // the exponent do not count.
    const auto digits = [](const std::string& s) {
      std::string d;
      for (char c : s.substr(0, s.find_first_of("eE")))
        if (c >= '0' && c <= '9') d += c;
      const auto first = d.find_first_not_of('0');
      if (first == std::string::npos) return 0;
      return static_cast<int>(d.find_last_not_of('0') - first + 1);
    };
    ASSERT_LE(digits(text), digits(shortest)) << text << " vs " << shortest;
  }
}

}  // namespace
}  // namespace foucault
