// Lines, boxes and filled boxes.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace raster {

namespace {
// The pixel of step i along the minor axis: the nearest whole number to
// i * minor / major, halves going away from the start. Closed form of the
// usual incremental walk, so that a clipped segment can start anywhere.
long long MinorOffset(long long i, long long minor, long long major) { return (2 * i * minor + major) / (2 * major); }

// The largest i in [lo, hi] with MinorOffset(i) <= limit, or lo - 1.
long long LastAtMost(long long lo, long long hi, long long limit, long long minor, long long major) {
  while (lo <= hi) {
    const long long mid = lo + (hi - lo) / 2;
    if (MinorOffset(mid, minor, major) <= limit) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return hi;
}
}  // namespace

void Segment(ScreenState& screen, PixelPoint a, PixelPoint b, int attribute, std::uint16_t style) {
  const long long dx = static_cast<long long>(b.x) - a.x;
  const long long dy = static_cast<long long>(b.y) - a.y;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Work along the major axis m and the minor axis q.
  const long long m0 = x_major ? a.x : a.y, q0 = x_major ? a.y : a.x;
  const long long dm = x_major ? dx : dy, dq = x_major ? dy : dx;
  const long long major = std::llabs(dm), minor = std::llabs(dq);
  const long long sm = dm < 0 ? -1 : 1, sq = dq < 0 ? -1 : 1;
  const long long m_limit = (x_major ? kScreenWidth : screen.Height()) - 1;
  const long long q_limit = (x_major ? screen.Height() : kScreenWidth) - 1;

  if (major == 0) {
    if (style & 0x8000) Put(screen, a.x, a.y, attribute);
    return;
  }

  // Steps whose major coordinate lies on the screen.
  long long lo = 0, hi = major;
  if (sm > 0) {
    lo = std::max(lo, -m0);
    hi = std::min(hi, m_limit - m0);
  } else {
    lo = std::max(lo, m0 - m_limit);
    hi = std::min(hi, m0);
  }
  if (lo > hi) return;

  // The minor offset never decreases along the segment, so the steps whose
  // minor coordinate is on the screen form one run too.
  const long long off_lo = sq > 0 ? -q0 : q0 - q_limit;
  const long long off_hi = sq > 0 ? q_limit - q0 : q0;
  // Minor offsets run from 0 to minor; when both ends are on the screen
  // (always so for a straight horizontal or vertical segment that reaches
  // it) no search, with its divisions, is needed.
  const bool minor_shown = off_lo <= 0 && minor <= off_hi;
  const long long first = minor_shown ? lo : LastAtMost(lo, hi, off_lo - 1, minor, major) + 1;
  const long long last = minor_shown ? hi : LastAtMost(lo, hi, off_hi, minor, major);

  if (first > last) return;

  const auto pixel = static_cast<std::uint8_t>(attribute & 15);
  std::uint8_t* const pixels = screen.pixels.data();
  auto index = [](long long x, long long y) { return static_cast<std::ptrdiff_t>(y * kScreenWidth + x); };
  const long long m_first = m0 + sm * first, q_first = q0 + sq * MinorOffset(first, minor, major);
  if (minor == 0 && style == 0xFFFF) {
    const long long m_low = std::min(m_first, m0 + sm * last);
    if (x_major) {
      // A solid horizontal run.
      std::memset(pixels + index(m_low, q_first), pixel, static_cast<std::size_t>(last - first + 1));
    } else {
      // A solid vertical run, top to bottom.
      std::uint8_t* at = pixels + index(q_first, m_low);
      for (long long n = last - first; n > 0; --n, at += kScreenWidth) *at = pixel;
      *at = pixel;
    }
    return;
  }

  // Walk the steps, keeping the minor offset as quotient and remainder of
  // (2 i minor + major) / (2 major): each step adds 2 minor to the
  // numerator, which is at most one more unit of the quotient.
  const long long denominator = 2 * major, increment = 2 * minor;
  long long remainder = (2 * first * minor + major) % denominator;
  // An index, not a pointer: after the last pixel it may point off the screen.
  std::ptrdiff_t at = x_major ? index(m_first, q_first) : index(q_first, m_first);
  const std::ptrdiff_t major_stride = x_major ? sm : sm * kScreenWidth;
  const std::ptrdiff_t minor_stride = x_major ? sq * kScreenWidth : sq;
  for (long long i = first; i <= last; ++i) {
    if ((style >> (15 - (i & 15))) & 1) pixels[at] = pixel;
    at += major_stride;
    remainder += increment;
    if (remainder >= denominator) {
      remainder -= denominator;
      at += minor_stride;
    }
  }
}

}  // namespace raster

void GraphicsSurface::DrawLine(std::optional<Point> from, Point to, int colour, int style, LineKind kind) {
  // A step in the end point counts from the start point, which becomes the
  // pen first.
  const Pen start = from ? raster::WorldPoint(screen_.pen, *from) : screen_.pen;
  const Pen end = raster::WorldPoint(start, to);
  const PixelPoint a = WindowToPixel(screen_.window, start.x, start.y);
  const PixelPoint b = WindowToPixel(screen_.window, end.x, end.y);
  const int attribute = raster::ResolveColour(screen_, colour);
  const auto mask = static_cast<std::uint16_t>(style & 0xFFFF);

  switch (kind) {
    case LineKind::kLine:
      raster::Segment(screen_, a, b, attribute, mask);
      break;
    case LineKind::kBox:
      raster::Segment(screen_, a, {b.x, a.y}, attribute, mask);
      raster::Segment(screen_, {b.x, a.y}, b, attribute, mask);
      raster::Segment(screen_, b, {a.x, b.y}, attribute, mask);
      raster::Segment(screen_, {a.x, b.y}, a, attribute, mask);
      break;
    case LineKind::kFilledBox: {
      const int x0 = std::max(std::min(a.x, b.x), 0), x1 = std::min(std::max(a.x, b.x), kScreenWidth - 1);
      const int y0 = std::max(std::min(a.y, b.y), 0), y1 = std::min(std::max(a.y, b.y), screen_.Height() - 1);
      for (int y = y0; x0 <= x1 && y <= y1; ++y) {
        const auto row = screen_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
        std::fill(row + x0, row + x1 + 1, static_cast<std::uint8_t>(attribute));
      }
      break;
    }
  }
  screen_.turtle_colour = attribute;
  screen_.pen = end;
}

}  // namespace foucault
