#include "program/prompts.hpp"

#include "numbers/real.hpp"

namespace foucault {

void InputLine(Run& run) {
  const int row = InputLineRow(run);
  run.text.Locate(row, 1);
  run.text.Spaces(79);
  run.text.LineEnd();
  run.text.Locate(row, 1);
}

int InputLineRow(const Run& run) { return run.GraphShown ? 28 : 25; }

void PrintCentred(TextConsole& text, float row, std::string_view s) {
  // An odd length leaves a half column; rounding to even sends a text of 17
  // characters to column 32, not 33, as the menu's layout expects.
  const Wide col = 41 - static_cast<Wide>(s.size()) / 2;
  text.Locate(RoundToInt(row, 1, kGraphicsRows), RoundToInt(col, 1, kColumns));
  text.PrintText(s);
}

void SetEntryWindow(GraphicsSurface& gfx) { gfx.SetWindow(0, 430, 640, -50, true); }
void SetPlotWindow(GraphicsSurface& gfx) { gfx.SetWindow(0, -24, 255, 175, false); }

}  // namespace foucault
