// Line input of a number: the prompt, a one-row line editor, and the answer
// "Redo from start" to a line that is not one number.
#include <algorithm>
#include <string>

#include "pc/text/text_console.hpp"

namespace foucault {
namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr const char* kRedo = "Redo from start";

// Hides the editing cursor however the edit ends (a closed window throws
// out of the key wait).
class EditingCursor {
 public:
  explicit EditingCursor(ScreenState& screen) : screen_(screen) { screen_.cursor_visible = true; }
  ~EditingCursor() { screen_.cursor_visible = false; }
  EditingCursor(const EditingCursor&) = delete;
  EditingCursor& operator=(const EditingCursor&) = delete;

 private:
  ScreenState& screen_;
};

}  // namespace

float TextConsole::InputNumber(std::string_view prompt, bool mark) {
  for (;;) {
    PrintText(prompt);
    if (mark) PrintText("? ");
    const std::string line = EditLine();
    LineEnd();
    if (std::optional<float> value = ParseNumberLine(line)) return *value;
    PrintText(kRedo, true);
  }
}

std::string TextConsole::EditLine() {
  // The line is edited on the cursor's row only: the screen never scrolls
  // while the user types, a long line scrolls sideways instead.
  WrapIfPending();
  const int row = screen_.cursor_row;
  const int start = screen_.cursor_col;
  const std::size_t room = static_cast<std::size_t>(kColumns + 1 - start);

  std::string line;
  std::size_t pos = 0;     // cursor position in the line, 0..size
  std::size_t offset = 0;  // first character of the line shown at `start`
  bool insert = true;
  EditingCursor cursor(screen_);

  auto show = [&] {
    if (pos < offset) offset = pos;
    if (pos >= offset + room) offset = pos - room + 1;
    // Use the room to the right once the line has shrunk.
    offset = std::min(offset, line.size() + 1 > room ? line.size() + 1 - room : 0);
    for (std::size_t i = 0; i < room; ++i) {
      const std::size_t at = offset + i;
      DrawCell(row, start + static_cast<int>(i), at < line.size() ? static_cast<unsigned char>(line[at]) : 0);
    }
    screen_.cursor_row = row;
    screen_.cursor_col = start + static_cast<int>(pos - offset);
    screen_.cursor_insert = insert;
  };

  show();
  for (;;) {
    const KeyText key = WaitKey();
    if (key.size() == 1) {
      const auto c = static_cast<unsigned char>(key[0]);
      if (c == keys::kEnter) break;
      if (c == keys::kBackspace) {
        if (pos > 0) line.erase(--pos, 1);
      } else if (c == keys::kEsc) {
        line.clear();
        pos = 0;
      } else if (c >= 32) {
        if (insert || pos == line.size()) {
          if (line.size() < kMaxLineLength) line.insert(pos++, 1, static_cast<char>(c));
        } else {
          line[pos++] = static_cast<char>(c);
        }
      }
    } else if (key.size() == 2 && key[0] == '\0') {
      switch (static_cast<std::uint8_t>(key[1])) {
        case keys::kLeft:
          if (pos > 0) --pos;
          break;
        case keys::kRight:
          if (pos < line.size()) ++pos;
          break;
        case keys::kHome:
          pos = 0;
          break;
        case keys::kEnd:
          pos = line.size();
          break;
        case keys::kDel:
          if (pos < line.size()) line.erase(pos, 1);
          break;
        case keys::kIns:
          insert = !insert;
          break;
        default:
          break;
      }
    }
    show();
  }
  // The finished row shows the prompt and the start of the line.
  pos = 0;
  offset = 0;
  show();
  return line;
}

}  // namespace foucault
