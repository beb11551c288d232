/*
 * Runs scripted key sessions up to the main menu and checks the text rows, inks, frame pixels,
 * tones and log entries that result. The fixture tests all read one recorded session of the worked
 * example, while the parameterized and key tests each run their own script. Scripts take a named
 * snapshot at the moment of interest and then press 5 to end the run, so the checks work on
 * recorded screens after the program has finished.
 */
#include <gtest/gtest.h>

#include "flow_helpers.hpp"

namespace foucault::testing {
namespace {

// Twenty blanks put a row's own leading blank in column 21 and its first letter in column 22, the
// cell whose ink is checked for row 21.
const std::string kIndent(20, ' ');

// One session serves the whole suite, so the program runs once. Tests must only read it, or the
// outcome would depend on their order.
class MainMenuScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new Session(RunSession(kToMenu + "{snap menu}5")); }
  static void TearDownTestSuite() { delete session_; }
  static Session* session_;
};
Session* MainMenuScreen::session_ = nullptr;

TEST_F(MainMenuScreen, TextsStandOnTheirRowsAndColumns) {
  const struct {
    int row;
    std::string text;
    int ink;
  } rows[] = {
      {3, RowAt(37, "Mainmenu"), 11},
      {5, RowAt(29, "1 - Numerical results   "), 10},
      {6, RowAt(29, "2 - G r a p h           "), 10},
      {7, RowAt(29, "3 - New reading         "), 10},
      {8, RowAt(29, "4 - Initial parameters  "), 10},
      {9, RowAt(29, "5 - E x i t             "), 10},
      {13, RowAt(30, "(Type corresponding #)"), 11},
      {19, RowAt(32, " GENERAL DATA "), 14},
  };
  const Snapshot& snap = session_->Snap("menu");
  EXPECT_EQ(snap.mode, DisplayMode::kGraphics);
  for (const auto& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    EXPECT_EQ(session_->Row("menu", r.row), r.text);
    // Columns count from 1, hence the + 1 on the string index. The first non-blank character is
    // used because a blank cell has no foreground pixels and would yield only ink 0.
    const int first = static_cast<int>(r.text.find_first_not_of(' ')) + 1;
    EXPECT_EQ(CellInks(snap, r.row, first), (std::set<int>{0, r.ink}));
  }
  // Together with the eight text rows above and the data rows 21 to 26 of the next test, this list
  // accounts for all 30 rows, so stray text anywhere fails.
  for (int row : {1, 2, 4, 10, 11, 12, 14, 15, 16, 17, 18, 20, 27, 28, 29, 30}) {
    EXPECT_EQ(session_->Row("menu", row), kBlankRow) << "row " << row;
  }
}

