// The pictures behind the entry screens: the mirror blank under the
// parameter prompts and the grey palette and emblem of the readings.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "fake_backend.hpp"
#include "flow_helpers.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "session.hpp"

namespace foucault {
namespace {

using testing::FakeScreen;
using testing::RunSession;
using testing::Session;

// An entry screen as the flow leaves it before drawing a picture.
struct EntryScreen {
  FakeScreen fake;
  foucault::Run run{fake.screen};
  EntryScreen() {
    run.gfx.SetDisplayMode(DisplayMode::kGraphics);
    run.text.ClearScreen();
    run.text.SetColour(15);
    SetEntryWindow(run.gfx);
  }
  [[nodiscard]] const ScreenState& State() const { return fake.screen.state; }
  [[nodiscard]] int Pixel(int x, int y) const { return State().pixels[static_cast<std::size_t>(y) * kScreenWidth + x]; }
};

struct PaletteCase {
  int attribute;
  PackedColour value;
};

// Greys of equal red, green and blue; 5 and 10 are 20 and 41, not 21 and 42.
const PaletteCase kReadingsPalette[] = {
    {1, 131586},  {2, 526344},  {3, 789516},   {4, 1052688},  {5, 1315860},  {6, 1644825}, {7, 1907997},
    {8, 2171169}, {9, 2434341}, {10, 2697513}, {11, 3026478}, {12, 3289650}, {13, 2322},
};

// Every entry of the readings palette, and the standard colours it keeps.
void ExpectReadingsPalette(const Palette& palette) {
  for (const PaletteCase& c : kReadingsPalette) EXPECT_EQ(palette[c.attribute], c.value) << "attribute " << c.attribute;
  for (int kept : {0, 14, 15}) EXPECT_EQ(palette[kept], DefaultPalette()[kept]) << "attribute " << kept;
}

TEST(ReadingsDecoration, LoadsTheGreysAndTheDarkBrown) {
  EntryScreen screen;
  ReadingsDecoration(screen.run);
  const Palette& palette = screen.State().palette;
  ExpectReadingsPalette(palette);
  EXPECT_EQ(screen.run.text.Colour(), 15);
  EXPECT_TRUE(screen.State().window.on);
  EXPECT_EQ(screen.State().window.y1, -50);
}

TEST(ReadingsDecoration, PutsTheEmblemAt170And50ByExclusiveOr) {
  EntryScreen screen;
  screen.run.logo = Image{2, 2, {1, 2, 12, 13}};
  screen.fake.screen.state.pixels[50 * kScreenWidth + 171] = 6;  // something already there
  ReadingsDecoration(screen.run);
  EXPECT_EQ(screen.Pixel(170, 50), 1);
  EXPECT_EQ(screen.Pixel(171, 50), 2 ^ 6);
  EXPECT_EQ(screen.Pixel(170, 51), 12);
  EXPECT_EQ(screen.Pixel(171, 51), 13);
  EXPECT_EQ(screen.Pixel(169, 50), 0);
  EXPECT_EQ(screen.Pixel(170, 49), 0);
}

// The mirror blank: top face centred on pixel (320, 249), half-axes 150 and
// 75; the rim's lower edge 30 pixels lower; its sides on columns 169 and 469.
struct Blank : EntryScreen {
  Blank() { ParametersDecoration(run); }
  static double HalfHeight(int x) {
    const double t = (x - 320) / 150.0;
    return 75 * std::sqrt(std::max(0.0, 1 - t * t));
  }
};

TEST(ParametersDecoration, LeavesModePaletteWindowAndColour) {
  Blank blank;
  EXPECT_EQ(blank.State().mode, DisplayMode::kGraphics);
  EXPECT_EQ(blank.State().palette, DefaultPalette());
  EXPECT_EQ(blank.run.text.Colour(), 15);
  EXPECT_TRUE(blank.State().window.on);
  EXPECT_EQ(blank.State().window.x2, 640);
}

TEST(ParametersDecoration, OutlineStandsWhereTheEllipsesAndSidesAre) {
  Blank blank;
  struct Case {
    const char* name;
    int x, y, colour;
  };
  const Case cases[] = {
      {"CentreOnTheDiameter", 320, 249, 14}, {"DiameterLeftEnd", 170, 249, 14},
      {"DiameterRightEnd", 468, 249, 14},    {"RightmostPixelOfTheFace", 470, 249, 15},
      {"NothingRightOfIt", 471, 249, 0},     {"TopOfTheFace", 320, 174, 15},
      {"AboveTheFace", 320, 173, 0},         {"BottomOfTheFace", 320, 324, 15},
      {"BottomOfTheRim", 320, 354, 15},      {"BelowTheRim", 320, 355, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(blank.Pixel(c.x, c.y), c.colour) << c.name;
  // The left tip of the face is in column 170, with the side line in 169
  // just left of it from row 249 to row 279.
  bool face_in_170 = false;
  for (int y = 230; y < 249; ++y) face_in_170 |= blank.Pixel(170, y) == 15;
  EXPECT_TRUE(face_in_170);
  for (int y = 0; y < kGraphicsHeight; ++y) {
    const int side = y >= 249 && y <= 279 ? 15 : 0;
    EXPECT_EQ(blank.Pixel(169, y), side) << "left side, row " << y;
    if (y >= 250 && y <= 279) {
      EXPECT_EQ(blank.Pixel(469, y), 15) << "right side, row " << y;
    }
    EXPECT_EQ(blank.Pixel(168, y), 0) << "row " << y;
    EXPECT_EQ(blank.Pixel(471, y), 0) << "row " << y;
  }
}

TEST(ParametersDecoration, FaceIsDarkCheckerAndRimLightChecker) {
  Blank blank;
  int face = 0, rim = 0;
  for (int x = 200; x <= 440; ++x) {
    const double h = Blank::HalfHeight(x);
    // The face, a few pixels inside its outline and off the diameter.
    for (int y = static_cast<int>(249 - h) + 3; y <= static_cast<int>(249 + h) - 3; ++y) {
      if (y == 249) continue;
      ASSERT_EQ(blank.Pixel(x, y), (x + y) % 2 == 0 ? 8 : 0) << "face at " << x << "," << y;
      ++face;
    }
    // The rim, between the face's lower half and the lower edge.
    for (int y = static_cast<int>(249 + h) + 3; y <= static_cast<int>(279 + h) - 3; ++y) {
      ASSERT_EQ(blank.Pixel(x, y), (x + y) % 2 == 1 ? 7 : 0) << "rim at " << x << "," << y;
      ++rim;
    }
  }
  EXPECT_GT(face, 20000);
  EXPECT_GT(rim, 4000);
}

// ---------------------------------------------------------------------------
// Sessions: the pictures as the entry screens show them.

TEST(DecorationsSession, ParametersScreenShowsTheBlankAndTheDottedDiameterAfterD) {
  const Session s = RunSession("x{snap params}200{Enter}{snap diameter}");
  ASSERT_TRUE(s.snaps.count("params"));
  ASSERT_TRUE(s.snaps.count("diameter"));
  Blank blank;
  const Snapshot& params = s.Snap("params");
  for (int y = 0; y < 24 * 16; ++y)  // above the prompt row
    for (int x = 0; x < 640; ++x) ASSERT_EQ(params.Pixel(x, y), blank.Pixel(x, y)) << x << "," << y;
  // Once D is accepted the yellow diameter becomes a dotted dark grey one.
  const Snapshot& after = s.Snap("diameter");
  int dots = 0;
  for (int x = 170; x <= 468; ++x) {
    const int p = after.Pixel(x, 249);
    ASSERT_TRUE(p == 8 || p == 0) << "x " << x << " is " << p;
    if (p == 8) {
      ++dots;
      EXPECT_NE(after.Pixel(x + 1, 249), 8) << "x " << x;
    }
  }
  EXPECT_GT(dots, 140);
}

TEST(DecorationsSession, ReadingsScreenPalette) {
  const Session s = RunSession(testing::kToReadings + "{snap readings}");
  const Palette& palette = s.Snap("readings").palette;
  ExpectReadingsPalette(palette);
}

}  // namespace
}  // namespace foucault
