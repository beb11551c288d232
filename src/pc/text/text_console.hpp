#pragma once
// The text console: printing, line input of a number and key polling, over the 80 x 25 text mode and the 80 x 30 grid
// of the graphics mode. Texts are CP437 byte strings.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_text.hpp"
#include "pc/backend.hpp"
#include "pc/key.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

class TextConsole {
 public:
  TextConsole(ScreenState& screen, Backend& backend);

  // Rows and columns count from 1; an omitted one stays as it is.
  void Locate(std::optional<int> row, std::optional<int> col);
  void SetColour(int colour);
  [[nodiscard]] int Colour() const;
  // Blanks the screen (text cells and pixels); cursor to 1,1; window kept.
  void ClearScreen();

  void PrintText(std::string_view text, bool line_end = false);
  void LineEnd();
  // NumberText(x) and one blank.
  void PrintNumber(float x, bool line_end = false);
  // NumberText(x) without its leading blank, then a line end.
  void PrintBare(float x);
  void PrintFormatted(std::string_view format, float x, bool line_end = false);
  // Blanks up to column n; after a line end if already past it.
  void Tab(int n);
  void Spaces(int n);

  // Writes the prompt (and "? " when mark), edits a line until Enter, then a
  // line end; asks again after "Redo from start" until the line is a number.
  float InputNumber(std::string_view prompt, bool mark);

  // Keys the program types itself, read before any key of the keyboard:
  // while they last, no key is taken from the backend, so whatever the user
  // types meanwhile waits there, in order, for what comes after them.
  void TypeFirst(const std::vector<KeyText>& keys);

  // "" when no key waits, else the key's one or two characters; never waits.
  KeyText PollKey();
  // Shows the screen and waits (sleeping) until a key is available; returns it.
  KeyText WaitKey();

  [[nodiscard]] int Row() const;
  [[nodiscard]] int Col() const;

 private:
  void PutChar(unsigned char c);
  void ScrollUp();
  // Writes one cell and repaints its 8 x 16 pixels; the cursor stays.
  void DrawCell(int row, int col, unsigned char c);
  // Moves a cursor left past column 80 to the start of the next row.
  void WrapIfPending();
  // Edits one line at the cursor until Enter; returns the line typed.
  std::string EditLine();

  ScreenState& screen_;
  Backend& backend_;
  std::deque<KeyText> typed_;
};

}  // namespace foucault
