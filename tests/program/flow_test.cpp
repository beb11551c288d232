#include <gtest/gtest.h>

#include "flow_helpers.hpp"

namespace foucault::testing {
namespace {

std::string CellsOf(const ScreenState& state, int row) {
  std::string s;
  for (int col = 1; col <= kColumns; ++col) s += static_cast<char>(state.Cell(row, col));
  return s;
}

struct CentredCase {
  const char* name;
  friend void PrintTo(const CentredCase& c, std::ostream* os) { *os << c.name; }
  float row;
  std::string text;
  int expected_row, expected_col;
};

class PrintCentredTest : public ::testing::TestWithParam<CentredCase> {};

TEST_P(PrintCentredTest, LandsOnTheRoundedRowAndColumn) {
  const CentredCase& c = GetParam();
  FakeScreen fake;
  fake.screen.gfx.SetDisplayMode(DisplayMode::kGraphics);
  fake.screen.text.SetColour(12);
  PrintCentred(fake.screen.text, c.row, c.text);
  const ScreenState& state = fake.screen.state;
  const std::string row = CellsOf(state, c.expected_row);
  EXPECT_EQ(row.find(c.text), static_cast<std::size_t>(c.expected_col - 1)) << row;
  // No line end: the cursor stays on the row, right after the text.
  EXPECT_EQ(fake.screen.text.Row(), c.expected_row);
  EXPECT_EQ(fake.screen.text.Col(), c.expected_col + static_cast<int>(c.text.size()));
}

INSTANTIATE_TEST_SUITE_P(Flow, PrintCentredTest,
                         ::testing::Values(
                             // 41 - len / 2: an odd length gives a half column, which goes to the even one.
                             CentredCase{"OddLengthTieGoesDownToEven", 17, "(Between 1 and 5)", 17, 32},
                             CentredCase{"OddLengthTieGoesUpToEven", 5, "abc", 5, 40},
                             CentredCase{"FiveCharactersTieToEven", 5, "abcde", 5, 38},
                             CentredCase{"OneCharacterTieToEven", 5, "a", 5, 40},
                             CentredCase{"EvenLength", 3, "Mainmenu", 3, 37},
                             CentredCase{"ChoiceText", 9, "5 - E x i t             ", 9, 29},
                             CentredCase{"RowTieGoesDownToEven", 2.5f, "Mainmenu", 2, 37},
                             CentredCase{"RowTieGoesUpToEven", 3.5f, "Mainmenu", 4, 37},
                             CentredCase{"RowRoundsToNearest", 6.6f, "Mainmenu", 7, 37}),
                         [](const ::testing::TestParamInfo<CentredCase>& info) {
                           return std::string(info.param.name);
                         });

struct InputLineCase {
  const char* name;
  friend void PrintTo(const InputLineCase& c, std::ostream* os) { *os << c.name; }
  bool graph_shown;
  int cleared_row, kept_row;
};

class InputLineTest : public ::testing::TestWithParam<InputLineCase> {};

TEST_P(InputLineTest, ClearsThePromptRowAndStandsAtItsStart) {
  const InputLineCase& c = GetParam();
  FakeScreen fake;
  foucault::Run run(fake.screen);
  fake.screen.gfx.SetDisplayMode(DisplayMode::kGraphics);
  const std::string full(80, 'X');
  for (int row : {24, 25, 26, 27, 28, 29}) {
    fake.screen.text.Locate(row, 1);
    fake.screen.text.PrintText(full.substr(0, 79));
  }
  run.GraphShown = c.graph_shown;
  fake.screen.text.SetColour(14);
  InputLine(run);
  const ScreenState& state = fake.screen.state;
  EXPECT_EQ(CellsOf(state, c.cleared_row).substr(0, 79), std::string(79, ' '));
  EXPECT_EQ(CellsOf(state, c.kept_row).substr(0, 79), full.substr(0, 79));
  for (int row : {24, 26, 27, 29}) EXPECT_EQ(CellsOf(state, row).substr(0, 79), full.substr(0, 79)) << row;
  EXPECT_EQ(fake.screen.text.Row(), c.cleared_row);
  EXPECT_EQ(fake.screen.text.Col(), 1);
  // The prompt is written in whatever colour is current.
  EXPECT_EQ(fake.screen.text.Colour(), 14);
}

INSTANTIATE_TEST_SUITE_P(Flow, InputLineTest,
                         ::testing::Values(InputLineCase{"BeforeTheGraph", false, 25, 28},
                                           InputLineCase{"AfterTheGraph", true, 28, 25}),
                         [](const ::testing::TestParamInfo<InputLineCase>& info) {
                           return std::string(info.param.name);
                         });

// After the scale entry's Enter, one key typed ahead is thrown away before the
// menu reads its choice; a second one is the choice.
struct TypeAheadCase {
  const char* name;
  friend void PrintTo(const TypeAheadCase& c, std::ostream* os) { *os << c.name; }
  std::string after_scale;
  int exit_code;
  bool menu_shown;  // the menu was reached and waited with a snapshot
};

class DiscardedKey : public ::testing::TestWithParam<TypeAheadCase> {};

TEST_P(DiscardedKey, AfterTheScaleEntry) {
  const TypeAheadCase& c = GetParam();
  const Session s = RunSession(kToScaleEnter + c.after_scale);
  EXPECT_EQ(s.exit_code, c.exit_code);
  EXPECT_EQ(s.snaps.count("menu"), c.menu_shown ? 1u : 0u);
  if (c.menu_shown) {
    EXPECT_EQ(s.Row("menu", 3), RowAt(37, "Mainmenu"));
  }
}

INSTANTIATE_TEST_SUITE_P(Flow, DiscardedKey,
                         ::testing::Values(
                             // 3 would start new readings; it is discarded, the menu waits, 5 ends.
                             TypeAheadCase{"OneKeyIsDiscarded", "3{snap menu}5", 0, true},
                             // 3 is discarded, 5 is read as the choice before any wait.
                             TypeAheadCase{"SecondKeyIsTheChoice", "35{snap menu}", 0, false},
                             // 5 is discarded, 3 starts new readings, which then run out of keys.
                             TypeAheadCase{"DiscardedExitDoesNotEnd", "53", 3, false},
                             // After a barrier nothing is pending, so nothing is lost.
                             TypeAheadCase{"NothingPendingNothingLost", "{wait}5", 0, false}),
                         [](const ::testing::TestParamInfo<TypeAheadCase>& info) {
                           return std::string(info.param.name);
                         });

// The return from the results discards nothing: the key after the one that
// ends the results screen is the next menu choice.
TEST(FlowChoices, ResultsReturnToTheMenuWithoutDiscarding) {
  const Session s = RunSession(kToMenu + "1{snap results}x5");
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Count("tone 500 4"), 0);
}

TEST(FlowChoices, NewReadingsAskOnlyTheReadingsAndTheScale) {
  const Session s =
      RunSession(kToMenu + "3{snap readings}0{Enter}1{Enter}2{Enter}3{Enter}{snap scale}2{Enter}{snap menu}5");
  ASSERT_EQ(s.snaps.count("menu"), 1u);
  EXPECT_EQ(s.Row("readings", 25), Row("      DRO1 zone  1 = mm. ? "));
  EXPECT_EQ(s.Row("scale", 25), Row(" scale increase Y = "));
  // D, F, b, N and the radii of the first pass are still in force.
  EXPECT_EQ(s.Row("menu", 21), Row(std::string(20, ' ') + " Mirror Diameter .........   200"));
  EXPECT_EQ(s.Row("menu", 26), Row(std::string(20, ' ') + " Number of zones ..........    4"));
  EXPECT_EQ(s.exit_code, 0);
}

TEST(FlowChoices, InitialParametersAskEverythingAgain) {
  const Session s = RunSession(kToMenu +
                               "4{snap diameter}100{Enter}800{Enter}2{Enter}0.5{Enter}{snap radius}{Enter}{Enter}"
                               "0{Enter}.5{Enter}{Enter}{snap menu}5");
  ASSERT_EQ(s.snaps.count("menu"), 1u);
  EXPECT_EQ(s.Row("diameter", 25), Row("      Mirror Diameter = mm. ? "));
  EXPECT_EQ(s.Row("radius", 25), Row("      Ext.Radius zone  1 = mm. ? "));
  const std::string indent(20, ' ');
  EXPECT_EQ(s.Row("menu", 21), Row(indent + " Mirror Diameter .........   100"));
  EXPECT_EQ(s.Row("menu", 22), Row(indent + " Focal length ............   800"));
  EXPECT_EQ(s.Row("menu", 23), Row(indent + " Curvature radius ........  1600"));
  EXPECT_EQ(s.Row("menu", 24), Row(indent + " Focal ratio .............   f/8"));
  EXPECT_EQ(s.Row("menu", 25), Row(indent + " Deformation Coeficient ...    1"));
  EXPECT_EQ(s.Row("menu", 26), Row(indent + " Number of zones ..........    2"));
}

// The scale is not reset by a new parameter entry: an empty scale entry after
// choice 4 keeps the Y of the earlier pass, as the graph's header shows.
TEST(FlowChoices, InitialParametersKeepTheScale) {
  const std::string mirror =
      "200{Enter}1200{Enter}4{Enter}-1{Enter}{Enter}{Enter}{Enter}{Enter}0{Enter}.9{Enter}1.95{Enter}3.1{Enter}";
  const Session s = RunSession("x" + mirror + "3{Enter}{wait}4{wait}" + mirror + "{Enter}{wait}2{snap graph}");
  ASSERT_EQ(s.snaps.count("graph"), 1u);
  EXPECT_EQ(s.Row("graph", 6), RowAt(5, "Y = 3 "));
}

// Once the graph has been shown the prompts move to row 28, until the next
// parameter entry puts them back on row 25.
TEST(FlowChoices, PromptRowFollowsTheGraph) {
  const Session s =
      RunSession(kToMenu +
                 "2{wait}x{snap scale_after_graph}{Enter}{wait}"
                 "3{snap readings_after_graph}1{Enter}2{Enter}3{Enter}4{Enter}{snap scale_again}{Enter}{wait}"
                 "4{snap diameter}200{Enter}1200{Enter}4{Enter}-1{Enter}{Enter}{Enter}{Enter}{Enter}"
                 "{snap readings_after_parameters}0{Enter}1{Enter}2{Enter}3{Enter}{snap scale_last}{Enter}{wait}5");
  EXPECT_EQ(s.exit_code, 0);
  const struct {
    const char* snap;
    int row;
    std::string text;
  } prompts[] = {
      {"scale_after_graph", 28, " scale increase Y = "},
      {"readings_after_graph", 28, "      DRO1 zone  1 = mm. ? "},
      {"scale_again", 28, " scale increase Y = "},
      {"diameter", 25, "      Mirror Diameter = mm. ? "},
      {"readings_after_parameters", 25, "      DRO1 zone  1 = mm. ? "},
      {"scale_last", 25, " scale increase Y = "},
  };
  for (const auto& p : prompts) {
    ASSERT_EQ(s.snaps.count(p.snap), 1u) << p.snap;
    EXPECT_EQ(s.Row(p.snap, p.row), Row(p.text)) << p.snap;
  }
  // Back from the graph, the scale prompt is written in the graph's last colour.
  EXPECT_EQ(CellInks(s.Snap("scale_after_graph"), 28, 2), (std::set<int>{0, 14}));
  EXPECT_EQ(CellInks(s.Snap("scale_last"), 25, 2), (std::set<int>{0, 7}));
}

}  // namespace
}  // namespace foucault::testing
