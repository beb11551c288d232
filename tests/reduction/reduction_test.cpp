#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "numbers/real.hpp"
#include "reduction/reduction.hpp"
#include "worked_example.hpp"

namespace foucault {
namespace {

constexpr float kWavesPerMm = 1785.714f;

// What the user enters (or what the entry steps leave in the run state).
struct Inputs {
  float F = 1200;
  float b = -1;
  std::vector<float> ext{40, 65, 85, 100};
  std::vector<float> dro{0, 0.9f, 1.95f, 3.1f};
  float Y = 1;
  float waves_per_mm = kWavesPerMm;
};

struct Reduced {
  MirrorSetup setup;
  ZoneTable zones;
  float p = -1;  // the peak-to-valley Reduce returns
  [[nodiscard]] int n() const { return setup.Zones(); }
  [[nodiscard]] float At(int zone, int column) const { return zones(zone, column); }
  [[nodiscard]] float Highest() const {
    float h = 80;
    for (int i = 1; i <= n(); ++i) h = std::fmax(h, zones(i, kPlotH));
    return h;
  }
  [[nodiscard]] float Lowest() const {
    float l = 80;
    for (int i = 1; i <= n(); ++i) l = std::fmin(l, zones(i, kPlotH));
    return l;
  }
};

void Fill(const Inputs& in, Reduced& r) {
  r.setup.F = in.F;
  r.setup.b = in.b;
  r.setup.N = static_cast<float>(in.ext.size());
  r.setup.Y = in.Y;
  r.setup.WavesPerMm = in.waves_per_mm;
  for (std::size_t i = 0; i < in.ext.size(); ++i) {
    r.zones(static_cast<int>(i) + 1, kExtRad) = in.ext[i];
    r.zones(static_cast<int>(i) + 1, kDro1) = in.dro[i];
  }
}

Reduced ReduceInputs(const Inputs& in) {
  Reduced r;
  Fill(in, r);
  r.p = Reduce(r.setup, r.zones);
  return r;
}

// A value as the results screen shows it: half up to three decimals.
float Shown(float v) { return Store(Floor(Wide(v) * 1000.0f + 0.5f) / 1000.0f); }

const Inputs kWorkedExample{};

// ---------------------------------------------------------------------------
// The worked example, column by column, at the three decimals the results
// screen shows.

using testing::WorkedColumn;

class WorkedExampleColumn : public ::testing::TestWithParam<WorkedColumn> {};

TEST_P(WorkedExampleColumn, ShowsTheKnownValues) {
  const WorkedColumn& c = GetParam();
  const Reduced r = ReduceInputs(kWorkedExample);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("zone " + std::to_string(i));
    EXPECT_EQ(Shown(r.At(i, c.column)), Shown(c.shown[i - 1])) << "stored " << r.At(i, c.column);
  }
}

INSTANTIATE_TEST_SUITE_P(Reduction, WorkedExampleColumn, ::testing::ValuesIn(testing::WorkedExampleColumns()),
                         [](const auto& info) { return info.param.name; });

TEST(Reduction, WorkedExampleScalars) {
  const Reduced r = ReduceInputs(kWorkedExample);
  EXPECT_EQ(r.setup.R, 2400.0f);
  EXPECT_EQ(r.setup.RadiusScale, 2.56f);
  EXPECT_NEAR(r.setup.CorrectionConstant, 0.7545469f, 6e-8f);
  EXPECT_NEAR(r.Highest(), 80.3277f, 5e-5f);
  EXPECT_EQ(r.Lowest(), 80.0f);  // the start value: no zone lies below the centre
  EXPECT_EQ(r.p, r.Highest() - r.Lowest());
  EXPECT_NEAR(r.p, 0.3277f, 5e-5f);
  EXPECT_EQ(r.setup.ErrorFraction, 3.05f);
}

TEST(Reduction, ZoneOneIsItsOwnReference) {
  // DRT(1) of zone 1 is a difference of equal values, so OBS.ERR. of zone 1
  // is exactly the negated reading, whatever the figure.
  Inputs in = kWorkedExample;
  in.dro = {0.3f, 0.9f, 1.95f, 3.1f};
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.At(1, kDrt1), 0.0f);
  EXPECT_EQ(r.At(1, kObsErr), -0.3f);
  EXPECT_EQ(r.At(1, kZWidth), 40.0f);
  EXPECT_EQ(r.At(1, kMedRad), 20.0f);
}

