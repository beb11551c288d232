// The printed forms take their digits from the exact value of the single.
// These cases need digits that only a wide integer holds: whole parts beyond
// 64 bits, fractions of up to 149 binary places, halves decided far behind the
// point, and fields with more decimals than any single has.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numbers/number_text.hpp"

namespace foucault {
namespace {

struct DigitsCase {
  const char* name;
  const char* format;  // nullptr: the number-to-text form
  float x;
  std::string text;
};
void PrintTo(const DigitsCase& c, std::ostream* os) { *os << c.name; }

class ExactDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ExactDigits, ComeFromTheExactValue) {
  const DigitsCase& c = GetParam();
  EXPECT_EQ(c.format ? FormatNumber(c.format, c.x) : NumberText(c.x), c.text);
}

// 2^-149, the smallest single, written out: 149 decimals.
const std::string kSmallestSingleDecimals =
    "0000000000000000000000000000000000000000000014012984643248170709237295832899161312802619418765157717570682838897"
    "9108268586060148663818836212158203125";

INSTANTIATE_TEST_SUITE_P(
    Cases, ExactDigits,
    ::testing::Values(
        DigitsCase{"TwoToThe64InSevenDigits", nullptr, std::ldexp(1.0f, 64), " 1.844674E+19"},
        DigitsCase{"TwoToThe70InSevenDigits", nullptr, std::ldexp(1.0f, 70), " 1.180592E+21"},
        DigitsCase{"TwoToThe90DropsTrailingZeros", nullptr, std::ldexp(1.0f, 90), " 1.23794E+27"},
        DigitsCase{"TwoToTheMinus30RoundsUpAtTheEighthDigit", nullptr, std::ldexp(1.0f, -30), " 9.313226E-10"},
        DigitsCase{"TwoToTheMinus40KeepsItsSeventhDigit", nullptr, std::ldexp(1.0f, -40), " 9.094947E-13"},
        DigitsCase{"TwoToTheMinus10HasSevenDigitsExactly", nullptr, std::ldexp(1.0f, -10), " 9.765625E-04"},
        DigitsCase{"DenormalNearTheNormalRange", nullptr, 3e-39f, " 3.000001E-39"},
        DigitsCase{"TwentyDigitWholePartFitsItsField", "####################", std::ldexp(1.0f, 64),
                   "18446744073709551616"},
        DigitsCase{"WideWholePartTooWideUsesShortForm", "###.#", std::ldexp(1.0f, 90), "%1.23794E+27"},
        DigitsCase{"TieAtTheTenthDecimalRoundsUp", "#.#########", std::ldexp(1.0f, -10), "0.000976563"},
        // 2^-35 has 35 decimals, the last a 5: beyond the first 32 binary places.
        DigitsCase{"TieAtTheThirtyFifthDecimalRoundsUp", "#.##################################", std::ldexp(1.0f, -35),
                   "0.0000000000291038304567337036132813"},
        DigitsCase{"NegativeTieFarBehindThePointRoundsAway", "##.##################################",
                   -std::ldexp(1.0f, -35), "-0.0000000000291038304567337036132813"},
        DigitsCase{"SingleBelowHalfAtTheDecimalsIsZero", "#.##########", 1e-45f, "0.0000000000"},
        DigitsCase{"FractionOfAWholeNumberAndBits", "######.###", 123456.789f, "123456.789"},
        DigitsCase{"SmallestSingleWrittenOutWithZerosAfter",
                   "#.################################################################################"
                   "################################################################################",
                   1e-45f, "0." + kSmallestSingleDecimals + std::string(11, '0')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault
