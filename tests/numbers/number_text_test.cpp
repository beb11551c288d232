/*
 * Pins down how single-precision numbers become text and how a typed line becomes a number again,
 * one table of cases for each direction and form. Each table row is a struct holding a name, an
 * input and the expected result. GoogleTest hands the rows one at a time to the parameterized test
 * of the matching fixture, which makes a single call and compares. The rows share no state and may
 * run in any order, so a new rule needs only a new row.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "numbers/number_text.hpp"

namespace foucault {
namespace {

// The row type for unformatted output. The expected text includes the leading position, which
// holds a blank for zero and positive values and a minus sign for negative ones.
struct NumberCase {
  // Becomes the last part of the test's name, so it must be unique within its table and hold only
  // letters and digits, or GoogleTest rejects it.
  const char* name;
  // Already rounded to a single before the call: the row written 99999995 really passes 99999992,
  // because singles of that size lie 8 apart. That is why its text ends in 9E+07 and does not
  // carry up to 1E+08.
  float x;
  const char* text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes a failing parameter show as its row name instead of a dump of the struct's
// contents.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberTextForm : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextForm, PrintsTheFixedForm) { EXPECT_EQ(NumberText(GetParam().x), GetParam().text); }

// Values are rounded to seven significant digits, and the plain form is kept while seven digits
// before the point or seven decimals are enough. So 0.0001234 ends at the seventh decimal and
// stays plain, while 0.00012345 needs an eighth and becomes 1.2345E-04. Likewise 1e-7 is plain but
// 1.5e-7 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextForm,
    ::testing::Values(
        NumberCase{"Zero", 0.0f, " 0"}, NumberCase{"NegativeZeroHasNoSign", -0.0f, " 0"},
        NumberCase{"NegativeWhole", -3.0f, "-3"}, NumberCase{"NoZeroBeforeThePoint", 0.1f, " .1"},
        NumberCase{"NegativeFraction", -0.25f, "-.25"}, NumberCase{"SevenDigitsStayPlain", 1234567.0f, " 1234567"},
        NumberCase{"EightDigitsGoToEForm", 12345678.0f, " 1.234568E+07"},
        NumberCase{"SmallValueGoesToEForm", 0.00012345f, " 1.2345E-04"},
        NumberCase{"MillionStaysPlain", 1000000.0f, " 1000000"}, NumberCase{"TenMillionIsEForm", 10000000.0f, " 1E+07"},
        NumberCase{"LargestSevenDigitWhole", 9999999.0f, " 9999999"},
        NumberCase{"SevenDigitFraction", 0.1234567f, " .1234567"},
        NumberCase{"TenToMinusSevenIsPlain", 1e-7f, " .0000001"},
        NumberCase{"ExponentMinusSevenWithDigitsIsPlain", 0.0001234f, " .0001234"},
        NumberCase{"TwoDigitsAtExponentMinusEightIsEForm", 1.5e-7f, " 1.5E-07"},
        // 1234567.5 and 1234568.5 are exact singles: ties go away from zero.
        NumberCase{"HalfWayRoundsUp", 1234567.5f, " 1234568"},
        NumberCase{"HalfWayRoundsUpFromEven", 1234568.5f, " 1234569"},
        NumberCase{"HalfWayNegativeRoundsAway", -1234567.5f, "-1234568"},
        NumberCase{"BelowHalfRoundsDown", 1234567.25f, " 1234567"},
        // The single nearest 0.01 is 0.0099999997...: rounding carries into a
        // new leading digit.
        NumberCase{"RoundingCarriesToNewDigit", 0.01f, " .01"}, NumberCase{"CarryIntoPlainMicro", 1e-6f, " .000001"},
        NumberCase{"CarryIntoEForm", 1e-9f, " 1E-09"},
        NumberCase{"PowerOfTwoAboveSevenDigits", 16777216.0f, " 1.677722E+07"},
        NumberCase{"NearestSingleToHundredMillion", 99999995.0f, " 9.999999E+07"},
        NumberCase{"LargestSingle", FLT_MAX, " 3.402823E+38"},
        NumberCase{"LargestNegativeSingle", -FLT_MAX, "-3.402823E+38"},
        NumberCase{"SmallestDenormal", 1.4e-45f, " 1.401298E-45"}, NumberCase{"PlusInfinity", INFINITY, " INF"},
        NumberCase{"MinusInfinity", -INFINITY, "-INF"}, NumberCase{"NotANumber", NAN, " NAN"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* name;
  // A std::string rather than a pointer because the data rows build their format by joining twenty
  // blanks to a literal.
  std::string format;
  float x;
  std::string text;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormattedNumber : public ::testing::TestWithParam<FormatCase> {};

// Compares the complete line, so text around the field must come through unchanged as well as the
// number itself.
TEST_P(FormattedNumber, FillsTheField) { EXPECT_EQ(FormatNumber(GetParam().format, GetParam().x), GetParam().text); }

// A field is as wide as its # marks plus a point that has # after it, and a minus sign uses one
// place. The width is tested after rounding: 999.99951 in ###.### becomes 1000.000, eight
// characters for seven places, so it is written in full behind a percent sign. With #.## the value
// -0.5 fits only by dropping its zero. Past twenty characters the short form takes over: 1e18 with
// one decimal takes exactly twenty, 1e19 takes twenty-one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedNumber,
    ::testing::Values(
        FormatCase{"WholeRightAligned", "###", 5.0f, "  5"}, FormatCase{"MinusTakesAPlace", "###", -5.0f, " -5"},
        FormatCase{"BelowHalfGivesZero", "###", 0.4f, "  0"}, FormatCase{"HalfRoundsUp", "###", 0.5f, "  1"},
        FormatCase{"HalfRoundsAwayNotToEven", "###", 2.5f, "  3"},
        FormatCase{"NegativeHalfRoundsAway", "###", -2.5f, " -3"},
        FormatCase{"SmallNegativeKeepsItsSign", "###", -0.4f, " -0"},
        FormatCase{"NegativeZeroHasNoSign", "###", -0.0f, "  0"}, FormatCase{"FillsTheField", "###", 999.0f, "999"},
        FormatCase{"NegativeFillsTheField", "###", -99.0f, "-99"},
        FormatCase{"TooWideIsWholeAfterPercent", "###", 1234.0f, "%1234"},
        FormatCase{"SignMakesItTooWide", "###", -100.0f, "%-100"},
        FormatCase{"DecimalsPadded", "###.###", 0.5f, "  0.500"},
        FormatCase{"TooWideKeepsDecimals", "###.###", 1234.5f, "%1234.500"},
        FormatCase{"WholeWithDecimals", "###.###", 40.0f, " 40.000"},
        FormatCase{"NegativeFractionHasZero", "###.###", -0.409f, " -0.409"},
        FormatCase{"NegativeFillsDecimalField", "###.###", -12.5f, "-12.500"},
        FormatCase{"ZeroWithDecimals", "###.###", 0.0f, "  0.000"},
        FormatCase{"NegativeZeroWithDecimals", "###.###", -0.0f, "  0.000"},
        // 0.0625 is exact: the tie at the third decimal goes away from zero.
        FormatCase{"DecimalTieRoundsUp", "###.###", 0.0625f, "  0.063"},
        FormatCase{"NegativeDecimalTieRoundsAway", "###.###", -0.0625f, " -0.063"},
        FormatCase{"RoundingPushesPastTheField", "###.###", 999.99951171875f, "%1000.000"},
        FormatCase{"JustBelowTheTieStays", "###.###", 999.99945068359375f, "999.999"},
        FormatCase{"NoPlaceForTheZero", "#.##", -0.5f, "-.50"},
        FormatCase{"OnePlaceTakesTheZero", "#.##", 0.25f, "0.25"},
        FormatCase{"LiteralTextAround", " Zone ##:  mm.", 3.0f, " Zone  3:  mm."},
        FormatCase{"DotsBeforeTheFieldAreText", " Deformation Coeficient ...  ###", -1.0f,
                   " Deformation Coeficient ...   -1"},
        FormatCase{"PointWithoutDecimalsIsText", "##.", 5.0f, " 5."},
        FormatCase{"OnlyTheFirstFieldIsFilled", "## ##", 7.0f, " 7 ##"},
        FormatCase{"TwentyCharactersStayWhole", "###.#", 1e18f, "%999999984306749440.0"},
        FormatCase{"OverTwentyCharactersUseShortForm", "#.#", 1e19f, "%1E+19"},
        FormatCase{"HugeValueUsesShortForm", "#####", FLT_MAX, "%3.402823E+38"},
        FormatCase{"HugeNegativeUsesShortForm", "#####", -FLT_MAX, "%-3.402823E+38"},
        FormatCase{"InfinityKeepsTheText", "x=##!", INFINITY, "x=%INF!"},
        FormatCase{"MinusInfinity", "###.###", -INFINITY, "%-INF"}, FormatCase{"NotANumber", "###.###", NAN, "%NAN"},
        FormatCase{"FormatWithoutFieldStillShowsValue", "abc", 5.0f, "abc%5"},
        // A data row of the menu: twenty blanks in front of the format.
        FormatCase{"DataRow", std::string(20, ' ') + " Mirror Diameter ......... #####", 200.0f,
                   std::string(20, ' ') + " Mirror Diameter .........   200"},
        FormatCase{"DataRowTooWide", std::string(20, ' ') + " Mirror Diameter ......... #####", 123456.0f,
                   std::string(20, ' ') + " Mirror Diameter ......... %123456"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  const char* line;
  // Empty means the line must be refused, which differs from 0: a blank line is accepted and reads
  // as zero.
  std::optional<float> value;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class NumberLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NumberLine, ReadsOneNumberOrNothing) {
  const std::optional<float> got = ParseNumberLine(GetParam().line);
  // An assertion rather than an expectation, so a mismatch ends the test here. After it both sides
  // hold a value or neither does, and the dereference of the expected value below relies on that.
  ASSERT_EQ(got.has_value(), GetParam().value.has_value()) << "line \"" << GetParam().line << "\"";
  if (got) {
    // Exact equality, with no tolerance: the parser must deliver the nearest single, as for 0.1.
    EXPECT_EQ(*got, *GetParam().value);
  }
}

// Blanks are allowed only around the number, and D works as an exponent letter like E. The two
// ends of the range differ: 1e-50 is too small and reads as 0, but 3.5e38 lies above the largest
// single, about 3.4028235e38, and is refused instead of becoming infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberLine,
    ::testing::Values(ParseCase{"EmptyIsZero", "", 0.0f}, ParseCase{"BlanksAreZero", "    ", 0.0f},
                      ParseCase{"Whole", "12", 12.0f}, ParseCase{"BlanksAroundIgnored", "  -3.5  ", -3.5f},
                      ParseCase{"PlusSign", "+7", 7.0f}, ParseCase{"LeadingPoint", ".5", 0.5f},
                      ParseCase{"NegativeLeadingPoint", "-.25", -0.25f}, ParseCase{"TrailingPoint", "5.", 5.0f},
                      ParseCase{"Exponent", "1e3", 1000.0f}, ParseCase{"SignedExponent", "1.5E+2", 150.0f},
                      ParseCase{"DExponent", "2d2", 200.0f}, ParseCase{"NegativeDExponent", "2D-2", 0.02f},
                      ParseCase{"NearestSingle", "0.1", 0.1f}, ParseCase{"LargestSingle", "3.4028234e38", FLT_MAX},
                      ParseCase{"UnderflowIsZero", "1e-50", 0.0f}, ParseCase{"DenormalAccepted", "1e-40", 1e-40f},
                      ParseCase{"Letters", "abc", std::nullopt}, ParseCase{"TwoNumbers", "1 2", std::nullopt},
                      ParseCase{"BlankAfterSign", "- 1", std::nullopt}, ParseCase{"TwoPoints", "1.2.3", std::nullopt},
                      ParseCase{"PointAlone", ".", std::nullopt}, ParseCase{"SignAlone", "-", std::nullopt},
                      ParseCase{"DoubleSign", "--1", std::nullopt},
                      ParseCase{"ExponentWithoutMantissa", "e5", std::nullopt},
                      ParseCase{"ExponentWithoutDigits", "1e", std::nullopt},
                      ParseCase{"ExponentSignWithoutDigits", "1e+", std::nullopt},
                      ParseCase{"Comma", "1,5", std::nullopt}, ParseCase{"Hexadecimal", "0x10", std::nullopt},
                      ParseCase{"InfinityWord", "inf", std::nullopt}, ParseCase{"NanWord", "nan", std::nullopt},
                      ParseCase{"TrailingText", "1e5x", std::nullopt}, ParseCase{"TabIsNotABlank", "\t5", std::nullopt},
                      ParseCase{"AboveSingleRange", "3.5e38", std::nullopt},
                      ParseCase{"BelowNegativeSingleRange", "-1e39", std::nullopt},
                      ParseCase{"HugeExponent", "1e99999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault
