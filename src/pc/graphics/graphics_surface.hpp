#pragma once
// The 640 x 480 16-colour graphics surface: display modes, palette,
// coordinate windows, lines, boxes, circles and arcs, fills, saved images
// and turtle-graphics strings.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/backend.hpp"
#include "pc/screen_state.hpp"

namespace foucault {

// A point in the coordinate window in force (pixels when none is), absolute
// or, with step set, relative to the pen.
struct Point {
  float x = 0, y = 0;
  bool step = false;
};
inline Point At(float x, float y) { return {x, y, false}; }
inline Point Step(float dx, float dy) { return {dx, dy, true}; }

enum class LineKind { kLine, kBox, kFilledBox };

inline constexpr int kDefaultColour = -1;
inline constexpr int kSolid = -1;  // line style: every pixel

// A saved rectangle of attribute numbers.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row-major
};

// Maps a world point of `window` to a pixel (no clipping); ties to even. The
// one place where window coordinates become pixels.
struct PixelPoint {
  int x, y;
};
PixelPoint WindowToPixel(const Window& window, float x, float y);

class GraphicsSurface {
 public:
  GraphicsSurface(ScreenState& screen, Backend& backend);

  // Clears, resets palette, window, pen and text colour (15 in graphics, 7
  // in text). No effect when `mode` is already in force.
  void SetDisplayMode(DisplayMode mode);
  void SetPalette(int index, PackedColour value);
  void SetWindow(float x1, float y1, float x2, float y2, bool y_down);
  void ClearWindow();

  void PlotPoint(Point p);
  void DrawLine(std::optional<Point> from, Point to, int colour = kDefaultColour, int style = kSolid,
                LineKind kind = LineKind::kLine);
  // r in x units; aspect = vertical / horizontal radius (above 1, r is the
  // vertical radius); the arc runs counter-clockwise from start to end.
  void DrawCircle(Point centre, float r, int colour = kDefaultColour, std::optional<float> start = std::nullopt,
                  std::optional<float> end = std::nullopt, std::optional<float> aspect = std::nullopt);
  void FillArea(Point p, int colour = kDefaultColour, int border = kDefaultColour);
  // tile: rows of 4 plane bytes (planes 1, 2, 4, 8; top bit leftmost), up to 64 rows.
  void FillTile(Point p, std::string_view tile, int border = kDefaultColour);
  [[nodiscard]] Image SaveImage(Point p1, Point p2) const;
  // Puts the image with its top left at p, by exclusive or with the screen.
  void PutImage(Point p, const Image& image);
  void RunTurtle(std::string_view commands);

 private:
  ScreenState& screen_;
  Backend& backend_;
};

// Puts the pen at the centre of the screen, as after a mode change or a clear.
void ResetPen(ScreenState& screen);

}  // namespace foucault
