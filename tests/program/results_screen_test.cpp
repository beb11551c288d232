/*
 * Checks the numerical results table in two ways: by calling NumericalResults directly over a fake
 * screen whose table is filled by hand, and by replaying whole typed sessions and reading
 * snapshots. Both compare against the same expected rows, built here from plain strings: Field
 * pads a value, BandRow lays six of them across a row, and WorkedResultsRow picks the row for the
 * worked example. Zone i stands on text row i + 3 in the first band and on row i + 17 in the
 * second. The frame is checked by pixel colour, separately from the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fake_backend.hpp"
#include "flow_helpers.hpp"
#include "graphics_helpers.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/reduction.hpp"
#include "session.hpp"

namespace foucault {
namespace {

using testing::FakeScreen;
using testing::kBlankRow;
using testing::PixelAt;
using testing::RowText;
using testing::RunSession;
using testing::Session;

// ---------------------------------------------------------------------------
// Expected screens.

constexpr int kFrameAttribute = 10;
constexpr int kHeaderAttribute = 14;
constexpr int kValueAttribute = 7;

// A value right-aligned in the seven places of "###.###" (wider ones as they are).
std::string Field(const std::string& shown) {
  // "40.000" has six characters and gets one space in front; "%1234.500" has nine and is returned
  // whole, so the padding count can't go below zero.
  return shown.size() >= 7 ? shown : std::string(7 - shown.size(), ' ') + shown;
}

// An 80-column row holding `texts` in the six band columns 8, 19, ..., 63;
// each is laid over the row in turn, so a later one covers an earlier one.
std::string BandRow(const std::vector<std::string>& texts) {
  // Columns count from 1 and string indexes from 0, hence the col - 1. For k = 0 the column is 11
  // * 1 - 3 = 8, index 7. Text that would run past column 80 is cut off, so the row keeps its
  // length.
  std::string row(80, ' ');
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::size_t col = 11 * (k + 1) - 3;
    for (std::size_t j = 0; j < texts[k].size() && col - 1 + j < row.size(); ++j) row[col - 1 + j] = texts[k][j];
  }
  return row;
}

// The strings may be given without padding, since Field adds it. One that is already seven or more
// long passes through unchanged.
std::string ValueRow(const std::vector<std::string>& shown) {
  std::vector<std::string> fields;
  fields.reserve(shown.size());
  for (const auto& s : shown) fields.push_back(Field(s));
  return BandRow(fields);
}

// Headers are not padded by Field, so their leading spaces are part of the expected text.
// "EXT.RAD." is eight characters long and reaches column 15, one place beyond a value's field.
const std::string kFirstHeaders = BandRow({"EXT.RAD.", "MED.RAD", "Z.WIDTH", "  DRT(0)", " DRT(1)", " DRO(1)"});
const std::string kSecondHeaders = BandRow({" OBS.ERR.", "  CORR.", "CORR.ERR.", "  < KN >", " SLOPE ", " < DH >"});

// The worked example as the screen shows it, zone by zone.
const std::vector<std::vector<std::string>> kWorkedFirstBand = {
    {"40.000", "20.000", "40.000", "0.083", "0.000", "0.000"},
    {"65.000", "52.500", "25.000", "0.574", "0.491", "0.900"},
    {"85.000", "75.000", "20.000", "1.172", "1.089", "1.950"},
    {"100.000", "92.500", "15.000", "1.783", "1.699", "3.100"},
};
// The first column is DRT(1) less DRO(1): for zone 2, 0.491 - 0.900 = -0.409. The third is the
// first plus the correction in the second. Each value is rounded on its own from its unrounded
// single, so the printed figures need not add up to the last digit: -0.409 + 0.755 would give
// 0.346, yet the screen shows 0.345.
const std::vector<std::vector<std::string>> kWorkedSecondBand = {
    {"0.000", "0.755", "0.755", "0.006", "0.005", "0.187"},
    {"-0.409", "0.755", "0.345", "0.016", "0.006", "0.141"},
    {"-0.861", "0.755", "-0.107", "0.023", "-0.002", "-0.050"},
    {"-1.401", "0.755", "-0.646", "0.029", "-0.019", "-0.278"},
};

// Text row r (1..30) of the worked example's results screen.
std::string WorkedResultsRow(int r) {
  // Rows 4 to 7 hold zones 1 to 4 of the first band and rows 18 to 21 the same zones of the
  // second. Row 19, for instance, takes index 1, zone 2. The remaining rows are blank as text,
  // even where the frame's lines cross them.
  if (r == 2) return kFirstHeaders;
  if (r == 16) return kSecondHeaders;
  if (r >= 4 && r <= 7) return ValueRow(kWorkedFirstBand[static_cast<std::size_t>(r - 4)]);
  if (r >= 18 && r <= 21) return ValueRow(kWorkedSecondBand[static_cast<std::size_t>(r - 18)]);
  return kBlankRow;
}

// Every pixel of the frame: the outline from (25, 2) to (599, 440) and the
// dividing line on row 221.
std::set<std::pair<int, int>> FramePixels() {
  // A set, because the lines share pixels at the corners and where the divider meets the sides;
  // each such pixel must count once.
  std::set<std::pair<int, int>> p;
  for (int x = 25; x <= 599; ++x) {
    p.insert({x, 2});
    p.insert({x, 440});
    p.insert({x, 221});
  }
  for (int y = 2; y <= 440; ++y) {
    p.insert({25, y});
    p.insert({599, y});
  }
  return p;
}

// The frame is exactly the set of pixels in the frame colour: every frame
// pixel is there and no other pixel has that colour.
template <typename PixelAt>
void ExpectFrameOnly(PixelAt pixel) {
  const auto frame = FramePixels();
  // Two totals are kept instead of one expectation per pixel, so a shifted frame gives two
  // failures and not thousands out of the 640 x 480 pixels.
  int stray = 0, missing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool on_frame = frame.count({x, y}) > 0;
      const bool green = pixel(x, y) == kFrameAttribute;
      missing += on_frame && !green;
      stray += !on_frame && green;
    }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(stray, 0);
}

// The attributes in the pixels of text cells row, col0..col1.
template <typename PixelAt>
std::set<int> Inks(PixelAt pixel, int row, int col0, int col1) {
  // A text cell is 8 pixels wide and 16 high. Row 5, columns 8 to 14, covers y 64 to 79 and x 56
  // to 111. The background is part of the result, so a cell with glyphs on black gives 0 and the
  // ink. The ranges asked for must stay clear of the frame, whose colour would otherwise join the
  // set.
  std::set<int> inks;
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (col0 - 1) * 8; x < col1 * 8; ++x) inks.insert(pixel(x, y));
  return inks;
}

// ---------------------------------------------------------------------------
// The screen on its own, over a fake backend, with the table filled by hand.

struct ResultsScreen {
  // Declared before the run, which is built from its screen: members are initialised in the order
  // of their declaration.
  FakeScreen fake;
  Run run{fake.screen};

  ResultsScreen() {
    // As the readings step leaves the screen.
    run.gfx.SetDisplayMode(DisplayMode::kGraphics);
    SetPlotWindow(run.gfx);
    run.text.SetColour(7);
  }
  void Show() {
    // The key has to be queued first, because NumericalResults waits for one before it returns and
    // the fake backend throws when it has none left.
    fake.backend.Type("x");
    NumericalResults(run);
  }
  // r counts from 1, but the returned string is indexed from 0. The checks below therefore find
  // column 8 at index 7 and column 63 at index 62.
  [[nodiscard]] std::string Row(int r) const { return RowText(fake.screen.state, r); }
  [[nodiscard]] int Pixel(int x, int y) const { return PixelAt(fake.screen.state, x, y); }
  // Fills every shown column of zones 1..n with v, and the correction too.
  void FillAll(int n, float v) {
    // Sets N as well, so a test that wants fewer zones shown than filled must lower N after this
    // call. The table's own correction column is left as it was; the value reaches that column of
    // the screen through CorrectionConstant.
    run.setup.N = static_cast<float>(n);
    run.setup.CorrectionConstant = v;
    for (int i = 1; i <= n; ++i)
      for (int c = 1; c <= 12; ++c)
        if (c != kCorr) run.zones(i, c) = v;
  }
};

// The rounding to three decimals and the seven-place field, on the single
// precision value as stored.
struct ShownCase {
  // Names the instance in the test's name, so it may hold only letters and digits and must be
  // unique within the suite.
  std::string name;
  float stored;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it the parameter would appear as a dump of its bytes.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ResultsValue : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ResultsValue, ShowsRoundedInItsField) {
  ResultsScreen s;
  // Two zones, so that the value can stand in the first cell of one band and the last cell of the
  // other, with a different row for each.
  s.run.setup.N = 2;
  s.run.zones(1, kExtRad) = GetParam().stored;  // first column of the first band
  s.run.zones(2, kDh) = GetParam().stored;      // last column of the second band
  s.Show();
  EXPECT_EQ(s.Row(4).substr(7, GetParam().shown.size()), GetParam().shown);
  // Compares to the end of the row: 18 characters remain from index 62. A value too wide for its
  // field has no later column to cover it here, and what follows it must be blank.
  EXPECT_EQ(s.Row(19).substr(62), Field(GetParam().shown) + std::string(18 - Field(GetParam().shown).size(), ' '));
}

// Ties go towards plus infinity: 0.0625 becomes 0.063 but -0.0625 becomes -0.062. What counts is
// the stored single: 0.0025 is held slightly below the tie and shows 0.002, while -0.0005 is held
// slightly beyond it and shows -0.001. A sign takes one of the three places before the point, so
// -99.999 fits and -100.000, with eight characters, gets the "%" mark.
INSTANTIATE_TEST_SUITE_P(ResultsScreen, ResultsValue,
                         ::testing::Values(ShownCase{"Whole", 40, " 40.000"}, ShownCase{"BelowOne", 0.755f, "  0.755"},
                                           ShownCase{"Negative", -0.409f, " -0.409"}, ShownCase{"Zero", 0, "  0.000"},
                                           ShownCase{"NegativeZeroHasNoSign", -0.0f, "  0.000"},
                                           ShownCase{"MinusFillsTheField", -12.5f, "-12.500"},
                                           ShownCase{"TieGoesUp", 0.0625f, "  0.063"},
                                           ShownCase{"NegativeTieGoesUp", -0.0625f, " -0.062"},
                                           ShownCase{"OddTieGoesUp", 0.1875f, "  0.188"},
                                           ShownCase{"NegativeOddTieGoesUp", -0.1875f, " -0.187"},
                                           ShownCase{"StoredJustBelowHalf", 0.0025f, "  0.002"},
                                           ShownCase{"NegativeStoredJustBelowHalf", -0.0005f, " -0.001"},
                                           ShownCase{"TooWide", 1234.5f, "%1234.500"},
                                           ShownCase{"RoundedOutOfTheField", 999.9996f, "%1000.000"},
                                           ShownCase{"NegativeTooWide", -100, "%-100.000"},
                                           ShownCase{"NegativeStillFits", -99.9994f, "-99.999"}),
                         [](const auto& info) { return info.param.name; });

TEST(ResultsScreen, WorkedExampleEveryRow) {
  ResultsScreen s;
  s.run.setup.F = 1200;
  s.run.setup.b = -1;
  s.run.setup.N = 4;
  s.run.setup.Y = 1;
  s.run.setup.WavesPerMm = 1785.714f;
  const float ext[] = {40, 65, 85, 100}, dro[] = {0, 0.9f, 1.95f, 3.1f};
  for (int i = 1; i <= 4; ++i) {
    s.run.zones(i, kExtRad) = ext[i - 1];
    s.run.zones(i, kDro1) = dro[i - 1];
  }
  Reduce(s.run.setup, s.run.zones);
  // Copied after the reduction and before the display, so the comparison at the end shows that
  // drawing the table changes none of it, including the zones beyond N.
  const ZoneTable before = s.run.zones;
  s.Show();
  for (int r = 1; r <= 30; ++r) EXPECT_EQ(s.Row(r), WorkedResultsRow(r)) << "row " << r;
  ExpectFrameOnly([&](int x, int y) { return s.Pixel(x, y); });
  for (int i = 1; i <= 20; ++i)
    for (int c = 1; c <= kTableColumns; ++c) EXPECT_EQ(s.run.zones(i, c), before(i, c)) << i << "," << c;
}

TEST(ResultsScreen, CorrectionStandsForTheUnwrittenColumn) {
  ResultsScreen s;
  s.FillAll(3, 1);
  // The stored column and the constant are made to differ. A screen that read the table would show
  // 0.000 here.
  for (int i = 1; i <= 3; ++i) s.run.zones(i, kCorr) = 0;
  s.run.setup.CorrectionConstant = -2.25f;
  s.Show();
  for (int r = 18; r <= 20; ++r) EXPECT_EQ(s.Row(r).substr(18, 7), " -2.250") << "row " << r;
}

TEST(ResultsScreen, OnlyZonesUpToN) {
  ResultsScreen s;
  s.FillAll(8, 5);  // an earlier pass with 8 zones
  // Zones 3 to 8 still hold fives in the table, so rows 6 to 11 and 20 to 25 would fill if the
  // screen went by the contents and not by N.
  s.run.setup.N = 2;
  s.Show();
  const std::string fives = ValueRow({"5.000", "5.000", "5.000", "5.000", "5.000", "5.000"});
  EXPECT_EQ(s.Row(4), fives);
  EXPECT_EQ(s.Row(5), fives);
  EXPECT_EQ(s.Row(18), fives);
  EXPECT_EQ(s.Row(19), fives);
  for (int r : {6, 7, 8, 13, 20, 21, 27}) EXPECT_EQ(s.Row(r), kBlankRow) << "row " << r;
  ExpectFrameOnly([&](int x, int y) { return s.Pixel(x, y); });
}

TEST(ResultsScreen, TenZonesFillBothBandsWithoutScrolling) {
  ResultsScreen s;
  // Ten is the most zones the bands have room for: the first ends on row 13, the second on row 27.
  // Had the screen scrolled, the headers would have left rows 2 and 16.
  s.FillAll(10, -1.5f);
  s.Show();
  const std::string row = ValueRow({"-1.500", "-1.500", "-1.500", "-1.500", "-1.500", "-1.500"});
  EXPECT_EQ(s.Row(1), kBlankRow);
  EXPECT_EQ(s.Row(2), kFirstHeaders);
  EXPECT_EQ(s.Row(3), kBlankRow);
  for (int r = 4; r <= 13; ++r) EXPECT_EQ(s.Row(r), row) << "row " << r;
  for (int r = 14; r <= 15; ++r) EXPECT_EQ(s.Row(r), kBlankRow) << "row " << r;
  EXPECT_EQ(s.Row(16), kSecondHeaders);
  for (int r = 18; r <= 27; ++r) EXPECT_EQ(s.Row(r), row) << "row " << r;
  for (int r = 28; r <= 30; ++r) EXPECT_EQ(s.Row(r), kBlankRow) << "row " << r;
  EXPECT_EQ(s.fake.screen.state.cursor_row, 28);  // the last line end
  ExpectFrameOnly([&](int x, int y) { return s.Pixel(x, y); });
}

TEST(ResultsScreen, ColoursOfHeadersValuesAndFrame) {
  ResultsScreen s;
  s.FillAll(4, 12.345f);
  s.Show();
  auto pixel = [&](int x, int y) { return s.Pixel(x, y); };
  for (int k = 1; k <= 6; ++k) {
    const int col = 11 * k - 3;
    SCOPED_TRACE("band column " + std::to_string(k));
    // The set must match exactly: background and one ink. A missing text fails as well as a wrong
    // colour.
    EXPECT_EQ(Inks(pixel, 2, col, col + 6), (std::set<int>{0, kHeaderAttribute}));
    EXPECT_EQ(Inks(pixel, 16, col, col + 6), (std::set<int>{0, kHeaderAttribute}));
    EXPECT_EQ(Inks(pixel, 5, col, col + 6), (std::set<int>{0, kValueAttribute}));
    EXPECT_EQ(Inks(pixel, 21, col, col + 6), (std::set<int>{0, kValueAttribute}));
  }
}

TEST(ResultsScreen, ClearsWhatWasOnTheScreen) {
  ResultsScreen s;
  // Row 10 would belong to zone 7. With two zones shown nothing is printed there, so the old text
  // could go only by clearing.
  s.run.text.Locate(10, 30);
  s.run.text.PrintText("left over from the menu");
  s.FillAll(2, 1);
  s.Show();
  EXPECT_EQ(s.Row(10), kBlankRow);
}

TEST(ResultsScreen, NonFiniteValuesShowReadably) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ResultsScreen s;
  s.FillAll(10, nan);
  s.run.zones(1, kExtRad) = inf;
  s.run.zones(2, kExtRad) = -inf;
  // 3e38 is still finite, below the largest single of about 3.4e38, and so must show digits and
  // not INF. Only the start of each text is compared, which leaves the rest of its form open.
  s.run.zones(3, kExtRad) = 3e38f;
  s.run.zones(4, kExtRad) = -3e38f;
  s.Show();
  // Whatever the form, it is the value's own and stays in its place, and
  // nothing scrolls away.
  EXPECT_EQ(s.Row(4).substr(7, 4), "%INF");
  EXPECT_EQ(s.Row(5).substr(7, 5), "%-INF");
  EXPECT_EQ(s.Row(6).substr(7, 3), "%3E");
  EXPECT_EQ(s.Row(7).substr(7, 4), "%-3E");
  EXPECT_EQ(s.Row(13).substr(62, 4), "%NAN");
  EXPECT_EQ(s.Row(27).substr(62, 4), "%NAN");
  EXPECT_EQ(s.Row(2), kFirstHeaders);
  EXPECT_EQ(s.Row(16), kSecondHeaders);
  EXPECT_EQ(s.Row(28), kBlankRow);
}

TEST(ResultsScreen, WideValueIsCoveredByTheNextColumn) {
  ResultsScreen s;
  s.FillAll(1, 1);
  // The text is 13 characters long and starts in column 8. The next field starts in column 19 and
  // its two leading spaces cover the last two zeros, so the row reads "%12345678.0" followed by "
  // 1.000".
  s.run.zones(1, kExtRad) = 12345678;  // "%12345678.000" reaches column 20
  s.Show();
  EXPECT_EQ(s.Row(4), BandRow({"%12345678.000", "  1.000", "  1.000", "  1.000", "  1.000", "  1.000"}));
}

TEST(ResultsScreen, OneKeyEndsItAndTheNextIsLeft) {
  struct KeyCase {
    std::string name;
    KeyText key;
  };
  const std::vector<KeyCase> cases = {{"Letter", KeyText(1, 'q')},
                                      {"Enter", KeyText(1, '\r')},
                                      {"FunctionKeyOfTwoCodes", KeyText{'\0', static_cast<char>(59)}}};
  // A fresh screen for each key, so no key or picture is carried over from the case before.
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResultsScreen s;
    s.FillAll(2, 1);
    s.fake.backend.keys.push_back(c.key);
    s.fake.backend.keys.push_back(KeyText(1, '3'));
    NumericalResults(s.run);
    // Must stop the test on failure, since front() on an empty queue is undefined.
    ASSERT_EQ(s.fake.backend.keys.size(), 1u);
    EXPECT_EQ(s.fake.backend.keys.front(), KeyText(1, '3'));
    EXPECT_GE(s.fake.backend.presents, 1);  // the table is on show while it waits
  }
}

TEST(ResultsScreen, WaitsForTheKey) {
  ResultsScreen s;
  s.FillAll(2, 1);
  // No key is queued, so the wait itself throws. The fake screen outlives the exception and can
  // still be read for what was drawn before it.
  EXPECT_THROW(NumericalResults(s.run), testing::OutOfKeys);
  EXPECT_EQ(s.Row(2), kFirstHeaders);  // the table was complete before the wait
  EXPECT_EQ(s.Row(19).substr(62, 7), "  1.000");
}

// ---------------------------------------------------------------------------
// Whole sessions through the replay.

// Title key, D, F, N, b, the radii, the readings and Y, up to the menu.
std::string ToMenu(const std::string& d, const std::string& f, const std::string& n, const std::string& b,
                   const std::vector<std::string>& radii, const std::vector<std::string>& readings,
                   const std::string& y) {
  // The counts must agree: with n zones, radii and readings need n entries each, or later keys
  // answer the wrong prompts. An empty string types a bare Enter, which accepts the suggested
  // value. The closing {wait} matters too: a key queued straight behind the scale is thrown away
  // before the menu, so the menu choice must come after it.
  std::string s = "x" + d + "{Enter}" + f + "{Enter}" + n + "{Enter}" + b + "{Enter}";
  for (const auto& r : radii) s += r + "{Enter}";
  for (const auto& r : readings) s += r + "{Enter}";
  return s + y + "{Enter}{wait}";
}

// The same inputs as in the hand-filled WorkedExampleEveryRow, so WorkedResultsRow serves for
// both.
const std::string kWorkedToMenu =
    ToMenu("200", "1200", "4", "-1", {"40", "65", "85", "100"}, {"0", ".9", "1.95", "3.1"}, "1");

TEST(ResultsSession, WorkedExampleEveryRowAndTheFrame) {
  const Session s = RunSession(kWorkedToMenu + "1{snap results}x{snap menu}5");
  ASSERT_EQ(s.exit_code, 0);
  for (int r = 1; r <= 30; ++r) EXPECT_EQ(s.Row("results", r), WorkedResultsRow(r)) << "row " << r;
  const Snapshot& snap = s.Snap("results");
  ExpectFrameOnly([&](int x, int y) { return snap.Pixel(x, y); });
  auto pixel = [&](int x, int y) { return snap.Pixel(x, y); };
  EXPECT_EQ(Inks(pixel, 2, 8, 70), (std::set<int>{0, kHeaderAttribute}));
  EXPECT_EQ(Inks(pixel, 18, 8, 70), (std::set<int>{0, kValueAttribute}));
  // After the key, the menu again.
  EXPECT_NE(s.Row("menu", 3).find("Mainmenu"), std::string::npos);
  // The table's headers stood on this row, so a blank one shows that the menu did not draw over
  // the table.
  EXPECT_EQ(s.Row("menu", 2), kBlankRow);
}

TEST(ResultsSession, MenuShowsTheCurvatureRadius) {
  const Session s = RunSession(kWorkedToMenu + "{snap menu}5");
  ASSERT_EQ(s.exit_code, 0);
  // Twice the focal length of 1200 typed in the session.
  EXPECT_NE(s.Row("menu", 23).find("Curvature radius ........  2400"), std::string::npos) << s.Row("menu", 23);
}

TEST(ResultsSession, RoundingAtTheThirdDecimalAndTenZones) {
  // A sphere: every theoretical position is a stored -0, shown without sign.
  const std::vector<std::string> readings = {"0.0625", "-0.0625", "0.1875", "-0.1875", "-0",
                                             "0.0025", "-0.0005", "1234.5", "-12.5",   "40"};
  const std::vector<std::string> shown = {"  0.063", " -0.062", "  0.188",   " -0.187", "  0.000",
                                          "  0.002", " -0.001", "%1234.500", "-12.500", " 40.000"};
  // The deformation typed is 0, and the radii and the scale are bare Enters. The readings come
  // back unchanged in DRO(1), the last column of the first band, which carries the rounding cases
  // through real keyboard entry.
  const Session s = RunSession(ToMenu("200", "1200", "10", "0", std::vector<std::string>(10, ""), readings, "") +
                               "1{snap results}x{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE("zone " + std::to_string(i));
    const std::string first = s.Row("results", i + 3);
    EXPECT_EQ(first.substr(62, shown[i - 1].size()), shown[i - 1]);
    EXPECT_EQ(first.substr(40, 7), "  0.000");  // DRT(0)
    EXPECT_EQ(first.substr(51, 7), "  0.000");  // DRT(1)
    // Every column of both bands holds a value.
    const std::string second = s.Row("results", i + 17);
    for (int k = 1; k <= 6; ++k) {
      // 11 * k - 4 is the index where the field starts and + 6 its last place: 13 for k = 1. A
      // right-aligned value always has a character there.
      EXPECT_NE(first[11 * k - 4 + 6], ' ') << "first band column " << k;
      EXPECT_NE(second[11 * k - 4 + 6], ' ') << "second band column " << k;
    }
  }
  EXPECT_EQ(s.Row("results", 1), kBlankRow);
  EXPECT_EQ(s.Row("results", 2), kFirstHeaders);
  EXPECT_EQ(s.Row("results", 16), kSecondHeaders);
  for (int r : {3, 14, 15, 17, 28, 29, 30}) EXPECT_EQ(s.Row("results", r), kBlankRow) << "row " << r;
  const Snapshot& snap = s.Snap("results");
  ExpectFrameOnly([&](int x, int y) { return snap.Pixel(x, y); });
}

TEST(ResultsSession, TwoZones) {
  const Session s =
      RunSession(ToMenu("100", "1000", "2", "-1", {"", ""}, {"0", "0.1"}, "") + "1{snap results}x{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  for (int r : {4, 5, 18, 19}) EXPECT_NE(s.Row("results", r), kBlankRow) << "row " << r;
  for (int r : {6, 7, 13, 20, 21, 27}) EXPECT_EQ(s.Row("results", r), kBlankRow) << "row " << r;
  // Half of the diameter is 50, yet the first of two zones is suggested to end at 33; the bare
  // Enter took that value.
  EXPECT_EQ(s.Row("results", 4).substr(7, 7), " 33.000");  // the suggested radius of zone 1
  const Snapshot& snap = s.Snap("results");
  ExpectFrameOnly([&](int x, int y) { return snap.Pixel(x, y); });
}

TEST(ResultsSession, KeyTypedAheadIsTheMenuChoice) {
  // "1", the key that ends the table, and "1" again, all typed at once: the
  // table is shown twice, the same both times, and no key is refused.
  const Session s = RunSession(kWorkedToMenu + "1{snap once}x1{snap twice}x{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Snap("once").rows, s.Snap("twice").rows);
  EXPECT_EQ(s.Snap("once").pixels, s.Snap("twice").pixels);
  // rfind with position 0 matches only at the start of the line, so this asks whether a log line
  // begins with "tone", the sound of a refused key.
  for (const auto& line : s.log) EXPECT_EQ(line.rfind("tone", 0), std::string::npos) << line;
}

TEST(ResultsSession, TwoCodeKeyEndsTheTableOnly) {
  // Were the key's two codes taken as two keys, the first would end the table and the second would
  // reach the menu as a choice.
  const Session s = RunSession(kWorkedToMenu + "1{wait}{F1}{snap menu}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_NE(s.Row("menu", 3).find("Mainmenu"), std::string::npos);
  for (const auto& line : s.log) EXPECT_EQ(line.rfind("tone", 0), std::string::npos) << line;
}

TEST(ResultsSession, SameTableAfterTheGraphAndAnEmptyScale) {
  // After the graph a scale is asked for again, and the bare Enter keeps the old one. The test is
  // reduced a second time from the same inputs, so the rows must not change.
  const Session s = RunSession(kWorkedToMenu + "1{snap before}x2{wait}x{wait}{Enter}{wait}1{snap after}x{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Snap("before").rows, s.Snap("after").rows);
}

TEST(ResultsSession, InputsOutOfTheSingleRangeShowReadably) {
  // Radii and readings at the ends of the single range and a huge scale:
  // the table fills with infinities and NaNs, and the screen still holds
  // every value in its own cell, with nothing scrolled.
  const Session s = RunSession(
      ToMenu("200", "1200", "4", "-1", {"3e38", "-3e38", "1e-45", "3e38"}, {"3e38", "-3e38", "0", "1"}, "3e38") +
      "1{snap results}x{snap menu}5");
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.Row("results", 2), kFirstHeaders);
  EXPECT_EQ(s.Row("results", 16), kSecondHeaders);
  for (int r : {1, 3, 8, 13, 14, 15, 17, 22, 28}) EXPECT_EQ(s.Row("results", r), kBlankRow) << "row " << r;
  std::string all;
  for (int r = 1; r <= 30; ++r) all += s.Row("results", r);
  // Large values overflow to infinities, and sums of opposite infinities give NaN. All three forms
  // must occur, or the inputs no longer exercise this case.
  EXPECT_NE(all.find("%NAN"), std::string::npos);
  EXPECT_NE(all.find("%INF"), std::string::npos);
  EXPECT_NE(all.find("%-INF"), std::string::npos);
  for (int r : {4, 5, 6, 7, 18, 19, 20, 21})
    for (int k = 1; k <= 6; ++k) {
      // For zones 1 to 4 in both bands, each seven-place cell must hold something; the exact text
      // is left open.
      const std::string cell = s.Row("results", r).substr(11 * k - 4, 7);
      EXPECT_NE(cell, std::string(7, ' ')) << "row " << r << " band column " << k;
    }
  EXPECT_NE(s.Row("menu", 3).find("Mainmenu"), std::string::npos);
}

}  // namespace
}  // namespace foucault
