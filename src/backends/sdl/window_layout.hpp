#pragma once
// The geometry of the window's picture, apart from SDL so that it is tested
// without a display: the size the window opens at, where the screen lies in
// a window of any size, which screen pixel each window pixel shows, which
// window pixels show a rectangle of the screen, and which rectangles of the
// screen have to be repainted.
#include <cstdint>
#include <vector>

#include "pc/screen_state.hpp"

namespace foucault {

// The window opens at most this many times the screen's size.
inline constexpr int kMaxWindowScale = 3;

// The largest whole factor, at most kMaxWindowScale and at least 1, at which
// the 640 x 480 screen fits an area of usable_w x usable_h (the desktop's
// usable area).
int InitialWindowScale(int usable_w, int usable_h);

// A rectangle of source (screen) pixels: [x0, x1) x [y0, y1).
struct SourceRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  [[nodiscard]] bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Where the picture lies in the window, and which source pixel each window
// pixel of it shows.
struct Layout {
  int window_w = 0, window_h = 0, source_h = 0;
  int dest_x = 0, dest_y = 0, dest_w = 0, dest_h = 0;  // the picture, in window pixels
  std::vector<int> src_x;                              // the source column of each picture column, ascending
  std::vector<int> src_y;                              // the source row of each picture row, ascending

  [[nodiscard]] bool Matches(int w, int h, int height) const {
    return w == window_w && h == window_h && height == source_h;
  }
};

// The picture of a screen 640 wide and `source_h` high in a window of w x h.
// Where the screen fits, it is shown at the largest whole factor that fits,
// so that every screen pixel is the same size; in a smaller window it is
// shrunk to the window's width or height, its aspect kept. Either way it is
// centred (the rest of the window is black) and each window pixel shows the
// source pixel under its top left corner (nearest pixel). A window of no
// area has no picture.
Layout MakeLayout(int w, int h, int source_h);

// The picture columns (or rows) that show source columns (or rows) s0 up to
// s1, as [first, last) in `map` (Layout::src_x or src_y); empty (first ==
// last) when none of them is shown, as happens to some source pixels in a
// shrunk picture.
struct Span {
  int first = 0, last = 0;
};
Span PictureSpan(const std::vector<int>& map, int s0, int s1);

// The bounding box of the pixels in which the frames `kept` and `now`
// (row-major, kScreenWidth per row) differ in their first `height` rows;
// empty when they agree.
SourceRect ChangedRect(const std::uint8_t* kept, const std::uint8_t* now, int height);

// The frame the painter keeps, packed: two attributes (their four bits) to a
// byte, the left one in the high nibble, kPackedRowBytes to a row; half the
// memory of the screen's own pixels, which hold one attribute a byte.
inline constexpr int kPackedRowBytes = kScreenWidth / 2;

// Packs a row of kScreenWidth attributes over the packed row `kept` and
// returns the columns in which the two differed, as [first, last) (first ==
// last when the row is unchanged).
Span KeepRow(std::uint8_t* kept, const std::uint8_t* now);

// A packed row as kScreenWidth attributes, one a byte.
void UnpackRow(const std::uint8_t* kept, std::uint8_t* row);

// The cell the line-input cursor stands in, and its mark while the blink
// shows it (`on`); both empty when the cursor is hidden.
SourceRect CursorCell(const LineCursor& cursor);
SourceRect CursorMark(const LineCursor& cursor, bool on);

}  // namespace foucault
