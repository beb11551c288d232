#include "program/entry/entry.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

void Readings(Run& run) {
  TextConsole& text = run.text;
  GraphicsSurface& gfx = run.gfx;

  text.ClearScreen();
  SetEntryWindow(gfx);
  text.SetColour(kWhite);
  ReadingsDecoration(run);
  text.SetColour(kLightBlue);
  const int zones = run.setup.Zones();
  for (int i = 1; i <= zones; ++i) {
    InputLine(run);
    text.PrintText("      DRO1 zone ");
    text.PrintNumber(static_cast<float>(i));
    text.PrintText("= mm. ");
    // Every reading is taken as typed, 0 included.
    run.zones(i, kDro1) = text.InputNumber("", true);
  }
  run.setup.WavesPerMm = kWavesPerMm;

  // Through the text mode and back: a cleared graphics screen with the
  // standard palette, which undoes the grey palette of the readings picture.
  gfx.SetDisplayMode(DisplayMode::kText);
  gfx.SetDisplayMode(DisplayMode::kGraphics);
  text.SetColour(kLightGrey);
  SetPlotWindow(gfx);
}

}  // namespace foucault
