#include <optional>
#include <string>

#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "reduction/mirror.hpp"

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
    if (DiameterAccepted(s.D)) break;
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
  gfx.DrawLine(At(170, 200), At(469, 200), kBlack, kSolid);
  gfx.DrawLine(At(170, 200), At(469, 200), kDarkGrey, kDotted);
  gfx.DrawLine(At(169, 195), At(220, -50), kYellow, kDotted);
  gfx.DrawLine(At(470, 195), At(420, -50), kYellow, kDotted);
}

void EnterFocalLength(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  for (;;) {
    InputLine(run);
    s.F = text.InputNumber("      Focal Length = mm. ", true);
    if (FocalLengthAccepted(s.D, s.F)) break;
    text.LineEnd();
    text.PrintText("      ( between ");
    text.PrintNumber(s.D);
    text.PrintText("e");
    text.PrintNumber(Store(FocalLengthLimit(s.D)));
    text.PrintText(")", true);
  }
}

void SuggestZones(Run& run) {
  TextConsole& text = run.text;
  MirrorSetup& s = run.setup;
  text.ClearScreen();
  s.SuggestedZones = SuggestedZones(s.D, s.F);

  text.Locate(8, 7);
  text.PrintText("Suggested zone number ", true);
  text.LineEnd();
  text.Tab(7);
  text.PrintText("for ");
  text.PrintNumber(s.D);
  text.PrintText("mm., f/");
  // The suggestion is shown rounded half up, although the entry below
  // rounds it to even.
  text.PrintNumber(FocalRatioCut(s.D, s.F));
  text.PrintText(" mirror = ");
  text.PrintNumber(ShownZoneSuggestion(s.SuggestedZones), true);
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
    const float entered = text.InputNumber("      How many zones ", true);
    if (const std::optional<float> n = ZoneCountFromEntry(entered, s.SuggestedZones)) {
      s.N = *n;
      return;
    }
  }
}

void EnterDeformation(Run& run) {
  TextConsole& text = run.text;
  text.ClearScreen();
  text.SetColour(kYellow);
  text.Locate(5, 10);
  text.PrintText("DEFORMATION COEFFICIENTS", true);
  text.SetColour(kLightGrey);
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
