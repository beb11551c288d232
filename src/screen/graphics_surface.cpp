/*
 * Only SetDisplayMode acts on the ScreenState and Backend that the surface refers to; the other
 * drawing calls here leave both as they are. ResetPen and WindowToPixel work without a surface.
 */
#include "screen/graphics_surface.hpp"

namespace foucault {

void ResetPen(ScreenState& screen) { screen.pen = Pen{}; }

// The window plays no part, and the casts cut toward zero: 3.9 gives 3 and -0.5 gives 0.
PixelPoint WindowToPixel(const Window&, float x, float y) { return {static_cast<int>(x), static_cast<int>(y)}; }

GraphicsSurface::GraphicsSurface(ScreenState& screen, Backend& backend) : screen_(screen), backend_(backend) {}
void GraphicsSurface::SetDisplayMode(DisplayMode mode) {
  // The backend hears of a mode only when it differs, and by then screen_.mode already holds it.
  if (screen_.mode == mode) return;
  screen_.mode = mode;
  backend_.ModeChanged(mode);
}
void GraphicsSurface::SetPalette(int, PackedColour) {}
void GraphicsSurface::SetWindow(float, float, float, float, bool) {}
void GraphicsSurface::ClearWindow() {}
void GraphicsSurface::PlotPoint(Point) {}
void GraphicsSurface::DrawLine(std::optional<Point>, Point, int, int, LineKind) {}
void GraphicsSurface::DrawCircle(Point, float, int, std::optional<float>, std::optional<float>, std::optional<float>) {}
void GraphicsSurface::FillArea(Point, int, int) {}
void GraphicsSurface::FillTile(Point, std::string_view, int) {}
Image GraphicsSurface::SaveImage(Point, Point) const { return {}; }
void GraphicsSurface::PutImage(Point, const Image&) {}
void GraphicsSurface::RunTurtle(std::string_view) {}
void GraphicsSurface::Tone(float, float) {}

}  // namespace foucault
