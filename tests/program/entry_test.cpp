/*
 * Runs the entry dialogue from the mirror diameter to the scale factor and checks what each step
 * shows, refuses and stores. Most tests replay a script of keys through RunSession and compare
 * text rows, inks and pixels of named snapshots. Prompts come in a fixed order (title key, D, F,
 * N, b, radii, readings, scale), so a script has to answer everything before the prompt under
 * test. Where a stored value is not visible, the step functions are called directly on a Run whose
 * keys were queued beforehand.
 */
#include <gtest/gtest.h>

#include "flow_helpers.hpp"
#include "program/entry/entry.hpp"

namespace foucault::testing {
namespace {

// ---- Diameter ------------------------------------------------------------

struct DiameterCase {
  // Also becomes the test's name through the generator at the instantiation, so it must be unique
  // within its suite and made of plain letters and digits.
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
  // messages instead of the raw bytes of the struct.
  friend void PrintTo(const DiameterCase& c, std::ostream* os) { *os << c.name; }
  const char* typed;  // script keys before Enter
  bool accepted;
};

class DiameterEntry : public ::testing::TestWithParam<DiameterCase> {};

// Acceptance is read from the prompt on row 25: an accepted diameter moves on to the focal length,
// a refused one leaves the same question with the range on row 27. The leading x answers the title
// screen.
TEST_P(DiameterEntry, RangeIsFiftyToAThousand) {
  const DiameterCase& c = GetParam();
  const Session s = RunSession(std::string("x") + c.typed + "{Enter}{snap after}");
  ASSERT_EQ(s.snaps.count("after"), 1u);
  if (c.accepted) {
    EXPECT_EQ(s.Row("after", 25), Row("      Focal Length = mm. ? "));
    EXPECT_EQ(s.Row("after", 27), kBlankRow);
  } else {
    EXPECT_EQ(s.Row("after", 25), Row("      Mirror Diameter = mm. ? "));
    EXPECT_EQ(s.Row("after", 27), Row("      ( between 50 and 1000 mm )"));
  }
}

// Both bounds belong to the range, and 49.9 and 1000.1 show that fractions are compared without
// rounding. An empty line is refused like a number out of range, with no separate message.
INSTANTIATE_TEST_SUITE_P(
    Entry, DiameterEntry,
    ::testing::Values(DiameterCase{"LowerBound", "50", true}, DiameterCase{"UpperBound", "1000", true},
                      DiameterCase{"JustBelow", "49.9", false}, DiameterCase{"JustAbove", "1000.1", false},
                      DiameterCase{"Empty", "", false}, DiameterCase{"Negative", "-200", false}),
    [](const ::testing::TestParamInfo<DiameterCase>& info) { return std::string(info.param.name); });

// A valid diameter after a refused one erases the message, and only then the
// four lines are drawn over the mirror picture.
TEST(DiameterEntryScreen, ValidEntryErasesTheMessageAndDrawsTheLines) {
  const Session s = RunSession("x{snap first}10{Enter}{snap refused}200{Enter}{snap accepted}");
  ASSERT_EQ(s.snaps.count("accepted"), 1u);
  EXPECT_EQ(s.Row("refused", 27), Row("      ( between 50 and 1000 mm )"));
  EXPECT_EQ(s.Row("accepted", 27), kBlankRow);
  EXPECT_EQ(s.Row("accepted", 25), Row("      Focal Length = mm. ? "));

  // The comparison starts from the refused screen, which shows that the entry of 10 did not draw
  // the lines already.
  const Snapshot& before = s.Snap("refused");
  const Snapshot& after = s.Snap("accepted");
  // The yellow lines rise from (169, 195) and (470, 195) to (220, -50) and
  // (420, -50): pixels (169, 244) to (220, 0) and (469, 244) to (419, 0).
  const struct {
    // Each box is a few pixels wide around one end of a line, so the test asks for some yellow
    // pixel near the end and does not depend on how the line is stepped.
    int x0, x1, y0, y1;
  } yellow[] = {{217, 223, 0, 3}, {416, 422, 0, 3}, {166, 172, 240, 244}, {466, 472, 240, 244}};
  for (const auto& r : yellow) {
    EXPECT_FALSE(AnyPixel(before, r.x0, r.x1, r.y0, r.y1, 14)) << r.x0 << "," << r.y0;
    EXPECT_TRUE(AnyPixel(after, r.x0, r.x1, r.y0, r.y1, 14)) << r.x0 << "," << r.y0;
  }
  // The diameter on pixel row 249 is dotted dark grey: every other pixel is 8,
  // the ones between are black, none is left yellow.
  int grey = 0, black = 0, other = 0;
  for (int x = 172; x <= 466; ++x) {
    const int p = after.Pixel(x, 249);
    (p == 8 ? grey : p == 0 ? black : other) += 1;
    if (x > 172) {
      // Of two neighbours exactly one may be grey, which forces strict alternation. The 295
      // columns from 172 to 466 then hold 147 or 148 pixels of each colour, just above the 140
      // asked for below.
      EXPECT_NE(p == 8, after.Pixel(x - 1, 249) == 8) << "x " << x;
    }
  }
  EXPECT_GT(grey, 140);
  EXPECT_GT(black, 140);
  EXPECT_EQ(other, 0);
}

// ---- Focal length --------------------------------------------------------

struct FocalCase {
  const char* name;
  friend void PrintTo(const FocalCase& c, std::ostream* os) { *os << c.name; }
  const char* D;
  const char* F;
  // Compared with the whole row, so the blanks in front and the number format count too. The empty
  // text selects the checks for an accepted entry.
  std::string message;  // row 27 after the entry; "" when accepted
};

class FocalLengthEntry : public ::testing::TestWithParam<FocalCase> {};

// The range depends on the diameter typed just before: D = 200 allows 200 to 20000. Acceptance
// shows as the zone question on row 25 together with the suggestion's heading on row 8.
TEST_P(FocalLengthEntry, RangeIsDToHundredTimesD) {
  const FocalCase& c = GetParam();
  const Session s = RunSession(std::string("x") + c.D + "{Enter}" + c.F + "{Enter}{snap after}");
  ASSERT_EQ(s.snaps.count("after"), 1u);
  if (c.message.empty()) {
    EXPECT_EQ(s.Row("after", 25), Row("      How many zones ? "));
    EXPECT_EQ(s.Row("after", 8), RowAt(7, "Suggested zone number "));
  } else {
    EXPECT_EQ(s.Row("after", 25), Row("      Focal Length = mm. ? "));
    EXPECT_EQ(s.Row("after", 27), Row(c.message));
  }
}

// Both ends are accepted, while 199.9 and 20000.1 are refused. Typing 333.3 for both values checks
// that the lower bound also holds for a number without an exact binary form.
INSTANTIATE_TEST_SUITE_P(
    Entry, FocalLengthEntry,
    ::testing::Values(FocalCase{"EqualToD", "200", "200", ""}, FocalCase{"HundredTimesD", "200", "20000", ""},
                      FocalCase{"BelowD", "200", "199.9", "      ( between  200 e 20000 )"},
                      FocalCase{"AboveHundredTimesD", "200", "20000.1", "      ( between  200 e 20000 )"},
                      FocalCase{"Empty", "200", "", "      ( between  200 e 20000 )"},
                      FocalCase{"FractionalDEqualToD", "333.3", "333.3", ""},
                      // 100 x 333.3 is compared unrounded, just below the 33330 it prints as.
                      FocalCase{"UnroundedBound", "333.3", "33330", "      ( between  333.3 e 33330 )"},
                      FocalCase{"JustInsideUnroundedBound", "333.3", "33329.99", ""}),
    [](const ::testing::TestParamInfo<FocalCase>& info) { return std::string(info.param.name); });

// A second refusal prints the range message again on the same row.
TEST(FocalLengthEntryScreen, MessageIsRepeatedForEveryRefusal) {
  // 100 is below the range and 50000 above it, and both give the same text. The blank row 28 shows
  // that the second message did not land one row lower.
  const Session s = RunSession("x200{Enter}100{Enter}50000{Enter}{snap after}");
  EXPECT_EQ(s.Row("after", 27), Row("      ( between  200 e 20000 )"));
  EXPECT_EQ(s.Row("after", 28), kBlankRow);
  EXPECT_EQ(s.Row("after", 25), Row("      Focal Length = mm. ? "));
}

// ---- Suggested number of zones and N ----------------------------------

struct SuggestionCase {
  const char* name;
  friend void PrintTo(const SuggestionCase& c, std::ostream* os) { *os << c.name; }
  const char* D;
  const char* F;
  std::string line;  // row 10
  // The number of zones in force after Enter, which can differ from the number in the line: for
  // 1000 mm at f/1 the line shows 16, but Enter gives 10.
  int enter_gives;
};

class SuggestionScreen : public ::testing::TestWithParam<SuggestionCase> {};

// The zone count itself is not displayed, so it is read from the radii screen, which tells how
// many times to press ENTER. The script takes the suggestion with an empty line and answers the
// coefficient with 0 to get there.
TEST_P(SuggestionScreen, ShowsTheSuggestionAndEnterTakesIt) {
  const SuggestionCase& c = GetParam();
  const Session s =
      RunSession(std::string("x") + c.D + "{Enter}" + c.F + "{Enter}{snap zones}{Enter}0{Enter}{snap radii}");
  ASSERT_EQ(s.snaps.count("radii"), 1u);
  EXPECT_EQ(s.Row("zones", 8), RowAt(7, "Suggested zone number "));
  EXPECT_EQ(s.Row("zones", 9), kBlankRow);
  EXPECT_EQ(s.Row("zones", 10), RowAt(7, c.line));
  EXPECT_EQ(s.Row("zones", 13), RowAt(10, "               (Max. 10 zones)"));
  EXPECT_EQ(s.Row("zones", 20), RowAt(8, "( to accept the suggested #, simply press ENTER )"));
  EXPECT_EQ(s.Row("zones", 25), Row("      How many zones ? "));
  EXPECT_EQ(s.Row("zones", 27), kBlankRow);
  const Snapshot& snap = s.Snap("zones");
  // The corners of the frame and a point on its top and left sides. The two checks after the loop
  // look one pixel outside it, so a frame shifted or enlarged by a pixel fails.
  for (const auto& [x, y] : {std::pair{16, 16}, {491, 16}, {16, 336}, {491, 336}, {250, 16}, {16, 200}})
    EXPECT_EQ(snap.Pixel(x, y), 10) << x << "," << y;
  EXPECT_EQ(snap.Pixel(15, 16), 0);
  EXPECT_EQ(snap.Pixel(492, 336), 0);
  EXPECT_EQ(s.Row("radii", 20),
            RowAt(8, " ( to input these values type  " + std::to_string(c.enter_gives) + " times ENTER )"));
}

// The ratio is F / D: 1239 / 200 = 6.195 must appear as 6.19, where rounding to two decimals could
// give 6.2. The smallest suggestion here is 2, at f/100.
INSTANTIATE_TEST_SUITE_P(
    Entry, SuggestionScreen,
    ::testing::Values(SuggestionCase{"Worked", "200", "1200", "for  200 mm., f/ 6  mirror =  4 ", 4},
                      SuggestionCase{"AtLeastTwo", "50", "5000", "for  50 mm., f/ 100  mirror =  2 ", 2},
                      SuggestionCase{"CappedAtTen", "1000", "1000", "for  1000 mm., f/ 1  mirror =  16 ", 10},
                      // 333.3 / 1000: the focal ratio cut to two decimals, 3.0003 shown as 3.
                      SuggestionCase{"RatioIsCutNotRounded", "333.3", "1000", "for  333.3 mm., f/ 3  mirror =  7 ", 7},
                      SuggestionCase{"RatioCutToTwoDecimals", "200", "1239", "for  200 mm., f/ 6.19  mirror =  4 ", 4}),
    [](const ::testing::TestParamInfo<SuggestionCase>& info) { return std::string(info.param.name); });

struct ZoneCountCase {
  const char* name;
  friend void PrintTo(const ZoneCountCase& c, std::ostream* os) { *os << c.name; }
  // Several entries may stand in one text: a refused one leaves the same question open, so the
  // last entry is the one that counts.
  std::string typed;  // the entries for N, each with its Enter
  int zones;
};

class ZoneCountEntry : public ::testing::TestWithParam<ZoneCountCase> {};

// D = 200 and F = 1200 give a suggestion of 4, which is what an entry of 0 must yield. The count
// is checked twice on the radii screen, by the ENTER hint and by the last filled row: 3 zones fill
// rows 8 to 10 and leave row 11 blank.
TEST_P(ZoneCountEntry, RefusesBelowTwoCapsAtTenRoundsToEven) {
  const ZoneCountCase& c = GetParam();
  const Session s = RunSession("x200{Enter}1200{Enter}" + c.typed + "{snap b}0{Enter}{snap radii}");
  ASSERT_EQ(s.snaps.count("radii"), 1u);
  EXPECT_EQ(s.Row("b", 5), RowAt(10, "DEFORMATION COEFFICIENTS"));
  EXPECT_EQ(s.Row("radii", 20),
            RowAt(8, " ( to input these values type  " + std::to_string(c.zones) + " times ENTER )"));
  // One suggested radius per zone, rows 8 on.
  EXPECT_NE(s.Row("radii", 7 + c.zones), kBlankRow);
  EXPECT_EQ(s.Row("radii", 8 + c.zones), kBlankRow);
}

// The lower limit applies before rounding: 1.9 is refused although it would round to 2. After that
// ties go to the even number, so 2.5 gives 2 and 3.5 gives 4, and 25 is cut to 10.
INSTANTIATE_TEST_SUITE_P(Entry, ZoneCountEntry,
                         ::testing::Values(ZoneCountCase{"OneIsAskedAgain", "1{Enter}3{Enter}", 3},
                                           ZoneCountCase{"OnePointNineIsAskedAgain", "1.9{Enter}3{Enter}", 3},
                                           ZoneCountCase{"NegativeIsAskedAgain", "-3{Enter}3{Enter}", 3},
                                           ZoneCountCase{"SeveralRefusals", "1{Enter}1.9{Enter}-3{Enter}5{Enter}", 5},
                                           ZoneCountCase{"TwoIsTheLeast", "2{Enter}", 2},
                                           ZoneCountCase{"RoundsDown", "2.4{Enter}", 2},
                                           ZoneCountCase{"TieRoundsDownToEven", "2.5{Enter}", 2},
                                           ZoneCountCase{"TieRoundsUpToEven", "3.5{Enter}", 4},
                                           ZoneCountCase{"CapRoundsToTen", "10.4{Enter}", 10},
                                           ZoneCountCase{"LargeBecomesTen", "25{Enter}", 10},
                                           ZoneCountCase{"ZeroTakesTheSuggestion", "0{Enter}", 4}),
                         [](const ::testing::TestParamInfo<ZoneCountCase>& info) {
                           return std::string(info.param.name);
                         });

// A refused N leaves no message: the prompt row is simply cleared and asked again.
TEST(ZoneCountEntryScreen, RefusalLeavesNoMessage) {
  const Session s = RunSession("x200{Enter}1200{Enter}1{Enter}{snap again}");
  EXPECT_EQ(s.Row("again", 25), Row("      How many zones ? "));
  EXPECT_EQ(s.Row("again", 26), kBlankRow);
  EXPECT_EQ(s.Row("again", 27), kBlankRow);
}

// ---- Deformation coefficient ---------------------------------------------

TEST(DeformationScreen, FiguresAndPrompt) {
  const Session s = RunSession("x200{Enter}1200{Enter}4{Enter}{snap b}");
  ASSERT_EQ(s.snaps.count("b"), 1u);
  const struct {
    int row;
    std::string text;
    int ink;
  } rows[] = {
      {5, "DEFORMATION COEFFICIENTS", 14},  {8, "HYPERBOLA         b  < -1", 7},
      {10, "PARABOLA          b  = -1", 7}, {12, "ELLIPSE         -1 < b <  0", 7},
      {14, "SPHERE            b  =  0", 7}, {16, "ELLIPSE           b  >  0", 7},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(s.Row("b", r.row), RowAt(10, r.text)) << r.row;
    // The set holds the background 0 and one ink, so a cell drawn in a second colour or left empty
    // fails as well.
    EXPECT_EQ(CellInks(s.Snap("b"), r.row, 10), (std::set<int>{0, r.ink})) << r.row;
  }
  for (int row : {6, 7, 9, 11, 13, 15, 17, 26}) EXPECT_EQ(s.Row("b", row), kBlankRow) << row;
  EXPECT_EQ(s.Row("b", 25), Row("      Coef. of deformation (b) ? "));
  EXPECT_EQ(s.Snap("b").Pixel(491, 336), 10);
}

struct CoefficientCase {
  const char* name;
  friend void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << c.name; }
  const char* typed;
  std::string shown;  // the "###" field of the menu's data row
};

class CoefficientEntry : public ::testing::TestWithParam<CoefficientCase> {};

// The coefficient first becomes visible in the menu, so the script goes through the whole
// dialogue: N = 2, two radii taken with Enter, the readings 0 and .5, and Enter for the scale. The
// final 5 ends the session.
TEST_P(CoefficientEntry, AnyNumberIsTaken) {
  const CoefficientCase& c = GetParam();
  const Session s = RunSession(std::string("x200{Enter}1200{Enter}2{Enter}") + c.typed +
                               "{Enter}{Enter}{Enter}0{Enter}.5{Enter}{Enter}{snap menu}5");
  ASSERT_EQ(s.snaps.count("menu"), 1u);
  EXPECT_EQ(s.Row("menu", 25), Row(std::string(20, ' ') + " Deformation Coeficient ...  " + c.shown));
}

// The menu field is three characters wide and has no decimals, so -3.7 appears as -4. The value
// -0.3 rounds to zero but keeps its sign and appears as -0.
INSTANTIATE_TEST_SUITE_P(
    Entry, CoefficientEntry,
    ::testing::Values(CoefficientCase{"EmptyIsTheSphere", "", "  0"}, CoefficientCase{"Hyperbola", "-3.7", " -4"},
                      CoefficientCase{"Ellipse", "2", "  2"}, CoefficientCase{"BetweenTheFigures", "-0.3", " -0"}),
    [](const ::testing::TestParamInfo<CoefficientCase>& info) { return std::string(info.param.name); });

// ---- Zone radii ----------------------------------------------------------

struct RadiiListCase {
  const char* name;
  friend void PrintTo(const RadiiListCase& c, std::ostream* os) { *os << c.name; }
  const char* D;
  const char* N;
  std::vector<int> shown;
};

class RadiiList : public ::testing::TestWithParam<RadiiListCase> {};

// Rows start at 8 for zone 1, so n zones end on row 7 + n and the next row must be blank. The
// second snapshot shows that Enter alone is a valid answer and moves the prompt to zone 2.
TEST_P(RadiiList, SuggestedRadiiRowsAndPrompt) {
  const RadiiListCase& c = GetParam();
  // F = D keeps every N in range.
  const Session s = RunSession(std::string("x") + c.D + "{Enter}" + c.D + "{Enter}" + c.N +
                               "{Enter}0{Enter}{snap radii}{Enter}{snap second}");
  ASSERT_EQ(s.snaps.count("second"), 1u);
  EXPECT_EQ(s.Row("radii", 5), RowAt(15, "Suggested ext. radii:"));
  EXPECT_EQ(CellInks(s.Snap("radii"), 5, 15), (std::set<int>{0, 14}));
  const int n = static_cast<int>(c.shown.size());
  for (int i = 1; i <= n; ++i) {
    char expected[40];
    std::snprintf(expected, sizeof expected, " Zone %2d:  mm.%3d", i, c.shown[i - 1]);
    EXPECT_EQ(s.Row("radii", 7 + i), RowAt(14, expected)) << "zone " << i;
  }
  EXPECT_EQ(CellInks(s.Snap("radii"), 8, 16), (std::set<int>{0, 7}));
  EXPECT_EQ(s.Row("radii", 8 + n), kBlankRow);
  EXPECT_EQ(s.Row("radii", 20), RowAt(8, std::string(" ( to input these values type  ") + c.N + " times ENTER )"));
  EXPECT_EQ(s.Row("radii", 25), Row("      Ext.Radius zone  1 = mm. ? "));
  EXPECT_EQ(s.Row("second", 25), Row("      Ext.Radius zone  2 = mm. ? "));
  EXPECT_EQ(s.Snap("radii").Pixel(16, 336), 10);
}

// The outermost radius is half the diameter: 151 / 2 = 75.5 appears as 76. Ten zones fill the rows
// down to 17 and stay clear of the hint on row 20.
INSTANTIATE_TEST_SUITE_P(
    Entry, RadiiList,
    ::testing::Values(RadiiListCase{"FiveZones", "200", "5", {38, 58, 74, 87, 100}},
                      RadiiListCase{"HalfRoundsAwayFromZero", "151", "3", {39, 59, 76}},
                      RadiiListCase{
                          "TenZonesFillRows8To17", "1000", "10", {126, 190, 243, 289, 330, 368, 404, 437, 469, 500}}),
    [](const ::testing::TestParamInfo<RadiiListCase>& info) { return std::string(info.param.name); });

// The stored values are not shown on the entry screens: these run the steps
// themselves on a screen with typed-ahead keys.
struct StepScreen {
  // The steps expect the screen to be in graphics mode already; in a session the earlier screens
  // have seen to that.
  StepScreen() : run(fake.screen) { fake.screen.gfx.SetDisplayMode(DisplayMode::kGraphics); }
  void Type(const std::string& keys) { fake.backend.Type(keys); }
  // Must be declared before run: members are initialised in this order, and run is built on
  // fake.screen.
  FakeScreen fake;
  Run run;
};

struct RadiiCase {
  const char* name;
  friend void PrintTo(const RadiiCase& c, std::ostream* os) { *os << c.name; }
  float D, N;
  std::string typed;  // "\r" is Enter
  std::vector<float> stored;
};

class RadiiStored : public ::testing::TestWithParam<RadiiCase> {};

// The rows of the zone table count from 1, hence the i + 1 against the vector. The empty key queue
// shows that the step read all the typed entries, and the 777 in row N + 1 shows that it stopped
// writing at zone N.
TEST_P(RadiiStored, EnterTakesTheRoundedSuggestionOthersStandAsTyped) {
  const RadiiCase& c = GetParam();
  StepScreen step;
  step.run.setup.D = c.D;
  step.run.setup.N = c.N;
  step.run.zones(static_cast<int>(c.N) + 1, kExtRad) = 777;  // a row above N, from an earlier pass
  step.Type(c.typed);
  ZoneRadii(step.run);
  EXPECT_TRUE(step.fake.backend.keys.empty());
  for (std::size_t i = 0; i < c.stored.size(); ++i)
    EXPECT_EQ(step.run.zones(static_cast<int>(i) + 1, kExtRad), c.stored[i]) << "zone " << i + 1;
  EXPECT_EQ(step.run.zones(static_cast<int>(c.N) + 1, kExtRad), 777);
}

// Just zero, typed or from an empty line, selects the suggestion. 0.4 is stored as it is, though
// it would round to 0, and 90, -5 and 1e6 pass without any check of sign, order or size.
INSTANTIATE_TEST_SUITE_P(
    Entry, RadiiStored,
    ::testing::Values(
        RadiiCase{"SuggestionsOfFiveZones", 200, 5, "\r\r\r\r\r", {38, 58, 74, 87, 100}},
        RadiiCase{"OuterHalfRoundsUp", 151, 3, "\r\r\r", {39, 59, 76}},
        RadiiCase{
            "TenthOfTenZones", 1000, 10, "\r\r\r\r\r\r\r\r\r\r", {126, 190, 243, 289, 330, 368, 404, 437, 469, 500}},
        RadiiCase{"TypedZeroTakesTheSuggestion", 200, 2, "0\r0\r", {66, 100}},
        RadiiCase{"SmallValueStoredAsTyped", 200, 2, "0.4\r\r", {0.4f, 100}},
        RadiiCase{"NoOrderOrRangeCheck", 200, 3, "90\r-5\r1e6\r", {90, -5, 1e6f}}),
    [](const ::testing::TestParamInfo<RadiiCase>& info) { return std::string(info.param.name); });

// ---- Readings ------------------------------------------------------------

TEST(ReadingsStep, StoresEveryReadingAsTypedAndSwitchesToThePlotScreen) {
  StepScreen step;
  step.run.setup.D = 200;
  step.run.setup.N = 4;
  step.run.zones(5, kDro1) = 9;  // a row above N, from an earlier pass
  step.run.zones(2, kDro1) = 5;  // the earlier reading of zone 2 is not offered
  // The third entry is empty and must store 0. Zone 2 must come out as exactly 0.9, so nothing of
  // its earlier 5 may be left in the input line.
  step.Type("0\r.9\r\r-3.1\r");
  // Drops the events recorded so far, such as the mode switch made by the fixture, so the list
  // compared at the end holds just the switches of this step.
  step.fake.backend.events.clear();
  Readings(step.run);
  EXPECT_TRUE(step.fake.backend.keys.empty());
  const float expected[] = {0, 0.9f, 0, -3.1f};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(step.run.zones(i, kDro1), expected[i - 1]) << "zone " << i;
  EXPECT_EQ(step.run.zones(5, kDro1), 9);
  EXPECT_EQ(step.run.setup.WavesPerMm, 1785.714f);
  const ScreenState& state = step.fake.screen.state;
  EXPECT_EQ(state.mode, DisplayMode::kGraphics);
  EXPECT_EQ(state.text_colour, 7);
  // The standard palette and the window below are what the step must leave behind for the plot: x
  // from 0 to 255 and y from -24 to 175, growing upwards.
  EXPECT_EQ(state.palette, DefaultPalette());
  EXPECT_TRUE(state.window.on);
  EXPECT_EQ(state.window.x1, 0);
  EXPECT_EQ(state.window.x2, 255);
  EXPECT_EQ(state.window.y1, -24);
  EXPECT_EQ(state.window.y2, 175);
  EXPECT_FALSE(state.window.y_down);
  std::vector<std::string> modes;
  // rfind with position 0 can match at the start alone, so this is a test for the prefix.
  for (const auto& e : step.fake.backend.events)
    if (e.rfind("mode ", 0) == 0) modes.push_back(e);
  EXPECT_EQ(modes, (std::vector<std::string>{"mode text", "mode graphics"}));
}

// Four empty lines accept the radii before the readings begin. The snapshot of the last prompt is
// taken after three readings, and the fourth Enter leads on to the scale screen.
TEST(ReadingsScreen, PromptsInColourNineOnePerZone) {
  const Session s = RunSession(
      "x200{Enter}1200{Enter}4{Enter}-1{Enter}{Enter}{Enter}{Enter}{Enter}"
      "{snap first}1{Enter}{Enter}{Enter}{snap last}{Enter}{snap scale}");
  ASSERT_EQ(s.snaps.count("scale"), 1u);
  EXPECT_EQ(s.Row("first", 25), Row("      DRO1 zone  1 = mm. ? "));
  EXPECT_EQ(CellInks(s.Snap("first"), 25, 7), (std::set<int>{0, 9}));
  EXPECT_EQ(s.Row("last", 25), Row("      DRO1 zone  4 = mm. ? "));
  // The scale prompt stands alone on the freshly switched screen, without "? ".
  const Snapshot& scale = s.Snap("scale");
  for (int row = 1; row <= 30; ++row)
    EXPECT_EQ(s.Row("scale", row), row == 25 ? Row(" scale increase Y = ") : kBlankRow) << row;
  EXPECT_EQ(CellInks(scale, 25, 2), (std::set<int>{0, 7}));
  EXPECT_EQ(scale.palette, DefaultPalette());
}

// ---- Scale ---------------------------------------------------------------

struct ScaleCase {
  const char* name;
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> entries;  // one scale entry after another
  // Y after the entry with the same index, so both lists must have the same length.
  std::vector<float> y_after;
};

class ScaleStep : public ::testing::TestWithParam<ScaleCase> {};

// One Run serves all the entries of a case, so each entry meets the scale left by the one before:
// after -2, a 0 keeps -2. On a fresh Run there is no earlier scale, and 0 or Enter gives 1.
TEST_P(ScaleStep, ZeroKeepsTheScaleInForce) {
  const ScaleCase& c = GetParam();
  StepScreen step;
  for (std::size_t i = 0; i < c.entries.size(); ++i) {
    step.Type(c.entries[i]);
    ScaleEntry(step.run);
    EXPECT_EQ(step.run.setup.Y, c.y_after[i]) << "entry " << i + 1;
  }
  EXPECT_TRUE(step.fake.backend.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Entry, ScaleStep,
                         ::testing::Values(ScaleCase{"FirstEnterGivesOne", {"\r"}, {1}},
                                           ScaleCase{"FirstZeroGivesOne", {"0\r"}, {1}},
                                           ScaleCase{"EnterKeepsThree", {"3\r", "\r"}, {3, 3}},
                                           ScaleCase{"NegativeIsTaken", {"-2\r", "0\r"}, {-2, -2}},
                                           ScaleCase{"FractionIsTaken", {"\r", "0.25\r", "\r"}, {1, 0.25f, 0.25f}}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// The prompt row of the readings and the scale moves to 28 once the graph has
// been shown: the row the cursor stands on whenever the line input waits.
class PromptRowBackend : public FakeBackend {
 public:
  std::set<int> rows;
  // Calls the base first so that the fake keeps its own behaviour, then notes the row. As a set,
  // rows ends with a single element only if the cursor stood on the same row every time.
  void Shown(const ScreenState& screen) override {
    FakeBackend::Shown(screen);
    rows.insert(screen.cursor_row);
  }
};

struct PromptRowCase {
  const char* name;
  friend void PrintTo(const PromptRowCase& c, std::ostream* os) { *os << c.name; }
  bool graph_shown;
  int row;
};

class PromptRow : public ::testing::TestWithParam<PromptRowCase> {};

// StepScreen brings its own backend, so the screen is put together here around the recording one.
// The backend must come first, then the screen, then the run, as each is built on the one before.
TEST_P(PromptRow, ReadingsAndScaleFollowTheGraphFlag) {
  const PromptRowCase& c = GetParam();
  PromptRowBackend backend;
  Screen screen(backend);
  screen.gfx.SetDisplayMode(DisplayMode::kGraphics);
  foucault::Run run(screen);
  run.setup.D = 200;
  run.setup.N = 2;
  run.GraphShown = c.graph_shown;
  backend.Type("1\r2\r");
  Readings(run);
  // The scale's Enter is queued after the readings are done, so it cannot be taken as an answer to
  // one of them.
  backend.Type("\r");
  ScaleEntry(run);
  EXPECT_EQ(backend.rows, (std::set<int>{c.row}));
  // The scale prompt starts with a blank, so its first letter stands in column 2. This ties the
  // recorded cursor row to the row where the text was printed.
  EXPECT_EQ(screen.state.Cell(c.row, 2), 's');
}

INSTANTIATE_TEST_SUITE_P(Entry, PromptRow,
                         ::testing::Values(PromptRowCase{"BeforeTheGraph", false, 25},
                                           PromptRowCase{"AfterTheGraph", true, 28}),
                         [](const ::testing::TestParamInfo<PromptRowCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace foucault::testing
