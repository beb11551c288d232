// Saving a rectangle of the screen and putting it back.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace {
// A rectangle may reach past the screen (its pixels there are kept as 0),
// but not without bound: its corners are held within one screen's size of
// the edges, so that a far-off corner cannot ask for a huge image.
int HoldNear(int v, int size) { return std::clamp(v, -size, 2 * size - 1); }
}  // namespace

Image GraphicsSurface::SaveImage(Point p1, Point p2) const {
  const Pen first = raster::WorldPoint(screen_.pen, p1);
  const Pen second = raster::WorldPoint(first, p2);
  const PixelPoint a = WindowToPixel(screen_.window, first.x, first.y);
  const PixelPoint b = WindowToPixel(screen_.window, second.x, second.y);
  const int height = screen_.Height();
  const int x0 = HoldNear(std::min(a.x, b.x), kScreenWidth), x1 = HoldNear(std::max(a.x, b.x), kScreenWidth);
  const int y0 = HoldNear(std::min(a.y, b.y), height), y1 = HoldNear(std::max(a.y, b.y), height);

  Image image;
  image.width = x1 - x0 + 1;
  image.height = y1 - y0 + 1;
  if (x0 >= 0 && x1 < kScreenWidth && y0 >= 0 && y1 < height) {
    // All on the screen (the emblem, say): rows appended as they are, with
    // no zeroing first.
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = y0; y <= y1; ++y) {
      const auto from = screen_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
      image.pixels.insert(image.pixels.end(), from + x0, from + x1 + 1);
    }
    return image;
  }
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  // The part of the rectangle on the screen, copied row by row.
  const int left = std::max(x0, 0), right = std::min(x1, kScreenWidth - 1);
  if (left > right) return image;
  for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y) {
    const auto from = screen_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    const auto to = image.pixels.begin() + static_cast<std::ptrdiff_t>(y - y0) * image.width;
    std::copy(from + left, from + right + 1, to + (left - x0));
  }
  return image;
}

void GraphicsSurface::PutImage(Point p, const Image& image) {
  const Pen at = raster::WorldPoint(screen_.pen, p);
  if (image.width <= 0 || image.height <= 0) return;
  if (image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) return;
  const PixelPoint top_left = WindowToPixel(screen_.window, at.x, at.y);
  const long long height = screen_.Height();
  // Only the part of the image that lands on the screen is walked.
  const long long row_lo = std::max(0LL, -static_cast<long long>(top_left.y));
  const long long row_hi = std::min<long long>(image.height - 1, height - 1 - top_left.y);
  const long long col_lo = std::max(0LL, -static_cast<long long>(top_left.x));
  const long long col_hi = std::min<long long>(image.width - 1, kScreenWidth - 1 - top_left.x);
  for (long long row = row_lo; row <= row_hi; ++row) {
    const std::uint8_t* from = image.pixels.data() + row * image.width + col_lo;
    std::uint8_t* to = screen_.pixels.data() + (top_left.y + row) * kScreenWidth + (top_left.x + col_lo);
    // The framebuffer keeps four planes.
    for (long long n = 0; n <= col_hi - col_lo; ++n) to[n] = static_cast<std::uint8_t>((to[n] ^ from[n]) & 15);
  }
}

}  // namespace foucault
