/*
 * Drives the line editor behind InputNumber with queued keys and checks the number it returns and
 * what it leaves on the screen. A script goes into the fake backend's key queue, InputNumber takes
 * keys from it until a line reads as a number, and the test then looks at the screen state. Where
 * the steps between matter, RecordingBackend keeps a frame at each Present, so frame i shows the
 * line as it stood before key i was read. Keys must be queued before the call, since the fake
 * backend throws once they run out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.hpp"

namespace foucault {
namespace {

using testing::FakeBackend;

// A cell holding 0 is turned into a blank, so it compares like a typed space; rows and columns
// count from 1, and the result is kColumns characters long.
std::string RowText(const ScreenState& s, int r) {
  std::string row;
  for (int c = 1; c <= kColumns; ++c) row += s.Cell(r, c) == 0 ? ' ' : static_cast<char>(s.Cell(r, c));
  return row;
}

// The text must be no longer than kColumns: the subtraction is unsigned and would wrap to a huge
// count.
std::string Padded(const std::string& text) { return text + std::string(kColumns - text.size(), ' '); }

// What the user saw at each key wait: the edited row and the cursor.
struct Frame {
  std::string row;
  int cursor_row, cursor_col;
  bool visible, insert;
};

class RecordingBackend : public FakeBackend {
 public:
  int watched_row = 1;
  std::vector<Frame> frames;
  void Present(const ScreenState& s) override {
    FakeBackend::Present(s);
    // Only the row named by watched_row is copied, so a test must set it before the input starts
    // when it edits another row than 1.
    frames.push_back({RowText(s, watched_row), s.cursor_row, s.cursor_col, s.cursor_visible, s.cursor_insert});
  }
};

struct Recorded {
  // Declared before the screen because members are built in that order and the screen is given
  // this backend.
  RecordingBackend backend;
  Screen screen{backend};
};

// Queues a key script: plain characters as typed, \r for Enter, \b for
// Backspace, \x1b for Esc, and names in braces for the special keys.
void Queue(FakeBackend& backend, const std::string& script) {
  static const std::vector<std::pair<std::string, std::uint8_t>> kNames = {
      {"Left", keys::kLeft}, {"Right", keys::kRight}, {"Home", keys::kHome}, {"End", keys::kEnd},
      {"Del", keys::kDel},   {"Ins", keys::kIns},     {"Up", keys::kUp},     {"Down", keys::kDown},
      {"PgUp", keys::kPgUp}, {"F1", keys::kF1},       {"F12", keys::kF12}};
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      // Each opening brace needs its closing one, and a brace itself cannot be typed by a script.
      const std::size_t close = script.find('}', i);
      const std::string name = script.substr(i + 1, close - i - 1);
      bool found = false;
      for (const auto& [n, scan] : kNames) {
        if (n == name) {
          backend.keys.push_back(keys::Special(scan));
          found = true;
        }
      }
      if (!found) ADD_FAILURE() << "unknown key " << name;
      i = close;
    } else {
      backend.keys.push_back(KeyText(1, script[i]));
    }
  }
}

struct EditCase {
  const char* name;
  std::string keys;
  float value;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, ReadsTheEditedLine) {
  testing::FakeScreen f;
  Queue(f.backend, GetParam().keys);
  EXPECT_EQ(f.screen.text.InputNumber("N", true), GetParam().value);
  EXPECT_TRUE(f.backend.keys.empty()) << "keys left over";
  EXPECT_FALSE(f.screen.state.cursor_visible);
}

// Each script ends in the Enter that should finish the call. In the 255 case, 254 zeros and the 1
// fill the line and the 9 is dropped, so the value is 1, not 19. Cases that ask again put refused
// lines first, and the value is that of the first good line. Literals are split after \x1b and
// \x01 because a hex escape would take the digits that follow into itself.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditor,
    ::testing::Values(EditCase{"Typed", "12\r", 12.0f},
                      EditCase{"EnterAloneIsZero", "\r", 0.0f},
                      EditCase{"BlanksAloneAreZero", "   \r", 0.0f},
                      EditCase{"BlanksAroundIgnored", "  7  \r", 7.0f},
                      EditCase{"BackspaceDeletesLeft", "123\b4\r", 124.0f},
                      EditCase{"BackspaceAtTheStartDoesNothing", "5{Home}\b\r", 5.0f},
                      EditCase{"LeftThenInsert", "13{Left}2\r", 123.0f},
                      EditCase{"LeftStopsAtTheStart", "2{Left}{Left}{Left}1\r", 12.0f},
                      EditCase{"RightStopsAtTheEnd", "1{Home}{Right}{Right}{Right}2\r", 12.0f},
                      EditCase{"HomeThenInsert", "23{Home}1\r", 123.0f},
                      EditCase{"EndAfterHome", "1{Home}{End}2\r", 12.0f},
                      EditCase{"DelDeletesAtTheCursor", "123{Home}{Del}\r", 23.0f},
                      EditCase{"DelAtTheEndDoesNothing", "12{Del}\r", 12.0f},
                      EditCase{"InsOverwrites", "123{Home}{Ins}9\r", 923.0f},
                      EditCase{"OverwriteAtTheEndAppends", "12{Ins}3\r", 123.0f},
                      EditCase{"InsTwiceInsertsAgain", "123{Home}{Ins}{Ins}9\r", 9123.0f},
                      EditCase{"EscClearsTheLine", "999{Left}\x1b"
                                                   "42\r",
                               42.0f},
                      EditCase{"OtherKeysIgnored", "4\t{Up}{Down}{PgUp}{F1}{F12}\x01"
                                                   "2\r",
                               42.0f},
                      EditCase{"CharactersBeyond255Ignored", std::string(254, '0') + "19\r", 1.0f},
                      EditCase{"NotANumberAsksAgain", "abc\r12\r", 12.0f},
                      EditCase{"AboveTheSingleRangeAsksAgain", "1e39\r5\r", 5.0f},
                      EditCase{"BelowTheSingleRangeAsksAgain", "-4e38\r-5\r", -5.0f},
                      EditCase{"AsksUntilANumber", "x\r.\r1 2\r3\r", 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The refused line stays on row 3, the message takes row 4 and the prompt returns on row 5. The
// second line keeps the blank typed before 12, which gives two spaces after the question mark.
TEST(LineInput, RedoFromStartThenThePromptAgain) {
  testing::FakeScreen f;
  f.screen.text.Locate(3, 1);
  Queue(f.backend, "abc\r 12 \r");
  EXPECT_EQ(f.screen.text.InputNumber("Zone 1", true), 12.0f);
  const ScreenState& s = f.screen.state;
  EXPECT_EQ(RowText(s, 3), Padded("Zone 1? abc"));
  EXPECT_EQ(RowText(s, 4), Padded("Redo from start"));
  EXPECT_EQ(RowText(s, 5), Padded("Zone 1?  12"));
  EXPECT_EQ(f.screen.text.Row(), 6);
  EXPECT_EQ(f.screen.text.Col(), 1);
}

TEST(LineInput, PromptWithoutMark) {
  testing::FakeScreen f;
  Queue(f.backend, "8\r");
  EXPECT_EQ(f.screen.text.InputNumber("Y = ", false), 8.0f);
  EXPECT_EQ(RowText(f.screen.state, 1), Padded("Y = 8"));
}

// Nine keys give nine frames, the first taken before any key. The two Lefts bring the cursor from
// column 7 to 5, on the 2; Ins turns insert off, so 9 replaces the 2 and gives 193; Del then
// removes the 3 and leaves 19.
TEST(LineInput, EditorShowsTheLineAndCursorAtEveryKey) {
  Recorded r;
  r.backend.watched_row = 2;
  r.screen.text.Locate(2, 1);
  Queue(r.backend, "123{Left}{Left}{Ins}9{Del}\r");
  EXPECT_EQ(r.screen.text.InputNumber("D", true), 19.0f);
  const std::vector<Frame>& fr = r.backend.frames;
  ASSERT_EQ(fr.size(), 9u);
  struct Expect {
    const char* row;
    int col;
    bool insert;
  };
  const std::vector<Expect> expected = {{"D? ", 4, true},    {"D? 1", 5, true},  {"D? 12", 6, true},
                                        {"D? 123", 7, true}, {"D? 123", 6, true}, {"D? 123", 5, true},
                                        {"D? 123", 5, false}, {"D? 193", 6, false}, {"D? 19", 6, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fr[i].row, Padded(expected[i].row));
    EXPECT_EQ(fr[i].cursor_row, 2);
    EXPECT_EQ(fr[i].cursor_col, expected[i].col);
    EXPECT_TRUE(fr[i].visible);
    EXPECT_EQ(fr[i].insert, expected[i].insert);
  }
  EXPECT_EQ(RowText(r.screen.state, 2), Padded("D? 19"));
}

TEST(LineInput, LongLineScrollsSidewaysAndNeverTheScreen) {
  Recorded r;
  r.screen.state.mode = DisplayMode::Graphics;
  r.backend.watched_row = 29;
  r.screen.text.Locate(29, 1);
  r.screen.text.PrintText("X? ");
  std::string line = "0.";
  for (int i = 0; i < 98; ++i) line += static_cast<char>('0' + i % 10);
  Queue(r.backend, line + "{Home}\r");
  EXPECT_FLOAT_EQ(r.screen.text.InputNumber("", false), std::stof(line));
  const std::vector<Frame>& fr = r.backend.frames;
  // 100 characters, Home and Enter make 102 waits: frame 100 follows the last character and frame
  // 101 follows Home.
  ASSERT_EQ(fr.size(), 102u);
  // 77 cells from column 4: after 100 characters the last 76 are shown with
  // the cursor on the blank cell after them, in column 80.
  EXPECT_EQ(fr[100].row, "X? " + line.substr(24) + " ");
  EXPECT_EQ(fr[100].cursor_col, 80);
  EXPECT_EQ(fr[100].cursor_row, 29);
  // Home shows the start of the line again.
  EXPECT_EQ(fr[101].row, "X? " + line.substr(0, 77));
  EXPECT_EQ(fr[101].cursor_col, 4);
  // The finished row keeps the prompt and the start of the line; the line
  // end on the second-last row then scrolls.
  EXPECT_EQ(RowText(r.screen.state, 28), "X? " + line.substr(0, 77));
  EXPECT_EQ(r.screen.text.Row(), 29);
}

TEST(LineInput, ShrinkingLineUsesTheRoomOnTheRight) {
  Recorded r;
  r.screen.text.Locate(1, 71);  // ten cells, 71..80
  // Six Backspaces take 15 characters down to nine, which fit in columns 71 to 79 and leave 80 for
  // the cursor, so nothing stays scrolled off to the left.
  Queue(r.backend, std::string(15, '7') + "\b\b\b\b\b\b\r");
  r.screen.text.InputNumber("", false);
  const Frame& after = r.backend.frames.back();  // nine characters left
  EXPECT_EQ(after.row, Padded(std::string(70, ' ') + std::string(9, '7')));
  EXPECT_EQ(after.cursor_col, 80);
}

TEST(LineInput, PromptFillingTheRowStartsTheLineOnTheNext) {
  testing::FakeScreen f;
  f.screen.text.Locate(1, 78);
  Queue(f.backend, "5\r");
  EXPECT_EQ(f.screen.text.InputNumber("abc", false), 5.0f);
  EXPECT_EQ(RowText(f.screen.state, 1), Padded(std::string(77, ' ') + "abc"));
  EXPECT_EQ(RowText(f.screen.state, 2), Padded("5"));
}

TEST(LineInput, ClosedWindowHidesTheCursor) {
  testing::FakeScreen f;
  Queue(f.backend, "12");  // the fake backend throws when the keys run out
  // No Enter is queued, so the call is left by an exception, and the cursor has to be hidden on
  // that way out too.
  EXPECT_THROW(f.screen.text.InputNumber("N", true), testing::OutOfKeys);
  EXPECT_FALSE(f.screen.state.cursor_visible);
}

}  // namespace
}  // namespace foucault
