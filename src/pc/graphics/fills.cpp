// Area fills with a colour or a tile pattern.
//
// The area is the 4-connected set of pixels that are not the border colour
// around the start point, as the screen is before the fill. Row by row it is
// a set of runs, each bounded by border pixels or the screen's edges, so the
// walk finds whole runs, never single pixels: byte scans find where runs and
// gaps end, and a bit per pixel, set a run at a time, records which pixels
// are found. The runs are painted only once the whole area is known, so that
// a pattern that paints pixels in the border colour, or in the colour the
// area already has, changes nothing in what the area is.
// Every pixel is looked at a small fixed number of times.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace {

constexpr std::size_t kTileRowBytes = 4;
constexpr std::size_t kMaxTileRows = 64;

using Word = std::uint64_t;
constexpr int kWordBytes = sizeof(Word);
constexpr int kWordBits = 64;
constexpr Word kLowBits = 0x0101010101010101u;
static_assert(kScreenWidth % kWordBits == 0, "rows of found bits start on a word");
constexpr int kRowWords = kScreenWidth / kWordBits;

Word Load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first x in [x, end) whose byte is `edge`; end when there is none.
int FirstIs(const std::uint8_t* row, int x, int end, std::uint8_t edge) {
  if (x >= end) return end;
  const void* at = std::memchr(row + x, edge, static_cast<std::size_t>(end - x));
  return at ? static_cast<int>(static_cast<const std::uint8_t*>(at) - row) : end;
}

// The first x in [x, end) whose byte is not `edge`; end when there is none.
// Eight bytes at a time: a byte equal to the edge is zero after the xor.
int FirstNot(const std::uint8_t* row, int x, int end, std::uint8_t edge) {
  const Word pattern = Word{edge} * kLowBits;
  for (; x + kWordBytes <= end; x += kWordBytes) {
    const Word differ = Load(row + x) ^ pattern;
    if (differ) {
      const int skip = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return x + skip / 8;
    }
  }
  while (x < end && row[x] == edge) ++x;
  return x;
}

// The last x below `end` whose byte is `edge`; -1 when there is none.
int LastIs(const std::uint8_t* row, int end, std::uint8_t edge) {
#if defined(__GLIBC__)
  const void* at = end > 0 ? memrchr(row, edge, static_cast<std::size_t>(end)) : nullptr;
  return at ? static_cast<int>(static_cast<const std::uint8_t*>(at) - row) : -1;
#else
  int x = end;
  while (x > 0 && row[x - 1] != edge) --x;
  return x - 1;
#endif
}

// One bit per pixel of the screen, rows of kRowWords words.
class PixelBits {
 public:
  PixelBits() : words_(static_cast<std::size_t>(kRowWords) * kGraphicsHeight, 0) {}
  [[nodiscard]] bool Test(int x, int y) const { return (Row(y)[x / kWordBits] >> (x % kWordBits)) & 1; }
  // Flips the bits of pixels left..right of row y.
  void FlipRun(int y, int left, int right) {
    Word* row = Row(y);
    for (int w = left / kWordBits; w <= right / kWordBits; ++w) {
      const int lo = std::max(left, w * kWordBits) - w * kWordBits;
      const int hi = std::min(right, w * kWordBits + kWordBits - 1) - w * kWordBits;
      const Word upto_hi = hi == kWordBits - 1 ? ~Word{0} : (Word{1} << (hi + 1)) - 1;
      row[w] ^= upto_hi & ~((Word{1} << lo) - 1);
    }
  }
  // The first x in [x, end) whose bit is clear; end when there is none.
  [[nodiscard]] int FirstClear(int y, int x, int end) const {
    const Word* row = Row(y);
    while (x < end) {
      const Word clear = ~row[x / kWordBits] >> (x % kWordBits);
      if (clear) return std::min(end, x + std::countr_zero(clear));
      x = (x / kWordBits + 1) * kWordBits;
    }
    return end;
  }

 private:
  Word* Row(int y) { return &words_[static_cast<std::size_t>(y) * kRowWords]; }
  [[nodiscard]] const Word* Row(int y) const { return &words_[static_cast<std::size_t>(y) * kRowWords]; }
  std::vector<Word> words_;
};

struct Run {
  int y, left, right;
};

// Calls paint(y, left, right) for every run of the area around `seed`.
template <typename Painter>
void WalkArea(ScreenState& screen, PixelPoint seed, int border, Painter paint) {
  const int height = screen.Height();
  if (!raster::OnScreen(screen, seed.x, seed.y)) return;
  if (raster::Get(screen, seed.x, seed.y) == border) return;

  // The found bits are cleared again run by run, so that a fill costs its
  // area and not a clearing of the whole screen. Kept, with the lists, from
  // fill to fill.
  thread_local PixelBits found;
  thread_local std::vector<Run> runs;
  thread_local std::vector<PixelPoint> seeds;
  runs.clear();
  seeds.clear();

  const std::uint8_t* const pixels = screen.pixels.data();
  const auto edge = static_cast<std::uint8_t>(border);
  seeds.push_back(seed);
  while (!seeds.empty()) {
    // Every seed is a pixel that is not the border colour.
    const PixelPoint s = seeds.back();
    seeds.pop_back();
    if (found.Test(s.x, s.y)) continue;
    const std::uint8_t* row = pixels + static_cast<std::size_t>(s.y) * kScreenWidth;
    const int left = LastIs(row, s.x, edge) + 1;
    const int right = FirstIs(row, s.x, kScreenWidth, edge) - 1;
    found.FlipRun(s.y, left, right);
    runs.push_back({s.y, left, right});
    // One seed for each run of the rows above and below that touches this
    // one and is not found yet.
    for (const int y : {s.y - 1, s.y + 1}) {
      if (y < 0 || y >= height) continue;
      const std::uint8_t* next = pixels + static_cast<std::size_t>(y) * kScreenWidth;
      int x = left;
      while (x <= right) {
        // Found pixels belong to runs found whole.
        x = FirstNot(next, found.FirstClear(y, x, right + 1), right + 1, edge);
        if (x > right) break;
        if (found.Test(x, y)) continue;
        seeds.push_back({x, y});
        x = FirstIs(next, x, right + 1, edge);
      }
    }
  }
  for (const Run& run : runs) {
    found.FlipRun(run.y, run.left, run.right);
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
                static_cast<std::size_t>(right) - static_cast<std::size_t>(left) + 1);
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