TEST_F(MainMenuScreen, GeneralDataRowsOfTheWorkedExample) {
  const std::string expected[] = {
      kIndent + " Mirror Diameter .........   200", kIndent + " Focal length ............  1200",
      kIndent + " Curvature radius ........  2400", kIndent + " Focal ratio .............   f/6",
      kIndent + " Deformation Coeficient ...   -1", kIndent + " Number of zones ..........    4",
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(session_->Row("menu", 21 + i), Row(expected[i])) << "row " << 21 + i;
  EXPECT_EQ(CellInks(session_->Snap("menu"), 21, 22), (std::set<int>{0, 7}));
}

// The frames run from (100, 10) to (530, 180) and from (100, 275) to (530, 445). The inner probes
// (200, 170) and (120, 440) fall in the blank text rows 11 and 28, so a black pixel there shows an
// unfilled frame and cannot be confused with a letter.
TEST_F(MainMenuScreen, TwoGreenRectangles) {
  const Snapshot& snap = session_->Snap("menu");
  // Corners, edge midpoints and a pixel just outside each corner and inside.
  const struct {
    int x, y, colour;
  } pixels[] = {
      {100, 10, 10},  {530, 10, 10},  {100, 180, 10}, {530, 180, 10}, {315, 10, 10},  {315, 180, 10},
      {100, 95, 10},  {530, 95, 10},  {99, 10, 0},    {531, 180, 0},  {100, 181, 0},  {200, 170, 0},
      {100, 275, 10}, {530, 275, 10}, {100, 445, 10}, {530, 445, 10}, {315, 445, 10}, {100, 360, 10},
      {530, 360, 10}, {99, 275, 0},   {531, 445, 0},  {100, 446, 0},  {120, 440, 0},
  };
  for (const auto& p : pixels) EXPECT_EQ(snap.Pixel(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
}

TEST_F(MainMenuScreen, FiveEndsTheProgramInTheTextMode) {
  EXPECT_EQ(session_->exit_code, 0);
  // Guards the size() - 2 below, which is unsigned and would wrap on a shorter log.
  ASSERT_GE(session_->log.size(), 2u);
  EXPECT_EQ(session_->log[session_->log.size() - 2], "mode text");
  EXPECT_EQ(LastLog(*session_), "exit 0");
  EXPECT_EQ(session_->Count("tone 500 4"), 0);
}

// The whole mode history of a run: the logo's graphics screen and back, the
// entry screens, the readings' switch through the text mode, and the end.
TEST_F(MainMenuScreen, LogShowsEveryModeChangeInOrder) {
  // Snapshots leave a log entry too, so "snap menu" marks where the menu stands among the mode
  // changes. Comparing the whole list also rules out extra entries such as a tone.
  const std::vector<std::string> expected = {"mode graphics", "mode text", "mode graphics", "mode text",
                                             "mode graphics", "snap menu", "mode text",     "exit 0"};
  EXPECT_EQ(session_->log, expected);
}

// D and F are the keys typed at the prompts. The row texts hold the number already padded, so a
// change in field width shows up as a mismatch.
struct RatioCase {
  const char* name;
  friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }
  const char* D;
  const char* F;
  std::string focal_length_row;
  std::string ratio_row;
};

class FocalRatioRow : public ::testing::TestWithParam<RatioCase> {};

TEST_P(FocalRatioRow, PaddedToFivePlaces) {
  const RatioCase& c = GetParam();
  // Two zones with their suggested radii, readings 0 and .5, scale 1.
  const Session s = RunSession(std::string("x") + c.D + "{Enter}" + c.F +
                               "{Enter}2{Enter}0{Enter}{Enter}{Enter}0{Enter}.5{Enter}{Enter}{snap menu}5");
  // Stops here if the script never reached the menu, before the rows of a snapshot that was not
  // taken are read.
  ASSERT_EQ(s.snaps.count("menu"), 1u);
  EXPECT_EQ(s.Row("menu", 22), Row(kIndent + c.focal_length_row));
  EXPECT_EQ(s.Row("menu", 24), Row(kIndent + " Focal ratio ............. " + c.ratio_row));
}

// The ratio is F / D to one decimal: 1250 / 200 = 6.25 gives f/6.3, 1248 / 200 = 6.24 gives f/6.2,
// and a whole result drops its decimal. Shorter texts are padded on the left to five places, while
// f/12.5 has six and runs one column over. The focal length also has five places, so the six
// digits of 100000 appear behind a % sign.
INSTANTIATE_TEST_SUITE_P(
    Menu, FocalRatioRow,
    ::testing::Values(
        RatioCase{"WholeOneDigitGetsTwoBlanks", "200", "1000", " Focal length ............  1000", "  f/5"},
        RatioCase{"OneDecimalFitsExactly", "200", "900", " Focal length ............   900", "f/4.5"},
        RatioCase{"HalfRoundsUp", "200", "1250", " Focal length ............  1250", "f/6.3"},
        RatioCase{"BelowHalfRoundsDown", "200", "1248", " Focal length ............  1248", "f/6.2"},
        RatioCase{"WholeTwoDigitsGetsOneBlank", "200", "2000", " Focal length ............  2000", " f/10"},
        RatioCase{"SixCharactersStandAsTheyAre", "200", "2500", " Focal length ............  2500", "f/12.5"},
        RatioCase{"OverflowingFocalLength", "1000", "100000", " Focal length ............ %100000", "f/100"}),
    [](const ::testing::TestParamInfo<RatioCase>& info) { return std::string(info.param.name); });

// The radius is twice the focal length: 2 * 100000 = 200000, six digits in a five-place field,
// hence the leading %.
TEST(MainMenuData, CurvatureRadiusOverflowsItsFieldToo) {
  const Session s =
      RunSession("x1000{Enter}100000{Enter}2{Enter}0{Enter}{Enter}{Enter}0{Enter}.5{Enter}{Enter}{snap menu}5");
  ASSERT_EQ(s.snaps.count("menu"), 1u);
  EXPECT_EQ(s.Row("menu", 23), Row(kIndent + " Curvature radius ........ %200000"));
}

struct RefusedKey {
  const char* name;
  friend void PrintTo(const RefusedKey& c, std::ostream* os) { *os << c.name; }
  const char* key;  // as written in a script
};

class MenuRefusesKey : public ::testing::TestWithParam<RefusedKey> {};

TEST_P(MenuRefusesKey, WithTheMessageAndOneTone) {
  const Session s = RunSession(kToMenu + "{snap before}" + GetParam().key + "{snap after}5");
  ASSERT_EQ(s.snaps.count("after"), 1u);
  // The message row must be blank beforehand, otherwise the text found afterwards would not prove
  // that this key caused it.
  EXPECT_EQ(s.Row("before", 17), kBlankRow);
  EXPECT_EQ(s.Row("after", 17), RowAt(32, "(Between 1 and 5)"));
  EXPECT_EQ(CellInks(s.Snap("after"), 17, 32), (std::set<int>{0, 12}));
  EXPECT_EQ(s.Count("tone 500 4"), 1);
  // Still the menu: the refused key led nowhere, and 5 then ends the run.
  EXPECT_EQ(s.Row("after", 3), RowAt(37, "Mainmenu"));
  EXPECT_EQ(s.exit_code, 0);
}

// 0 and 6 sit just outside the accepted range 1 to 5. Enter, Escape, the arrow and the function
// key check that keys without a printable character are refused the same way.
INSTANTIATE_TEST_SUITE_P(Menu, MenuRefusesKey,
                         ::testing::Values(RefusedKey{"Zero", "0"}, RefusedKey{"Six", "6"}, RefusedKey{"Seven", "7"},
                                           RefusedKey{"Eight", "8"}, RefusedKey{"Nine", "9"}, RefusedKey{"Letter", "a"},
                                           RefusedKey{"CapitalLetter", "E"}, RefusedKey{"Blank", " "},
                                           RefusedKey{"Minus", "-"}, RefusedKey{"Point", "."},
                                           RefusedKey{"Enter", "{Enter}"}, RefusedKey{"Escape", "{Esc}"},
                                           RefusedKey{"ArrowKey", "{Up}"}, RefusedKey{"FunctionKey", "{F1}"}),
                         [](const ::testing::TestParamInfo<RefusedKey>& info) { return std::string(info.param.name); });

// A second wrong key prints the message again in the same place and sounds
// the tone again.
TEST(MainMenuKeys, EveryWrongKeyRepeatsTheTone) {
  // Three wrong keys, 7, x and the down arrow, must give exactly three tones, so the arrow has to
  // count as a single key press.
  const Session s = RunSession(kToMenu + "7x{Down}{snap after}5");
  EXPECT_EQ(s.Count("tone 500 4"), 3);
  EXPECT_EQ(s.Row("after", 17), RowAt(32, "(Between 1 and 5)"));
  EXPECT_EQ(s.exit_code, 0);
}

// The menu is drawn from scratch on every entry: the message of a wrong key
// is gone when the menu comes back from the results.
TEST(MainMenuKeys, RedrawAfterResultsClearsTheMessage) {
  // 9 brings up the message, 1 opens the results and x leaves them again. The single tone expected
  // below belongs to the 9, which shows that x was taken by the results screen and not refused by
  // the menu.
  const Session s = RunSession(kToMenu + "9{wait}1{wait}x{snap again}5");
  ASSERT_EQ(s.snaps.count("again"), 1u);
  EXPECT_EQ(s.Row("again", 17), kBlankRow);
  EXPECT_EQ(s.Row("again", 3), RowAt(37, "Mainmenu"));
  EXPECT_EQ(s.Count("tone 500 4"), 1);
}

}  // namespace
}  // namespace foucault::testing
