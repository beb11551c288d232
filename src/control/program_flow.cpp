#include "control/program_flow.hpp"

#include "entry/entry.hpp"
#include "reduction/reduction.hpp"
#include "screens/screens.hpp"

namespace foucault {

int MirrorSetup::Zones() const { return RoundToInt(N, 0, kTableRows); }

namespace {

enum class State { Title, ParameterEntry, ReadingsEntry, ScaleEntry, Reduction, MainMenu, NumericalResults, ErrorGraph, End };

void ParameterEntry(Run& run) {
  run.setup.GraphShown = false;
  run.gfx.SetDisplayMode(DisplayMode::Graphics);
  run.text.ClearScreen();
  run.text.SetColour(15);
  SetEntryWindow(run.gfx);
  ParametersDecoration(run);
  run.text.SetColour(7);
  MirrorParameters(run);
  ZoneRadii(run);
}

}  // namespace

void ProgramFlow(Run& run) {
  State state = State::Title;
  while (state != State::End) {
    switch (state) {
      case State::Title:
        TitleScreen(run);
        LogoDrawing(run);
        state = State::ParameterEntry;
        break;
      case State::ParameterEntry:
        ParameterEntry(run);
        state = State::ReadingsEntry;
        break;
      case State::ReadingsEntry:
        Readings(run);
        state = State::ScaleEntry;
        break;
      case State::ScaleEntry:
        ScaleEntry(run);
        state = State::Reduction;
        break;
      case State::Reduction:
        Reduction(run);
        // A key typed after the scale entry was confirmed is not a menu choice.
        run.text.PollKey();
        state = State::MainMenu;
        break;
      case State::MainMenu:
        // The menu only ever answers 1..5; anything else could only end the run.
        run.setup.MenuChoice = MainMenu(run);
        switch (RoundToInt(run.setup.MenuChoice, 0, 6)) {
          case 1: state = State::NumericalResults; break;
          case 2: state = State::ErrorGraph; break;
          case 3: state = State::ReadingsEntry; break;
          case 4: state = State::ParameterEntry; break;
          default: state = State::End; break;
        }
        break;
      case State::NumericalResults:
        NumericalResults(run);
        state = State::MainMenu;
        break;
      case State::ErrorGraph:
        // Straight back to the scale prompt, the graph still on the screen:
        // every graph is followed by a new reduction.
        ErrorGraph(run);
        state = State::ScaleEntry;
        break;
      case State::End:
        break;
    }
  }
}

int RunProgram(Screen& screen) {
  // The display mode in force when the program starts, restored at the end.
  const DisplayMode start_mode = screen.state.mode;
  Run run(screen);
  ProgramFlow(run);
  screen.gfx.SetDisplayMode(start_mode);
  return 0;
}

void InputLine(Run& run) {
  const int row = InputLineRow(run.setup);
  run.text.Locate(row, 1);
  run.text.Spaces(79);
  run.text.LineEnd();
  run.text.Locate(row, 1);
}

int InputLineRow(const MirrorSetup& setup) { return setup.GraphShown ? 28 : 25; }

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
