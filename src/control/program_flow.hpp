#pragma once
// The driver of one run and the helpers every screen shares.
#include <string_view>

#include "control/run.hpp"
#include "screen/real.hpp"

namespace foucault {

// The whole program on `screen`: the flow, then the display back to the text
// mode it was started in. Returns the exit code (0).
int RunProgram(Screen& screen);

// The state machine: title, parameters, readings, scale, reduction, menu ...;
// returns when the user chooses 5.
void ProgramFlow(Run& run);

// Clears the prompt row (28 once the graph has been shown, else 25) and puts
// the cursor at its start.
void InputLine(Run& run);
int InputLineRow(const MirrorSetup& setup);

// Prints `text` centred on text row `row`: column 41 - len / 2, ties to even.
void PrintCentred(TextConsole& text, float row, std::string_view s);

// The window of the entry screens: x 0..640 left to right, y -50 (top) to 430.
void SetEntryWindow(GraphicsSurface& gfx);
// The window of the results and the graph: x 0..255, y -24 (bottom) to 175.
void SetPlotWindow(GraphicsSurface& gfx);

// Screens of the flow.
void TitleScreen(Run& run);
float MainMenu(Run& run);

}  // namespace foucault
