// The program's emblem: drawn once after the title with nearly every colour
// blacked out, saved, and shown in greys on every readings screen.
#include "program/screens/screens.hpp"

namespace foucault {

namespace {

struct Arc {
  float radius;
  int colour;
  float start, end;  // radians, counter-clockwise; end below start passes through 0
};

// All centred on (320, 200). Arcs 1 and 2 make the full outer circle, the
// short piece in dark grey; the others are the left and right halves of the
// inner rings.
constexpr Arc kArcs[] = {
    {150, kDarkGrey, 0.0f, 0.34f}, {150, kWhite, 0.34f, 0.0f},  {130, kWhite, 2.75f, 3.53f},
    {130, kWhite, 5.89f, 0.39f},   {100, kWhite, 2.62f, 3.66f}, {100, kWhite, 5.76f, 0.52f},
    {60, kWhite, 2.17f, 4.1f},     {60, kWhite, 5.29f, 0.94f},
};

struct Segment {
  float x1, y1, x2, y2;
};

// They close the rings' openings at y = 150 and y = 250, divide the emblem
// along y = 200 at both sides and cross the central circle twice.
constexpr Segment kLines[] = {
    {180, 250, 200, 250}, {460, 150, 440, 150}, {200, 150, 233, 150}, {440, 250, 407, 250}, {233, 250, 287, 250},
    {407, 150, 353, 150}, {170, 200, 260, 200}, {470, 200, 380, 200}, {260, 200, 353, 250}, {287, 150, 380, 200},
};

struct Fill {
  float x, y;
  int colour;
};

constexpr Fill kFills[] = {
    {320, 100, kLightMagenta}, {320, 300, kLightMagenta}, {180, 210, kLightRed},
    {210, 190, kBrown},        {400, 190, kLightRed},     {420, 210, kBrown},
};

constexpr int kOutline = kWhite;

}  // namespace

void LogoDrawing(Run& run) {
  GraphicsSurface& gfx = run.gfx;
  gfx.SetDisplayMode(DisplayMode::kGraphics);
  // Black out the outline and the brown-to-be fill colour, then each stripe
  // colour (blue to light red) as its stripe is drawn: only brown and dark
  // grey show while drawing.
  gfx.SetPalette(kOutline, 0);
  gfx.SetPalette(kLightMagenta, 0);
  for (int k = kBlue; k <= kLightRed; ++k) {
    gfx.SetPalette(k, 0);
    const auto left = static_cast<float>(4 * k + 267);
    gfx.DrawLine(At(left, 150), At(left + 4, 250), k, kSolid, LineKind::kFilledBox);
  }
  for (const Arc& arc : kArcs) gfx.DrawCircle(At(320, 200), arc.radius, arc.colour, arc.start, arc.end);
  for (const Segment& line : kLines) gfx.DrawLine(At(line.x1, line.y1), At(line.x2, line.y2), kOutline);
  for (const Fill& fill : kFills) gfx.FillArea(At(fill.x, fill.y), fill.colour, kOutline);
  // The centre line keeps the last fill on its right, so the stripes to its
  // left stay; then it takes the fill's colour.
  gfx.DrawLine(At(320, 233), At(320, 168), kOutline);
  gfx.FillArea(At(370, 210), kLightRed, kOutline);
  gfx.DrawLine(At(320, 233), At(320, 168), kLightRed);
  // The colour numbers are kept, not the palette.
  run.logo = gfx.SaveImage(At(170, 50), At(470, 350));
  gfx.SetDisplayMode(DisplayMode::kText);
}

}  // namespace foucault
