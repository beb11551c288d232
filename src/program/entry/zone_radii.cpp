/*
 * Lists a suggested outer radius for each zone, then asks for the radii in the same order and
 * stores the results in the zone table.
 */
#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

void ZoneRadii(Run& run) {
  TextConsole& text = run.text;
  const MirrorSetup& s = run.setup;
  const int zones = s.Zones();

  text.ClearScreen();
  text.SetColour(kYellow);
  text.Locate(5, 15);
  text.PrintText("Suggested ext. radii:", true);
  text.SetColour(kLightGrey);
  for (int i = 1; i <= zones; ++i) {
    text.Locate(i + 7, 14);
    text.PrintText(" Zone ");
    text.PrintFormatted("##", static_cast<float>(i));
    text.PrintText(":  mm.");
    text.PrintFormatted("###", Store(SuggestedRadius(s.D, s.N, i)), true);
  }
  text.Locate(20, 8);
  text.PrintText(" ( to input these values type ");
  text.PrintNumber(s.N);
  text.PrintText("times ENTER )", true);
  run.gfx.RunTurtle(kEntryFrame);

  for (int i = 1; i <= zones; ++i) {
    // ParameterEntry has cleared GraphShown, so this is row 25, below the list.
    InputLine(run);
    text.PrintText("      Ext.Radius zone ");
    text.PrintNumber(static_cast<float>(i));
    text.PrintText("= mm. ");
    // Gets the same D, N and i as the suggestion, so Enter alone can select it.
    run.zones(i, kExtRad) = RadiusFromEntry(text.InputNumber("", true), s.D, s.N, i);
  }
}

}  // namespace foucault
