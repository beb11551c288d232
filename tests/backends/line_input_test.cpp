/*
 * Drives the screen's number prompt with scripted keys and checks the number it returns, the rows
 * it leaves and the cursor. Keys are queued on a fake backend before InputNumber is called,
 * because the prompt takes them from that queue and the fake throws once it is empty. The table
 * cases check values alone; the tests after them also read rows back from the screen state. Where
 * the picture between keys matters, a recording backend stores one frame per key wait, so frame i
 * is what stood on the screen before key i was acted on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_backend.hpp"
#include "fake_backend.hpp"

namespace foucault {
namespace {

using testing::FakeBackend;
using testing::Padded;
using testing::RowText;

// What the user saw at each key wait: the edited row and the cursor.
struct Frame {
  std::string row;
  int cursor_row, cursor_col;
  bool visible, insert;
};

// Copies the watched row and the cursor out of the state on each Shown, since the screen goes on
// changing that state afterwards.
class RecordingBackend : public FakeBackend {
 public:
  // Screen rows count from 1. Set this before InputNumber runs, as the other rows are not
  // recorded.
  int watched_row = 1;
  std::vector<Frame> frames;
  void Shown(const ScreenState& s) override {
    FakeBackend::Shown(s);
    frames.push_back({RowText(s, watched_row), s.cursor_row, s.cursor_col, s.cursor_visible, s.cursor_insert});
  }
};

// The backend must stay declared before the screen: members are built in order and the screen is
// handed a reference to it.
struct Recorded {
  RecordingBackend backend;
  Screen screen{backend};
};

// Queues the keys of a replay script, as foucault-replay types them (\b and
// \x1b written in a string are Backspace and Esc).
void Queue(FakeBackend& backend, const std::string& script) {
  // ASSERT_TRUE needs a function returning void, and on a bad script it leaves only this helper,
  // not the test that called it.
  const Result<std::vector<ScriptItem>> items = ParseScript(script);
  ASSERT_TRUE(items.ok()) << items.message();
  // Only the key of an item is passed on, so scripts given here should hold keys and no {wait} or
  // {snap}.
  for (const ScriptItem& item : *items) backend.keys.push_back(item.key);
}

struct EditCase {
  const char* name;
  std::string keys;
  float value;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditor, ReadsTheEditedLine) {
  testing::FakeScreen f;
  Queue(f.backend, GetParam().keys);
  // Exact comparison is fine here: the expected values are small whole numbers, which a float
  // holds without rounding.
  EXPECT_EQ(f.screen.text.InputNumber("N", true), GetParam().value);
  // Keys left over would mean that an earlier Enter was accepted, for example the one after "abc".
  EXPECT_TRUE(f.backend.keys.empty()) << "keys left over";
  EXPECT_FALSE(f.screen.state.cursor_visible);
}

// In CharactersBeyond255Ignored, 254 zeros and the 1 fill the 255 places, so the 9 is dropped and
// the value is 1, not 19. 1e39 and -4e38 lie outside a float's range of about 3.4e38 either way
// and are asked for again. Blanks around a number are dropped, but "1 2" is refused. Strings are
// split after \x1b and \x01 because a hex escape would swallow the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditor,
    ::testing::Values(EditCase{"Typed", "12{Enter}", 12.0f}, EditCase{"EnterAloneIsZero", "{Enter}", 0.0f},
                      EditCase{"BlanksAloneAreZero", "   {Enter}", 0.0f},
                      EditCase{"BlanksAroundIgnored", "  7  {Enter}", 7.0f},
                      EditCase{"BackspaceDeletesLeft", "123\b4{Enter}", 124.0f},
                      EditCase{"BackspaceAtTheStartDoesNothing", "5{Home}\b{Enter}", 5.0f},
                      EditCase{"LeftThenInsert", "13{Left}2{Enter}", 123.0f},
                      EditCase{"LeftStopsAtTheStart", "2{Left}{Left}{Left}1{Enter}", 12.0f},
                      EditCase{"RightStopsAtTheEnd", "1{Home}{Right}{Right}{Right}2{Enter}", 12.0f},
                      EditCase{"HomeThenInsert", "23{Home}1{Enter}", 123.0f},
                      EditCase{"EndAfterHome", "1{Home}{End}2{Enter}", 12.0f},
                      EditCase{"DelDeletesAtTheCursor", "123{Home}{Del}{Enter}", 23.0f},
                      EditCase{"DelAtTheEndDoesNothing", "12{Del}{Enter}", 12.0f},
                      EditCase{"InsOverwrites", "123{Home}{Ins}9{Enter}", 923.0f},
                      EditCase{"OverwriteAtTheEndAppends", "12{Ins}3{Enter}", 123.0f},
                      EditCase{"InsTwiceInsertsAgain", "123{Home}{Ins}{Ins}9{Enter}", 9123.0f},
                      EditCase{"EscClearsTheLine",
                               "999{Left}\x1b"
                               "42{Enter}",
                               42.0f},
                      EditCase{"OtherKeysIgnored",
                               "4\t{Up}{Down}{PgUp}{F1}{F12}\x01"
                               "2{Enter}",
                               42.0f},
                      EditCase{"CharactersBeyond255Ignored", std::string(254, '0') + "19{Enter}", 1.0f},
                      EditCase{"NotANumberAsksAgain", "abc{Enter}12{Enter}", 12.0f},
                      EditCase{"AboveTheSingleRangeAsksAgain", "1e39{Enter}5{Enter}", 5.0f},
                      EditCase{"BelowTheSingleRangeAsksAgain", "-4e38{Enter}-5{Enter}", -5.0f},
                      EditCase{"AsksUntilANumber", "x{Enter}.{Enter}1 2{Enter}3{Enter}", 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused answer stays on its row, the message takes the next and the prompt is printed again
// below, so one bad answer from row 3 ends on row 6. In row 5 one blank belongs to the prompt and
// one was typed.
TEST(LineInput, RedoFromStartThenThePromptAgain) {
  testing::FakeScreen f;
  f.screen.text.Locate(3, 1);
  Queue(f.backend, "abc{Enter} 12 {Enter}");
  EXPECT_EQ(f.screen.text.InputNumber("Zone 1", true), 12.0f);
  const ScreenState& s = f.screen.state;
  EXPECT_EQ(RowText(s, 3), Padded("Zone 1? abc"));
  EXPECT_EQ(RowText(s, 4), Padded("Redo from start"));
  EXPECT_EQ(RowText(s, 5), Padded("Zone 1?  12"));
  EXPECT_EQ(f.screen.text.Row(), 6);
  EXPECT_EQ(f.screen.text.Col(), 1);
}

// With false as the second argument the prompt is printed as given, without "? " after it.
TEST(LineInput, PromptWithoutMark) {
  testing::FakeScreen f;
  Queue(f.backend, "8{Enter}");
  EXPECT_EQ(f.screen.text.InputNumber("Y = ", false), 8.0f);
  EXPECT_EQ(RowText(f.screen.state, 1), Padded("Y = 8"));
}

TEST(LineInput, EditorShowsTheLineAndCursorAtEveryKey) {
  Recorded r;
  r.backend.watched_row = 2;
  r.screen.text.Locate(2, 1);
  Queue(r.backend, "123{Left}{Left}{Ins}9{Del}{Enter}");
  EXPECT_EQ(r.screen.text.InputNumber("D", true), 19.0f);
  const std::vector<Frame>& fr = r.backend.frames;
  // Stops the test here if the count is off, since the loop below indexes the frames.
  ASSERT_EQ(fr.size(), 9u);
  struct Expect {
    const char* row;
    int col;
    bool insert;
  };
  // "D? " fills columns 1 to 3, so typing starts in column 4 and "123" leaves the cursor in 7. Two
  // Lefts put it on the 2 in column 5, Ins turns overwriting on, 9 replaces the 2 and Del takes
  // out the 3, giving 19.
  const std::vector<Expect> expected = {{"D? ", 4, true},     {"D? 1", 5, true},    {"D? 12", 6, true},
                                        {"D? 123", 7, true},  {"D? 123", 6, true},  {"D? 123", 5, true},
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
  r.screen.state.mode = DisplayMode::kGraphics;
  r.backend.watched_row = 29;
  r.screen.text.Locate(29, 1);
  // The prompt is printed beforehand and InputNumber gets an empty one, so the line has to start
  // at the cursor's column, 4.
  r.screen.text.PrintText("X? ");
  std::string line = "0.";
  // Neighbouring digits differ, so a view shifted by one cell would show in the row comparisons.
  for (int i = 0; i < 98; ++i) line += static_cast<char>('0' + i % 10);
  Queue(r.backend, line + "{Home}{Enter}");
  EXPECT_FLOAT_EQ(r.screen.text.InputNumber("", false), std::stof(line));
  const std::vector<Frame>& fr = r.backend.frames;
  // 100 characters, Home and Enter make 102 waits; frame 100 is the one before Home is acted on
  // and frame 101 the one after.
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
  Queue(r.backend, std::string(15, '7') + "\b\b\b\b\b\b{Enter}");
  r.screen.text.InputNumber("", false);
  // Six Backspaces leave 9 of the 15 characters. They fit in columns 71 to 79 with the cursor in
  // 80, so the whole line must be back in view, without cells left empty on the right.
  const Frame& after = r.backend.frames.back();  // nine characters left
  EXPECT_EQ(after.row, Padded(std::string(70, ' ') + std::string(9, '7')));
  EXPECT_EQ(after.cursor_col, 80);
}

// "abc" takes columns 78 to 80 and leaves no cell for typing, so the 5 goes to column 1 of row 2.
TEST(LineInput, PromptFillingTheRowStartsTheLineOnTheNext) {
  testing::FakeScreen f;
  f.screen.text.Locate(1, 78);
  Queue(f.backend, "5{Enter}");
  EXPECT_EQ(f.screen.text.InputNumber("abc", false), 5.0f);
  EXPECT_EQ(RowText(f.screen.state, 1), Padded(std::string(77, ' ') + "abc"));
  EXPECT_EQ(RowText(f.screen.state, 2), Padded("5"));
}

// There is no Enter, so the third key wait throws out of InputNumber. The cursor must be hidden on
// that way out too, not just on a normal return.
TEST(LineInput, ClosedWindowHidesTheCursor) {
  testing::FakeScreen f;
  Queue(f.backend, "12");  // the fake backend throws when the keys run out
  EXPECT_THROW(f.screen.text.InputNumber("N", true), testing::OutOfKeys);
  EXPECT_FALSE(f.screen.state.cursor_visible);
}

}  // namespace
}  // namespace foucault
