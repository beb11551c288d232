// Coordinate windows: the one mapping from world points to pixels, its
// inverse for the pen, and the pen's reset.
#include "numbers/real.hpp"
#include "pc/graphics/graphics_surface.hpp"
#include "pc/graphics/raster.hpp"

namespace foucault {

namespace {
constexpr Wide kXSpan = 639;  // pixel columns 0..639
constexpr Wide kYSpan = 479;  // pixel rows 0..479, whatever the mode shows

// RoundToInt(v, -kCoordLimit, kCoordLimit), done cheaply: the hardware's
// rounding to even, then the guarded conversion (which holds NaN and
// anything beyond the limits at them).
int ToPixel(Wide v) { return GuardedInt(raster::RoundHalfEvenSmall(v), -raster::kCoordLimit, raster::kCoordLimit); }
}  // namespace

PixelPoint WindowToPixel(const Window& window, float x, float y) {
  if (!window.on) return {ToPixel(x), ToPixel(y)};
  const Wide wx1 = window.x1, wx2 = window.x2, wy1 = window.y1, wy2 = window.y2;
  const Wide px = (Wide{x} - wx1) * kXSpan / (wx2 - wx1);
  const Wide py = window.y_down ? (Wide{y} - wy1) * kYSpan / (wy2 - wy1) : (wy2 - Wide{y}) * kYSpan / (wy2 - wy1);
  return {ToPixel(px), ToPixel(py)};
}

namespace raster {

Pen PixelToWindow(const Window& window, long long px, long long py) {
  if (!window.on) return {static_cast<float>(px), static_cast<float>(py)};
  const Wide wx1 = window.x1, wx2 = window.x2, wy1 = window.y1, wy2 = window.y2;
  const Wide x = wx1 + static_cast<Wide>(px) * (wx2 - wx1) / kXSpan;
  const Wide y = window.y_down ? wy1 + static_cast<Wide>(py) * (wy2 - wy1) / kYSpan
                               : wy2 - static_cast<Wide>(py) * (wy2 - wy1) / kYSpan;
  return {Store(x), Store(y)};
}

Pen WorldPoint(const Pen& base, Point p) {
  if (!p.step) return {p.x, p.y};
  return {Store(Wide{base.x} + Wide{p.x}), Store(Wide{base.y} + Wide{p.y})};
}

}  // namespace raster

void ResetPen(ScreenState& screen) { screen.pen = raster::PixelToWindow(screen.window, 320, 240); }

namespace {
// A change of window keeps the pen on the same pixel: the pen is the last
// point drawn, and that point stays where it is on the screen.
void KeepPenPixel(ScreenState& screen, const Window& next) {
  const PixelPoint at = WindowToPixel(screen.window, screen.pen.x, screen.pen.y);
  screen.window = next;
  screen.pen = raster::PixelToWindow(next, at.x, at.y);
}
}  // namespace

void GraphicsSurface::SetWindow(float x1, float y1, float x2, float y2, bool y_down) {
  // A window with no width or height (or with an end that is no number) has
  // no mapping; it is refused and the window in force stays.
  const bool finite = std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
  if (!finite || x1 == x2 || y1 == y2) return;
  Window next;
  next.on = true;
  next.x1 = std::fmin(x1, x2);
  next.x2 = std::fmax(x1, x2);
  next.y1 = std::fmin(y1, y2);
  next.y2 = std::fmax(y1, y2);
  next.y_down = y_down;
  KeepPenPixel(screen_, next);
}

void GraphicsSurface::ClearWindow() { KeepPenPixel(screen_, Window{}); }

}  // namespace foucault
