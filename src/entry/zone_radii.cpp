#include "control/program_flow.hpp"
#include "entry/entry.hpp"

namespace foucault {

namespace {

// The suggested outer radius of a zone, (i / N)^0.6 x D / 2: the zones narrow
// towards the edge.
Wide SuggestedRadius(const MirrorSetup& s, int zone) {
  return Power(static_cast<Wide>(zone) / s.N, Wide{0.6f}) * s.D / 2;
}

}  // namespace

void ZoneRadii(Run& run) {
  TextConsole& text = run.text;
  const MirrorSetup& s = run.setup;
  const int zones = s.Zones();

  text.ClearScreen();
  text.SetColour(14);
  text.Locate(5, 15);
  text.PrintText("Suggested ext. radii:", true);
  text.SetColour(7);
  for (int i = 1; i <= zones; ++i) {
    text.Locate(i + 7, 14);
    text.PrintText(" Zone ");
    text.PrintFormatted("##", static_cast<float>(i));
    text.PrintText(":  mm.");
    text.PrintFormatted("###", Store(SuggestedRadius(s, i)), true);
  }
  text.Locate(20, 8);
  text.PrintText(" ( to input these values type ");
  text.PrintNumber(s.N);
  text.PrintText("times ENTER )", true);
  run.gfx.RunTurtle(kEntryFrame);

  for (int i = 1; i <= zones; ++i) {
    InputLine(run);
    text.PrintText("      Ext.Radius zone ");
    text.PrintNumber(static_cast<float>(i));
    text.PrintText("= mm. ");
    float& radius = run.zones(i, kExtRad);
    radius = text.InputNumber("", true);
    // Only an entry of exactly 0 (or Enter) takes the suggestion, rounded
    // half up to a whole millimetre; anything else stands as typed.
    if (radius == 0) radius = Store(Floor(SuggestedRadius(s, i) + 0.5L));
  }
}

}  // namespace foucault
