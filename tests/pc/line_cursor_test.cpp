#include <gtest/gtest.h>

#include <string>

#include "pc/screen_state.hpp"

namespace foucault {
namespace {

// The line-input cursor as both the window and the page draw it: the cell
// it stands in, in frame pixels, and its mark, two pixel rows at the bottom
// of the cell in insert mode and the cell's lower half in overwrite mode.
struct CursorCase {
  std::string name;
  DisplayMode mode;
  int row, col;
  bool insert;
  int text_colour;
  int x, y, mark_height, colour;  // what the backends draw
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class LineCursorShape : public ::testing::TestWithParam<CursorCase> {};

TEST_P(LineCursorShape, StandsInItsCellWithItsMark) {
  const CursorCase& c = GetParam();
  ScreenState screen;
  screen.mode = c.mode;
  screen.cursor_row = c.row;
  screen.cursor_col = c.col;
  screen.cursor_insert = c.insert;
  screen.text_colour = c.text_colour;
  screen.cursor_visible = true;
  const LineCursor cursor = LineCursorOf(screen);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.x, c.x);
  EXPECT_EQ(cursor.y, c.y);
  EXPECT_EQ(cursor.mark_height, c.mark_height);
  EXPECT_EQ(cursor.colour, c.colour);
}

constexpr DisplayMode kText = DisplayMode::kText;
constexpr DisplayMode kGraphics = DisplayMode::kGraphics;

INSTANTIATE_TEST_SUITE_P(Pc, LineCursorShape,
                         ::testing::Values(CursorCase{"HomeInsert", kText, 1, 1, true, 7, 0, 0, 2, 7},
                                           CursorCase{"HomeOverwrite", kText, 1, 1, false, 7, 0, 0, 8, 7},
                                           CursorCase{"InsideTheGrid", kText, 12, 33, true, 14, 256, 176, 2, 14},
                                           // The text colour's blink bit is not a colour.
                                           CursorCase{"BlinkingTextColour", kText, 3, 2, false, 30, 8, 32, 8, 14},
                                           CursorCase{"LastColumn", kText, 5, 80, true, 7, 632, 64, 2, 7},
                                           // Column 81, "wrap before the next character", shows on the last cell.
                                           CursorCase{"WrapPendingInsert", kText, 5, 81, true, 7, 632, 64, 2, 7},
                                           CursorCase{"WrapPendingOverwrite", kText, 25, 81, false, 7, 632, 384, 8, 7},
                                           CursorCase{"LastTextRow", kText, 25, 1, true, 7, 0, 384, 2, 7},
                                           // A row past the mode's last one shows on its last row.
                                           CursorCase{"PastTheTextRows", kText, 30, 1, true, 7, 0, 384, 2, 7},
                                           CursorCase{"LastGraphicsRow", kGraphics, 30, 81, false, 15, 632, 464, 8,
                                                      15}),
                         [](const auto& info) { return info.param.name; });

TEST(LineCursor, HiddenOutsideLineInput) {
  ScreenState screen;
  screen.cursor_visible = false;
  screen.cursor_col = 81;
  EXPECT_FALSE(LineCursorOf(screen).visible);
}

}  // namespace
}  // namespace foucault
