// The pictures behind the entry screens: the mirror blank under the
// parameter prompts and the emblem in greys under the readings.
#include <string_view>

#include "numbers/real.hpp"
#include "program/screens/screens.hpp"

namespace foucault {

namespace {

// Two-row tiles, one byte per colour plane (1, 2, 4, 8), leftmost pixel in
// the top bit. Light: light grey on alternate pixels; dark: dark grey.
constexpr std::string_view kLightCheckerTile{"\x55\x55\x55\x00\xAA\xAA\xAA\x00", 8};
constexpr std::string_view kDarkCheckerTile{"\x00\x00\x00\xAA\x00\x00\x00\x55", 8};

PackedColour Grey(int level) { return level + 256 * level + 65536 * level; }

}  // namespace

void ParametersDecoration(Run& run) {
  GraphicsSurface& gfx = run.gfx;
  // The top face, seen at a slant, and the lower edge of the rim 30 units
  // below it, joined by the rim's sides.
  gfx.DrawCircle(At(320, 200), 150, kWhite, std::nullopt, std::nullopt, 0.5f);
  gfx.DrawCircle(At(320, 230), 150, kWhite, 3.141f, std::nullopt, 0.5f);
  gfx.DrawLine(At(169, 200), At(169, 230), kWhite);
  gfx.DrawLine(At(470, 200), At(470, 230), kWhite);
  gfx.FillTile(At(320, 200), kDarkCheckerTile, kWhite);
  gfx.FillTile(At(320, 280), kLightCheckerTile, kWhite);
  gfx.DrawLine(At(170, 200), At(469, 200), kYellow);
}

void ReadingsDecoration(Run& run) {
  GraphicsSurface& gfx = run.gfx;
  gfx.SetPalette(kBlue, Grey(GuardedInt(Floor(2.52f), 0, 63)));
  gfx.SetPalette(kLightMagenta, 18 + 256 * 9);  // dark brown
  // A ramp of greys over the stripes' attributes 2..12. The level is the
  // floor of the single k times the single 8.4, unrounded: 2.5 and 5 give
  // 20 and 41, just below 21 and 42.
  for (int half_steps = 2; half_steps <= 12; ++half_steps) {
    const float k = Store(half_steps * Wide{0.5});
    const int attribute = RoundToInt(2 * static_cast<Wide>(k), 0, 15);
    const int level = GuardedInt(Floor(static_cast<Wide>(k) * 8.4f), 0, 63);
    gfx.SetPalette(attribute, Grey(level));
  }
  gfx.PutImage(At(170, 0), run.logo);
}

}  // namespace foucault
