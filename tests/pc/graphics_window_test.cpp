/*
 * Checks how world coordinates become pixels on the graphics screen, and what mode switches and
 * palette changes do to its state. The window tests set a window through gfx() and read the result
 * back through WindowToPixel, the pen or a plotted pixel, so SetWindow and the mapping are tested
 * as one path. The mode tests also look at the backend's events, to tell a real switch from one
 * that does nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

struct MappingCase {
  std::string name;
  float x1, y1, x2, y2;
  // True puts the smaller y on pixel row 0, false puts the larger y there.
  bool y_down;
  float x, y;
  int px, py;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in MappingCase's namespace;
// a failure then shows the case name instead of raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class WindowMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(WindowMapping, MapsWorldPointToPixel) {
  const MappingCase& c = GetParam();
  GraphicsScreen g;
  g.gfx().SetWindow(c.x1, c.y1, c.x2, c.y2, c.y_down);
  const PixelPoint p = WindowToPixel(g.state().window, c.x, c.y);
  EXPECT_EQ(p.x, c.px);
  EXPECT_EQ(p.y, c.py);
}

// The window's two ends land on pixels 0 and 639 across and 0 and 479 down, so the scale is 639 /
// width and 479 / height. UpwardZeroLine: (175 - 80) * 479 / 199 = 228.67, pixel 229. Beyond the
// window the same scale goes on: 256 * 639 / 255 = 641.506 gives 642.
INSTANTIATE_TEST_SUITE_P(
    Graphics, WindowMapping,
    ::testing::Values(MappingCase{"DownwardTopLeft", 0, 430, 640, -50, true, 0, -50, 0, 0},
                      MappingCase{"DownwardBottomRight", 0, 430, 640, -50, true, 640, 430, 639, 479},
                      // 320 * 639 / 640 = 319.5 exactly: the tie goes to the even 320.
                      MappingCase{"EntryCentreTieToEven", 0, 430, 640, -50, true, 320, 200, 320, 249},
                      MappingCase{"EntryLogoCorner", 0, 430, 640, -50, true, 170, 0, 170, 50},
                      // Half a pixel per unit: 320.5 goes down to 320, 1.5 up to 2.
                      MappingCase{"TiesGoToTheEvenPixel", 0, 0, 1278, 958, true, 641, 3, 320, 2},
                      MappingCase{"EndsGivenInEitherOrder", 640, -50, 0, 430, true, 170, 0, 170, 50},
                      MappingCase{"UpwardZeroLine", 0, -24, 255, 175, false, 0, 80, 0, 229},
                      MappingCase{"UpwardTopGridLine", 0, -24, 255, 175, false, 0, 120, 0, 132},
                      MappingCase{"UpwardBottomGridLine", 0, -24, 255, 175, false, 0, 0, 0, 421},
                      MappingCase{"UpwardTopOfZoneLines", 0, -24, 255, 175, false, 0, 160, 0, 36},
                      MappingCase{"UpwardRightEdge", 0, -24, 255, 175, false, 255, 80, 639, 229},
                      MappingCase{"BeyondTheWindowIsNotClamped", 0, -24, 255, 175, false, 256, -24, 642, 479}),
    [](const auto& info) { return info.param.name; });

TEST(GraphicsWindow, WithoutWindowRoundsTiesToEven) {
  const Window off;
  EXPECT_EQ(WindowToPixel(off, 2.5f, 3.5f).x, 2);
  EXPECT_EQ(WindowToPixel(off, 2.5f, 3.5f).y, 4);
  EXPECT_EQ(WindowToPixel(off, -0.5f, 10.4f).x, 0);
  EXPECT_EQ(WindowToPixel(off, -0.5f, 10.4f).y, 10);
}

TEST(GraphicsWindow, HugeAndNonFiniteCoordinatesStayFarOffScreen) {
  GraphicsScreen g;
  // Converting a float outside int's range is undefined in C++, so the mapping has to bound such
  // values itself, with a window and without one.
  for (const bool on : {false, true}) {
    if (on) g.gfx().SetWindow(0, -24, 255, 175, false);
    const Window& w = g.state().window;
    EXPECT_GE(WindowToPixel(w, 1e30f, 0).x, 100000);
    EXPECT_LE(WindowToPixel(w, -INFINITY, 0).x, -100000);
    const PixelPoint nan = WindowToPixel(w, NAN, NAN);
    EXPECT_TRUE(nan.x < 0 || nan.x >= kScreenWidth);
    // Drawing through such points clips and does not fault.
    g.gfx().DrawLine(At(-1e30f, NAN), At(1e30f, 80), 4);
    g.gfx().DrawCircle(At(NAN, 0), 1e30f, 4);
    g.gfx().FillArea(At(INFINITY, 0), 4);
  }
}

TEST(GraphicsWindow, DegenerateWindowIsRefused) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, -24, 255, 175, false);
  // Equal x ends would divide by zero and a NaN end would spoil the mapping; both calls must leave
  // the window above in force.
  g.gfx().SetWindow(5, 0, 5, 100, true);
  g.gfx().SetWindow(0, NAN, 10, 100, true);
  const Window& w = g.state().window;
  EXPECT_TRUE(w.on);
  EXPECT_EQ(w.x2, 255);
  EXPECT_EQ(w.y1, -24);
  EXPECT_FALSE(w.y_down);
}

TEST(GraphicsWindow, ClearWindowGoesBackToPixels) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, -24, 255, 175, false);
  g.gfx().ClearWindow();
  // Were the window still on, (10, 20) would land on pixel (25, 373).
  g.gfx().PlotPoint(At(10, 20));
  EXPECT_EQ(PixelAt(g.state(), 10, 20), 15);
}

TEST(GraphicsWindow, ResetPenPutsThePenOnTheCentrePixel) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, 430, 640, -50, true);
  g.state().pen = {5, 5};
  ResetPen(g.state());
  // The pen is held in world units, so it has to be mapped before it is compared with pixel (320,
  // 240).
  const PixelPoint p = WindowToPixel(g.state().window, g.state().pen.x, g.state().pen.y);
  EXPECT_EQ(p.x, 320);
  EXPECT_EQ(p.y, 240);
  g.gfx().ClearWindow();
  ResetPen(g.state());
  EXPECT_EQ(g.state().pen.x, 320);
  EXPECT_EQ(g.state().pen.y, 240);
}

TEST(GraphicsWindow, ChangingTheWindowKeepsThePenPixel) {
  GraphicsScreen g;
  g.gfx().PlotPoint(At(100, 300));
  g.gfx().SetWindow(0, -24, 255, 175, false);
  // A zero step from the pen draws one pixel at the pen. Had the pen kept the numbers (100, 300),
  // the new window would map them to about (251, -301), off the screen; colour 4 tells the line
  // from the earlier point.
  g.gfx().DrawLine(std::nullopt, Step(0, 0), 4);
  EXPECT_EQ(PixelAt(g.state(), 100, 300), 4);
}

TEST(GraphicsMode, SwitchClearsAndResetsEverything) {
  FakeScreen f;
  ScreenState& s = f.screen.state;
  s.pixels[1234] = 9;
  s.cells[7] = 'A';
  s.cursor_row = 12;
  s.cursor_col = 40;
  s.text_colour = 3;
  f.screen.gfx.SetPalette(2, 0x010203);
  f.screen.gfx.SetWindow(0, -24, 255, 175, false);
  s.pen = {1, 1};

  f.screen.gfx.SetDisplayMode(DisplayMode::kGraphics);
  EXPECT_EQ(s.mode, DisplayMode::kGraphics);
  EXPECT_EQ(s.pixels[1234], 0);
  EXPECT_EQ(s.cells[7], ' ');
  EXPECT_EQ(s.cursor_row, 1);
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.text_colour, 15);
  EXPECT_EQ(s.turtle_colour, 15);
  EXPECT_EQ(s.palette, DefaultPalette());
  EXPECT_FALSE(s.window.on);
  EXPECT_EQ(s.pen.x, 320);
  EXPECT_EQ(s.pen.y, 240);
  ASSERT_EQ(f.backend.events.size(), 1u);
  EXPECT_EQ(f.backend.events[0], "mode graphics");

  f.screen.gfx.SetDisplayMode(DisplayMode::kText);
  EXPECT_EQ(s.text_colour, 7);
  EXPECT_EQ(s.turtle_colour, 7);
  EXPECT_EQ(f.backend.events.back(), "mode text");
}

TEST(GraphicsMode, SwitchToTheModeInForceDoesNothing) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(0, 0), At(10, 0), 4);
  g.gfx().SetPalette(1, 0);
  g.state().text_colour = 3;
  // Counted after the setup, so that only an event from the repeated SetDisplayMode would show.
  const std::size_t events = g.backend.events.size();
  g.gfx().SetDisplayMode(DisplayMode::kGraphics);
  EXPECT_EQ(PixelAt(g.state(), 5, 0), 4);
  EXPECT_EQ(g.state().palette[1], 0);
  EXPECT_EQ(g.state().text_colour, 3);
  EXPECT_EQ(g.backend.events.size(), events);
}

TEST(GraphicsPalette, SetsOneEntryAndIgnoresWhatNamesNoColour) {
  GraphicsScreen g;
  // 2322 is 0x0912: red sits in the low byte (0x12 = 18), green in the next (0x09 = 9).
  g.gfx().SetPalette(13, 2322);
  EXPECT_EQ(g.state().palette[13], 2322);
  EXPECT_EQ(RedLevel(g.state().palette[13]), 18);
  EXPECT_EQ(GreenLevel(g.state().palette[13]), 9);
  const Palette before = g.state().palette;
  g.gfx().SetPalette(16, 0);
  g.gfx().SetPalette(-1, 0);
  g.gfx().SetPalette(3, -1);
  EXPECT_EQ(g.state().palette, before);
  // Levels keep their six bits, as the colour registers do.
  g.gfx().SetPalette(4, 0x7F40FF);
  // Masked, not clamped: 0xFF becomes 0x3F, but 0x40 becomes 0.
  EXPECT_EQ(g.state().palette[4], 0x3F003F);
}

}  // namespace
}  // namespace foucault::testing
