/*
 * Checks the arithmetic that puts the 640-column screen into a window and finds what has to be
 * drawn again. MakeLayout picks the picture's place and size and builds maps from picture pixels
 * to source pixels; PictureSpan reads such a map backwards, from a source span to the picture
 * pixels showing it. ChangedRect and KeepRow compare a new frame with the kept one, whole or row
 * by row, and the cursor functions give the rectangles of its cell and mark. Spans and rectangles
 * are half-open, so equal ends mean empty. The tests work on plain numbers and buffers and open no
 * window.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl/window_layout.hpp"

namespace foucault {
namespace {

struct ScaleCase {
  const char* name;
  int usable_w, usable_h;
  int scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class InitialScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(InitialScale, IsTheLargestWholeFactorThatFitsTheDesktop) {
  EXPECT_EQ(InitialWindowScale(GetParam().usable_w, GetParam().usable_h), GetParam().scale);
}

// The factor is the smaller of width / 640 and height / 480, rounded down and held between 1 and
// 3. Full HD gives 3 across but 1080 / 480 = 2.25 down, so 2; one row short of 1440 also falls
// back to 2. A desktop smaller than the screen still gets 1.
INSTANTIATE_TEST_SUITE_P(
    Window, InitialScale,
    ::testing::Values(ScaleCase{"FullHd", 1920, 1080, 2}, ScaleCase{"ThreeTimesFitsExactly", 1920, 1440, 3},
                      ScaleCase{"OneRowShortOfThreeTimes", 1920, 1439, 2}, ScaleCase{"NeverAboveThree", 3840, 2160, 3},
                      ScaleCase{"OneColumnShortOfTwice", 1279, 960, 1}, ScaleCase{"NeverBelowOne", 100, 100, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  // Window size and source height; the source is 480 rows high in graphics and 400 in text, and
  // its width is the same in both.
  int w, h, source_h;
  int dest_x, dest_y, dest_w, dest_h;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WindowLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(WindowLayout, PlacesThePicture) {
  const LayoutCase& c = GetParam();
  const Layout l = MakeLayout(c.w, c.h, c.source_h);
  EXPECT_EQ(l.dest_x, c.dest_x);
  EXPECT_EQ(l.dest_y, c.dest_y);
  EXPECT_EQ(l.dest_w, c.dest_w);
  EXPECT_EQ(l.dest_h, c.dest_h);
  // A layout matches just the sizes it was made for. The second check swaps the source height
  // alone, because a change between text and graphics needs a new layout even when the window
  // keeps its size.
  EXPECT_TRUE(l.Matches(c.w, c.h, c.source_h));
  EXPECT_FALSE(l.Matches(c.w, c.h, c.source_h == kTextHeight ? kGraphicsHeight : kTextHeight));
}

// Each picture pixel shows the source pixel under its top left corner:
// source s covers the picture from s * picture / source to (s + 1) * picture
// / source, so the maps ascend from 0 to the source's last pixel.
TEST_P(WindowLayout, MapsEveryPicturePixelToTheSourcePixelUnderIt) {
  const LayoutCase& c = GetParam();
  const Layout l = MakeLayout(c.w, c.h, c.source_h);
  // The maps hold one entry per picture column and row; the later checks take the picture's size
  // from them.
  ASSERT_EQ(l.src_x.size(), static_cast<std::size_t>(l.dest_w));
  ASSERT_EQ(l.src_y.size(), static_cast<std::size_t>(l.dest_h));
  // Returns nothing so that ASSERT_TRUE can be used inside.
  const auto check = [](const std::vector<int>& map, long source, const char* axis) {
    const long picture = static_cast<long>(map.size());
    for (long d = 0; d < picture; ++d) {
      const long s = map[static_cast<std::size_t>(d)];
      // Multiplied out so that no division rounds. With 640 columns shrunk to 320, picture column
      // 1 must show source column 2, as 2 * 320 <= 1 * 640 < 3 * 320.
      ASSERT_TRUE(s * picture <= d * source && d * source < (s + 1) * picture) << axis << " " << d << " -> " << s;
    }
  };
  check(l.src_x, kScreenWidth, "column");
  check(l.src_y, c.source_h, "row");
}

// A source span and the picture pixels that show it: each source column
// owns exactly the picture columns that map to it, none in a shrunk
// picture for the columns left out.
TEST_P(WindowLayout, SpansOfSingleSourcePixelsTileThePicture) {
  const Layout l = MakeLayout(GetParam().w, GetParam().h, GetParam().source_h);
  // First picture column not yet claimed. Each span must start here, which rules out gaps and
  // overlaps; a source column left out of a shrunk picture gives an empty span and leaves the
  // value as it was.
  int next = 0;
  for (int s = 0; s < kScreenWidth; ++s) {
    const Span span = PictureSpan(l.src_x, s, s + 1);
    ASSERT_EQ(span.first, next) << "source column " << s;
    for (int d = span.first; d < span.last; ++d) ASSERT_EQ(l.src_x[static_cast<std::size_t>(d)], s);
    next = span.last;
  }
  // Ending short of this would leave picture columns that belong to no source column. With a
  // picture of no width both sides are 0.
  EXPECT_EQ(next, l.dest_w);
}

// At full size or above the picture grows by whole factors and is centred: text at two on 1920 by
// 1080 is 1280 by 800, with margins of 640 / 2 = 320 and 280 / 2 = 140. Odd margins round down, as
// 639 / 2 = 319. A smaller window shrinks the picture in proportion: 639 columns give 639 * 480 /
// 640 = 479 rows. A one-pixel window still gets a one-pixel picture, while a window without width
// or height gets an empty one.
INSTANTIATE_TEST_SUITE_P(Window, WindowLayout,
                         ::testing::Values(LayoutCase{"GraphicsAtOne", 640, 480, 480, 0, 0, 640, 480},
                                           LayoutCase{"TextInAGraphicsWindow", 640, 480, 400, 0, 40, 640, 400},
                                           LayoutCase{"GraphicsAtTwo", 1280, 960, 480, 0, 0, 1280, 960},
                                           LayoutCase{"TextAtTwoOnFullHd", 1920, 1080, 400, 320, 140, 1280, 800},
                                           LayoutCase{"LetterboxedAtOne", 1000, 700, 480, 180, 110, 640, 480},
                                           LayoutCase{"JustShortOfTwice", 1279, 959, 480, 319, 239, 640, 480},
                                           LayoutCase{"ShrunkToHalf", 320, 240, 480, 0, 0, 320, 240},
                                           LayoutCase{"ShrunkTooWide", 400, 240, 480, 40, 0, 320, 240},
                                           LayoutCase{"ShrunkTooTall", 320, 400, 480, 0, 80, 320, 240},
                                           LayoutCase{"OneColumnNarrow", 639, 480, 480, 0, 0, 639, 479},
                                           LayoutCase{"TextShrunk", 160, 120, 400, 0, 10, 160, 100},
                                           LayoutCase{"OnePixel", 1, 1, 480, 0, 0, 1, 1},
                                           LayoutCase{"NoWidth", 0, 480, 480, 0, 0, 0, 0},
                                           LayoutCase{"NoHeight", 640, 0, 400, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpanCase {
  const char* name;
  std::vector<int> map;
  // Source span from s0 up to but not including s1; first and last bound the picture span in the
  // same way.
  int s0, s1;
  int first, last;
};
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class PictureSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(PictureSpans, AreThePicturePixelsShowingTheSourceSpan) {
  const SpanCase& c = GetParam();
  const Span span = PictureSpan(c.map, c.s0, c.s1);
  EXPECT_EQ(span.first, c.first);
  EXPECT_EQ(span.last, c.last);
}

// In the halved map {0, 2, 4, 6} source pixel 1 is not shown, so its span is empty but still
// placed at 1, where it would have stood. Source 1 to 3 takes in pixel 2 and gives picture pixel
// 1. Source 5 to 8 reaches past the last entry, and only the 6 at picture pixel 3 falls within it.
INSTANTIATE_TEST_SUITE_P(Window, PictureSpans,
                         ::testing::Values(SpanCase{"DoubledMiddle", {0, 0, 1, 1, 2, 2, 3, 3}, 1, 3, 2, 6},
                                           SpanCase{"DoubledAll", {0, 0, 1, 1, 2, 2, 3, 3}, 0, 4, 0, 8},
                                           SpanCase{"DoubledLast", {0, 0, 1, 1, 2, 2, 3, 3}, 3, 4, 6, 8},
                                           SpanCase{"NoSourcePixels", {0, 0, 1, 1, 2, 2}, 2, 2, 4, 4},
                                           SpanCase{"HalvedLeftOut", {0, 2, 4, 6}, 1, 2, 1, 1},
                                           SpanCase{"HalvedAcrossOne", {0, 2, 4, 6}, 1, 3, 1, 2},
                                           SpanCase{"HalvedBeyondTheEnd", {0, 2, 4, 6}, 5, 8, 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Change {
  int x, y;
};
struct ChangeCase {
  const char* name;
  int height;
  std::vector<Change> changes;
  SourceRect box;  // x0, y0, x1, y1
  bool empty;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangedRects : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangedRects, BoundTheChangedPixels) {
  const ChangeCase& c = GetParam();
  // Both frames have the full graphics height even in the text cases, so that pixels in rows 400
  // to 479 can be changed without leaving the buffer.
  std::vector<std::uint8_t> kept(static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight, 7);
  std::vector<std::uint8_t> now = kept;
  for (const Change& p : c.changes) now[static_cast<std::size_t>(p.y) * kScreenWidth + p.x] = 12;
  // The height passed limits the comparison: at 400 rows the changes further down must not be
  // reported.
  const SourceRect r = ChangedRect(kept.data(), now.data(), c.height);
  EXPECT_EQ(r.Empty(), c.empty);
  // The edges of an empty rectangle are not fixed, only that it reports itself empty.
  if (c.empty) return;
  EXPECT_EQ(r.x0, c.box.x0);
  EXPECT_EQ(r.y0, c.box.y0);
  EXPECT_EQ(r.x1, c.box.x1);
  EXPECT_EQ(r.y1, c.box.y1);
}

// The box takes in all changes, with its right and bottom edges one past the last: pixels (600, 2)
// and (3, 10) give columns 3 to 601 and rows 2 to 11.
INSTANTIATE_TEST_SUITE_P(
    Window, ChangedRects,
    ::testing::Values(ChangeCase{"Unchanged", kGraphicsHeight, {}, {}, true},
                      ChangeCase{"OnePixel", kGraphicsHeight, {{5, 7}}, {5, 7, 6, 8}, false},
                      ChangeCase{"TwoCorners", kGraphicsHeight, {{600, 2}, {3, 10}}, {3, 2, 601, 11}, false},
                      ChangeCase{"BothEndsOfARow", kTextHeight, {{0, 0}, {639, 0}}, {0, 0, 640, 1}, false},
                      ChangeCase{"LastRowAndColumn", kGraphicsHeight, {{639, 479}}, {639, 479, 640, 480}, false},
                      ChangeCase{"BelowTheTextScreenUnseen", kTextHeight, {{10, 400}, {10, 479}}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The kept frame is packed two pixels to a byte: a row kept anew gives back
// the columns that changed to the pixel, whichever half of a byte they are
// in, and unpacks to the attributes it was given (their four bits).
struct KeepCase {
  const char* name;
  std::vector<Change> changes;  // x only; y unused
  int first, last;
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeptRows : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptRows, GiveTheChangedColumnsAndUnpackAsGiven) {
  const KeepCase& c = GetParam();
  std::vector<std::uint8_t> before(kScreenWidth), now(kScreenWidth);
  // As 7 and 16 share no factor, the row runs through all sixteen attributes and neighbouring
  // pixels differ, so swapped halves of a byte would show after unpacking.
  for (int x = 0; x < kScreenWidth; ++x) before[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(x * 7 % 16);
  now = before;
  // Flips two of the low four bits, so the pixel surely differs and its value still fits in half a
  // byte.
  for (const Change& p : c.changes) now[static_cast<std::size_t>(p.x)] ^= 0x05;
  // Filled with a value other than zero, so the test does not depend on a cleared buffer.
  std::vector<std::uint8_t> kept(kPackedRowBytes, 0xAB);
  // Puts the old row in place. The span it returns only compares against the filler, so it is not
  // looked at.
  KeepRow(kept.data(), before.data());
  // One call both reports the difference and stores the new row, which is why the unpacked row
  // below must equal the new one.
  const Span columns = KeepRow(kept.data(), now.data());
  EXPECT_EQ(columns.first, c.first);
  EXPECT_EQ(columns.last, c.last);
  std::vector<std::uint8_t> unpacked(kScreenWidth);
  UnpackRow(kept.data(), unpacked.data());
  EXPECT_EQ(unpacked, now);
  // Kept again unchanged, nothing differs.
  const Span again = KeepRow(kept.data(), now.data());
  // The call before has already stored this row; a span here would mean that changes were reported
  // without being kept.
  EXPECT_EQ(again.first, again.last);
}

// Columns 11 and 20 are the telling pair: whole bytes would give 10 to 22, but the span must be 11
// to 21. Columns 10 and 21 happen to lie on byte edges and give 10 to 22 either way.
INSTANTIATE_TEST_SUITE_P(Window, KeptRows,
                         ::testing::Values(KeepCase{"Unchanged", {}, 0, 0}, KeepCase{"FirstPixel", {{0, 0}}, 0, 1},
                                           KeepCase{"SecondPixel", {{1, 0}}, 1, 2},
                                           KeepCase{"LeftOfOneByteRightOfAnother", {{10, 0}, {21, 0}}, 10, 22},
                                           KeepCase{"RightOfOneByteLeftOfAnother", {{11, 0}, {20, 0}}, 11, 21},
                                           KeepCase{"BothHalvesOfAByte", {{300, 0}, {301, 0}}, 300, 302},
                                           KeepCase{"LastPixel", {{639, 0}}, 639, 640},
                                           KeepCase{"BothEnds", {{0, 0}, {639, 0}}, 0, 640}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only an attribute's four bits are kept: bits above them are no change.
TEST(KeptRows, BitsAboveTheAttributeAreNoChange) {
  std::vector<std::uint8_t> row(kScreenWidth, 9), kept(kPackedRowBytes, 0);
  KeepRow(kept.data(), row.data());
  // 0x39 and 9 have the same low four bits, so the packed byte stays as it was.
  row[33] = 9 | 0x30;
  const Span columns = KeepRow(kept.data(), row.data());
  EXPECT_EQ(columns.first, columns.last);
}

TEST(CursorRects, HiddenCursorHasNoCellAndNoMark) {
  // A cursor is hidden until it is made visible, and the blink's on phase must not bring up a mark
  // for it.
  const LineCursor hidden;
  EXPECT_TRUE(CursorCell(hidden).Empty());
  EXPECT_TRUE(CursorMark(hidden, true).Empty());
}

// The mark lies at the bottom of the cell, as high as the cursor says; the
// blink's off phase shows none.
TEST(CursorRects, MarkIsTheBottomOfTheCellWhileOn) {
  struct Case {
    int mark_height;
    int mark_top;
  };
  // The cell is 8 wide and 16 high, so from (16, 32) it reaches to (24, 48). A mark 2 high starts
  // at 48 - 2 = 46 and one 8 high at 40.
  for (const Case c : {Case{2, 46}, Case{8, 40}}) {
    LineCursor cursor;
    cursor.visible = true;
    cursor.x = 16;
    cursor.y = 32;
    cursor.mark_height = c.mark_height;
    const SourceRect cell = CursorCell(cursor);
    // Compared as arrays so that a failure prints all four edges together.
    EXPECT_EQ((std::array<int, 4>{cell.x0, cell.y0, cell.x1, cell.y1}), (std::array<int, 4>{16, 32, 24, 48}));
    const SourceRect mark = CursorMark(cursor, true);
    EXPECT_EQ((std::array<int, 4>{mark.x0, mark.y0, mark.x1, mark.y1}), (std::array<int, 4>{16, c.mark_top, 24, 48}))
        << c.mark_height;
    EXPECT_TRUE(CursorMark(cursor, false).Empty());
  }
}

}  // namespace
}  // namespace foucault
