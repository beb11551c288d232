#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.hpp"

namespace foucault {
namespace {

// The web build's library has neither to_chars for floats nor bit_cast:
// there the forms are checked by reading them back, and natively against
// the standard library's own shortest forms too.
#if defined(__EMSCRIPTEN__)
#define FOUCAULT_HAVE_FLOAT_TO_CHARS 0
#else
#define FOUCAULT_HAVE_FLOAT_TO_CHARS 1
std::string StandardShortest(float x) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}
std::string StandardShortest(double x) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}
#endif

std::uint32_t Bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

float FromBits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The singles where a shortest form is hardest to find: around every power
// of two (where the gap below is half the gap above), every power of ten
// (where the digit count changes), both ends of the subnormals and of the
// range, and whole numbers where fixed and scientific forms are as long.
std::vector<float> HardSingles() {
  std::vector<float> values;
  auto around = [&](float x) {
    const std::uint32_t bits = Bits(x);
    for (std::uint32_t k = 0; k <= 4; ++k) {
      values.push_back(FromBits(bits + k));
      if (bits >= k) values.push_back(FromBits(bits - k));
    }
  };
  for (int e = -149; e <= 127; ++e) around(std::ldexp(1.0f, e));
  for (int e = -45; e <= 38; ++e) around(std::strtof(("1e" + std::to_string(e)).c_str(), nullptr));
  for (std::uint32_t bits = 0; bits < 20000; ++bits) values.push_back(FromBits(bits));
  around(FLT_MAX);
  around(FLT_MIN);
  for (float whole : {1e5f, 1234567.0f, 16777216.0f, 16777217.0f, 123456792.0f, 1e10f, 3e15f}) around(whole);
  return values;
}

#if FOUCAULT_HAVE_FLOAT_TO_CHARS
// The form worked out by hand, which the web build uses, against the
// standard library's.
TEST(WorkedShortestText, IsTheStandardShortestFormOfEverySingle) {
  std::vector<float> values = HardSingles();
  std::mt19937 random(20261231);
  for (int i = 0; i < 150000; ++i) values.push_back(FromBits(static_cast<std::uint32_t>(random())));
  int differences = 0;
  for (const float x : values) {
    for (const float v : {x, -x}) {
      const std::string expected = StandardShortest(v);
      const std::string text = WorkedShortestText(v);
      if (text != expected && ++differences <= 10)
        ADD_FAILURE() << std::hexfloat << v << ": " << text << " instead of " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}

// The same for doubles (the report's CSV writes them): around every power
// of two and of ten, whole numbers, and random bits.
TEST(WorkedShortestText, IsTheStandardShortestFormOfEveryDouble) {
  std::vector<double> values;
  const auto around = [&](double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (std::uint64_t k = 0; k <= 3; ++k) {
      for (const std::uint64_t b : {bits + k, bits - k}) {
        double v;
        std::memcpy(&v, &b, sizeof v);
        values.push_back(v);
      }
    }
  };
  for (int e = -1074; e <= 1023; e += 7) around(std::ldexp(1.0, e));
  for (int e = -300; e <= 300; e += 3) around(std::pow(10.0, e));
  for (const double whole : {100.0, 1e5, 123456789012.0, 9007199254740993.0, 1e16, 1e22, 1e23, DBL_MAX, DBL_MIN})
    around(whole);
  std::mt19937_64 random(20261231);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t b = random();
    double v;
    std::memcpy(&v, &b, sizeof v);
    values.push_back(v);
  }
  int differences = 0;
  for (const double x : values) {
    if (!std::isfinite(x)) continue;
    for (const double v : {x, -x}) {
      const std::string expected = StandardShortest(v);
      const std::string text = WorkedShortestDoubleText(v);
      if (text != expected && ++differences <= 10)
        ADD_FAILURE() << std::hexfloat << v << ": " << text << " instead of " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}
#endif

// On both builds, the hardest singles and random ones.
TEST(ShortestText, ReadsBackBitForBit) {
  std::vector<float> values = HardSingles();
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) values.push_back(FromBits(static_cast<std::uint32_t>(random())));
  for (const float x : values) {
    if (!std::isfinite(x)) continue;
    for (const std::string& text : {ShortestText(x), WorkedShortestText(x)}) {
      const float back = std::strtof(text.c_str(), nullptr);
      ASSERT_EQ(Bits(back), Bits(x)) << std::hexfloat << x << " as " << text;
    }
  }
}

struct TextCase {
  float value;
  const char* text;
};

class ShortestTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortestTextTable, IsTheShortestTextOfTheSingle) {
  EXPECT_EQ(ShortestText(GetParam().value), GetParam().text);
  EXPECT_EQ(WorkedShortestText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ShortestTextTable,
                         ::testing::Values(TextCase{200, "200"}, TextCase{1.95f, "1.95"}, TextCase{0.9f, "0.9"},
                                           TextCase{-1, "-1"}, TextCase{0, "0"}, TextCase{-0.0f, "-0"},
                                           TextCase{1e-5f, "1e-05"}, TextCase{1785.714f, "1785.714"},
                                           TextCase{0.333333343f, "0.33333334"}, TextCase{16777216, "16777216"},
                                           TextCase{1e10f, "1e+10"}, TextCase{FLT_MAX, "3.4028235e+38"},
                                           TextCase{1e-45f, "1e-45"}),
                         // Named by the text: "minus1", "1_95", "1eplus10".
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.text)) {
                             if (c == '-')
                               name += "minus";
                             else if (c == '+')
                               name += "plus";
                             else if (c == '.')
                               name += '_';
                             else
                               name += c;
                           }
                           return name;
                         });

// Over singles of every kind: the line input reads the text back bit for
// bit, and no text is longer than the shortest scientific form.
TEST(ShortestText, ReadsBackThroughTheLineInputAndIsNeverLongerThanNeeded) {
  std::mt19937 random(12345);
  for (int n = 0; n < 200000; ++n) {
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string text = ShortestText(x);
    const std::optional<float> back = ParseNumberLine(text);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(Bits(*back), bits) << text;
#if FOUCAULT_HAVE_FLOAT_TO_CHARS
    // No longer than the standard library's shortest scientific form.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    ASSERT_LE(text.size(), static_cast<std::size_t>(r.ptr - buf)) << text << " vs " << std::string(buf, r.ptr);
#endif
  }
}

}  // namespace
}  // namespace foucault
