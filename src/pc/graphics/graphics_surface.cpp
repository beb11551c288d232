// The surface itself: display modes, the palette and single points. The
// other drawing statements live in a file each (lines, circles, fills,
// image, turtle, window).
#include "pc/graphics/graphics_surface.hpp"

#include "pc/graphics/raster.hpp"

namespace foucault {

namespace raster {
int ResolveColour(const ScreenState& screen, int colour) {
  return (colour == kDefaultColour ? screen.text_colour : colour) & 15;
}
}  // namespace raster

GraphicsSurface::GraphicsSurface(ScreenState& screen, Backend& backend) : screen_(screen), backend_(backend) {}

void GraphicsSurface::SetDisplayMode(DisplayMode mode) {
  if (screen_.mode == mode) return;
  screen_.mode = mode;
  screen_.pixels.fill(0);
  screen_.cells.fill(' ');
  screen_.cursor_row = 1;
  screen_.cursor_col = 1;
  screen_.palette = DefaultPalette();
  screen_.window = Window{};
  ResetPen(screen_);
  screen_.text_colour = mode == DisplayMode::kGraphics ? kWhite : kLightGrey;
  screen_.turtle_colour = screen_.text_colour;
  backend_.ModeChanged(mode);
}

void GraphicsSurface::SetPalette(int index, PackedColour value) {
  // The colour registers hold six bits per level; a negative value names no
  // colour and an index beyond 15 no register, so both are ignored.
  if (index < 0 || index > 15 || value < 0) return;
  screen_.palette[static_cast<std::size_t>(index)] = value & 0x3F3F3F;
}

void GraphicsSurface::PlotPoint(Point p) {
  const Pen at = raster::WorldPoint(screen_.pen, p);
  const PixelPoint px = WindowToPixel(screen_.window, at.x, at.y);
  const int attribute = raster::ResolveColour(screen_, kDefaultColour);
  raster::Put(screen_, px.x, px.y, attribute);
  screen_.turtle_colour = attribute;
  screen_.pen = at;
}

}  // namespace foucault
