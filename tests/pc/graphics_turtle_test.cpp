/*
 * Runs turtle command strings and compares the pixels they leave, and often the final pen
 * position, with hand-worked results. The pen and the turtle colour live in the screen state, so
 * they carry over from one RunTurtle call to the next and are shared with lines, circles, fills
 * and points. A table covers the single commands; the tests after it cover whole figures, the
 * window, the colour carried between calls, and extreme or incomplete input.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

// Relative to its start the glyph spans columns -2 to 5 and rows 0 to 9. The blind moves bd1, br2
// and br6 jump the gaps between strokes.
const std::string kLambdaGlyph = "c14 r1 d1 l2 bd1 br2 r1 d3 l1 g3 d1 br6 r1 u1 l1 u2 g1 u3 h2 d1";

// The drawn set must match exactly, so a stray pixel in colour 3 fails as well as a missing one.
// The name becomes part of the test name, so it must be unique and hold only letters and digits.
struct TurtleCase {
  std::string name;
  std::string commands;  // run from pixel (100, 100), colour 3
  std::set<Pixel> drawn;
  Pixel end;
};
void PrintTo(const TurtleCase& c, std::ostream* os) { *os << c.name; }

class GraphicsTurtle : public ::testing::TestWithParam<TurtleCase> {};

TEST_P(GraphicsTurtle, DrawsAndMovesInPixels) {
  const TurtleCase& c = GetParam();
  GraphicsScreen g;
  g.state().turtle_colour = 3;
  // A blind move places the pen without drawing, so only the case's own commands leave pixels; the
  // second call relies on the pen staying there.
  g.gfx().RunTurtle("bm100,100");
  g.gfx().RunTurtle(c.commands);
  EXPECT_EQ(PixelsOf(g.state(), 3), c.drawn);
  EXPECT_EQ(g.state().pen.x, c.end.first);
  EXPECT_EQ(g.state().pen.y, c.end.second);
}

// A move draws both its ends. B suppresses the drawing and N brings the pen back afterwards: NR2
// D1 paints to (102, 100), then goes down from (100, 100). A sign after M makes the move relative,
// so M+2,-1 ends at (102, 99). The two slanting M cases pass half-way between pixels at their
// middle step, where the pixel further from the start is taken: (101, 101) and (101, 99).
INSTANTIATE_TEST_SUITE_P(
    Graphics, GraphicsTurtle,
    ::testing::Values(
        TurtleCase{"Up", "U2", {{100, 100}, {100, 99}, {100, 98}}, {100, 98}},
        TurtleCase{"Down", "D2", {{100, 100}, {100, 101}, {100, 102}}, {100, 102}},
        TurtleCase{"Left", "L2", {{100, 100}, {99, 100}, {98, 100}}, {98, 100}},
        TurtleCase{"Right", "R2", {{100, 100}, {101, 100}, {102, 100}}, {102, 100}},
        TurtleCase{"UpRight", "E2", {{100, 100}, {101, 99}, {102, 98}}, {102, 98}},
        TurtleCase{"DownRight", "F2", {{100, 100}, {101, 101}, {102, 102}}, {102, 102}},
        TurtleCase{"DownLeft", "G2", {{100, 100}, {99, 101}, {98, 102}}, {98, 102}},
        TurtleCase{"UpLeft", "H2", {{100, 100}, {99, 99}, {98, 98}}, {98, 98}},
        TurtleCase{"DefaultLengthIsOne", "R", {{100, 100}, {101, 100}}, {101, 100}},
        TurtleCase{"LowerCaseAndBlanks", " r 1  d 1 ", {{100, 100}, {101, 100}, {101, 101}}, {101, 101}},
        TurtleCase{"BlindMove", "BR3 R1", {{103, 100}, {104, 100}}, {104, 100}},
        TurtleCase{"ReturnAfter", "NR2 D1", {{100, 100}, {101, 100}, {102, 100}, {100, 101}}, {100, 101}},
        TurtleCase{"BlindAndReturnIsNoMove", "BNR5", {}, {100, 100}},
        TurtleCase{"MoveAbsolute", "M102,101", {{100, 100}, {101, 101}, {102, 101}}, {102, 101}},
        TurtleCase{"MoveRelativeBySign", "M+2,-1", {{100, 100}, {101, 99}, {102, 99}}, {102, 99}},
        TurtleCase{"MoveRelativeBackward", "BM-3,+0 R1", {{97, 100}, {98, 100}}, {98, 100}},
        TurtleCase{"UnknownCharactersSkipped", "ZQ7;R1!", {{100, 100}, {101, 100}}, {101, 100}},
        TurtleCase{"IncompleteMoveSkipped", "M5 R1", {{100, 100}, {101, 100}}, {101, 100}},
        // (101, 100) is drawn over in colour 4, (102, 100) again in 3.
        TurtleCase{"ColourChangesLaterLines", "R1 C4 R1 C3 D1", {{100, 100}, {102, 100}, {102, 101}}, {102, 101}}),
    [](const auto& info) { return info.param.name; });

TEST(GraphicsTurtleGlyph, LambdaFitsItsCellsInColourFourteen) {
  for (const Pixel& at : {Pixel{35, 114}, Pixel{50, 162}, Pixel{190, 434}, Pixel{533, 434}}) {
    GraphicsScreen g;
    g.state().turtle_colour = 2;
    // No blank separates the last coordinate from the glyph's c14, so the number has to end at the
    // letter.
    g.gfx().RunTurtle("BM " + std::to_string(at.first) + "," + std::to_string(at.second) + kLambdaGlyph);
    const auto px = PixelsOf(g.state(), 14);
    // Black and colour 14 together make up the whole screen, which proves that nothing was drawn
    // in the starting colour 2.
    EXPECT_EQ(CountOf(g.state(), 0) + px.size(), 640u * 480);
    const Box b = BoundsOf(px);
    EXPECT_EQ(b.x0, at.first - 2);
    EXPECT_EQ(b.x1, at.first + 5);
    EXPECT_EQ(b.y0, at.second);
    EXPECT_EQ(b.y1, at.second + 9);
    EXPECT_EQ(g.state().turtle_colour, 14);
  }
}

TEST(GraphicsTurtleGlyph, LegendArrowHasTwoHeads) {
  GraphicsScreen g;
  // E2 L4 F2 closes the lower head back at (35, 178), U18 draws the shaft up to (35, 160), and G2
  // R4 H1 draws the upper head. H1 is enough for its last side, as the tip is already painted.
  g.gfx().RunTurtle("c14 BM 35,178  E2 L4 F2 U18 G2 R4 H1");
  const auto px = PixelsOf(g.state(), 14);
  for (int y = 160; y <= 178; ++y) EXPECT_TRUE(px.count({35, y})) << y;
  const Box b = BoundsOf(px);
  EXPECT_EQ(b.x0, 33);
  EXPECT_EQ(b.x1, 37);
  EXPECT_EQ(b.y0, 160);
  EXPECT_EQ(b.y1, 178);
  // The heads: a row 5 pixels wide two rows in from each tip.
  for (const int y : {162, 176}) {
    for (int x = 33; x <= 37; ++x) EXPECT_TRUE(px.count({x, y})) << x << "," << y;
  }
  // Half-way up only the shaft is drawn, so the bounds come from the heads alone.
  EXPECT_FALSE(px.count({33, 169}));
}

TEST(GraphicsTurtleWindow, IgnoresTheWindowAndLeavesThePenWhereItStopped) {
  GraphicsScreen g;
  g.gfx().SetWindow(0, -24, 255, 175, false);
  // Pixel coordinates: taken through this window, x = 100 would land far to the right of pixel
  // 100.
  g.gfx().RunTurtle("BM 100,10 c10 R5");
  for (int x = 100; x <= 105; ++x) EXPECT_EQ(PixelAt(g.state(), x, 10), 10);
  // A line from the pen goes on from the turtle's pixel.
  g.gfx().DrawLine(std::nullopt, Step(0, 0), 6);
  EXPECT_EQ(PixelAt(g.state(), 105, 10), 6);
}

TEST(GraphicsTurtleColour, StartsWithTheLastColourUsed) {
  GraphicsScreen g;
  EXPECT_EQ(g.state().turtle_colour, 15);
  g.gfx().DrawCircle(At(300, 300), 10, 9);
  g.gfx().RunTurtle("BM 10,10 R2");
  EXPECT_EQ(PixelAt(g.state(), 12, 10), 9);
  // The circle's own colour 9 is the border here, and the fill colour 5 replaces 9 as the turtle
  // colour.
  g.gfx().FillArea(At(300, 300), 5, 9);
  EXPECT_EQ(g.state().turtle_colour, 5);
  g.gfx().RunTurtle("BM 10,400 R2");
  EXPECT_EQ(PixelAt(g.state(), 12, 400), 5);
  g.gfx().PlotPoint(At(1, 1));  // the default colour, 15
  g.gfx().RunTurtle("BM 10,420 R2");
  EXPECT_EQ(PixelAt(g.state(), 12, 420), 15);
}

TEST(GraphicsTurtleFrames, FramesOfTheEntryScreens) {
  GraphicsScreen g;
  // Blanks may split a command from its prefix or its number. The n returns the pen to (100, 10)
  // after the top edge, so the left, bottom and right edges follow in one stroke.
  g.gfx().RunTurtle("B  m100,10 c 10 nr 430 d 170 r430 u170  ");
  const auto px = PixelsOf(g.state(), 10);
  // The two rows hold 431 pixels each, corners included; the two columns add the 169 rows between
  // them.
  EXPECT_EQ(px.size(), 2u * 431 + 2u * 169);
  const Box b = BoundsOf(px);
  EXPECT_EQ(b.x0, 100);
  EXPECT_EQ(b.y0, 10);
  EXPECT_EQ(b.x1, 530);
  EXPECT_EQ(b.y1, 180);
}

TEST(GraphicsTurtleLimits, HugeNumbersAndOffScreenMovesDoNotFault) {
  GraphicsScreen g;
  // The first length does not fit in 64 bits, so it cannot simply be converted to an integer.
  g.gfx().RunTurtle("BM 320,240 c4 R99999999999999999999 D99999999 L99999999 M-5,-5");
  // The first move reaches the right edge along row 240.
  for (int x = 320; x < 640; ++x) EXPECT_EQ(PixelAt(g.state(), x, 240), 4);
  // Commands whose numbers are missing, wholly or in part; there is nothing to compare, and the
  // test passes if the calls return.
  g.gfx().RunTurtle("C");
  g.gfx().RunTurtle("M");
  g.gfx().RunTurtle("M1,");
}

}  // namespace
}  // namespace foucault::testing
