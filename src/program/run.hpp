#pragma once
// The state of one run, handed to every step of the program.
#include "pc/screen.hpp"
#include "reduction/mirror_setup.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

struct Run {
  explicit Run(Screen& s) : screen(s), text(s.text), gfx(s.gfx), speaker(s.speaker) {}
  Screen& screen;
  TextConsole& text;
  GraphicsSurface& gfx;
  Speaker& speaker;
  MirrorSetup setup;
  ZoneTable zones;
  Image logo;  // LogoImage: filled once, after the title

  // The flow's own state, beside the mirror's.
  bool GraphShown = false;  // the error graph has been shown since the last parameter entry
  float MenuChoice = 0;     // the menu's answer, 1..5
};

}  // namespace foucault
