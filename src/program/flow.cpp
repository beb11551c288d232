#include "program/flow.hpp"

#include "numbers/real.hpp"
#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/reduction.hpp"

namespace foucault {

namespace {

enum class State { Title, ParameterEntry, ReadingsEntry, ScaleEntry, Reduction, MainMenu, NumericalResults, ErrorGraph, End };

void ParameterEntry(Run& run) {
  run.GraphShown = false;
  run.gfx.SetDisplayMode(DisplayMode::Graphics);
  run.text.ClearScreen();
  run.text.SetColour(kWhite);
  SetEntryWindow(run.gfx);
  ParametersDecoration(run);
  run.text.SetColour(kLightGrey);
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
        run.text.ClearScreen();
        Reduce(run.setup, run.zones);
        // A key typed after the scale entry was confirmed is not a menu choice.
        run.text.PollKey();
        state = State::MainMenu;
        break;
      case State::MainMenu:
        // The menu only ever answers 1..5; anything else could only end the run.
        run.MenuChoice = MainMenu(run);
        switch (RoundToInt(run.MenuChoice, 0, 6)) {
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

}  // namespace foucault
