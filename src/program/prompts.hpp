#pragma once
// The helpers every screen of the program shares: the prompt row, centred
// text and the two coordinate windows.
#include <string_view>

#include "program/run.hpp"

namespace foucault {

// Clears the prompt row (28 once the graph has been shown, else 25) and puts
// the cursor at its start.
void InputLine(Run& run);
int InputLineRow(const Run& run);

// Prints `text` centred on text row `row`: column 41 - len / 2, ties to even.
void PrintCentred(TextConsole& text, float row, std::string_view s);

// The window of the entry screens: x 0..640 left to right, y -50 (top) to 430.
void SetEntryWindow(GraphicsSurface& gfx);
// The window of the results and the graph: x 0..255, y -24 (bottom) to 175.
void SetPlotWindow(GraphicsSurface& gfx);

}  // namespace foucault
