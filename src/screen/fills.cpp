// Area fills with a colour or a tile pattern.
//
// The area is the 4-connected set of pixels that are not the border colour
// around the start point, as the screen is before the fill. Row by row it is
// a set of runs, each bounded by border pixels or the screen's edges, so the
// walk finds whole runs, never single pixels: a run is looked up by its left
// end, and a byte scan eight pixels at a time finds where runs and gaps end.
// The runs are painted only once the whole area is known, so that a pattern
// that paints pixels in the border colour, or in the colour the area already
// has, changes nothing in what the area is.
// Every pixel is looked at a small fixed number of times.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/graphics_surface.hpp"
#include "screen/raster.hpp"

namespace foucault {

namespace {

constexpr std::size_t kTileRowBytes = 4;
constexpr std::size_t kMaxTileRows = 64;

using Word = std::uint64_t;
constexpr int kWordBytes = sizeof(Word);
constexpr Word kLowBits = 0x0101010101010101u;
constexpr Word kHighBits = 0x8080808080808080u;

// The top bit of every byte of w that is zero, and nothing else.
Word ZeroBytes(Word w) { return ~(((w & ~kHighBits) + ~kHighBits) | w | ~kHighBits); }

// The position in memory order of the first or the last marked byte of a
// word loaded from memory.
int FirstMarked(Word marks) {
  return (std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks)) / 8;
}
int LastMarked(Word marks) {
  return kWordBytes - 1 -
         (std::endian::native == std::endian::little ? std::countl_zero(marks) : std::countr_zero(marks)) / 8;
}

Word Load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first x in [x, end) whose byte is (or, with `is` false, is not) `edge`;
// end when there is none.
int FirstWhere(const std::uint8_t* row, int x, int end, std::uint8_t edge, bool is) {
  const Word pattern = Word{edge} * kLowBits;
  for (; x + kWordBytes <= end; x += kWordBytes) {
    const Word same = ZeroBytes(Load(row + x) ^ pattern);
    const Word marks = is ? same : ~same & kHighBits;
    if (marks) return x + FirstMarked(marks);
  }
  while (x < end && (row[x] == edge) != is) ++x;
  return x;
}

// The last x below `end` whose byte is `edge`; -1 when there is none.
int LastIs(const std::uint8_t* row, int end, std::uint8_t edge) {
  const Word pattern = Word{edge} * kLowBits;
  int x = end;
  for (; x >= kWordBytes; x -= kWordBytes) {
    const Word marks = ZeroBytes(Load(row + x - kWordBytes) ^ pattern);
    if (marks) return x - kWordBytes + LastMarked(marks);
  }
  while (x > 0 && row[x - 1] != edge) --x;
  return x - 1;
}

struct Run {
  int y, left, right;
};

// Calls paint(y, left, right) for every run of the area around `seed`.
template <typename Painter>
void WalkArea(ScreenState& screen, PixelPoint seed, int border, Painter paint) {
  const int height = screen.Height();
  if (!raster::OnScreen(screen, seed.x, seed.y)) return;
  if (raster::Get(screen, seed.x, seed.y) == border) return;

  // One bit per pixel, set at the left end of each run already found; the
  // bits are cleared again run by run, so that a fill costs its area and not
  // a clearing of the whole screen. Kept, with the lists, from fill to fill.
  thread_local std::vector<Word> found;
  thread_local std::vector<Run> runs;
  thread_local std::vector<PixelPoint> seeds;
  found.resize(static_cast<std::size_t>(kScreenWidth) * kGraphicsHeight / 64);
  runs.clear();
  seeds.clear();
  auto bit = [](int x, int y) { return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x); };
  auto is_found = [&](int x, int y) { return (found[bit(x, y) / 64] >> (bit(x, y) % 64)) & 1; };
  auto flip = [&](int x, int y) { found[bit(x, y) / 64] ^= Word{1} << (bit(x, y) % 64); };

  const std::uint8_t* const pixels = screen.pixels.data();
  const auto edge = static_cast<std::uint8_t>(border);
  seeds.push_back(seed);
  while (!seeds.empty()) {
    // Every seed is a pixel that is not the border colour.
    const PixelPoint s = seeds.back();
    seeds.pop_back();
    const std::uint8_t* row = pixels + static_cast<std::size_t>(s.y) * kScreenWidth;
    const int left = LastIs(row, s.x, edge) + 1;
    if (is_found(left, s.y)) continue;
    const int right = FirstWhere(row, s.x, kScreenWidth, edge, true) - 1;
    flip(left, s.y);
    runs.push_back({s.y, left, right});
    // One seed for each run of the rows above and below that touches this
    // one, unless that run is known to be found already.
    for (const int y : {s.y - 1, s.y + 1}) {
      if (y < 0 || y >= height) continue;
      const std::uint8_t* next = pixels + static_cast<std::size_t>(y) * kScreenWidth;
      for (int x = FirstWhere(next, left, right + 1, edge, false); x <= right;
           x = FirstWhere(next, x, right + 1, edge, false)) {
        // A run starting inside this one has a border pixel before it.
        const bool starts_here = x > left || x == 0 || next[x - 1] == edge;
        if (!starts_here || !is_found(x, y)) seeds.push_back({x, y});
        x = FirstWhere(next, x, right + 1, edge, true);
      }
    }
  }
  for (const Run& run : runs) {
    flip(run.left, run.y);
    paint(run.y, run.left, run.right);
  }
}

}  // namespace

void GraphicsSurface::FillArea(Point p, int colour, int border) {
  const Pen at = raster::WorldPoint(screen_.pen, p);
  const int attribute = raster::ResolveColour(screen_, colour);
  const int edge = border == kDefaultColour ? attribute : raster::ResolveColour(screen_, border);
  std::uint8_t* const pixels = screen_.pixels.data();
  WalkArea(screen_, WindowToPixel(screen_.window, at.x, at.y), edge, [&](int y, int left, int right) {
    std::memset(pixels + static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(left), attribute,
                static_cast<std::size_t>(right - left + 1));
  });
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
  std::uint8_t* const pixels = screen_.pixels.data();
  WalkArea(screen_, WindowToPixel(screen_.window, at.x, at.y), edge, [&](int y, int left, int right) {
    // The tile's row repeats every 8 pixels from the screen's left edge.
    const std::uint8_t* pattern = &colours[static_cast<std::size_t>(y) % rows * 8];
    std::uint8_t* line = pixels + static_cast<std::size_t>(y) * kScreenWidth;
    int x = left;
    for (; x <= right && x % 8 != 0; ++x) line[x] = pattern[x % 8];
    for (; x + 8 <= right + 1; x += 8) std::memcpy(line + x, pattern, 8);
    for (; x <= right; ++x) line[x] = pattern[x % 8];
  });
}

}  // namespace foucault
