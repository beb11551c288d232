/*
 * Converts between screen pixels and window pixels and finds which screen pixels changed, in
 * integer arithmetic with no state of its own. MakeLayout builds the maps from picture pixels back
 * to source pixels, and PictureSpan searches such a map the other way, from a source span to the
 * pixels that show it. KeepRow compares and stores a packed row that UnpackRow expands again.
 */
#include "backends/sdl/window_layout.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace foucault {

int InitialWindowScale(int usable_w, int usable_h) {
  // Tries factors from the largest down: in 1366 x 768, 3 is too wide, 2 too high (960), so 1
  // remains, which is returned even where it does not fit.
  int scale = kMaxWindowScale;
  while (scale > 1 && (kScreenWidth * scale > usable_w || kGraphicsHeight * scale > usable_h)) --scale;
  return scale;
}

Layout MakeLayout(int w, int h, int source_h) {
  Layout l;
  l.window_w = w;
  l.window_h = h;
  l.source_h = source_h;
  // The sizes are recorded first, so Matches also recognises a layout without a picture, whose
  // maps stay empty.
  if (w <= 0 || h <= 0 || source_h <= 0) return l;
  if (w >= kScreenWidth && h >= source_h) {
    // Whole factors keep every screen pixel the same size.
    const int k = std::min(w / kScreenWidth, h / source_h);
    l.dest_w = kScreenWidth * k;
    l.dest_h = source_h * k;
  } else if (static_cast<long>(w) * source_h <= static_cast<long>(h) * kScreenWidth) {
    // The width limits: a 320 x 400 window with 480 source rows gives a 320 x 240 picture, 80 rows
    // down.
    l.dest_w = w;
    l.dest_h = std::max(1, static_cast<int>(static_cast<long>(w) * source_h / kScreenWidth));
  } else {
    l.dest_h = h;
    l.dest_w = std::max(1, static_cast<int>(static_cast<long>(h) * kScreenWidth / source_h));
  }
  l.dest_x = (w - l.dest_w) / 2;
  l.dest_y = (h - l.dest_h) / 2;
  l.src_x.resize(static_cast<std::size_t>(l.dest_w));
  for (int x = 0; x < l.dest_w; ++x)
    l.src_x[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long>(x) * kScreenWidth / l.dest_w);
  l.src_y.resize(static_cast<std::size_t>(l.dest_h));
  for (int y = 0; y < l.dest_h; ++y)
    l.src_y[static_cast<std::size_t>(y)] = static_cast<int>(static_cast<long>(y) * source_h / l.dest_h);
  return l;
}

Span PictureSpan(const std::vector<int>& map, int s0, int s1) {
  // The map ascends, so the picture pixels of a source span lie together.
  const auto first = std::lower_bound(map.begin(), map.end(), s0);
  const auto last = std::lower_bound(first, map.end(), s1);
  return {static_cast<int>(first - map.begin()), static_cast<int>(last - map.begin())};
}

SourceRect ChangedRect(const std::uint8_t* kept, const std::uint8_t* now, int height) {
  // Starts inside out, so the first differing row sets every edge and equal frames leave it empty.
  SourceRect r{kScreenWidth, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = kept + static_cast<std::size_t>(y) * kScreenWidth;
    const std::uint8_t* b = now + static_cast<std::size_t>(y) * kScreenWidth;
    if (std::memcmp(a, b, kScreenWidth) == 0) continue;
    // The rows are known to differ, so both scans stop without a bounds check.
    int x0 = 0, x1 = kScreenWidth;
    while (a[x0] == b[x0]) ++x0;
    while (a[x1 - 1] == b[x1 - 1]) --x1;
    r.x0 = std::min(r.x0, x0);
    r.x1 = std::max(r.x1, x1);
    r.y0 = std::min(r.y0, y);
    r.y1 = y + 1;
  }
  return r;
}

Span KeepRow(std::uint8_t* kept, const std::uint8_t* now) {
  std::array<std::uint8_t, kPackedRowBytes> packed;
  for (std::size_t i = 0; i < packed.size(); ++i)
    packed[i] = static_cast<std::uint8_t>((now[2 * i] & 0x0F) << 4 | (now[2 * i + 1] & 0x0F));
  if (std::memcmp(kept, packed.data(), kPackedRowBytes) == 0) return {};
  int first = 0, last = kPackedRowBytes;
  while (kept[first] == packed[static_cast<std::size_t>(first)]) ++first;
  while (kept[last - 1] == packed[static_cast<std::size_t>(last - 1)]) --last;
  // From bytes to pixels: a byte whose left pixel is the same starts a
  // pixel later, one whose right pixel is the same ends a pixel sooner.
  Span columns{2 * first, 2 * last};
  // If byte 5 goes from 0x12 to 0x13, columns 10 to 12 narrow to [11, 12).
  if ((kept[first] >> 4) == (packed[static_cast<std::size_t>(first)] >> 4)) ++columns.first;
  if ((kept[last - 1] & 0x0F) == (packed[static_cast<std::size_t>(last - 1)] & 0x0F)) --columns.last;
  // Stored last, because the comparisons above still read the old row.
  std::memcpy(kept, packed.data(), kPackedRowBytes);
  return columns;
}

void UnpackRow(const std::uint8_t* kept, std::uint8_t* row) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(kPackedRowBytes); ++i) {
    row[2 * i] = static_cast<std::uint8_t>(kept[i] >> 4);
    row[2 * i + 1] = static_cast<std::uint8_t>(kept[i] & 0x0F);
  }
}

SourceRect CursorCell(const LineCursor& cursor) {
  if (!cursor.visible) return {};
  return {cursor.x, cursor.y, cursor.x + kCellWidth, cursor.y + kCellHeight};
}

SourceRect CursorMark(const LineCursor& cursor, bool on) {
  if (!cursor.visible || !on) return {};
  SourceRect cell = CursorCell(cursor);
  // The mark fills the cell's bottom mark_height rows.
  cell.y0 = cell.y1 - cursor.mark_height;
  return cell;
}

}  // namespace foucault
