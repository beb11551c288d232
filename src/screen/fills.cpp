// Area fills with a colour or a tile pattern.
//
// One scanline walker finds the 4-connected area of pixels that are not the
// border colour around the start point and asks a painter what goes on each
// pixel. A record of the pixels painted, not the colours on the screen,
// tells which pixels are done: a pattern may paint pixels in the colour the
// area already has, or in the border colour, and the walk still ends and
// still covers the whole area.
// Every pixel is looked at a small fixed number of times.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen/graphics_surface.hpp"
#include "screen/raster.hpp"

namespace foucault {

namespace {

constexpr std::size_t kTileRowBytes = 4;
constexpr std::size_t kMaxTileRows = 64;

template <typename Painter>
void WalkArea(ScreenState& screen, PixelPoint seed, int border, Painter paint) {
  const int height = screen.Height();
  if (!raster::OnScreen(screen, seed.x, seed.y)) return;
  if (raster::Get(screen, seed.x, seed.y) == border) return;

  // Painted pixels are stamped with this fill's number, so the colour looked
  // at for an unstamped pixel is the one it had before the fill. The stamps
  // are kept from fill to fill, so that a fill costs its area and not a
  // clearing of the whole screen.
  thread_local std::vector<std::uint32_t> stamps;
  thread_local std::uint32_t fill_number = 0;
  if (stamps.empty() || ++fill_number == 0) {
    stamps.assign(static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight, 0);
    fill_number = 1;
  }
  std::uint32_t* const stamp = stamps.data();
  std::uint8_t* const pixels = screen.pixels.data();
  const std::uint32_t number = fill_number;
  const auto edge = static_cast<std::uint8_t>(border);
  auto open = [=](std::size_t i) { return stamp[i] != number && pixels[i] != edge; };

  std::vector<PixelPoint> seeds{seed};
  while (!seeds.empty()) {
    const PixelPoint s = seeds.back();
    seeds.pop_back();
    const std::size_t row = static_cast<std::size_t>(s.y) * kScreenWidth;
    if (!open(row + static_cast<std::size_t>(s.x))) continue;
    int left = s.x, right = s.x;
    while (left > 0 && open(row + static_cast<std::size_t>(left - 1))) --left;
    while (right < kScreenWidth - 1 && open(row + static_cast<std::size_t>(right + 1))) ++right;
    for (int x = left; x <= right; ++x) {
      stamp[row + static_cast<std::size_t>(x)] = number;
      pixels[row + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(paint(x, s.y) & 15);
    }
    // One seed for each run of open pixels in the rows above and below.
    for (const int y : {s.y - 1, s.y + 1}) {
      if (y < 0 || y >= height) continue;
      const std::size_t next = static_cast<std::size_t>(y) * kScreenWidth;
      int x = left;
      while (x <= right) {
        if (!open(next + static_cast<std::size_t>(x))) {
          ++x;
          continue;
        }
        seeds.push_back({x, y});
        while (x <= right && open(next + static_cast<std::size_t>(x))) ++x;
      }
    }
  }
}

}  // namespace

void GraphicsSurface::FillArea(Point p, int colour, int border) {
  const Pen at = raster::WorldPoint(screen_.pen, p);
  const int attribute = raster::ResolveColour(screen_, colour);
  const int edge = border == kDefaultColour ? attribute : raster::ResolveColour(screen_, border);
  WalkArea(screen_, WindowToPixel(screen_.window, at.x, at.y), edge, [attribute](int, int) { return attribute; });
  screen_.turtle_colour = attribute;
  screen_.pen = at;
}

void GraphicsSurface::FillTile(Point p, std::string_view tile, int border) {
  const Pen at = raster::WorldPoint(screen_.pen, p);
  screen_.pen = at;
  // An empty pattern paints nothing; one beyond 64 rows keeps its first 64;
  // a short last row is completed with zero bytes.
  if (tile.empty()) return;
  const std::size_t rows = std::min((tile.size() + kTileRowBytes - 1) / kTileRowBytes, kMaxTileRows);
  std::vector<std::uint8_t> bytes(rows * kTileRowBytes, 0);
  std::copy_n(tile.begin(), std::min(tile.size(), bytes.size()), bytes.begin());

  // The colour of each of the 8 pixels of each row, from its plane bytes.
  std::vector<std::uint8_t> colours(rows * 8, 0);
  for (std::size_t row = 0; row < rows; ++row) {
    for (int x = 0; x < 8; ++x) {
      for (std::size_t plane = 0; plane < kTileRowBytes; ++plane) {
        colours[row * 8 + static_cast<std::size_t>(x)] |=
            static_cast<std::uint8_t>(((bytes[row * kTileRowBytes + plane] >> (7 - x)) & 1) << plane);
      }
    }
  }
  const int edge = raster::ResolveColour(screen_, border);
  WalkArea(screen_, WindowToPixel(screen_.window, at.x, at.y), edge, [&](int x, int y) {
    return colours[static_cast<std::size_t>(y) % rows * 8 + static_cast<std::size_t>(x % 8)];
  });
}

}  // namespace foucault
