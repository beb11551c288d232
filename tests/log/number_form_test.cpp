#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "log/number_form.hpp"

namespace foucault {
namespace {

std::string StandardShortest(float x) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The singles where a shortest form is hardest to find: around every power
// of two (where the gap below is half the gap above), every power of ten
// (where the digit count changes), both ends of the subnormals and of the
// range, and whole numbers where fixed and scientific forms are as long.
std::vector<float> HardSingles() {
  std::vector<float> values;
  auto around = [&](float x) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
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
  for (float whole : {1e5f, 1234567.0f, 16777216.0f, 16777217.0f, 123456792.0f, 1e10f, 3e15f})
    around(whole);
  return values;
}

TEST(ShortestText, IsTheStandardShortestFormOfEverySingle) {
  std::vector<float> values = HardSingles();
  std::mt19937 random(20261231);
  for (int i = 0; i < 150000; ++i) values.push_back(FromBits(static_cast<std::uint32_t>(random())));
  int differences = 0;
  for (const float x : values) {
    for (const float v : {x, -x}) {
      const std::string expected = StandardShortest(v);
      const std::string text = ShortestText(v);
      if (text != expected && ++differences <= 10)
        ADD_FAILURE() << std::hexfloat << v << ": " << text << " instead of " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(ShortestText, ReadsBackBitForBit) {
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) {
    const float x = FromBits(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(x)) continue;
    const float back = std::strtof(ShortestText(x).c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(x)) << std::hexfloat << x;
  }
}

TEST(LogNumberText, WholeNumbersGetAPoint) {
  struct Case {
    float value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {200.0f, "200.0"},   {-1.0f, "-1.0"},     {0.0f, "0.0"},         {-0.0f, "-0.0"},
      {0.9f, "0.9"},       {1.95f, "1.95"},     {33330.0f, "33330.0"}, {333.3f, "333.3"},
      {1e20f, "1e+20"},    {1.5e-7f, "1.5e-07"}, {0.001f, "0.001"},     {16777216.0f, "16777216.0"},
      {FLT_MAX, "3.4028235e+38"}, {0x1p-149f, "1e-45"}, {0.1f, "0.1"}, {1785.714f, "1785.714"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogNumberText(c.value), c.text) << std::hexfloat << c.value;
}

}  // namespace
}  // namespace foucault
