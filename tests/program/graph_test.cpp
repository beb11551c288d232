// The error profile graph: the running sums of its comb of bars, the bars
// themselves against the plain step-by-step loop, the header, labels and
// summary on a fake screen, and whole sessions through the replay.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "fake_backend.hpp"
#include "flow_helpers.hpp"
#include "graphics_helpers.hpp"
#include "program/prompts.hpp"
#include "program/screens/graph_steps.hpp"
#include "program/screens/screens.hpp"
#include "session.hpp"

namespace foucault {
namespace {

using testing::FakeScreen;
using testing::kToMenu;
using testing::Padded;
using testing::PixelAt;
using testing::RowText;
using testing::RunSession;
using testing::Session;

// The colours painted into one text cell.
std::set<int> CellColours(const ScreenState& st, int row, int col) {
  // Rows and columns count from 1, so row 28 covers pixel rows 27 * kCellHeight up to, but not
  // including, 28 * kCellHeight. Colour 0 is left out of the set, so a blank cell gives an empty
  // set.
  std::set<int> colours;
  for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y)
    for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x)
      if (const int p = PixelAt(st, x, y); p != 0) colours.insert(p);
  return colours;
}

// Compares bit patterns, so +0 and -0 count as different, while two NaNs match whatever their
// payload. An ordinary == would let a lost sign of zero through and would fail every NaN case.
bool SameFloat(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

// ---------------------------------------------------------------------------
// The running sums, against the loop taken one step at a time.

SumWalk StepByStep(float value, Wide increment, std::uint64_t max_steps, std::optional<Wide> below) {
  // The reference for WalkSum: each sum is formed in Wide and rounded back to a single before the
  // next step, so rounding errors build up exactly as in a plain loop. The cost is one pass per
  // step, which the far-left cases make large.
  SumWalk walk{value, 0, false};
  while (walk.steps < max_steps) {
    const float next = Store(static_cast<Wide>(walk.value) + increment);
    // A step that changes nothing ends the walk and is not counted, since later steps would add
    // the same amount to the same value. This test comes before the limit, so a stuck value
    // reports stalled even when it is not below the limit. With a NaN increment the first step
    // moves 1 to NaN and counts; the second finds NaN again and stalls.
    if (SameFloat(next, walk.value)) {
      walk.stalled = true;
      break;
    }
    // The limit is exclusive and the step that would reach it is not taken: from 10 with increment
    // 1.998 and limit 11, the first sum 11.998 is refused, leaving value 10 and 0 steps. Writing
    // it as !(next < limit) also stops on a NaN.
    if (below && !(next < *below)) break;
    walk.value = next;
    ++walk.steps;
  }
  return walk;
}

struct WalkCase {
  const char* name;
  float start;
  Wide increment;
  // An upper bound on the steps; a stall or the limit can end the walk sooner.
  std::uint64_t steps;
  // The value must stay under this limit; nullopt means that no limit applies.
  std::optional<Wide> below;
};

const Wide kUlp80 = std::ldexp(Wide{1}, -17);  // spacing of the singles from 64 to 128

// The rows aim at the places where rounding changes behaviour. From -33554436, where singles lie 4
// apart, adding 1.998 gives -33554434.002, which rounds back to the start, so the walk stalls at
// once. From -33554430 the spacing is 2 and each step still moves. Half a unit added to 80 is a
// tie that returns to the even point 80, but from one unit higher it goes up once and then sticks.
// With limit 100.5, 50 steps reach about 99.9 and the next is refused.
const WalkCase kWalkCases[] = {
    {"HeightRisingThroughSeveralBinades", 20.0f, Wide{1.998f} * 50 / 1024256, 600000, std::nullopt},
    {"HeightFallingThroughZero", 3.0f, -1.2345e-3L, 10000, std::nullopt},
    {"BarFarLeftWalksToTheScreen", -1.024e6f, Wide{1.998f}, UINT64_MAX, Wide{-1}},
    {"BarNearWhereStepsStopMoving", -33554430.0f, Wide{1.998f}, 3000, std::nullopt},
    {"BarWhereStepsNoLongerMove", -33554436.0f, Wide{1.998f}, 3000, std::nullopt},
    {"LimitReachedInsideABinade", 0.0f, Wide{1.998f}, 1000, Wide{100.5}},
    {"LimitBelowTheFirstStep", 10.0f, Wide{1.998f}, 1000, Wide{11}},
    {"HalfUnitTieFromEvenPoint", 80.0f, kUlp80 / 2, 1000, std::nullopt},
    {"HalfUnitTieFromOddPoint", 80.0f + float(kUlp80), kUlp80 / 2, 1000, std::nullopt},
    {"OneAndAHalfUnitTieFromEvenPoint", 80.0f, kUlp80 * 3 / 2, 300000, std::nullopt},
    {"OneAndAHalfUnitTieFromOddPoint", 80.0f + float(kUlp80), kUlp80 * 3 / 2, 300000, std::nullopt},
    {"TwoAndAHalfUnitsDownward", 100.0f + float(kUlp80), -kUlp80 * 5 / 2, 300000, std::nullopt},
    {"IncrementTooSmallToMatter", 80.0f, 1e-9L, 1000, std::nullopt},
    {"IncrementNotANumber", 1.0f, NAN, 5, std::nullopt},
    {"IncrementInfinite", 1.0f, INFINITY, 5, std::nullopt},
    {"StartNotANumber", NAN, 1.0L, 5, std::nullopt},
    {"OverflowToInfinity", 3.0e38f, 1.0e37L, 100, std::nullopt},
    {"ZeroSteps", 5.0f, 1.0L, 0, std::nullopt},
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name instead of a dump of its bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class WalkSumTest : public ::testing::TestWithParam<WalkCase> {};

// Value, step count and stall flag are all compared, because a walk can land on the right value
// after a wrong number of steps.
TEST_P(WalkSumTest, MatchesTheStepByStepLoop) {
  const WalkCase& c = GetParam();
  const SumWalk expected = StepByStep(c.start, c.increment, c.steps, c.below);
  const SumWalk got = WalkSum(c.start, c.increment, c.steps, c.below);
  EXPECT_TRUE(SameFloat(got.value, expected.value)) << got.value << " vs " << expected.value;
  EXPECT_EQ(got.steps, expected.steps);
  EXPECT_EQ(got.stalled, expected.stalled);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkSumTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WalkSum, MatchesTheStepByStepLoopOverManyRandomSums) {
  // A fixed seed makes a failing trial come back on the next run with the same standard library.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int trial = 0; trial < 400; ++trial) {
    const float start = static_cast<float>(unit(rng) * std::ldexp(1.0, exponent(rng)));
    // Increments from a fraction of the start's spacing to many times it.
    const int e = start == 0 ? -30 : std::ilogb(start);
    // 2^(e - 23) is the spacing of the singles around start, and trial % 12 widens it by 1 to 2048
    // times. The increments therefore run from ones that round away to ones that cross many
    // representable values in a step.
    const Wide increment = static_cast<Wide>(unit(rng)) * std::ldexp(Wide{1}, e - 23 + (trial % 12));
    const std::uint64_t steps = 1 + trial * 37;
    const std::uint64_t half_the_steps = steps / 2;  // a whole number of steps
    // Every third trial gets a limit placed where half the steps would lead without rounding. A
    // rising walk stops near there; a falling one, once half the steps is at least 1, already has
    // its first sum on the wrong side and takes no step.
    const std::optional<Wide> below =
        trial % 3 == 0 ? std::optional<Wide>(start + static_cast<Wide>(half_the_steps) * increment) : std::nullopt;
    const SumWalk expected = StepByStep(start, increment, steps, below);
    const SumWalk got = WalkSum(start, increment, steps, below);
    // ASSERT leaves the test at the first mismatch, and the message gives the start, increment and
    // step count needed to repeat it.
    ASSERT_TRUE(SameFloat(got.value, expected.value))
        << "trial " << trial << ": " << start << " + " << static_cast<double>(increment) << " x " << steps;
    ASSERT_EQ(got.steps, expected.steps) << "trial " << trial;
    ASSERT_EQ(got.stalled, expected.stalled) << "trial " << trial;
  }
}

// ---------------------------------------------------------------------------
// The bars against the plain loop, wherever that loop ends.

struct ZoneSetup {
  // Outer radius of each zone, innermost first. It must not be empty, since Fill takes the scale
  // from the last entry, and dh needs at least as many entries.
  std::vector<float> radii;
  std::vector<float> dh;  // < DH > per zone; SUM.DH is their running sum
};

// Builds the zone table directly from radii and height changes, so the bars can be tested without
// readings or a reduction. The table counts zones from 1 and the vectors from 0, hence the i - 1
// throughout.
void Fill(Run& run, const ZoneSetup& setup) {
  const int n = static_cast<int>(setup.radii.size());
  run.setup.N = static_cast<float>(n);
  run.setup.Y = 1;
  // Maps the last radius to x = 256: with a last radius of 100 the scale is 2.56, and radius 40
  // lies at 102.4. A negative last radius makes the scale negative as well.
  run.setup.RadiusScale = Store(Wide{256} / setup.radii.back());
  float sum = 0;
  for (int i = 1; i <= n; ++i) {
    run.zones(i, kExtRad) = setup.radii[i - 1];
    // The first zone reaches in to the centre, so its width is its radius. Radii that repeat or
    // step back give a zero or negative width: 60 followed by 40 gives -20.
    run.zones(i, kZWidth) = i == 1 ? setup.radii[0] : Store(static_cast<Wide>(setup.radii[i - 1]) - setup.radii[i - 2]);
    run.zones(i, kDh) = setup.dh[i - 1];
    // The sum is rounded to a single after each zone, so later zones start from the stored value
    // and not from a more exact one.
    sum = Store(static_cast<Wide>(setup.dh[i - 1]) + sum);
    run.zones(i, kSumDh) = sum;
    run.zones(i, kPlotH) = Store(static_cast<Wide>(sum) + 80);
  }
}

// The comb of bars as the program's description words it, one bar per step.
void BarsStepByStep(Run& run) {
  // The reference for ProfileBars. It writes the plot heights back into the table as it goes, so
  // the heights left at the end can be compared as well as the pixels.
  ZoneTable& z = run.zones;
  const Wide scale = run.setup.RadiusScale;
  for (int i = 1; i <= run.setup.Zones(); ++i) {
    z(i, kPlotH) = i == 1 ? 80.0f : Store(static_cast<Wide>(z(i - 1, kSumDh)) + 80);
    // The inner edge, found as outer edge less width: a zone from 40 to 65 at scale 2.56 starts at
    // 166.4 - 64 = 102.4.
    float x = Store(z(i, kExtRad) * scale - z(i, kZWidth) * scale);
    // The exit tests come after the drawing, so a zone gets at least one bar even when its width
    // is zero or negative.
    for (;;) {
      run.gfx.DrawLine(At(x, 0), Step(0, Store(Floor(z(i, kPlotH)))), 9);
      x = Store(static_cast<Wide>(x) + 1.998f);
      // The height changes by dh spread evenly over the zone's width on the plot. This happens
      // before the exit tests, so the stored height includes the step that leaves the zone. A zero
      // width would divide by zero here.
      z(i, kPlotH) = Store(z(i, kPlotH) + static_cast<Wide>(1.998f) * z(i, kDh) / (z(i, kZWidth) * scale));
      if (x >= z(i, kExtRad) * scale) break;
      // Passing the right edge ends the whole comb, and any later zones keep the heights they had.
      // The order of the two tests matters: a step that passes both the zone's edge and 255 goes
      // on to the next zone.
      if (x >= 255) return;
    }
  }
}

struct BarsCase {
  const char* name;
  ZoneSetup zones;
};

// In RadiiSteppingBack the second zone runs from x = 153.6 back to 102.4, so its first step
// already lies past its outer edge and it gets a single bar. In ZoneNarrowerThanABarStep the last
// zone is 1.28 units wide, less than the 1.998 between bars.
const BarsCase kBarsCases[] = {
    {"WorkedExample", {{40, 65, 85, 100}, {0.187f, 0.141f, -0.050f, -0.278f}}},
    {"TwoZones", {{50, 100}, {0.4f, -0.4f}}},
    {"TallProfileRunsOffTheTop", {{30, 70, 100}, {150.0f, -40.0f, -110.0f}}},
    {"RadiiSteppingBack", {{60, 40, 100}, {0.3f, 0.2f, -0.5f}}},
    {"ZoneNarrowerThanABarStep", {{99.5f, 100}, {0.1f, -0.1f}}},
    // The second zone starts a million units left of the screen: half a
    // million bars before the first one that shows.
    {"ZoneStartingFarLeft", {{-4000, 1}, {-60.0f, 50.0f}}},
    {"ZoneStartingFarLeftWithFlatHeight", {{-4000, 1}, {0.25f, 1e-3f}}},
    {"ZoneWhollyLeftOfTheScreen", {{-50, -20, 100}, {0.5f, 2.0f, -2.5f}}},
};

void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }

