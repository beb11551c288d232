#include <gtest/gtest.h>

#include "flow_helpers.hpp"
#include "foucault/version.hpp"
#include "program/screens/screens.hpp"

namespace foucault::testing {
namespace {

struct TitleRow {
  int row;
  std::string text;  // UTF-8, from column 1
  int ink;           // colour of the glyphs, -1 for a row without any
};

// The title starts at the top of the fresh 25-row text screen, so its 22
// lines land on rows 1 to 22.
const std::vector<TitleRow> kTitleRows = {
    {1, "", -1},
    {2, "", -1},
    {3, "          P R O G R A M ", 10},
    {4, "", -1},
    {5, "          for the testing, in the figuring phase or at finished work,", 7},
    {6, "          of concave objectiv-mirrors", 7},
    {7, "          - spherical, elliptical, parabolic and hyperbolic -", 7},
    {8, "          with the Foucault-method.", 7},
    {9, "", -1},
    {10, "          This program must be used with Foucault-testers ", 7},
    {11, "          whose star is bound to the cutting knife", 7},
    {12, "          and with Couder-screens with no more than 10 zones.", 7},
    {13, "", -1},
    {14, "          It indicates the precision of the mirror on the glass surface", 7},
    {15, "          and on the wavefront for lamda=5600 \xC3\x85.", 7},
    {16, "", -1},
    {17, "          Minimal value on glass surface is lamda/8,", 7},
    {18, "          corresponding on wavefront to lamda/4.", 7},
    {19, "", -1},
    {20, "", -1},
};

class TitleScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session_ = new Session(RunSession("{snap title}")); }
  static void TearDownTestSuite() { delete session_; }
  static Session* session_;
};
Session* TitleScreenTest::session_ = nullptr;

TEST_F(TitleScreenTest, LinesStandOnTheirRowsInTheirColours) {
  const Snapshot& snap = session_->Snap("title");
  EXPECT_EQ(snap.mode, DisplayMode::kText);
  for (const TitleRow& r : kTitleRows) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    EXPECT_EQ(session_->Row("title", r.row), Row(r.text));
    if (r.ink >= 0) {
      EXPECT_EQ(CellInks(snap, r.row, 11), (std::set<int>{0, r.ink}));
    }
  }
  EXPECT_EQ(session_->Row("title", 23), kBlankRow);
}

TEST_F(TitleScreenTest, CreditLinesAreYellowAndStartInColumns20And25) {
  const Snapshot& snap = session_->Snap("title");
  const struct { int row, first_visible; } credits[] = {{21, 20}, {22, 25}};
  for (const auto& c : credits) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    const std::string& row = session_->Row("title", c.row);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<std::size_t>(c.first_visible - 1));
    EXPECT_EQ(CellInks(snap, c.row, c.first_visible), (std::set<int>{0, 14}));
  }
  EXPECT_NE(session_->Row("title", 22).find(FOUCAULT_VERSION), std::string::npos);
}

// Earlier content of the screen is not cleared: the title scrolls it up.
TEST(TitleScreen, PrintsFromTheCursorWithoutClearing) {
  FakeScreen fake;
  foucault::Run run(fake.screen);
  fake.screen.text.Locate(5, 1);
  fake.screen.text.PrintText("C:\\>", true);
  fake.backend.Type("x");
  TitleScreen(run);
  // 22 lines from row 6: the last four line ends scroll, which pushes the
  // prompt from row 5 to row 1 and the "P R O G R A M" line to row 4.
  EXPECT_EQ(fake.screen.state.Cell(1, 1), 'C');
  EXPECT_EQ(fake.screen.state.Cell(1, 4), '>');
  EXPECT_EQ(fake.screen.state.Cell(4, 11), 'P');
  EXPECT_TRUE(fake.backend.keys.empty());
}

// The title is ended by one key of any kind; a two-code key is one key.
class TitleKey : public ::testing::TestWithParam<const char*> {};

TEST_P(TitleKey, LeadsToTheDiameterPrompt) {
  const Session s = RunSession(std::string(GetParam()) + "{snap entry}");
  ASSERT_EQ(s.snaps.count("entry"), 1u);
  EXPECT_EQ(s.Row("entry", 25), Row("      Mirror Diameter = mm. ? "));
  EXPECT_EQ(s.Snap("entry").mode, DisplayMode::kGraphics);
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKey, ::testing::Values("x", "{F1}", "{Enter}"), [](const auto& info) {
  const std::string key = info.param;
  return key == "x" ? std::string("Letter") : key.substr(1, key.size() - 2);
});

}  // namespace
}  // namespace foucault::testing
