/*
 * Checks the text a single gets in a log: few digits, and a point or an exponent in each case.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "log/number_form.hpp"

namespace foucault {
namespace {

TEST(LogNumberText, WholeNumbersGetAPoint) {
  struct Case {
    float value;
    const char* text;
  };
  // 16777216.0 and 1e+20 show the two forms of a whole number: a point is added only where there
  // is no exponent.
  const std::vector<Case> cases = {
      {200.0f, "200.0"},
      {-1.0f, "-1.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.9f, "0.9"},
      {1.95f, "1.95"},
      {33330.0f, "33330.0"},
      {333.3f, "333.3"},
      {1e20f, "1e+20"},
      {1.5e-7f, "1.5e-07"},
      {0.001f, "0.001"},
      {16777216.0f, "16777216.0"},
      {FLT_MAX, "3.4028235e+38"},
      {0x1p-149f, "1e-45"},
      {0.1f, "0.1"},
      {1785.714f, "1785.714"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogNumberText(c.value), c.text) << std::hexfloat << c.value;
}

}  // namespace
}  // namespace foucault