// ---------------------------------------------------------------------------
// The scale increase Y scales the profile, not the correction or the fraction.

TEST(Reduction, DoubleScaleDoublesTheProfile) {
  Inputs in = kWorkedExample;
  const Reduced one = ReduceInputs(in);
  in.Y = 2;
  const Reduced two = ReduceInputs(in);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("zone " + std::to_string(i));
    // Doubling is exact in binary, so the doubled columns are exactly twice.
    EXPECT_EQ(two.At(i, kKn), 2 * one.At(i, kKn));
    EXPECT_EQ(two.At(i, kSlope), 2 * one.At(i, kSlope));
    EXPECT_EQ(two.At(i, kDh), 2 * one.At(i, kDh));
    EXPECT_EQ(two.At(i, kSumDh), 2 * one.At(i, kSumDh));
    EXPECT_EQ(two.At(i, kCorrErr), one.At(i, kCorrErr));
  }
  EXPECT_EQ(two.setup.CorrectionConstant, one.setup.CorrectionConstant);
  EXPECT_EQ(two.setup.ErrorFraction, 3.05f);
}

TEST(Reduction, NegativeScaleTurnsTheProfileOver) {
  Inputs in = kWorkedExample;
  in.Y = -1;
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.Highest(), 80.0f);
  EXPECT_NEAR(r.Lowest(), 79.6723f, 5e-5f);
  EXPECT_EQ(r.p, r.Highest() - r.Lowest());  // positive: the fraction takes Y's sign
  EXPECT_NEAR(r.setup.CorrectionConstant, 0.7545469f, 6e-8f);
  EXPECT_EQ(r.setup.ErrorFraction, -3.05f);
}

// ---------------------------------------------------------------------------
// A sphere read at one knife position everywhere: the single sums decide.

TEST(Reduction, SphereWithOneReadingIsPerfect) {
  Inputs in = kWorkedExample;
  in.b = 0;
  in.dro = {1.5f, 1.5f, 1.5f, 1.5f};
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.setup.CorrectionConstant, 1.5f);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE("zone " + std::to_string(i));
    EXPECT_EQ(r.At(i, kDrt0), 0.0f);
    EXPECT_EQ(r.At(i, kCorrErr), 0.0f);
    EXPECT_EQ(r.At(i, kPlotH), 80.0f);
  }
  EXPECT_EQ(r.p, 0.0f);
  EXPECT_EQ(r.setup.ErrorFraction, 0.0f);  // P = 0: no division
}

TEST(Reduction, SphereSumsRoundedAfterEveryZone) {
  // With 55.5 the weighted mean comes out one unit in the last place high,
  // which leaves a profile one ulp above 80 and a huge error fraction: only
  // an evaluation that rounds each running sum to single gives this.
  Inputs in = kWorkedExample;
  in.b = 0;
  in.dro = {55.5f, 55.5f, 55.5f, 55.5f};
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.setup.CorrectionConstant, std::nextafter(55.5f, 100.0f));
  EXPECT_EQ(r.Highest(), std::nextafter(80.0f, 100.0f));
  EXPECT_EQ(r.Lowest(), 80.0f);
  EXPECT_EQ(r.p, 7.62939453125e-6f);  // one ulp of 80
  EXPECT_EQ(r.setup.ErrorFraction, 131072.0f);
}

TEST(Reduction, ReadingsOnTheFigureLeaveNoError) {
  Reduced r = ReduceInputs(kWorkedExample);
  for (int i = 1; i <= 4; ++i) r.zones(i, kDro1) = r.zones(i, kDrt1);
  Reduce(r.setup, r.zones);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(r.At(i, kObsErr), 0.0f) << "zone " << i;
  EXPECT_EQ(r.setup.CorrectionConstant, 0.0f);
  EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
}

// ---------------------------------------------------------------------------
// Radii as typed: no check that they grow.

