// Area fills with a colour or a tile pattern.
//
// One scanline walker finds the 4-connected area of pixels that are not the
// border colour around the start point and asks a painter what goes on each
// pixel. A visited map, not the colours on the screen, tells which pixels are
// done: a pattern may paint pixels in the colour the area already has, or in
// the border colour, and the walk still ends and still covers the whole area.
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

  std::vector<std::uint8_t> visited(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(height), 0);
  auto index = [](int x, int y) { return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x); };
  // Open: not yet painted and not border. Painted pixels are always visited,
  // so the colour looked at here is the one the area had before the fill.
  auto open = [&](int x, int y) { return !visited[index(x, y)] && raster::Get(screen, x, y) != border; };

  std::vector<PixelPoint> seeds{seed};
  while (!seeds.empty()) {
    const PixelPoint s = seeds.back();
    seeds.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x, right = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    while (right < kScreenWidth - 1 && open(right + 1, s.y)) ++right;
    for (int x = left; x <= right; ++x) {
      visited[index(x, s.y)] = 1;
      raster::Put(screen, x, s.y, paint(x, s.y));
    }
    // One seed for each run of open pixels in the rows above and below.
    for (const int y : {s.y - 1, s.y + 1}) {
      if (y < 0 || y >= height) continue;
      int x = left;
      while (x <= right) {
        if (!open(x, y)) {
          ++x;
          continue;
        }
        seeds.push_back({x, y});
        while (x <= right && open(x, y)) ++x;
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

  const int edge = raster::ResolveColour(screen_, border);
  WalkArea(screen_, WindowToPixel(screen_.window, at.x, at.y), edge, [&](int x, int y) {
    const std::size_t row = static_cast<std::size_t>(y) % rows;
    const int bit = 7 - x % 8;
    int attribute = 0;
    for (std::size_t plane = 0; plane < kTileRowBytes; ++plane) {
      attribute |= ((bytes[row * kTileRowBytes + plane] >> bit) & 1) << plane;
    }
    return attribute;
  });
}

}  // namespace foucault
