// The mirror's arithmetic around the reduction, on the cases the entry,
// menu, graph and results screens show: each table gives the values a user
// reads on those screens, worked out by hand from the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "reduction/mirror.hpp"
#include "reduction/reduction.hpp"

namespace foucault {
namespace {

// Tabulated cases drive most of these tests: a struct holds the inputs and expected results of a
// case, an empty fixture class binds the struct to a TEST_P body, and INSTANTIATE_TEST_SUITE_P
// runs that body once per row. The functions under test take plain values and return one, so rows
// share nothing and may run in any order. The closing of the profile depends on a setup and a zone
// table together, so its fixture holds both and varies the edge height. One further test fills
// such a pair and passes it through Reduce before asking the same question.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Every case of the tables below is named by its first member.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest builds the test's full name from this string, so names must be unique within a
  // table and hold only letters and digits: no spaces, dashes or dots.
  return info.param.name;
}

// ---------------------------------------------------------------------------
// The diameter and the focal length the parameters screen takes.

struct DiameterCase {
  std::string name;
  float D;
  bool accepted;
};
// GoogleTest finds this overload by the argument's namespace, so it has to stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DiameterCase& c, std::ostream* os) { *os << c.name; }

class Diameter : public ::testing::TestWithParam<DiameterCase> {};

// The NaN row guards the way the range is tested: a check that refuses D < 50 or D > 1000 would
// accept NaN, since both comparisons are false for it.
TEST_P(Diameter, IsTakenFromFiftyToAThousand) { EXPECT_EQ(DiameterAccepted(GetParam().D), GetParam().accepted); }

INSTANTIATE_TEST_SUITE_P(Mirror, Diameter,
                         ::testing::Values(DiameterCase{"JustBelowFifty", 49.9f, false},
                                           DiameterCase{"Fifty", 50, true}, DiameterCase{"Typical", 200, true},
                                           DiameterCase{"AThousand", 1000, true},
                                           DiameterCase{"JustAboveAThousand", 1000.1f, false},
                                           DiameterCase{"Negative", -200, false}, DiameterCase{"NaN", kNaN, false}),
                         CaseName<DiameterCase>);

struct FocalLengthCase {
  std::string name;
  float D, F;
  bool accepted;
};
void PrintTo(const FocalLengthCase& c, std::ostream* os) { *os << c.name; }

class FocalLength : public ::testing::TestWithParam<FocalLengthCase> {};

// Both ends are inclusive and both move with D, so the same F can be right for one mirror and
// refused for another: 5000 is the longest for D = 50, while 1000 needs at least 1000.
TEST_P(FocalLength, IsTakenFromDToAHundredD) {
  const FocalLengthCase& c = GetParam();
  EXPECT_EQ(FocalLengthAccepted(c.D, c.F), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Mirror, FocalLength,
    ::testing::Values(FocalLengthCase{"EqualToD", 200, 200, true}, FocalLengthCase{"BelowD", 200, 199.9f, false},
                      FocalLengthCase{"AHundredD", 200, 20000, true},
                      FocalLengthCase{"AboveAHundredD", 200, 20000.01f, false},
                      FocalLengthCase{"SmallestMirrorBothEnds", 50, 50, true},
                      FocalLengthCase{"SmallestMirrorLongest", 50, 5000, true},
                      FocalLengthCase{"LargestMirrorLongest", 1000, 100000, true},
                      FocalLengthCase{"LargestMirrorTooLong", 1000, 100001, false},
                      // 100 x 333.3 is 33329.9988 in the single's own value of
                      // 333.3: the 33330 that the range message shows is refused,
                      // the single just below it is taken.
                      FocalLengthCase{"UnroundedBoundRefusesItsShownValue", 333.3f, 33330, false},
                      FocalLengthCase{"UnroundedBoundTakesTheSingleBelow", 333.3f, 33329.996f, true},
                      FocalLengthCase{"NaN", 200, kNaN, false}),
    CaseName<FocalLengthCase>);

TEST(Mirror, FocalLengthLimitIsAHundredDUnrounded) {
  EXPECT_EQ(FocalLengthLimit(200), 20000);
  // Singles near 33330 are about 0.004 apart, so 33329.9988 stored as a single would become 33330
  // and this strict comparison would fail. The limit therefore has to be returned in a wider type.
  EXPECT_LT(FocalLengthLimit(333.3f), 33330);
  EXPECT_GT(FocalLengthLimit(333.3f), 33329.998L);
}

// ---------------------------------------------------------------------------
// The number of zones: the suggestion, as computed and as shown, and what an
// entry makes of it.

struct SuggestionCase {
  std::string name;
  float D, F;
  double suggested;  // (D^2 / F)^0.4, at least 2
  float shown;
};
void PrintTo(const SuggestionCase& c, std::ostream* os) { *os << c.name; }

class ZoneSuggestion : public ::testing::TestWithParam<SuggestionCase> {};

// The computed value is passed on to the display function, so the second check also covers the
// pair in sequence. The tolerance matches the four decimals of the table; the shown values are
// whole numbers, which a single holds exactly, so they are compared for equality.
TEST_P(ZoneSuggestion, IsComputedAndShownRoundedHalfUp) {
  const SuggestionCase& c = GetParam();
  const float suggested = SuggestedZones(c.D, c.F);
  EXPECT_NEAR(suggested, c.suggested, 5e-5);
  EXPECT_EQ(ShownZoneSuggestion(suggested), c.shown);
}

// The first row is 200^2 / 1200 = 33.33, and 33.33^0.4 = 4.0659, shown as 4. The last is 1000^2 /
// 1000 = 1000, and 1000^0.4 = 15.8489, shown as 16: the suggestion has no upper limit of ten,
// which is applied only when an entry is taken.
INSTANTIATE_TEST_SUITE_P(Mirror, ZoneSuggestion,
                         ::testing::Values(SuggestionCase{"WorkedExample", 200, 1200, 4.0659, 4},
                                           // 0.758 is raised to the least of 2.
                                           SuggestionCase{"SlowSmallMirror", 50, 5000, 2, 2},
                                           SuggestionCase{"FastLargeMirror", 1000, 1000, 15.8489, 16}),
                         CaseName<SuggestionCase>);

// The table above would let a result up to 5e-5 away from 2 pass, so the exact value is pinned
// here.
TEST(Mirror, LeastSuggestionIsExactlyTwo) { EXPECT_EQ(SuggestedZones(50, 5000), 2.0f); }

struct ShownCase {
  std::string name;
  float suggested, shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownSuggestion : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownSuggestion, RoundsHalvesUp) { EXPECT_EQ(ShownZoneSuggestion(GetParam().suggested), GetParam().shown); }

// 2.5 and 4.5 are exact in binary, so they are true ties. Rounding to the even neighbour would
// give 2 and 4, which is how these rows tell the display rule from the rule for entries below.
INSTANTIATE_TEST_SUITE_P(Mirror, ShownSuggestion,
                         ::testing::Values(ShownCase{"Down", 4.0659f, 4}, ShownCase{"Up", 15.85f, 16},
                                           ShownCase{"Whole", 2, 2}, ShownCase{"HalfFromEven", 2.5f, 3},
                                           ShownCase{"HalfFromOdd", 4.5f, 5}),
                         CaseName<ShownCase>);

struct EntryCase {
  std::string name;
  float entered, suggested;
  std::optional<float> zones;  // nullopt: asked again
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class ZoneCountEntry : public ::testing::TestWithParam<EntryCase> {};

// The comparison is between optionals: an empty one equals only another empty one, so a refused
// entry cannot pass for a count of zero.
TEST_P(ZoneCountEntry, GivesTheNumberOfZones) {
  const EntryCase& c = GetParam();
  EXPECT_EQ(ZoneCountFromEntry(c.entered, c.suggested), c.zones);
}

// The order of the steps shows in the rows. Zero is replaced by the suggestion before the lower
// limit could refuse it, and 1.9 is refused although it would round to 2, so the limit applies to
// the value as typed. Too large a number is not refused but brought down to 10, infinity included,
// which must happen before any conversion to an integer.
INSTANTIATE_TEST_SUITE_P(
    Mirror, ZoneCountEntry,
    ::testing::Values(EntryCase{"One", 1, 4.0659f, std::nullopt},
                      EntryCase{"JustBelowTwo", 1.9f, 4.0659f, std::nullopt},
                      EntryCase{"Negative", -3, 4.0659f, std::nullopt}, EntryCase{"NaN", kNaN, 4.0659f, std::nullopt},
                      EntryCase{"Two", 2, 4.0659f, 2}, EntryCase{"RoundedDown", 2.4f, 4.0659f, 2},
                      EntryCase{"TenAndABit", 10.4f, 4.0659f, 10}, EntryCase{"FarAboveTen", 25, 4.0659f, 10},
                      EntryCase{"Infinite", kInf, 4.0659f, 10},
                      // Halves go to the even neighbour.
                      EntryCase{"HalfDownToEven", 2.5f, 4.0659f, 2}, EntryCase{"HalfUpToEven", 3.5f, 4.0659f, 4},
                      EntryCase{"HalfUpToTen", 9.5f, 4.0659f, 10},
                      // Enter (0) takes the unrounded suggestion.
                      EntryCase{"EnterTakesTheSuggestion", 0, 4.0659f, 4},
                      EntryCase{"EnterTakesTheLeastSuggestion", 0, 2, 2},
                      EntryCase{"EnterOnAHighSuggestionGivesTen", 0, 15.8489f, 10},
                      // A suggestion of 2.5 shows as 3 but gives 2.
                      EntryCase{"EnterOnAHalfSuggestion", 0, 2.5f, 2}),
    CaseName<EntryCase>);

// ---------------------------------------------------------------------------
// The focal ratio: cut to two decimals (zone suggestion, graph), rounded to
// one (menu).

struct RatioCase {
  std::string name;
  float D, F, ratio;
};
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class FocalRatioCutCase : public ::testing::TestWithParam<RatioCase> {};
// GoogleTest runs every TEST_P of a fixture on every row given to that fixture, so cutting and
// rounding need a class each to keep their tables apart, though they share the case struct.
class FocalRatioRoundedCase : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FocalRatioCutCase, KeepsTwoDecimals) {
  const RatioCase& c = GetParam();
  EXPECT_EQ(FocalRatioCut(c.D, c.F), c.ratio);
}

TEST_P(FocalRatioRoundedCase, RoundsHalfUpToOneDecimal) {
  const RatioCase& c = GetParam();
  EXPECT_EQ(FocalRatioRounded(c.D, c.F), c.ratio);
}

// 1000 / 150 is 6.666..., which is cut to 6.66 where rounding would give 6.67. The comparison is
// exact, so the function has to return the single nearest to the two-decimal value.
INSTANTIATE_TEST_SUITE_P(Mirror, FocalRatioCutCase,
                         ::testing::Values(RatioCase{"Whole", 200, 1200, 6},
                                           RatioCase{"CutNotRounded", 150, 1000, 6.66f},
                                           RatioCase{"Slowest", 50, 5000, 100}, RatioCase{"Fastest", 1000, 1000, 1}),
                         CaseName<RatioCase>);

// 1250 / 200 is exactly 6.25, a true tie: half up gives 6.3 where half to even would give 6.2. The
// same 150 and 1000 that are cut to 6.66 above come out here as 6.7.
INSTANTIATE_TEST_SUITE_P(Mirror, FocalRatioRoundedCase,
                         ::testing::Values(RatioCase{"Whole", 200, 1000, 5}, RatioCase{"OneDecimal", 200, 900, 4.5f},
                                           RatioCase{"HalfUp", 200, 1250, 6.3f}, RatioCase{"Ten", 200, 2000, 10},
                                           RatioCase{"AboveTen", 200, 2500, 12.5f},
                                           RatioCase{"Thirds", 150, 1000, 6.7f}),
                         CaseName<RatioCase>);

// ---------------------------------------------------------------------------
// The suggested radii of the zones, (i / n)^0.6 x D / 2, and the entries.

struct RadiusCase {
  std::string name;
  float D, n;
  int zone;
  double radius;  // as computed
  float rounded;  // as an empty entry stores it
};
void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.name; }

class SuggestedRadii : public ::testing::TestWithParam<RadiusCase> {};

// The last check ties the entry to the suggestion: typing 0 must store the same whole number that
// the rounding function gives, not the unrounded radius.
TEST_P(SuggestedRadii, NarrowTowardsTheEdge) {
  const RadiusCase& c = GetParam();
  EXPECT_NEAR(static_cast<double>(SuggestedRadius(c.D, c.n, c.zone)), c.radius, 5e-5);
  EXPECT_EQ(SuggestedRadiusRounded(c.D, c.n, c.zone), c.rounded);
  EXPECT_EQ(RadiusFromEntry(0, c.D, c.n, c.zone), c.rounded);
}

// For the first of five zones (1 / 5)^0.6 = 0.380731, times 100 gives 38.0731, stored as 38. The
// computed widths fall from 38.1 through 19.6, 15.9 and 13.9 to 12.5, but the stored radii 87 and
// 100 leave the last two zones equally wide at 13.
INSTANTIATE_TEST_SUITE_P(Mirror, SuggestedRadii,
                         ::testing::Values(RadiusCase{"FiveZonesFirst", 200, 5, 1, 38.0731, 38},
                                           RadiusCase{"FiveZonesSecond", 200, 5, 2, 57.7080, 58},
                                           RadiusCase{"FiveZonesThird", 200, 5, 3, 73.6022, 74},
                                           RadiusCase{"FiveZonesFourth", 200, 5, 4, 87.4690, 87},
                                           RadiusCase{"FiveZonesEdge", 200, 5, 5, 100, 100},
                                           // The edge of an odd diameter is a half: it rounds up.
                                           RadiusCase{"HalfMillimetreEdge", 151, 3, 3, 75.5, 76},
                                           RadiusCase{"TenZonesFirst", 1000, 10, 1, 125.5943, 126},
                                           RadiusCase{"TenZonesEdge", 1000, 10, 10, 500, 500}),
                         CaseName<RadiusCase>);

// At the outermost zone i / n is 1 and its power is 1, so the result must be exactly D / 2. A
// value the least bit under 75.5 would round to 75 instead of the 76 the table expects.
TEST(Mirror, HalfMillimetreEdgeIsExact) { EXPECT_EQ(SuggestedRadius(151, 3, 3), 75.5L); }

// Only an exact zero asks for the suggestion. 0.001 shows that there is no tolerance around it,
// and -3 and 250, the latter beyond the edge at 100, show that no range is enforced at this step.
TEST(Mirror, RadiusEntryOtherThanZeroStandsAsTyped) {
  for (const float entered : {41.5f, 0.001f, -3.0f, 250.0f}) {
    EXPECT_EQ(RadiusFromEntry(entered, 200, 5, 1), entered) << entered;
  }
}

struct ScaleCase {
  std::string name;
  float entered, current, scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleEntry : public ::testing::TestWithParam<ScaleCase> {};

// With nothing in force yet the current scale is 0, and keeping it would leave a scale of 0, with
// which a profile does not count as closed. Zero entered over zero therefore gives 1.
TEST_P(ScaleEntry, ZeroKeepsTheScaleInForce) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(ScaleFromEntry(c.entered, c.current), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Mirror, ScaleEntry,
                         ::testing::Values(ScaleCase{"FirstEnterTakesOne", 0, 0, 1}, ScaleCase{"FirstEntry", 2, 0, 2},
                                           ScaleCase{"EnterKeepsThree", 0, 3, 3},
                                           ScaleCase{"NegativeTurnsItOver", -2, 3, -2},
                                           ScaleCase{"Fraction", 0.5f, 3, 0.5f}),
                         CaseName<ScaleCase>);

// ---------------------------------------------------------------------------
// The graph's summary: whether the profile closes, and the wavefront.

class ProfileClosure : public ::testing::Test {
 protected:
  // Two zones; the height at the edge is what each case sets.
  void SetUp() override {
    setup_.N = 2;
    setup_.Y = 1;
    setup_.ErrorFraction = 3.05f;
    zones_(1, kSumDh) = 0.2f;
  }
  // Row 2 is the edge only while N is 2. The height written stays in the table until the next call
  // overwrites it; the other members keep whatever the test last set.
  bool ClosesAt(float edge) {
    zones_(2, kSumDh) = edge;
    return ProfileCloses(setup_, zones_);
  }
  MirrorSetup setup_;
  ZoneTable zones_;
};

// The bound is strict and the same on both sides of zero. The single 0.015f lies slightly under
// the decimal, at about 0.0149999997, so a bound held as the double 0.015 would let it through.
TEST_F(ProfileClosure, WithinFifteenThousandthsOfAWave) {
  EXPECT_TRUE(ClosesAt(0));
  EXPECT_TRUE(ClosesAt(0.0149f));
  EXPECT_TRUE(ClosesAt(-0.0149f));
  EXPECT_FALSE(ClosesAt(0.015f));
  EXPECT_FALSE(ClosesAt(-0.015f));
  EXPECT_FALSE(ClosesAt(0.5f));
}

TEST_F(ProfileClosure, MeasuredInTheScaleOfTheGraph) {
  setup_.Y = 2;
  EXPECT_TRUE(ClosesAt(0.0298f));
  EXPECT_FALSE(ClosesAt(0.0302f));
  setup_.Y = -2;
  EXPECT_TRUE(ClosesAt(0.0298f));
}

// Each condition is put back before the next one is broken, so that a single cause stands behind
// each refusal. The edge height is 0 in most of them, which would close the profile on its own.
TEST_F(ProfileClosure, NotWithoutANumberOrAScale) {
  setup_.Y = 0;
  EXPECT_FALSE(ClosesAt(0));
  setup_.Y = 1;
  // The NaN is in zone 1 and not at the edge, so looking at the last row alone would miss it.
  zones_(1, kSumDh) = kNaN;
  EXPECT_FALSE(ClosesAt(0));
  zones_(1, kSumDh) = 0.2f;
  setup_.ErrorFraction = kInf;
  EXPECT_FALSE(ClosesAt(0));
  setup_.ErrorFraction = 3.05f;
  EXPECT_FALSE(ClosesAt(kNaN));
  // With no zones there is no edge row to read, so the answer has to be no before the table is
  // consulted. Nothing is restored afterwards because the fixture ends with the test.
  setup_.N = 0;
  EXPECT_FALSE(ClosesAt(0));
}

// Here the heights come from the reduction and are not set by hand, so the edge is 0 only up to
// the rounding of the running sum. This shows that the tolerance is wide enough for a real
// profile.
TEST(Mirror, WorkedExampleCloses) {
  MirrorSetup setup;
  ZoneTable zones;
  setup.F = 1200;
  setup.b = -1;
  setup.N = 4;
  setup.Y = 1;
  setup.WavesPerMm = kWavesPerMm;
  const float radii[] = {40, 65, 85, 100}, readings[] = {0, 0.9f, 1.95f, 3.1f};
  // Zones are numbered from 1 in the table while the arrays start at 0, hence the i - 1.
  for (int i = 1; i <= 4; ++i) {
    zones(i, kExtRad) = radii[i - 1];
    zones(i, kDro1) = readings[i - 1];
  }
  // Must come before the question below: it fills in the summed heights and the error fraction
  // that ProfileCloses reads.
  Reduce(setup, zones);
  EXPECT_TRUE(ProfileCloses(setup, zones));
}

struct WavefrontCase {
  std::string name;
  float error_fraction, wavefront;
};
void PrintTo(const WavefrontCase& c, std::ostream* os) { *os << c.name; }

class Wavefront : public ::testing::TestWithParam<WavefrontCase> {};

TEST_P(Wavefront, IsHalfTheSurfaceCutToTwoDecimals) {
  EXPECT_EQ(WavefrontFraction(GetParam().error_fraction), GetParam().wavefront);
}

// As a single, 7.3 is about 7.3000002, so half of it times 100 is 365.00001. Cutting the negative
// downwards gives -366 and shows 3.66, while the positive gives 3.65. The product has to be kept
// wider than a single, which would round it to 365 and lose the difference.
INSTANTIATE_TEST_SUITE_P(Mirror, Wavefront,
                         ::testing::Values(WavefrontCase{"Exact", 8.5f, 4.25f}, WavefrontCase{"HalfCut", 6.25f, 3.12f},
                                           // 3.05 is 3.04999995 as a single.
                                           WavefrontCase{"WorkedExample", 3.05f, 1.52f},
                                           // Cut towards minus infinity, then shown without the sign.
                                           WavefrontCase{"NegativeCutAway", -7.3f, 3.66f},
                                           WavefrontCase{"PositiveCutDown", 7.3f, 3.65f}, WavefrontCase{"Zero", 0, 0}),
                         CaseName<WavefrontCase>);

// ---------------------------------------------------------------------------
// The results table's three decimals: floor(1000 v + 0.5) / 1000, so halves
// go towards plus infinity.

struct DecimalsCase {
  std::string name;
  float v, shown;
};
void PrintTo(const DecimalsCase& c, std::ostream* os) { *os << c.name; }

class ResultsDecimals : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(ResultsDecimals, RoundHalfUp) {
  const float shown = ThreeDecimals(GetParam().v);
  EXPECT_EQ(shown, GetParam().shown);
  // -0.0 and 0.0 compare equal, so the check above cannot tell them apart; the sign is compared
  // separately because a negative zero would be printed with a minus.
  EXPECT_EQ(std::signbit(shown), std::signbit(GetParam().shown));
}

// Ties: 62.5 + 0.5 = 63 gives 0.063, while -62.5 + 0.5 = -62 gives -0.062. For 0.0025 the sum is
// 2.99999994, whose floor is 2; in single arithmetic it would round to 3 first, so the steps
// before the floor need a wider type. Negative zero loses its sign because adding 0.5 makes it
// positive before the floor.
INSTANTIATE_TEST_SUITE_P(Mirror, ResultsDecimals,
                         ::testing::Values(DecimalsCase{"HalfUp", 0.0625f, 0.063f},
                                           DecimalsCase{"NegativeHalfUp", -0.0625f, -0.062f},
                                           DecimalsCase{"HalfUpFromEven", 0.1875f, 0.188f},
                                           DecimalsCase{"NegativeHalfFromEven", -0.1875f, -0.187f},
                                           // 0.0025 is just below its decimal as a single.
                                           DecimalsCase{"BelowTheHalf", 0.0025f, 0.002f},
                                           // -0.0005 is just beyond its decimal as a single.
                                           DecimalsCase{"NegativeBeyondTheHalf", -0.0005f, -0.001f},
                                           DecimalsCase{"NegativeZeroShowsAsZero", -0.0f, 0.0f},
                                           DecimalsCase{"Large", 1234.5678f, 1234.568f}),
                         CaseName<DecimalsCase>);

}  // namespace
}  // namespace foucault