TEST(Reduction, RadiusSteppingBackGivesANegativeWidth) {
  Inputs in = kWorkedExample;
  in.ext = {40, 65, 60, 100};
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.At(3, kZWidth), -5.0f);
  EXPECT_EQ(r.At(3, kMedRad), 62.5f);
  EXPECT_EQ(r.At(4, kZWidth), 40.0f);
  EXPECT_TRUE(std::isfinite(r.setup.CorrectionConstant));
  EXPECT_TRUE(std::isfinite(r.setup.ErrorFraction));
  EXPECT_NEAR(r.At(4, kSumDh), 0.0f, 1e-5f);
}

TEST(Reduction, ZeroWidthZoneAddsNoHeight) {
  Inputs in = kWorkedExample;
  in.ext = {40, 65, 65, 100};
  const Reduced r = ReduceInputs(in);
  EXPECT_EQ(r.At(3, kZWidth), 0.0f);
  EXPECT_EQ(r.At(3, kDh), 0.0f);
  EXPECT_EQ(r.At(3, kSumDh), r.At(2, kSumDh));
  EXPECT_TRUE(std::isfinite(r.setup.CorrectionConstant));
}

// ---------------------------------------------------------------------------
// The profile closes: SUM.DH(N) is 0 up to rounding for any input.

struct ClosureCase {
  std::string name;
  Inputs in;
};

void PrintTo(const ClosureCase& c, std::ostream* os) { *os << c.name; }

class ProfileCloses : public ::testing::TestWithParam<ClosureCase> {};

