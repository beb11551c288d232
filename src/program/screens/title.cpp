#include "foucault/version.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"

namespace foucault {

namespace {

struct TitleLine {
  int colour;
  const char* text;
};

// Printed from wherever the cursor stands on the screen the program was
// started on: nothing is cleared, so earlier content scrolls up.
constexpr TitleLine kTitleLines[] = {
    {kLightGreen, ""},
    {kLightGreen, ""},
    {kLightGreen, "          P R O G R A M "},
    {kLightGreen, ""},
    {kLightGrey, "          for the testing, in the figuring phase or at finished work,"},
    {kLightGrey, "          of concave objectiv-mirrors"},
    {kLightGrey, "          - spherical, elliptical, parabolic and hyperbolic -"},
    {kLightGrey, "          with the Foucault-method."},
    {kLightGrey, ""},
    {kLightGrey, "          This program must be used with Foucault-testers "},
    {kLightGrey, "          whose star is bound to the cutting knife"},
    {kLightGrey, "          and with Couder-screens with no more than 10 zones."},
    {kLightGrey, ""},
    {kLightGrey, "          It indicates the precision of the mirror on the glass surface"},
    {kLightGrey, "          and on the wavefront for lamda=5600 \x8F."},
    {kLightGrey, ""},
    {kLightGrey, "          Minimal value on glass surface is lamda/8,"},
    {kLightGrey, "          corresponding on wavefront to lamda/4."},
    {kLightGrey, ""},
    {kLightGrey, ""},
};

// The credit lines start with seven blanks; their columns put the words at
// columns 20 and 25.
constexpr const char* kFirstCredit = "       Foucault knife-edge test reduction for concave mirrors";
constexpr const char* kSecondCredit = "       Version " FOUCAULT_VERSION;

}  // namespace

void TitleScreen(Run& run) {
  TextConsole& text = run.text;
  for (const TitleLine& line : kTitleLines) {
    text.SetColour(line.colour);
    text.PrintText(line.text, true);
  }
  text.SetColour(kYellow);
  text.Tab(13);
  text.PrintText(kFirstCredit, true);
  text.Tab(18);
  text.PrintText(kSecondCredit, true);
  // Any key ends the title, a two-code key as well; it is not used.
  text.WaitKey();
}

}  // namespace foucault
