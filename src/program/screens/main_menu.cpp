#include <string>

#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

namespace {

// Each choice text is 24 characters, so all five start in column 29.
constexpr const char* kChoices[] = {
    "1 - Numerical results   ", "2 - G r a p h           ", "3 - New reading         ",
    "4 - Initial parameters  ", "5 - E x i t             ",
};

// The data rows are indented by 20 blanks in front of each format.
const std::string kIndent(20, ' ');

// The value of a key as the menu reads it: a digit gives its value, any other
// key (letters, punctuation, two-code keys) 0, which the menu refuses.
int KeyValue(const KeyText& key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

// "f/" and the focal ratio to one decimal, rounded half up.
std::string FocalRatioText(float D, float F) {
  std::string s = "f/" + BareNumberText(FocalRatioRounded(D, F));
  // Short ratios are right-aligned in five places; longer ones stand as they are.
  if (s.size() < 5) s.insert(0, 5 - s.size(), ' ');
  return s;
}

}  // namespace

float MainMenu(Run& run) {
  TextConsole& text = run.text;
  const MirrorSetup& s = run.setup;

  text.ClearScreen();
  text.SetColour(kLightCyan);
  PrintCentred(text, 3, "Mainmenu");
  text.SetColour(kLightGreen);
  for (int i = 0; i < 5; ++i) PrintCentred(text, static_cast<float>(5 + i), kChoices[i]);
  text.SetColour(kLightCyan);
  PrintCentred(text, 13, "(Type corresponding #)");
  run.gfx.RunTurtle("B  m100,10 c 10 nr 430 d 170 r430 u170  ");
  text.LineEnd();

  text.SetColour(kYellow);
  text.Locate(19, 32);
  text.PrintText(" GENERAL DATA ", true);
  text.LineEnd();

  text.SetColour(kLightGrey);
  text.PrintFormatted(kIndent + " Mirror Diameter ......... #####", s.D, true);
  text.PrintFormatted(kIndent + " Focal length ............ #####", s.F, true);
  text.PrintFormatted(kIndent + " Curvature radius ........ #####", s.R, true);
  text.PrintText(kIndent + " Focal ratio ............. " + FocalRatioText(s.D, s.F), true);
  text.PrintFormatted(kIndent + " Deformation Coeficient ...  ###", s.b, true);
  text.PrintFormatted(kIndent + " Number of zones ..........   ##", s.N, true);
  run.gfx.RunTurtle("B m100,275 c10 Nr430 d170 r430 u170");

  text.SetColour(kLightRed);
  for (;;) {
    const int value = KeyValue(text.WaitKey());
    if (value >= 1 && value <= 5) return static_cast<float>(value);
    // The message stays until the menu is redrawn; every wrong key repeats it.
    PrintCentred(text, 17, "(Between 1 and 5)");
    run.speaker.Tone(500, 4);
  }
}

}  // namespace foucault