TEST_P(ProfileCloses, AtTheEdge) {
  const Reduced r = ReduceInputs(GetParam().in);
  const int n = r.n();
  float biggest_step = 0;
  for (int i = 1; i <= n; ++i) biggest_step = std::fmax(biggest_step, std::fabs(r.At(i, kDh)));
  ASSERT_GT(biggest_step, 0.0f);
  // The running height is a single, rounded after every zone.
  float h = 0;
  for (int i = 1; i <= n; ++i) {
    h = h + r.At(i, kDh);
    EXPECT_EQ(r.At(i, kSumDh), h) << "zone " << i;
  }
  EXPECT_LE(std::fabs(r.At(n, kSumDh)), biggest_step * 1e-5f);
  EXPECT_LE(std::fabs(r.At(n, kPlotH) - 80.0f), 4 * (std::nextafter(80.0f, 100.0f) - 80.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Reduction, ProfileCloses,
    ::testing::Values(
        ClosureCase{"WorkedExample", kWorkedExample},
        ClosureCase{"Hyperboloid",
                    {600, -1.6f, {20, 50, 70, 85, 100}, {0.1f, -0.2f, 0.4f, 0.35f, 1.2f}, 3, kWavesPerMm}},
        ClosureCase{"EllipseTenZones",
                    {4000,
                     -0.4f,
                     {60, 120, 180, 230, 280, 320, 360, 400, 440, 500},
                     {0, 0.5f, 1.1f, -0.3f, 2.2f, 3.7f, 4.1f, 5.5f, 6.0f, 7.9f},
                     -2,
                     kWavesPerMm}},
        ClosureCase{"RadiiSteppingBack", {1200, -1, {40, 65, 60, 100}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Every run starts afresh and touches rows 1..N only.

TEST(Reduction, RerunRestoresWhatTheGraphOverwrote) {
  Reduced r = ReduceInputs(kWorkedExample);
  const ZoneTable first = r.zones;
  const MirrorSetup first_setup = r.setup;
  for (int i = 1; i <= 4; ++i) r.zones(i, kPlotH) = 0;  // as the graph leaves it
  Reduce(r.setup, r.zones);
  for (int i = 1; i <= 4; ++i)
    for (int c = kMedRad; c <= kPlotH; ++c) EXPECT_EQ(r.At(i, c), first(i, c)) << "zone " << i << " column " << c;
  EXPECT_EQ(r.setup.CorrectionConstant, first_setup.CorrectionConstant);
  EXPECT_EQ(r.setup.ErrorFraction, first_setup.ErrorFraction);
}

TEST(Reduction, FewerZonesLeaveTheRowsAboveAlone) {
  Inputs in;
  in.ext = {30, 50, 65, 77, 88, 97, 105, 112};
  in.dro = {0, 0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f};
  Reduced r = ReduceInputs(in);
  const ZoneTable eight = r.zones;
  r.setup.N = 5;
  Reduce(r.setup, r.zones);
  for (int i = 6; i <= 8; ++i)
    for (int c = 1; c <= kTableColumns; ++c) EXPECT_EQ(r.At(i, c), eight(i, c)) << "zone " << i << " column " << c;
  EXPECT_EQ(r.setup.RadiusScale, 2.909091f);  // 256 / 88: the outer edge is now zone 5
  EXPECT_NE(r.At(5, kSumDh), eight(5, kSumDh));
  EXPECT_NEAR(r.At(5, kSumDh), 0.0f, 1e-5f);
}

// ---------------------------------------------------------------------------
// The rounding of the error fraction.

struct FractionCase {
  std::string name;
  float before;
  float after;
};

const std::vector<FractionCase> kFractionCases = {
    {"TwoDecimalsDown", 9.994f, 9.99f},
    {"TwoDecimalsUpToTen", 9.996f, 10.0f},
    {"TenKeepsOneDecimal", 10.0f, 10.0f},
    {"FifteenKeepsOneDecimal", 15.0f, 15.0f},
    {"OneDecimalUpToFifteen", 14.96f, 15.0f},
    {"JustAboveFifteenIsWhole", 15.04f, 15.0f},
    {"WholeDown", 15.4f, 15.0f},
    {"WholeTieUp", 15.5f, 16.0f},
    {"WholeTieUpFromOdd", 16.5f, 17.0f},
    {"TwoDecimalTieUp", 4.125f, 4.13f},
    {"NegativeTieTowardsPlusInfinity", -3.125f, -3.12f},
    {"NegativeDown", -3.456f, -3.46f},
    {"HugeStaysWhole", 131072.0f, 131072.0f},
    {"ZeroStaysZero", 0.0f, 0.0f},
};

void PrintTo(const FractionCase& c, std::ostream* os) { *os << c.name; }

class ErrorFractionRounding : public ::testing::TestWithParam<FractionCase> {};

TEST_P(ErrorFractionRounding, HalfUpToTheStep) { EXPECT_EQ(RoundErrorFraction(GetParam().before), GetParam().after); }

INSTANTIATE_TEST_SUITE_P(Reduction, ErrorFractionRounding, ::testing::ValuesIn(kFractionCases),
                         [](const auto& info) { return info.param.name; });

TEST(Reduction, ErrorFractionRoundingKeepsNonFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(RoundErrorFraction(inf), inf);
  EXPECT_EQ(RoundErrorFraction(-inf), -inf);
  EXPECT_TRUE(std::isnan(RoundErrorFraction(std::numeric_limits<float>::quiet_NaN())));
}

// The same boundaries reached through the whole reduction. A sphere of two
// zones (radii 1 and 2, R = 1) with readings 0 and 1 has the profile
// 0, 3/8 k, 0 with k = WavesPerMm * Y, so its error fraction is
// 8 / (3 WavesPerMm): choosing WavesPerMm sets the fraction before rounding
// to within a few parts in 10^7. Exact ties cannot be reached this way and
// are left to the table above.
TEST(Reduction, ErrorFractionBoundariesThroughTheReduction) {
  for (const FractionCase& c : kFractionCases) {
    const float before = std::fabs(c.before);
    const float rounded_up_step = before < 10 ? 0.01f : before <= 15 ? 0.1f : 1.0f;
    const float to_tie = std::fabs(before / rounded_up_step - std::floor(before / rounded_up_step) - 0.5f);
    if (c.before == 0 || to_tie < 0.01f) continue;  // a tie or no profile
    SCOPED_TRACE(c.name);
    Inputs in;
    in.F = 0.5f;
    in.b = 0;
    in.ext = {1, 2};
    in.dro = {0, 1};
    in.Y = c.before < 0 ? -1024.0f : 1024.0f;
    in.waves_per_mm = Store(Wide(8.0f) / (Wide(3.0f) * before));
    const Reduced r = ReduceInputs(in);
    EXPECT_EQ(r.setup.ErrorFraction, c.after);
  }
}

// ---------------------------------------------------------------------------
// Inputs no entry screen would let through, or that leave the single range:
// the reduction finishes, and what it leaves is what the single arithmetic
// gives (infinities and NaNs propagate; nothing becomes an integer).

struct AbsurdCase {
  std::string name;
  Inputs in;
  std::function<void(const Reduced&)> check;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

const std::vector<AbsurdCase> kAbsurdCases = {
    {"AllRadiiZero",
     {1200, -1, {0, 0, 0, 0}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       // Every weight is 0: the correction is 0 / 0, and a NaN profile
       // passes no comparison, so the extremes stay at 80 and P = 0.
       EXPECT_EQ(r.setup.RadiusScale, kInf);
       EXPECT_TRUE(std::isnan(r.setup.CorrectionConstant));
       EXPECT_TRUE(std::isnan(r.At(4, kPlotH)));
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
    {"SmallestRadii",
     {1200, -1, {1e-45f, 1e-45f, 1e-45f, 1e-45f}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_EQ(r.At(2, kZWidth), 0.0f);
       EXPECT_TRUE(std::isnan(r.setup.CorrectionConstant));  // the weights underflow to 0
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
    {"HugeRadii",
     {1200, -1, {3e38f, -3e38f, 3e38f, 3e38f}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_EQ(r.At(2, kZWidth), -kInf);
       EXPECT_EQ(r.At(3, kZWidth), kInf);
       EXPECT_EQ(r.At(1, kDrt0), kInf);
       EXPECT_TRUE(std::isnan(r.At(1, kDrt1)));  // inf - inf
     }},
    {"HugeReadings",
     {1200, -1, {40, 65, 85, 100}, {3e38f, -3e38f, 3e38f, -3e38f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_EQ(r.At(1, kObsErr), -3e38f);
       EXPECT_TRUE(std::isfinite(r.setup.CorrectionConstant));
       EXPECT_FALSE(std::isnan(r.setup.ErrorFraction));
     }},
    {"HugeScale",
     {1200, -1, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 3e38f, kWavesPerMm},
     [](const Reduced& r) {
       // Each < KN > still fits, but the weight sum leaves the range, and so
       // does the weighted error sum: the correction is -(-inf) / inf.
       EXPECT_TRUE(std::isfinite(r.At(4, kKn)));
       EXPECT_TRUE(std::isnan(r.setup.CorrectionConstant));
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
    {"TinyScale",
     {1200, -1, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1e-38f, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_GT(r.At(4, kKn), 0.0f);  // subnormal, but not 0
       EXPECT_TRUE(std::isfinite(r.setup.CorrectionConstant));
       // The profile is far inside half an ulp of 80: no peak-to-valley.
       EXPECT_EQ(r.Highest(), 80.0f);
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
    {"NaNRadius",
     {1200, -1, {40, kNaN, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_TRUE(std::isnan(r.At(2, kZWidth)));
       EXPECT_TRUE(std::isnan(r.setup.CorrectionConstant));
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
    {"NaNFocalLength",
     {kNaN, -1, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1, kWavesPerMm},
     [](const Reduced& r) {
       EXPECT_TRUE(std::isnan(r.setup.R));
       EXPECT_EQ(r.setup.RadiusScale, 2.56f);
       EXPECT_EQ(r.setup.ErrorFraction, 0.0f);
     }},
};

void PrintTo(const AbsurdCase& c, std::ostream* os) { *os << c.name; }

class AbsurdInput : public ::testing::TestWithParam<AbsurdCase> {};

TEST_P(AbsurdInput, FinishesWithWhatTheArithmeticGives) {
  const Reduced r = ReduceInputs(GetParam().in);
  GetParam().check(r);
}

INSTANTIATE_TEST_SUITE_P(Reduction, AbsurdInput, ::testing::ValuesIn(kAbsurdCases),
                         [](const auto& info) { return info.param.name; });

TEST(Reduction, NoZonesLeavesTheTableAlone) {
  // The entry screens never allow it; the reduction must still not read a
  // row that is not there.
  Reduced r;
  r.setup.F = 1200;
  r.setup.N = 0;
  r.zones(1, kExtRad) = 40;
  EXPECT_EQ(Reduce(r.setup, r.zones), 0.0f);
  EXPECT_EQ(r.setup.R, 2400.0f);
  EXPECT_EQ(r.At(1, kMedRad), 0.0f);
}

}  // namespace
}  // namespace foucault
