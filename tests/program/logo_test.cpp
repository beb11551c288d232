// The emblem: its drawing steps and modes, each filled area by region, the
// stripes and the outline, and the emblem as the readings screens show it.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fake_backend.hpp"
#include "flow_helpers.hpp"
#include "program/screens/screens.hpp"
#include "session.hpp"

namespace foucault {
namespace {

using testing::FakeScreen;
using testing::kToReadings;
using testing::RunSession;
using testing::Session;

// The emblem's rectangle on the screen: (170, 50) to (470, 350).
constexpr int kLeft = 170, kTop = 50, kSize = 301;

struct DrawnLogo {
  FakeScreen fake;
  foucault::Run run{fake.screen};
  DrawnLogo() { LogoDrawing(run); }
  // The saved pixel at screen position (x, y).
  [[nodiscard]] int At(int x, int y) const {
    return run.logo.pixels[static_cast<std::size_t>(y - kTop) * run.logo.width + (x - kLeft)];
  }
};

const DrawnLogo& Logo() {
  static const DrawnLogo logo;
  return logo;
}

// The stripe attribute left at column x by the twelve overlapping boxes
// (4k + 267 .. 4k + 271, the later one on top), 0 outside them.
int Stripe(int x) {
  if (x < 271 || x > 319) return 0;
  return std::min(12, (x - 267) / 4);
}

TEST(LogoDrawing, SwitchesToGraphicsAndBackToAClearedTextScreen) {
  const DrawnLogo& logo = Logo();
  EXPECT_EQ(logo.fake.backend.events, (std::vector<std::string>{"mode graphics", "mode text"}));
  const ScreenState& st = logo.fake.screen.state;
  EXPECT_EQ(st.mode, DisplayMode::kText);
  for (std::size_t i = 0; i < st.pixels.size(); ++i) ASSERT_EQ(st.pixels[i], 0) << "pixel " << i;
  for (auto cell : st.cells) ASSERT_TRUE(cell == 0 || cell == ' ');
  EXPECT_EQ(st.palette, DefaultPalette());
  EXPECT_EQ(logo.run.logo.width, kSize);
  EXPECT_EQ(logo.run.logo.height, kSize);
}

struct RegionCase {
  const char* name;
  int x, y;  // screen pixel
  int colour;
};

void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// Points of every area of the emblem with the colour each must end with.
// Each fill is probed at its start and somewhere else in its area; the
// areas no fill reaches must keep their black or their stripes, which a fill
// running through a gap in the outline would paint over.
const RegionCase kRegions[] = {
    {"TopAtItsStart", 320, 100, 13},
    {"TopDownTheInnerLeftBand", 240, 175, 13},
    {"TopDownTheOuterLeftBand", 180, 180, 13},
    {"TopDownTheMiddleRightBand", 425, 165, 13},
    {"TopInsideTheCentralCircleOverAStripe", 310, 155, 13},
    {"BottomAtItsStart", 320, 300, 13},
    {"BottomUpTheMiddleLeftBand", 210, 230, 13},
    {"BottomUpTheOuterRightBand", 458, 225, 13},
    {"BottomUpTheInnerRightBand", 390, 230, 13},
    {"BottomInsideTheCentralCircleOverAStripe", 300, 245, 13},
    {"OuterLeftLowerAtItsStart", 180, 210, 12},
    {"OuterLeftLowerNearItsFloor", 185, 245, 12},
    {"MiddleLeftUpperAtItsStart", 210, 190, 6},
    {"MiddleLeftUpperNearItsRoof", 215, 155, 6},
    {"InnerRightUpperAtItsStart", 400, 190, 12},
    {"InnerRightUpperNearItsRoof", 390, 155, 12},
    {"MiddleRightLowerAtItsStart", 420, 210, 6},
    {"MiddleRightLowerNearItsFloor", 430, 245, 6},
    {"CentralBandRightOfTheCentreLine", 340, 200, 12},
    {"CentralBandNearItsRightEnd", 370, 210, 12},
    {"CentreLineTakesTheFillColour", 320, 200, 12},
    {"CentralBandLeftKeepsItsStripe", 300, 200, Stripe(300)},
    {"CentralBandLeftOfTheStripes", 268, 200, 0},
    {"OuterRightUpperStaysBlack", 457, 175, 0},
    {"InnerLeftLowerStaysBlack", 245, 225, 0},
    {"InnerLeftLowerKeepsStripeOne", 272, 245, 1},
    {"InnerLeftLowerKeepsStripeTwo", 278, 245, 2},
    {"OuterCircleTop", 320, 50, 15},
    {"OuterCircleBottom", 320, 350, 15},
    {"OuterCircleLeft", 170, 190, 15},
    {"LeftDividerLine", 200, 200, 15},
    {"RightDividerLine", 460, 200, 15},
    {"LowerLeftClosingLine", 190, 250, 15},
    {"UpperRightClosingLine", 450, 150, 15},
};

class LogoRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(LogoRegionTest, HasItsColour) {
  const RegionCase& c = GetParam();
  EXPECT_EQ(Logo().At(c.x, c.y), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Regions, LogoRegionTest, ::testing::ValuesIn(kRegions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogoDrawing, StripesRunFrom271To319WhereNoFillCoversThem) {
  // Along y = 200 the central band is unfilled left of the centre line.
  for (int x = 262; x <= 319; ++x) EXPECT_EQ(Logo().At(x, 200), Stripe(x)) << "x " << x;
  // The stripes' edges, as drawn: the first eleven 4 pixels wide, the last 5.
  const struct {
    int x, attribute;
  } edges[] = {{271, 1}, {274, 1}, {275, 2}, {278, 2}, {279, 3}, {314, 11}, {315, 12}, {319, 12}};
  for (const auto& e : edges) EXPECT_EQ(Logo().At(e.x, 200), e.attribute) << "x " << e.x;
}

TEST(LogoDrawing, ShortArcInDarkGreyOnTheOuterCircle) {
  // Arc 1 (0 to 0.34 rad) is the only colour 8 outside stripe 8.
  int dark = 0;
  for (int y = kTop; y < kTop + kSize; ++y)
    for (int x = kLeft; x < kLeft + kSize; ++x)
      if (Logo().At(x, y) == 8 && Stripe(x) != 8) {
        ++dark;
        const double angle = std::atan2(200.0 - y, x - 320.0);
        EXPECT_GT(angle, -0.02) << x << "," << y;
        EXPECT_LT(angle, 0.36) << x << "," << y;
        EXPECT_NEAR(std::hypot(x - 320.0, y - 200.0), 150, 1.0) << x << "," << y;
      }
  EXPECT_GT(dark, 40);  // 0.34 rad of a 150-pixel circle is about 50 pixels
}

TEST(LogoDrawing, NothingOutsideTheOuterCircle) {
  for (int y = kTop; y < kTop + kSize; ++y)
    for (int x = kLeft; x < kLeft + kSize; ++x)
      if (std::hypot(x - 320.0, y - 200.0) > 151.5) {
        ASSERT_EQ(Logo().At(x, y), 0) << x << "," << y;
      }
}

// ---------------------------------------------------------------------------
// The emblem as the readings screen shows it.

bool InLogo(int x, int y) { return x >= kLeft && x < kLeft + kSize && y >= kTop && y < kTop + kSize; }

TEST(LogoSession, ShownOnEveryReadingsScreenAsDrawn) {
  const Session s = RunSession(kToReadings +
                               "{snap first}0{Enter}.9{Enter}1.95{Enter}3.1{Enter}1{Enter}{wait}"
                               "3{snap again}0{Enter}0{Enter}0{Enter}0{Enter}{Enter}{wait}5");
  ASSERT_EQ(s.exit_code, 0);
  ASSERT_GE(s.log.size(), 3u);
  EXPECT_EQ(s.log[0], "mode graphics");  // the emblem is drawn ...
  EXPECT_EQ(s.log[1], "mode text");      // ... and put away
  EXPECT_EQ(s.log[2], "mode graphics");  // the parameters screen
  for (const char* name : {"first", "again"}) {
    const Snapshot& snap = s.Snap(name);
    for (int y = 0; y < 480; ++y) {
      if (y >= 24 * 16 && y < 25 * 16) continue;  // the prompt on row 25
      for (int x = 0; x < 640; ++x) {
        const int expected = InLogo(x, y) ? Logo().At(x, y) : 0;
        ASSERT_EQ(snap.Pixel(x, y), expected) << name << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace foucault
