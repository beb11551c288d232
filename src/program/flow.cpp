#include "program/flow.hpp"

#include "numbers/real.hpp"
#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/reduction.hpp"

namespace foucault {

namespace {

enum class State {
  kTitle,
  kParameterEntry,
  kReadingsEntry,
  kScaleEntry,
  kReduction,
  kMainMenu,
  kNumericalResults,
  kErrorGraph,
  kEnd
};

void ParameterEntry(Run& run) {
  run.GraphShown = false;
  run.gfx.SetDisplayMode(DisplayMode::kGraphics);
  run.text.ClearScreen();
  run.text.SetColour(kWhite);
  SetEntryWindow(run.gfx);
  ParametersDecoration(run);
  run.text.SetColour(kLightGrey);
  MirrorParameters(run);
  ZoneRadii(run);
}

void TypeNumber(std::vector<KeyText>& keys, float value) {
  for (char c : ShortestText(value)) keys.push_back(keys::Plain(c));
  keys.push_back(keys::Plain(keys::kEnter));
}

}  // namespace

std::vector<KeyText> EntryKeys(const TestInput& test) {
  std::vector<KeyText> keys;
  TypeNumber(keys, test.D);
  TypeNumber(keys, test.F);
  TypeNumber(keys, static_cast<float>(test.zones));
  TypeNumber(keys, test.b);
  for (float radius : test.radii) TypeNumber(keys, radius);
  for (float reading : test.readings) TypeNumber(keys, reading);
  TypeNumber(keys, test.Y);
  return keys;
}

void ProgramFlow(Run& run, const ProgramOptions& options) {
  State state = State::kTitle;
  // The readings were asked since the last reduction: the next one reduces
  // a new test, not the old one at a new scale.
  bool new_readings = false;
  // The opening test is being entered, from the title key to its reduction.
  bool entering = false;
  while (state != State::kEnd) {
    switch (state) {
      case State::kTitle:
        TitleScreen(run);
        LogoDrawing(run);
        if (const std::optional<TestInput> opening =
                options.opening || !options.opening_later ? options.opening : options.opening_later()) {
          run.text.TypeFirst(EntryKeys(*opening));
          entering = true;
        }
        state = State::kParameterEntry;
        break;
      case State::kParameterEntry:
        ParameterEntry(run);
        state = State::kReadingsEntry;
        break;
      case State::kReadingsEntry:
        Readings(run);
        new_readings = true;
        state = State::kScaleEntry;
        break;
      case State::kScaleEntry:
        ScaleEntry(run);
        state = State::kReduction;
        break;
      case State::kReduction:
        run.text.ClearScreen();
        Reduce(run.setup, run.zones);
        if (entering) {
          // The test entered at the start is reduced: it is no new test, and
          // the keys the user typed meanwhile are all kept for the menu.
          entering = false;
        } else {
          if (new_readings && options.readings_reduced) options.readings_reduced(run);
          // A key typed after the scale entry was confirmed is not a menu choice.
          const KeyText discarded = run.text.PollKey();
          if (!discarded.empty() && options.key_discarded) options.key_discarded(discarded);
        }
        new_readings = false;
        state = State::kMainMenu;
        break;
      case State::kMainMenu:
        // The menu only ever answers 1..5; anything else could only end the run.
        run.MenuChoice = MainMenu(run);
        switch (RoundToInt(run.MenuChoice, 0, 6)) {
          case 1:
            state = State::kNumericalResults;
            break;
          case 2:
            state = State::kErrorGraph;
            break;
          case 3:
            state = State::kReadingsEntry;
            break;
          case 4:
            state = State::kParameterEntry;
            break;
          default:
            state = State::kEnd;
            break;
        }
        break;
      case State::kNumericalResults:
        NumericalResults(run);
        state = State::kMainMenu;
        break;
      case State::kErrorGraph:
        // Straight back to the scale prompt, the graph still on the screen:
        // every graph is followed by a new reduction.
        ErrorGraph(run);
        state = State::kScaleEntry;
        break;
      case State::kEnd:
        break;
    }
  }
}

int RunProgram(Screen& screen) { return RunProgramWith(screen, {}); }

int RunProgramWith(Screen& screen, const ProgramOptions& options) {
  // The display mode in force when the program starts, restored at the end.
  const DisplayMode start_mode = screen.state.mode;
  Run run(screen);
  ProgramFlow(run, options);
  screen.gfx.SetDisplayMode(start_mode);
  return 0;
}

}  // namespace foucault
