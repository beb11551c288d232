#pragma once
// Pixel-level helpers shared by the drawing statements of the graphics
// surface. Everything here works in pixels of the framebuffer and clips to
// the part of it that the display mode shows; nothing here knows about
// coordinate windows except the two mapping helpers.
#include <cstdint>
#include <limits>

#include "numbers/real.hpp"
#include "pc/graphics/graphics_surface.hpp"
#include "pc/screen_state.hpp"

namespace foucault::raster {

// Mapped coordinates are clamped to this range, so that a huge or non-finite
// world coordinate becomes a far-off pixel instead of reaching an integer
// cast; every pixel loop clips to the screen before it starts.
inline constexpr int kCoordLimit = 1'000'000;

// Rounding of values that become pixels, for |v| well below 2^62, without
// the library's save and restore of the floating-point environment that
// nearbyint and floor pay on every call. Adding and taking away the power
// of two whose unit in the last place is 1 leaves v rounded to a whole
// number by the hardware, to nearest with ties to even, as RoundHalfEven
// does.
inline constexpr Wide kWholeNumberMagic = 1 / std::numeric_limits<Wide>::epsilon();
inline Wide RoundHalfEvenSmall(Wide v) {
  return v >= 0 ? (v + kWholeNumberMagic) - kWholeNumberMagic : (v - kWholeNumberMagic) + kWholeNumberMagic;
}
inline Wide FloorSmall(Wide v) {
  const Wide r = RoundHalfEvenSmall(v);
  return r > v ? r - 1 : r;
}

// The attribute a colour argument stands for: -1 is the default colour (the
// text colour); the framebuffer keeps four planes, so only the low four bits
// of any other number count.
int ResolveColour(const ScreenState& screen, int colour);

inline bool OnScreen(const ScreenState& screen, long long x, long long y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < screen.Height();
}

inline void Put(ScreenState& screen, long long x, long long y, int attribute) {
  if (OnScreen(screen, x, y)) {
    screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(attribute & 15);
  }
}

inline int Get(const ScreenState& screen, long long x, long long y) {
  return screen.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
}

// The world point that a point argument names: a step is taken from `base`
// (the pen, or the first corner of a two-point statement).
Pen WorldPoint(const Pen& base, Point p);

// The world point of the window in force that maps onto pixel (px, py); the
// pixel itself when no window is on.
Pen PixelToWindow(const Window& window, long long px, long long py);

// A straight segment from a to b, both ends included. `style` is a 16-bit
// mask read from its top bit along the segment, starting at a; only pixels
// whose bit is set are drawn. Off-screen parts are skipped without walking
// them.
void Segment(ScreenState& screen, PixelPoint a, PixelPoint b, int attribute, std::uint16_t style = 0xFFFF);

}  // namespace foucault::raster
