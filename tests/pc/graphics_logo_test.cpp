// The emblem of the title screen is the hardest user of arcs and fills: its
// fills are bounded by arcs meeting lines within a pixel. This draws its
// outline and checks that each fill stays in its own area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

void DrawEmblemOutline(GraphicsSurface& gfx) {
  for (int k = 1; k <= 12; ++k)
    gfx.DrawLine(At(4 * k + 267, 150), At(4 * k + 271, 250), k, kSolid, LineKind::kFilledBox);
  struct ArcRow {
    float r;
    int colour;
    float start, end;
  };
  for (const ArcRow& a : {ArcRow{150, 8, 0, 0.34f}, ArcRow{150, 15, 0.34f, 0}, ArcRow{130, 15, 2.75f, 3.53f},
                          ArcRow{130, 15, 5.89f, 0.39f}, ArcRow{100, 15, 2.62f, 3.66f}, ArcRow{100, 15, 5.76f, 0.52f},
                          ArcRow{60, 15, 2.17f, 4.1f}, ArcRow{60, 15, 5.29f, 0.94f}}) {
    gfx.DrawCircle(At(320, 200), a.r, a.colour, a.start, a.end);
  }
  struct LineRow {
    float x1, y1, x2, y2;
  };
  for (const LineRow& l : {LineRow{180, 250, 200, 250}, LineRow{460, 150, 440, 150}, LineRow{200, 150, 233, 150},
                           LineRow{440, 250, 407, 250}, LineRow{233, 250, 287, 250}, LineRow{407, 150, 353, 150},
                           LineRow{170, 200, 260, 200}, LineRow{470, 200, 380, 200}, LineRow{260, 200, 353, 250},
                           LineRow{287, 150, 380, 200}}) {
    gfx.DrawLine(At(l.x1, l.y1), At(l.x2, l.y2), 15);
  }
}

struct EmblemFill {
  std::string name;
  Pixel seed;
  int colour;
  Box area;  // every pixel the fill changes lies in here
};

// Probe points deep inside each area and outside the emblem.
const std::vector<Pixel> kProbes = {{320, 100}, {320, 300}, {180, 210}, {210, 190}, {400, 190}, {420, 210},
                                    {370, 210}, {300, 200}, {455, 175}, {240, 225}, {10, 10},   {630, 470}};

const std::vector<EmblemFill> kFills = {
    {"Top", {320, 100}, 13, {170, 50, 470, 201}},
    {"Bottom", {320, 300}, 13, {170, 199, 470, 350}},
    {"LeftLowerCrescent", {180, 210}, 12, {169, 199, 201, 251}},
    {"LeftUpperBand", {210, 190}, 6, {189, 149, 234, 201}},
    {"RightUpperBand", {400, 190}, 12, {352, 149, 421, 201}},
    {"RightLowerBand", {420, 210}, 6, {406, 199, 451, 251}},
};

TEST(GraphicsEmblem, EachFillStaysInItsArea) {
  GraphicsScreen g;
  DrawEmblemOutline(g.gfx());
  for (const EmblemFill& f : kFills) {
    SCOPED_TRACE(f.name);
    const ScreenState before = g.state();
    g.gfx().FillArea(At(f.seed.first, f.seed.second), f.colour, 15);
    const auto changed = Changed(before, g.state());
    ASSERT_FALSE(changed.empty());
    for (const Pixel& p : changed) {
      ASSERT_TRUE(f.area.Holds(p)) << "leak at " << p.first << "," << p.second;
      ASSERT_LE(std::hypot(p.first - 320.0, p.second - 200.0), 150.0);
    }
    for (const Pixel& probe : kProbes) {
      if (probe == f.seed) continue;
      EXPECT_EQ(PixelAt(g.state(), probe.first, probe.second), PixelAt(before, probe.first, probe.second))
          << "probe " << probe.first << "," << probe.second;
    }
  }

  // The central slanting band, right of the dividing line.
  g.gfx().DrawLine(At(320, 233), At(320, 168), 15);
  const ScreenState before = g.state();
  g.gfx().FillArea(At(370, 210), 12, 15);
  const auto changed = Changed(before, g.state());
  ASSERT_FALSE(changed.empty());
  for (const Pixel& p : changed) {
    ASSERT_TRUE((Box{321, 166, 381, 251}.Holds(p))) << "leak at " << p.first << "," << p.second;
  }
  // The stripes left of the line stay.
  EXPECT_EQ(PixelAt(g.state(), 300, 200), 8);
  g.gfx().DrawLine(At(320, 233), At(320, 168), 12);
  EXPECT_EQ(PixelAt(g.state(), 320, 200), 12);

  // The crescent beside the dark-grey arc is never filled, and outside the
  // emblem all is black.
  EXPECT_EQ(PixelAt(g.state(), 455, 175), 0);
  EXPECT_EQ(PixelAt(g.state(), 10, 10), 0);
  EXPECT_EQ(PixelAt(g.state(), 630, 470), 0);
}

}  // namespace
}  // namespace foucault::testing
