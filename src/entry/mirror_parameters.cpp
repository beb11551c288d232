#include <string>

#include "control/program_flow.hpp"
#include "entry/entry.hpp"

namespace foucault {

namespace {

// Exactly as long as the range message of the diameter, which it erases.
constexpr const char* kDiameterMessage = "      ( between 50 and 1000 mm )";

void EnterDiameter(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  for (;;) {
    InputLine(run);
    s.D = text.InputNumber("      Mirror Diameter = mm. ", true);
    if (s.D >= 50 && s.D <= 1000) break;
    // The input's own line end leaves the cursor under the prompt row, so the
    // message stands two rows below it.
    text.LineEnd();
    text.PrintText(kDiameterMessage, true);
  }
  text.LineEnd();
  text.PrintText(std::string(std::string_view(kDiameterMessage).size(), ' '), true);

  // The picture's solid diameter becomes a dotted grey one, and two dotted
  // yellow lines rise from its ends towards the top of the screen.
  GraphicsSurface& gfx = run.gfx;
  constexpr int kDotted = 0x5555;
  gfx.DrawLine(At(170, 200), At(469, 200), 0, kSolid);
  gfx.DrawLine(At(170, 200), At(469, 200), 8, kDotted);
  gfx.DrawLine(At(169, 195), At(220, -50), 14, kDotted);
  gfx.DrawLine(At(470, 195), At(420, -50), 14, kDotted);
}

void EnterFocalLength(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  for (;;) {
    InputLine(run);
    s.F = text.InputNumber("      Focal Length = mm. ", true);
    // The upper bound is compared as computed, not as a single: with D = 333.3
    // it lies just below the 33330 that the message shows.
    const Wide upper = 100 * static_cast<Wide>(s.D);
    if (s.F >= s.D && static_cast<Wide>(s.F) <= upper) break;
    text.LineEnd();
    text.PrintText("      ( between ");
    text.PrintNumber(s.D);
    text.PrintText("e");
    text.PrintNumber(Store(upper));
    text.PrintText(")", true);
  }
}

void SuggestZones(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  text.ClearScreen();
  s.SuggestedZones = Store(Power(static_cast<Wide>(s.D) * s.D / s.F, Wide{0.4f}));
  if (s.SuggestedZones < 2) s.SuggestedZones = 2;

  text.Locate(8, 7);
  text.PrintText("Suggested zone number ", true);
  text.LineEnd();
  text.Tab(7);
  text.PrintText("for ");
  text.PrintNumber(s.D);
  text.PrintText("mm., f/");
  // The focal ratio cut (not rounded) to two decimals; the suggestion rounded
  // half up, although the entry below rounds it to even.
  text.PrintNumber(Store(Floor(static_cast<Wide>(s.F) * 100 / s.D) / 100));
  text.PrintText(" mirror = ");
  text.PrintNumber(Store(Floor((static_cast<Wide>(s.SuggestedZones) * 100 + 50) / 100)), true);
  text.LineEnd();
  text.LineEnd();
  text.Tab(10);
  text.PrintText("               (Max. 10 zones)", true);
  text.Locate(20, 8);
  text.PrintText("( to accept the suggested #, simply press ENTER )", true);
  run.gfx.RunTurtle(kEntryFrame);
}

void EnterZoneCount(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  for (;;) {
    InputLine(run);
    s.N = text.InputNumber("      How many zones ", true);
    if (s.N == 0) s.N = s.SuggestedZones;
    if (s.N > 10) s.N = 10;
    if (s.N >= 2) break;
  }
  s.N = Store(RoundHalfEven(s.N));
}

void EnterDeformation(Run& run) {
  TextConsole& text = run.text;
  text.ClearScreen();
  text.SetColour(14);
  text.Locate(5, 10);
  text.PrintText("DEFORMATION COEFFICIENTS", true);
  text.SetColour(7);
  constexpr const char* kFigures[] = {
      "HYPERBOLA         b  < -1", "PARABOLA          b  = -1", "ELLIPSE         -1 < b <  0",
      "SPHERE            b  =  0", "ELLIPSE           b  >  0",
  };
  int row = 8;
  for (const char* figure : kFigures) {
    text.Locate(row, 10);
    text.PrintText(figure, true);
    row += 2;
  }
  run.gfx.RunTurtle(kEntryFrame);
  InputLine(run);
  run.setup.b = text.InputNumber("      Coef. of deformation (b) ", true);
}

}  // namespace

void MirrorParameters(Run& run) {
  EnterDiameter(run);
  EnterFocalLength(run);
  SuggestZones(run);
  EnterZoneCount(run);
  EnterDeformation(run);
}

}  // namespace foucault
