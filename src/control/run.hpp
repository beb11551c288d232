#pragma once
// The state of one run, handed to every step of the program.
#include "control/mirror_setup.hpp"
#include "reduction/zone_table.hpp"
#include "screen/screen.hpp"

namespace foucault {

struct Run {
  explicit Run(Screen& s) : screen(s), text(s.text), gfx(s.gfx) {}
  Screen& screen;
  TextConsole& text;
  GraphicsSurface& gfx;
  MirrorSetup setup;
  ZoneTable zones;
  Image logo;  // LogoImage: filled once, after the title
};

}  // namespace foucault
