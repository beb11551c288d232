/*
 * Checks the text console's cursor, wrapping, scrolling, cell painting and key reading against a
 * fake backend. Tests print or move through TextConsole and then read the shared ScreenState,
 * where a character leaves both a cell and its pixels. Behaviour that depends on the row count
 * runs in the text and the graphics grid. Two rules recur: column 81 means the row is full and the
 * wrap waits for the next character, and scrolling leaves the last row alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.hpp"
#include "graphics_helpers.hpp"
#include "pc/font.hpp"

namespace foucault {
namespace {

using testing::FakeScreen;
using testing::Padded;
using testing::PixelAt;
using testing::RowText;

// Fills every text row r with the letter 'A' + r - 1 in column 1 and draws a
// pixel of colour r near the top left of its band.
void MarkRows(FakeScreen& f) {
  // No line end is printed, so the cursor stays on the marked row and marking the last two does
  // not scroll.
  for (int r = 1; r <= f.screen.state.Rows(); ++r) {
    f.screen.text.Locate(r, 1);
    f.screen.text.PrintText(std::string(1, static_cast<char>('A' + r - 1)));
    // Pixel column 600 lies in text column 76, clear of the letter in column 1. Row 16 gets colour
    // 0 and so leaves no visible mark.
    f.screen.state.pixels[static_cast<std::size_t>((r - 1) * kCellHeight + 3) * kScreenWidth + 600] =
        static_cast<std::uint8_t>(r % 16);
  }
}

struct ModeCase {
  const char* name;
  DisplayMode mode;
  int rows;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ConsoleInBothGrids : public ::testing::TestWithParam<ModeCase> {
 protected:
  // Sets the mode directly in the state, without the clearing and the backend event that a switch
  // through SetDisplayMode brings.
  void SetUp() override { f_.screen.state.mode = GetParam().mode; }
  FakeScreen f_;
  ScreenState& s_ = f_.screen.state;
  TextConsole& t_ = f_.screen.text;
};

TEST_P(ConsoleInBothGrids, GridHasTheModesRows) { EXPECT_EQ(s_.Rows(), GetParam().rows); }

// The scrolling part is rows 1 to last - 1. With 25 rows, row 1 then shows 'B', row 23 'X', row 24
// is blank and row 25 keeps its 'Y'. Starting on the last row gives the same result, and the
// cursor ends on row 24 both times.
TEST_P(ConsoleInBothGrids, LineEndOnEitherOfTheLastTwoRowsScrollsAllButTheLast) {
  const int last = GetParam().rows;
  for (int on_row : {last - 1, last}) {
    SCOPED_TRACE(on_row);
    s_.cells.fill(0);
    MarkRows(f_);
    t_.Locate(on_row, 5);
    t_.LineEnd();
    for (int r = 1; r <= last - 2; ++r) EXPECT_EQ(RowText(s_, r), Padded(std::string(1, static_cast<char>('A' + r))));
    EXPECT_EQ(RowText(s_, last - 1), Padded(""));
    EXPECT_EQ(RowText(s_, last), Padded(std::string(1, static_cast<char>('A' + last - 1))));
    EXPECT_EQ(t_.Row(), last - 1);
    EXPECT_EQ(t_.Col(), 1);
  }
}

TEST_P(ConsoleInBothGrids, ScrollMovesThePixelBandsOfTheRows) {
  const int last = GetParam().rows;
  MarkRows(f_);
  t_.Locate(last - 1, 1);
  t_.LineEnd();
  // The mark of row 2 (colour 2) is now in the band of row 1.
  EXPECT_EQ(PixelAt(s_, 600, 3), 2);
  // The lowest band that receives a mark is that of row last - 2, which gets the one of row last -
  // 1: colour 8 with 25 rows, 13 with 30. Neither is 0, so a blanked band would be noticed.
  EXPECT_EQ(PixelAt(s_, 600, (last - 3) * kCellHeight + 3), (last - 1) % 16);
  // The second-last band is blank, the last band is kept.
  for (int y = (last - 2) * kCellHeight; y < (last - 1) * kCellHeight; ++y) EXPECT_EQ(PixelAt(s_, 600, y), 0) << y;
  EXPECT_EQ(PixelAt(s_, 600, (last - 1) * kCellHeight + 3), last % 16);
}

TEST_P(ConsoleInBothGrids, LineEndAboveTheLastTwoRowsDoesNotScroll) {
  const int last = GetParam().rows;
  MarkRows(f_);
  // Row last - 2 is the lowest row from which a line end only moves the cursor.
  t_.Locate(last - 2, 7);
  t_.LineEnd();
  EXPECT_EQ(t_.Row(), last - 1);
  EXPECT_EQ(t_.Col(), 1);
  EXPECT_EQ(RowText(s_, 1), Padded("A"));
}

TEST_P(ConsoleInBothGrids, WrapOnTheSecondLastRowScrolls) {
  const int last = GetParam().rows;
  t_.Locate(last - 1, 80);
  t_.PrintText("X");
  EXPECT_EQ(t_.Col(), 81);  // waits past the end; nothing moved yet
  EXPECT_EQ(RowText(s_, last - 2), Padded(""));
  t_.Spaces(2);  // the first blank wraps
  EXPECT_EQ(RowText(s_, last - 2), Padded(std::string(79, ' ') + "X"));
  EXPECT_EQ(RowText(s_, last - 1), Padded(""));
  EXPECT_EQ(t_.Row(), last - 1);
  EXPECT_EQ(t_.Col(), 3);
}

TEST_P(ConsoleInBothGrids, LongTextWrapsAfterColumnEighty) {
  const std::string text(100, 'w');
  t_.Locate(3, 1);
  t_.PrintText(text);
  EXPECT_EQ(RowText(s_, 3), std::string(80, 'w'));
  EXPECT_EQ(RowText(s_, 4), Padded(std::string(20, 'w')));
  EXPECT_EQ(t_.Row(), 4);
  EXPECT_EQ(t_.Col(), 21);
}

TEST_P(ConsoleInBothGrids, ClearScreenBlanksCellsAndPixelsOfTheMode) {
  t_.PrintText("hello");
  s_.pixels.fill(9);
  // Moves off the home position, so that the cursor checks below show ClearScreen putting it back.
  t_.Locate(10, 10);
  t_.ClearScreen();
  EXPECT_EQ(RowText(s_, 1), Padded(""));
  EXPECT_EQ(t_.Row(), 1);
  EXPECT_EQ(t_.Col(), 1);
  int lit = 0;
  for (int y = 0; y < s_.Height(); ++y)
    for (int x = 0; x < kScreenWidth; ++x) lit += PixelAt(s_, x, y) != 0;
  EXPECT_EQ(lit, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConsoleInBothGrids,
                         ::testing::Values(ModeCase{"Text", DisplayMode::kText, kTextRows},
                                           ModeCase{"Graphics", DisplayMode::kGraphics, kGraphicsRows}),
                         [](const auto& info) { return std::string(info.param.name); });

class Console : public ::testing::Test {
 protected:
  FakeScreen f_;
  ScreenState& s_ = f_.screen.state;
  TextConsole& t_ = f_.screen.text;
};

TEST_F(Console, CharacterRepaintsItsCellInTheTextColourOnBlack) {
  s_.mode = DisplayMode::kGraphics;
  s_.pixels.fill(4);  // a picture under the text
  t_.SetColour(14);
  // Cells are 8 by 16 pixels, so row 2, column 3 covers pixels (16, 16) to (23, 31); the
  // neighbours tested below lie one pixel outside it.
  t_.Locate(2, 3);
  t_.PrintText("A");
  const std::uint8_t* glyph = Glyph('A');
  int lit = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The top bit of a glyph byte is the leftmost pixel.
      const bool on = glyph[y] & (0x80 >> x);
      const std::uint8_t p = PixelAt(s_, 16 + x, 16 + y);
      EXPECT_EQ(p, on ? 14 : 0) << x << "," << y;
      lit += on;
    }
  }
  EXPECT_GT(lit, 10);  // the font really has a glyph for 'A'
  // The neighbouring cells keep the picture.
  EXPECT_EQ(PixelAt(s_, 15, 20), 4);
  EXPECT_EQ(PixelAt(s_, 24, 20), 4);
  EXPECT_EQ(PixelAt(s_, 20, 15), 4);
  EXPECT_EQ(PixelAt(s_, 20, 32), 4);
  EXPECT_EQ(s_.Cell(2, 3), 'A');
}

TEST_F(Console, BlankRepaintsItsCellBlack) {
  s_.pixels.fill(4);
  t_.PrintText(" ");
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) EXPECT_EQ(PixelAt(s_, x, y), 0);
}

TEST_F(Console, ColourOutsideThePaletteIsIgnored) {
  t_.SetColour(12);
  t_.SetColour(16);
  t_.SetColour(-1);
  EXPECT_EQ(t_.Colour(), 12);
}

TEST_F(Console, LineEndAfterColumnEightyGoesToTheNextRowOnly) {
  // Eighty characters leave the wrap waiting; the line end must use it up, not add a row to it.
  t_.PrintText(std::string(80, 'x'), true);
  EXPECT_EQ(t_.Row(), 2);
  EXPECT_EQ(t_.Col(), 1);
  t_.PrintText("next");
  EXPECT_EQ(RowText(s_, 2), Padded("next"));
}

TEST_F(Console, LocateKeepsOmittedPartsAndClampsIntoTheGrid) {
  t_.Locate(5, 10);
  t_.Locate(std::nullopt, 20);
  EXPECT_EQ(t_.Row(), 5);
  EXPECT_EQ(t_.Col(), 20);
  t_.Locate(7, std::nullopt);
  EXPECT_EQ(t_.Row(), 7);
  EXPECT_EQ(t_.Col(), 20);
  // Locate cannot set the waiting column 81: 99 is held to 80.
  t_.Locate(0, 99);
  EXPECT_EQ(t_.Row(), 1);
  EXPECT_EQ(t_.Col(), 80);
  t_.Locate(30, -4);  // row 30 is below the 25 rows of the text mode
  EXPECT_EQ(t_.Row(), 25);
  EXPECT_EQ(t_.Col(), 1);
}

TEST_F(Console, LocateEndsTheWaitPastTheRowEnd) {
  t_.PrintText(std::string(80, 'x'));
  // Keeping the column turns the waiting 81 into 80, so the next character overwrites column 80
  // instead of wrapping.
  t_.Locate(1, std::nullopt);
  t_.PrintText("y");
  EXPECT_EQ(RowText(s_, 1), std::string(79, 'x') + "y");
  EXPECT_EQ(RowText(s_, 2), Padded(""));
}

struct FitCase {
  const char* name;
  int col;
  int kind;  // 0 text, 1 number, 2 formatted
  std::string item;
  float x;
  int row_after;
  int col_after;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ItemFit : public ::testing::TestWithParam<FitCase> {};

// An item that does not fit into the rest of the row starts the next row,
// unless the cursor is in column 1.
TEST_P(ItemFit, StartsANewRowWhenItDoesNotFit) {
  const FitCase& c = GetParam();
  FakeScreen f;
  // Locate holds column 81 to 80, which is why EmptyTextStays ends in column 80.
  f.screen.text.Locate(3, c.col);
  if (c.kind == 0) f.screen.text.PrintText(c.item);
  if (c.kind == 1) f.screen.text.PrintNumber(c.x);
  if (c.kind == 2) f.screen.text.PrintFormatted(c.item, c.x);
  EXPECT_EQ(f.screen.text.Row(), c.row_after);
  EXPECT_EQ(f.screen.text.Col(), c.col_after);
}

// From column 75 six columns are left: six characters end at 81, seven move to the next row and
// end in column 8. 123 takes five, a sign blank, three digits and a trailing blank, so it fits
// from 76 but not from 77. The 85 characters from column 2 skip to row 4, fill it and leave five
// on row 5.
INSTANTIATE_TEST_SUITE_P(Cases, ItemFit,
                         ::testing::Values(FitCase{"TextFitsExactly", 75, 0, "123456", 0, 3, 81},
                                           FitCase{"TextOneTooLong", 75, 0, "1234567", 0, 4, 8},
                                           FitCase{"LongTextInColumnOneWraps", 1, 0, std::string(85, 'z'), 0, 4, 6},
                                           FitCase{"LongTextElsewhereStartsANewRowThenWraps", 2, 0,
                                                   std::string(85, 'z'), 0, 5, 6},
                                           FitCase{"EmptyTextStays", 81, 0, "", 0, 3, 80},
                                           FitCase{"NumberWithItsBlankFits", 76, 1, "", 123.0f, 3, 81},
                                           FitCase{"NumberBlankDoesNotFit", 77, 1, "", 123.0f, 4, 6},
                                           FitCase{"FormattedFits", 74, 2, "###.###", 1.0f, 3, 81},
                                           FitCase{"FormattedIsOneItem", 75, 2, "###.###", 1.0f, 4, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// A positive number has a blank in the sign's place, and a blank follows either kind: " 5 " and
// "-3 " join as " 5 -3". PrintBare leaves out the leading blank and ends its row itself.
TEST_F(Console, NumbersPrintWithTheirBlanks) {
  t_.PrintNumber(5.0f);
  t_.PrintNumber(-3.0f, true);
  t_.PrintBare(0.5f);
  t_.PrintBare(-2.0f);
  t_.PrintFormatted("x###y", 7.0f, true);
  EXPECT_EQ(RowText(s_, 1), Padded(" 5 -3"));
  EXPECT_EQ(RowText(s_, 2), Padded(".5"));
  EXPECT_EQ(RowText(s_, 3), Padded("-2"));
  EXPECT_EQ(RowText(s_, 4), Padded("x  7y"));
  EXPECT_EQ(t_.Row(), 5);
}

struct TabCase {
  const char* name;
  int from_col;
  int n;
  int row_after;
  int col_after;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabTo : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabTo, BlanksUpToTheColumn) {
  const TabCase& c = GetParam();
  FakeScreen f;
  // A filler other than blank shows which cells Tab writes and that it leaves the target cell
  // alone.
  f.screen.state.cells.fill('#');
  f.screen.text.Locate(2, c.from_col);
  f.screen.text.Tab(c.n);
  EXPECT_EQ(f.screen.text.Row(), c.row_after);
  EXPECT_EQ(f.screen.text.Col(), c.col_after);
  // The cells passed over are blanks.
  const int from = c.row_after == 2 ? c.from_col : 1;
  // On a new row the blanks start at column 1: going from column 20 to 10 blanks cells 1 to 9 of
  // row 3. Where the cursor ends in the starting column, the loop has nothing to check.
  for (int col = from; col < c.col_after; ++col) EXPECT_EQ(f.screen.state.Cell(c.row_after, col), ' ') << col;
  EXPECT_EQ(f.screen.state.Cell(c.row_after, c.col_after), '#');
}

INSTANTIATE_TEST_SUITE_P(Cases, TabTo,
                         ::testing::Values(TabCase{"Forward", 5, 10, 2, 10}, TabCase{"AtTheColumn", 10, 10, 2, 10},
                                           TabCase{"PastTheColumn", 20, 10, 3, 10},
                                           TabCase{"ToTheFirstColumnFromPast", 20, 1, 3, 1},
                                           TabCase{"ToTheLastColumn", 1, 80, 2, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Console, SpacesWrapLikeText) {
  t_.Locate(1, 78);
  t_.Spaces(5);
  EXPECT_EQ(t_.Row(), 2);
  EXPECT_EQ(t_.Col(), 3);
  t_.Spaces(0);
  t_.Spaces(-3);
  EXPECT_EQ(t_.Col(), 3);
}

TEST_F(Console, PollKeyNeverWaits) {
  EXPECT_EQ(t_.PollKey(), "");
  f_.backend.keys.push_back("a");
  f_.backend.keys.push_back(keys::Special(keys::kF1));
  EXPECT_EQ(t_.PollKey(), "a");
  // This special key arrives as two bytes, NUL and ';'; the explicit length keeps the NUL from
  // ending the string early.
  EXPECT_EQ(t_.PollKey(), std::string("\0;", 2));
  EXPECT_EQ(t_.PollKey(), "");
  EXPECT_EQ(f_.backend.presents, 0);
}

TEST_F(Console, WaitKeyShowsTheFrameFirst) {
  f_.backend.Type("q");
  // The frame is presented even though a key is already queued.
  EXPECT_EQ(t_.WaitKey(), "q");
  EXPECT_EQ(f_.backend.presents, 1);
}

}  // namespace
}  // namespace foucault
