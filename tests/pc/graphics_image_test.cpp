/*
 * Checks saving a screen rectangle into an Image and putting it back. Expected values come from
 * reading the screen state itself or from small hand-made images, so a test compares pixels rather
 * than calls. Saving copies colours row by row, and putting combines them with the screen by
 * exclusive or, which is why several tests start from a blank screen. The later tests push
 * rectangles past the edges and pass malformed images.
 */
#include <gtest/gtest.h>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

// A screen with something of every colour on it.
void Scribble(GraphicsSurface& gfx) {
  // Boxes are 26 columns wide but start 20 apart, so the next box overwrites the last 6 columns of
  // the one before.
  for (int k = 0; k < 16; ++k) {
    gfx.DrawLine(At(20 * k, 30), At(20 * k + 25, 400), k, kSolid, LineKind::kFilledBox);
    gfx.DrawCircle(At(40 * k, 10 * k + 100), 17, 15 - k);
  }
}

TEST(GraphicsImage, SavesTheRectangleWithBothCornersInAnyOrder) {
  GraphicsScreen g;
  Scribble(g.gfx());
  const Image a = g.gfx().SaveImage(At(170, 50), At(470, 350));
  // The other diagonal of the same rectangle: both corners count, so the width is 470 - 170 + 1 =
  // 301.
  const Image b = g.gfx().SaveImage(At(470, 50), At(170, 350));
  ASSERT_EQ(a.width, 301);
  ASSERT_EQ(a.height, 301);
  EXPECT_EQ(a.pixels, b.pixels);
  for (const auto& [x, y] : std::vector<Pixel>{{170, 50}, {470, 350}, {300, 200}, {171, 349}}) {
    EXPECT_EQ(a.pixels[static_cast<std::size_t>((y - 50) * 301 + (x - 170))], PixelAt(g.state(), x, y));
  }
}

TEST(GraphicsImage, SaveTakesCornersThroughTheWindow) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, 430, 640, -50, true);
  g.gfx().PlotPoint(At(170, 0));  // pixel (170, 50)
  const Image image = g.gfx().SaveImage(At(170, 0), Step(10, 10));
  ASSERT_GT(image.width, 0);
  // If the window were ignored, the corner would be pixel (170, 0), which is still 0.
  EXPECT_EQ(image.pixels[0], 15);
}

TEST(GraphicsImage, PuttingTwiceRestoresTheScreen) {
  GraphicsScreen g;
  Scribble(g.gfx());
  const Image image = g.gfx().SaveImage(At(100, 60), At(300, 260));
  const ScreenState before = g.state();
  g.gfx().PutImage(At(150, 90), image);
  // Guards against a put that draws nothing, which would also pass the final check.
  EXPECT_FALSE(Changed(before, g.state()).empty());
  g.gfx().PutImage(At(150, 90), image);
  EXPECT_TRUE(Changed(before, g.state()).empty());
}

TEST(GraphicsImage, PutOnACleanScreenShowsTheSavedPixels) {
  GraphicsScreen g;
  Scribble(g.gfx());
  const Image image = g.gfx().SaveImage(At(170, 50), At(470, 350));
  const ScreenState drawn = g.state();
  GraphicsScreen h;
  h.gfx().SetWindow(0, 430, 640, -50, true);
  h.gfx().PutImage(At(170, 0), image);  // pixel (170, 50)
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= 170 && x <= 470 && y >= 50 && y <= 350;
      // On a black screen 0 xor c is c, so the saved colours appear unchanged. ASSERT stops at the
      // first mismatch instead of reporting thousands.
      ASSERT_EQ(PixelAt(h.state(), x, y), inside ? PixelAt(drawn, x, y) : 0) << x << "," << y;
    }
  }
}

TEST(GraphicsImage, PutCombinesByExclusiveOr) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(10, 10), At(13, 10), 6);
  // Over colour 6: 6^0 = 6, 6^3 = 5, 6^6 = 0 and 6^15 = 9.
  Image image{4, 1, {0, 3, 6, 15}};
  g.gfx().PutImage(At(10, 10), image);
  EXPECT_EQ(PixelAt(g.state(), 10, 10), 6);
  EXPECT_EQ(PixelAt(g.state(), 11, 10), 5);
  EXPECT_EQ(PixelAt(g.state(), 12, 10), 0);
  EXPECT_EQ(PixelAt(g.state(), 13, 10), 9);
}

TEST(GraphicsImage, RectanglesReachingOffScreenAreClipped) {
  GraphicsScreen g;
  g.gfx().DrawLine(At(0, 0), At(639, 479), 2, kSolid, LineKind::kFilledBox);
  // Saved beyond the corner: the outside part is kept as 0.
  const Image image = g.gfx().SaveImage(At(630, 470), At(649, 489));
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 20);
  EXPECT_EQ(image.pixels[0], 2);
  // Index 9 * 20 + 9 is pixel (639, 479), the last one on screen; the next index is column 640.
  EXPECT_EQ(image.pixels[9 * 20 + 9], 2);
  EXPECT_EQ(image.pixels[9 * 20 + 10], 0);
  EXPECT_EQ(image.pixels[19 * 20 + 19], 0);

  // Put across every edge: only on-screen pixels change.
  GraphicsScreen h;
  const Image block{50, 50, std::vector<std::uint8_t>(2500, 4)};
  // Each corner shows 25 by 25 pixels of its block, and the four parts do not overlap, so none
  // cancels another.
  for (const auto& [x, y] : std::vector<Pixel>{{-25, -25}, {615, -25}, {-25, 455}, {615, 455}}) {
    h.gfx().PutImage(At(x, y), block);
  }
  EXPECT_EQ(CountOf(h.state(), 4), 4u * 25 * 25);
  h.gfx().PutImage(At(-1e30f, 1e30f), block);
  EXPECT_EQ(CountOf(h.state(), 4), 4u * 25 * 25);
}

TEST(GraphicsImage, FarCornersAndBadImagesDoNotFault) {
  GraphicsScreen g;
  const Image huge = g.gfx().SaveImage(At(-1e30f, -1e30f), At(1e30f, 1e30f));
  // The saved size must stay bounded, here by three screens each way, however far off the corners
  // are.
  EXPECT_LE(huge.pixels.size(), 3u * 640 * 3 * 480);
  // Five bytes cannot fill 10 by 10 pixels, so nothing may be drawn, not even the part that is
  // there.
  g.gfx().PutImage(At(0, 0), Image{10, 10, std::vector<std::uint8_t>(5, 1)});
  g.gfx().PutImage(At(0, 0), Image{-3, 10, {}});
  EXPECT_EQ(CountOf(g.state(), 1), 0u);
}

}  // namespace
}  // namespace foucault::testing