class BarsTest : public ::testing::TestWithParam<BarsCase> {};

TEST_P(BarsTest, DrawTheSameAsTheStepByStepLoop) {
  // Each way of drawing gets its own screen and zone table, because both change the heights in the
  // table.
  FakeScreen fast, plain;
  foucault::Run fast_run(fast.screen), plain_run(plain.screen);
  for (foucault::Run* run : {&fast_run, &plain_run}) {
    run->gfx.SetDisplayMode(DisplayMode::kGraphics);
    SetPlotWindow(run->gfx);
    Fill(*run, GetParam().zones);
  }
  ProfileBars(fast_run);
  BarsStepByStep(plain_run);
  for (int i = 1; i <= fast_run.setup.Zones(); ++i)
    EXPECT_TRUE(SameFloat(fast_run.zones(i, kPlotH), plain_run.zones(i, kPlotH)))
        << "zone " << i << ": " << fast_run.zones(i, kPlotH) << " vs " << plain_run.zones(i, kPlotH);
  // The plain == inside EXPECT_TRUE keeps a failure from printing two whole pixel buffers.
  EXPECT_TRUE(fast.screen.state.pixels == plain.screen.state.pixels);
  // Two blank screens would also compare equal, so this makes sure that bars were drawn. Pixel row
  // 420 lies close to their foot.
  int bars = 0;
  for (int x = 0; x < kScreenWidth; ++x) bars += PixelAt(fast.screen.state, x, 420) == 9;
  EXPECT_GT(bars, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarsTest, ::testing::ValuesIn(kBarsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs on which the plain loop would never end (or divide by zero) finish,
// and draw only what can be placed.
struct EndlessCase {
  const char* name;
  ZoneSetup zones;
  int bar_pixels_on_row_400;  // bars reaching down to pixel row 400
};

// With radii -1e7 and 1 the scale is 256 and zone 2 starts near x = -2.56e9, where singles are 256
// apart and a step of 1.998 rounds away. In WidthBeyondTheSingleRange the width would be 6e38,
// above the largest single of about 3.4e38.
const EndlessCase kEndlessCases[] = {
    // Zone 1 draws its bar at x = 0; zone 2 starts so far left that a step
    // of 1.998 no longer moves it.
    {"RadiusMinusTenToTheThirty", {{-1e30f, 10}, {0.0f, 0.0f}}, 1},
    {"RadiusFarEnoughToStopTheSteps", {{-1e7f, 1}, {0.1f, -0.1f}}, 1},
    // Zone 2 has no width: its one bar at its inner edge, at x = 128, then
    // zone 3 from the same place.
    {"ZoneOfNoWidth", {{50, 50, 100}, {0.5f, 0.0f, -0.5f}}, 65 + 64},
    {"WidthBeyondTheSingleRange", {{-3e38f, 3e38f}, {1.0f, -1.0f}}, 1},
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class EndlessBarsTest : public ::testing::TestWithParam<EndlessCase> {};

// The step-by-step loop cannot serve as the reference for these inputs, so the test counts the
// bars on one pixel row and checks that each height is still a finite number.
TEST_P(EndlessBarsTest, FinishAndKeepTheHeightsFinite) {
  FakeScreen fake;
  foucault::Run run(fake.screen);
  run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  SetPlotWindow(run.gfx);
  Fill(run, GetParam().zones);
  ProfileBars(run);
  int bars = 0;
  for (int x = 0; x < kScreenWidth; ++x) bars += PixelAt(fake.screen.state, x, 400) == 9;
  EXPECT_EQ(bars, GetParam().bar_pixels_on_row_400);
  for (int i = 1; i <= run.setup.Zones(); ++i) EXPECT_TRUE(std::isfinite(run.zones(i, kPlotH))) << "zone " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessBarsTest, ::testing::ValuesIn(kEndlessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileBars, ZoneOfNoWidthKeepsItsStartHeight) {
  FakeScreen fake;
  foucault::Run run(fake.screen);
  run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  SetPlotWindow(run.gfx);
  Fill(run, {{50, 50, 100}, {0.5f, 0.0f, -0.5f}});
  ProfileBars(run);
  // The start height is 80 plus the 0.5 of zone 1. Stepping it with the plain formula would add 0
  // / 0 and turn it into NaN.
  EXPECT_EQ(run.zones(2, kPlotH), 80.5f);
  // Its bar stands at x = 128, pixel column 321, up to floor(80.5) = 80.
  EXPECT_EQ(PixelAt(fake.screen.state, 321, 229), 9);
  EXPECT_EQ(PixelAt(fake.screen.state, 321, 421), 9);
}

// ---------------------------------------------------------------------------
// The graph screen on a fake screen.

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Blanks inside the text stay, and a tab is not a blank: it stays at either end and also shields
  // a space behind it.
  const Case cases[] = {{"", ""},           {"     ", ""},   {" 6.66", "6.66"}, {"6.66  ", "6.66"},
                        {"  a b  ", "a b"}, {"\t6 ", "\t6"}, {" x\t", "x\t"},   {"x", "x"}};
  for (const Case& c : cases) EXPECT_EQ(TrimBlanks(c.in), c.out) << '"' << c.in << '"';
}

// Runs ErrorGraph once, in the constructor, and keeps the screen and run for the checks. The
// member order matters: run is built on fake.screen, so fake must be declared first.
struct GraphRun {
  FakeScreen fake;
  foucault::Run run{fake.screen};
  GraphRun(float d, float f, float y, float b, const ZoneSetup& zones, float error_fraction,
           const std::function<void(Run&)>& adjust = {}) {
    run.gfx.SetDisplayMode(DisplayMode::kGraphics);
    SetPlotWindow(run.gfx);
    Fill(run, zones);
    // The adjustment comes after Fill so that it can override a derived table entry, and before
    // the assignments below, which replace the Y that Fill set to 1.
    if (adjust) adjust(run);
    run.setup.D = d;
    run.setup.F = f;
    run.setup.Y = y;
    run.setup.b = b;
    run.setup.ErrorFraction = error_fraction;
    // Cleared so that Tones() counts what ErrorGraph itself plays.
    fake.backend.events.clear();
    // The key must be waiting before the call, because the graph screen does not return until it
    // has read one.
    fake.backend.Type("x");
    ErrorGraph(run);
  }
  [[nodiscard]] std::string Row(int r) const { return RowText(fake.screen.state, r); }
  [[nodiscard]] int Tones() const { return testing::ToneCount(fake.backend.events); }
};

// Both sets of height changes add up to zero, so the profile ends at the height where it began and
// the summary is shown.
const ZoneSetup kWorked{{40, 65, 85, 100}, {0.187f, 0.141f, -0.050f, -0.278f}};
const ZoneSetup kClosed{{40, 65, 85, 100}, {0.2f, 0.1f, -0.1f, -0.2f}};

TEST(ErrorGraphScreen, HeaderLegendAndLabelsOfTheWorkedExample) {
  GraphRun g(200, 1200, 1, -1, kWorked, 3.05f);
  EXPECT_EQ(g.Row(3), Padded("    D = mm. 200 "));
  EXPECT_EQ(g.Row(4), Padded("    F = mm. 1200 "));
  EXPECT_EQ(g.Row(5), Padded("    (F/6)"));
  EXPECT_EQ(g.Row(6), Padded("    Y = 1 "));
  EXPECT_EQ(g.Row(7), Padded("    b = -1 "));
  EXPECT_EQ(g.Row(8), Padded("      = 5600 \x8F"));
  EXPECT_EQ(g.Row(11), Padded("        / .1 "));
  // Labels begin in columns 31, 51, 67 and 78.
  std::string labels = Padded("0");
  // Text columns count from 1 and string positions from 0, so column 31 is position 30. The label
  // 100 fills columns 78 to 80.
  labels.replace(30, 2, "40");
  labels.replace(50, 2, "65");
  labels.replace(66, 2, "85");
  labels.replace(77, 3, "100");
  EXPECT_EQ(g.Row(2), labels);
  EXPECT_EQ(CellColours(g.fake.screen.state, 3, 5), std::set<int>{14});
  EXPECT_TRUE(g.run.GraphShown);
  EXPECT_EQ(g.run.text.Colour(), 14);
  // An empty queue shows that the screen took the key that was typed for it.
  EXPECT_TRUE(g.fake.backend.keys.empty());
}

// 1000 / 150 = 6.666... must show as 6.66 and 1000 / 203 = 4.926... as 4.92; rounding would give
// 6.67 and 4.93.
TEST(ErrorGraphScreen, FocalRatioIsCutToTwoDecimals) {
  struct Case {
    float d, f;
    const char* row;
  };
  const Case cases[] = {
      {200, 1200, "    (F/6)"}, {150, 1000, "    (F/6.66)"}, {100, 1000, "    (F/10)"}, {203, 1000, "    (F/4.92)"}};
  for (const Case& c : cases) {
    GraphRun g(c.d, c.f, 1, -1, kClosed, 5);
    EXPECT_EQ(g.Row(5), Padded(c.row)) << c.d << "/" << c.f;
  }
}

TEST(ErrorGraphScreen, LegendShowsTheGridStepForY80) {
  GraphRun g(200, 1200, 80, -1, kClosed, 5);
  EXPECT_EQ(g.Row(6), Padded("    Y = 80 "));
  // The grid step is a tenth of Y: 8 for Y = 80, as it is .1 for Y = 1.
  EXPECT_EQ(g.Row(11), Padded("        / 8 "));
}

TEST(ErrorGraphScreen, LabelsPastTheRightEdgeEndInColumn80) {
  struct Case {
    const char* name;
    ZoneSetup zones;
    const char* end_of_row;
  };
  // With the last radius negative the scale is negative too, and the last
  // label, one character longer for its minus sign, would wrap onto row 3.
  const Case cases[] = {
      {"NegativeLastRadius", {{40, -100}, {0, 0}}, "-100"},
      {"HugeNegativeLastRadius", {{40, -3e38f}, {0, 0}}, "-3E+38"},
  };
  for (const Case& c : cases) {
    GraphRun g(200, 1200, 1, -1, c.zones, 5);
    const std::string end = c.end_of_row;
    EXPECT_EQ(g.Row(2).substr(80 - end.size()), end) << c.name;
    // A label that ran past column 80 would spill onto the start of row 3, so the header text
    // there must be intact.
    EXPECT_EQ(g.Row(3).substr(0, 11), "    D = mm.") << c.name;
  }
}

TEST(ErrorGraphScreen, LabelsLeftOfTheScreenStartInColumnOne) {
  struct Case {
    const char* name;
    ZoneSetup zones;
    const char* start_of_row;
  };
  // Radius 0.5 lies at x = 1.28, too close to the edge for a label centred on it, and -1e30 lies
  // far off the screen; both labels must still be readable from column 1.
  const Case cases[] = {
      {"TinyInnerZone", {{0.5f, 100}, {0.1f, -0.1f}}, ".5"},
      {"HugeNegativeRadius", {{-1e30f, 10}, {0, 0}}, "-1E+30"},
  };
  for (const Case& c : cases) {
    GraphRun g(200, 1200, 1, -1, c.zones, 5);
    EXPECT_EQ(g.Row(2).substr(0, std::string(c.start_of_row).size()), c.start_of_row) << c.name;
  }
}

struct SummaryCase {
  const char* name;
  float error_fraction;
  const char* surface;
  const char* wavefront;
};

// The wavefront figure is half the surface figure, cut to two decimals: 6.25 / 2 = 3.125 shows as
// 3.12. The single nearest 7.3 is slightly larger, so half of it in hundredths is just over 365.
// Flooring gives 365 for the positive value but -366 for the negative one, hence 3.65 against
// 3.66.
const SummaryCase kSummaryCases[] = {
    {"EightAndAHalf", 8.5f, "8.5", "4.25"},
    {"HalfOfSixAndAQuarterIsCut", 6.25f, "6.25", "3.12"},
    {"ThreeOhFiveLiesJustBelow", 3.05f, "3.05", "1.52"},
    {"NegativeShownByItsSizeFloorStillDown", -7.3f, "7.3", "3.66"},
    {"PositiveSevenPointThree", 7.3f, "7.3", "3.65"},
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, ShowsSurfaceAndWavefrontFractions) {
  const SummaryCase& c = GetParam();
  GraphRun g(200, 1200, 1, -1, kClosed, c.error_fraction);
  std::string row = "Max. surface error for   = 5600 \x8F:   / " + std::string(c.surface) + " ";
  // Padding to 47 characters puts the opening bracket in column 48, whatever the length of the
  // surface figure.
  row.resize(47, ' ');
  row += "( wavefront error:   / " + std::string(c.wavefront) + " )";
  EXPECT_EQ(g.Row(28), Padded(row));
  const ScreenState& st = g.fake.screen.state;
  EXPECT_EQ(CellColours(st, 28, 1), std::set<int>{14});   // "Max."
  EXPECT_EQ(CellColours(st, 28, 6), std::set<int>{15});   // " surface"
  EXPECT_EQ(CellColours(st, 28, 50), std::set<int>{15});  // " wavefront"
  EXPECT_EQ(CellColours(st, 28, 48), std::set<int>{14});  // "("
  const std::vector<std::string> sweep = {"tone 1000 1", "tone 1500 1", "tone 2000 1", "tone 2500 1", "tone 3000 1"};
  std::vector<std::string> tones;
  for (const auto& e : g.fake.backend.events)
    if (e.rfind("tone ", 0) == 0) tones.push_back(e);
  std::vector<std::string> twice = sweep;
  twice.insert(twice.end(), sweep.begin(), sweep.end());
  // The rising sweep must sound exactly twice and in order; comparing whole lists also catches an
  // extra tone.
  EXPECT_EQ(tones, twice);
  // The three lambdas are drawn into the blank cells 24-25, 36-37 and 67-68.
  for (int col : {24, 36, 67}) {
    // A lambda spans two cells, so the colours of both are merged before the check.
    std::set<int> colours = CellColours(st, 28, col);
    const std::set<int> next = CellColours(st, 28, col + 1);
    colours.insert(next.begin(), next.end());
    EXPECT_EQ(colours, std::set<int>{14}) << "column " << col;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryTest, ::testing::ValuesIn(kSummaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ClosingCase {
  const char* name;
  float end_height;  // SUM.DH of the last zone
  float y;
  float error_fraction;
  bool shown;
};

// The bound is exclusive and grows with Y: an end height of 0.02 is too far off for Y = 1 but
// close enough for Y = 2. A NaN or infinite end must count as not closed, and an infinite error
// fraction hides the summary even when the end height is exactly 0.
const ClosingCase kClosingCases[] = {
    {"EndsAtItsStart", 0.0f, 1, 5, true},         {"EndsJustInside", 0.0149f, 1, 5, true},
    {"EndsAtTheBound", 0.015f, 1, 5, false},      {"EndsTooHigh", 0.02f, 1, 5, false},
    {"EndsTooLow", -0.02f, 1, 5, false},          {"LargerYLetsItClose", 0.02f, 2, 5, true},
    {"NegativeYClosesToo", -0.01f, -1, -5, true}, {"EndNotANumber", NAN, 1, 5, false},
    {"EndInfinite", INFINITY, 1, 5, false},       {"FractionInfinite", 0.0f, 1, INFINITY, false},
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

class ClosingTest : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingTest, SummaryAndTonesOnlyWhenTheProfileCloses) {
  const ClosingCase& c = GetParam();
  // Overrides the last running sum alone, so the end of the profile can be placed freely without
  // changing the zones. The index 4 relies on kClosed having four zones.
  GraphRun g(200, 1200, c.y, -1, kClosed, c.error_fraction,
             [&](foucault::Run& run) { run.zones(4, kSumDh) = c.end_height; });
  EXPECT_EQ(g.Row(28).rfind("Max.", 0) == 0, c.shown) << g.Row(28);
  if (!c.shown) {
    EXPECT_EQ(g.Row(28), Padded(""));
  }
  EXPECT_EQ(g.Tones(), c.shown ? 10 : 0);
  // The key is read whether or not the summary appears.
  EXPECT_TRUE(g.fake.backend.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTest, ::testing::ValuesIn(kClosingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Whole sessions.

TEST(ErrorGraphSession, WorkedExample) {
  // The x leaves the graph, and the empty entry keeps the scale. The {wait} before 5 matters: a
  // key typed ahead of the menu at that point would be thrown away, and the session would not end
  // on it.
  const Session s = RunSession(kToMenu + "2{snap graph}x{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  const Snapshot& g = s.Snap("graph");
  EXPECT_EQ(s.Row("graph", 3), Padded("    D = mm. 200 "));
  EXPECT_EQ(s.Row("graph", 5), Padded("    (F/6)"));
  EXPECT_EQ(s.Row("graph", 8), testing::Row("      = 5600 \xC3\x85"));  // UTF-8 of the Angstrom sign
  std::string labels = Padded("0");
  labels.replace(30, 2, "40");
  labels.replace(50, 2, "65");
  labels.replace(66, 2, "85");
  labels.replace(77, 3, "100");
  EXPECT_EQ(s.Row("graph", 2), labels);
  std::string summary = "Max. surface error for   = 5600 \xC3\x85:   / 3.05 ";
  summary.resize(48, ' ');  // 47 characters: the Angstrom sign takes two bytes
  EXPECT_EQ(s.Row("graph", 28), testing::Row(summary + "( wavefront error:   / 1.52 )"));
  // Zone lines at x = 101.4, 165.4, 216.6 and 255, from y = 0 to their tops
  // on pixel row 36 (y = 160); above the grid only they are drawn.
  for (int column : {254, 414, 543, 639}) {
    // The columns fit x * 639 / 255: 101.4 lands on 254 and 255 on 639. The checks on row 35 and
    // on the column to the left fix the top of the line and its left side.
    EXPECT_EQ(g.Pixel(column, 100), 7) << column;
    EXPECT_EQ(g.Pixel(column, 36), 7) << column;
    EXPECT_EQ(g.Pixel(column, 35), 0) << column;
    EXPECT_EQ(g.Pixel(column - 1, 100), 0) << column;
  }
  EXPECT_EQ(g.Pixel(0, 36), 7);  // the vertical axis
  // The zero line on row 229 between bars; the bars of zone 2 start at
  // x = 102.4 (pixel 257) and stand about 5 pixels apart.
  EXPECT_EQ(g.Pixel(259, 229), 14);
  EXPECT_EQ(g.Pixel(257, 229), 9);
  EXPECT_EQ(g.Pixel(262, 229), 9);
  EXPECT_EQ(g.Pixel(257, 228), 10);  // the profile line just above the bar tops
  // Between two bars, column 259 crosses the grid lines from row 132 to 421.
  std::vector<int> marked;
  for (int y = 40; y < 430; ++y)
    if (g.Pixel(259, y) != 0) marked.push_back(y);
  // front() and back() on an empty vector are undefined, so the test must stop here if nothing was
  // found.
  ASSERT_FALSE(marked.empty());
  EXPECT_EQ(marked.front(), 132);
  EXPECT_EQ(marked.back(), 421);
  EXPECT_EQ(marked.size(), 14u);  // 12 grid lines, the zero line and the profile line
  EXPECT_EQ(s.Count("tone 1000 1"), 2);
  EXPECT_EQ(s.Count("tone 3000 1"), 2);
  EXPECT_EQ(testing::ToneCount(s.log), 10);
}

TEST(ErrorGraphSession, TwoZonesOf65And64Bars) {
  const Session s = RunSession(
      "x100{Enter}1000{Enter}2{Enter}-1{Enter}50{Enter}100{Enter}0{Enter}0{Enter}1{Enter}{wait}"
      "2{snap graph}x{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  const Snapshot& g = s.Snap("graph");
  int inner = 0, outer = 0;
  for (int x = 0; x < 640; ++x) {
    if (g.Pixel(x, 400) != 9) continue;
    (x <= 320 ? inner : outer) += 1;  // x = 128, where zone 2 begins, is pixel column 321
  }
  // Bars stand 1.998 apart. Zone 1 needs 65 steps from 0 to reach x = 128, and zone 2 needs 64
  // from 128 to reach 255, with one bar drawn before each step.
  EXPECT_EQ(inner, 65);
  EXPECT_EQ(outer, 64);
  std::string labels = Padded("0");
  labels.replace(38, 2, "50");
  labels.replace(77, 3, "100");
  EXPECT_EQ(s.Row("graph", 2), labels);
  EXPECT_EQ(g.Pixel(318, 100), 7);  // zone line at x = 127
}

TEST(ErrorGraphSession, FocalRatioAndScaleInTheHeader) {
  // The empty third entry takes the offered number of zones, so three empty radii, three readings
  // and then the scale of 80 follow.
  const Session s = RunSession(
      "x150{Enter}1000{Enter}{Enter}-1{Enter}{Enter}{Enter}{Enter}0{Enter}0{Enter}0{Enter}80{Enter}{wait}"
      "2{snap graph}x{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Row("graph", 5), Padded("    (F/6.66)"));
  EXPECT_EQ(s.Row("graph", 6), Padded("    Y = 80 "));
  EXPECT_EQ(s.Row("graph", 11), Padded("        / 8 "));
}

TEST(ErrorGraphSession, ReturnsToTheScalePromptBelowTheGraph) {
  const Session s = RunSession(kToMenu + "2{wait}x{snap scale}2{Enter}{wait}2{snap again}x{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  const Snapshot& scale = s.Snap("scale");
  EXPECT_EQ(s.Row("scale", 28), Padded(" scale increase Y = "));
  std::set<int> colours;
  // Pixel columns 8 to 15 on text row 28 are the second cell, which holds the s of the prompt, as
  // the first is a blank.
  for (int y = 27 * 16; y < 28 * 16; ++y)
    for (int x = 8; x < 16; ++x)
      if (scale.Pixel(x, y) != 0) colours.insert(scale.Pixel(x, y));
  EXPECT_EQ(colours, std::set<int>{14});
  EXPECT_EQ(scale.Pixel(254, 100), 7);  // the graph is still there
  EXPECT_EQ(s.Row("scale", 3), Padded("    D = mm. 200 "));
  // The new reduction with Y = 2, shown by the next graph.
  EXPECT_EQ(s.Row("again", 6), Padded("    Y = 2 "));
  EXPECT_EQ(s.Row("again", 11), Padded("        / .2 "));
}

TEST(ErrorGraphSession, ProfileThatDoesNotCloseHasNoSummaryAndNoTones) {
  // Readings of tens of kilometres: the rounding of the running height
  // leaves the end of the profile more than 0.015 wave from its start.
  const Session s = RunSession(
      "x200{Enter}1200{Enter}4{Enter}-1{Enter}40{Enter}65{Enter}85{Enter}100{Enter}"
      "0{Enter}1e7{Enter}-3e7{Enter}1e7{Enter}1{Enter}{wait}2{snap graph}x{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Row("graph", 28), Padded(""));
  // The log is searched for tones directly, so one played at any time in the session fails the
  // test.
  for (const auto& line : s.log) EXPECT_NE(line.rfind("tone ", 0), 0u) << line;
  // The header proves that the graph itself was drawn, so the empty row 28 is not just a blank
  // screen.
  EXPECT_EQ(s.Row("graph", 3), Padded("    D = mm. 200 "));
}

TEST(ErrorGraphSession, AwkwardRadiiFinish) {
  struct Case {
    const char* name;
    const char* entry;  // N, b, the radii and the readings
  };
  const Case cases[] = {
      {"ZoneOfNoWidth", "3{Enter}-1{Enter}50{Enter}50{Enter}100{Enter}0{Enter}0{Enter}0{Enter}"},
      {"RadiusMinusTenToTheThirty", "2{Enter}-1{Enter}-1e30{Enter}10{Enter}0{Enter}0{Enter}"},
  };
  for (const Case& c : cases) {
    const Session s =
        RunSession(std::string("x200{Enter}1200{Enter}") + c.entry + "1{Enter}{wait}2{snap graph}x{Enter}{wait}5");
    EXPECT_EQ(s.exit_code, 0) << c.name;
    // Stops before the snapshot is used if the session ended without reaching the graph.
    ASSERT_TRUE(s.snaps.count("graph")) << c.name;
    EXPECT_EQ(s.Snap("graph").Pixel(0, 400), 9) << c.name;  // zone 1's first bar at x = 0
  }
}

}  // namespace
}  // namespace foucault
