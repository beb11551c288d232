#include "optics/knife_views.hpp"

#include <algorithm>
#include <cmath>

namespace foucault::optics {
namespace {

bool Finite(double v) { return std::isfinite(v); }

// The part of the strip crossing +- slit / 2 that passes a knife coming from the
// given side with its edge at `edge`.
double KnifeLight(double crossing, double slit, double edge, KnifeSide side) {
  const double beyond = side == KnifeSide::kLeft ? crossing - edge : edge - crossing;
  if (slit == 0) return beyond > 0 ? 1 : beyond < 0 ? 0 : 0.5;
  return std::clamp(beyond / slit + 0.5, 0.0, 1.0);
}

// The clear part of the grating from u = 0 to u, in periods, with the
// period's opaque half first: u = crossing / period + 1/4 puts the middle of a line
// on the axis.
double ClearUpTo(double u) {
  const double whole = std::floor(u);
  return whole / 2 + std::max(0.0, u - whole - 0.5);
}

double GratingLight(double crossing, double slit, double period) {
  const double u = crossing / period + 0.25;
  if (slit == 0) return u - std::floor(u) >= 0.5 ? 1 : 0;
  const double half = slit / period / 2;
  return std::clamp((ClearUpTo(u + half) - ClearUpTo(u - half)) / (2 * half), 0.0, 1.0);
}

// Traces every pixel of the glass and gives each the light `light` lets
// through of the strip about its ray's crossing crossing. The mirror is turned
// about its axis, so the ray of (-x, y) is the mirror image of that of
// (x, y), and so for -y: a quarter of the picture is traced, and the rest
// follows exactly (negating a double is exact).
template <typename Light>
MirrorImage Trace(const SimulatedMirror& mirror, const TesterSetup& setup, Light light) {
  MirrorImage image;
  if (!TesterProblem(mirror, setup).empty()) return image;
  const MirrorSurface surface = SurfaceOf(mirror);
  image.width = setup.width;
  image.height = setup.height;
  image.pixel_mm = mirror.diameter_mm / std::min(setup.width, setup.height);
  image.values.assign(static_cast<std::size_t>(setup.width) * static_cast<std::size_t>(setup.height), kNoGlass);
  const double edge = mirror.diameter_mm / 2;
  const double source_z = setup.source == Source::kMoving ? setup.knife_mm : setup.source_mm;
  const auto set = [&image](int column, int row, double value) {
    image.values[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(column)] = value;
  };
  // Rows from the top down to the middle, columns from the middle out to the
  // right; the middle row or column of an odd size lies on the axis.
  for (int row = 0; row < (image.height + 1) / 2; ++row) {
    const double y = image.Y(row);
    for (int column = image.width / 2; column < image.width; ++column) {
      const double x = image.X(column);
      const double r = std::hypot(x, y);
      if (r > edge || r < mirror.hole_mm) continue;
      const Intercept hit = ReflectedRay(surface, x, y, source_z, setup.knife_mm);
      const int mirror_column = image.width - 1 - column, mirror_row = image.height - 1 - row;
      const double right = hit.reaches ? light(hit.x_mm) : 0;
      const double left = hit.reaches ? light(-hit.x_mm) : 0;
      set(column, row, right);
      set(column, mirror_row, right);
      set(mirror_column, row, left);
      set(mirror_column, mirror_row, left);
    }
  }
  return image;
}

}  // namespace

std::string TesterProblem(const SimulatedMirror& mirror, const TesterSetup& setup) {
  if (std::string problem = MirrorProblem(mirror); !problem.empty()) return problem;
  if (!Finite(setup.knife_mm)) return "the knife's position must be a number";
  if (setup.source == Source::kFixed && !Finite(setup.source_mm)) return "the source's position must be a number";
  if (!Finite(setup.slit_mm) || setup.slit_mm < 0) return "the slit's width must be a number from 0 up";
  if (!Finite(setup.knife_edge_mm)) return "the knife's edge must be a number";
  if (!Finite(setup.lines_per_inch) || setup.lines_per_inch <= 0)
    return "the grating's lines per inch must be a number above 0";
  if (setup.width < 1 || setup.height < 1 || setup.width > kMaxViewPixels || setup.height > kMaxViewPixels)
    return "a picture is 1 to " + std::to_string(kMaxViewPixels) + " pixels wide and high";
  return "";
}

MirrorImage Foucaultgram(const SimulatedMirror& mirror, const TesterSetup& setup) {
  return Trace(mirror, setup, [&setup](double crossing) {
    return KnifeLight(crossing, setup.slit_mm, setup.knife_edge_mm, setup.knife_side);
  });
}

MirrorImage Ronchigram(const SimulatedMirror& mirror, const TesterSetup& setup) {
  const double period = 25.4 / setup.lines_per_inch;
  return Trace(mirror, setup,
               [&setup, period](double crossing) { return GratingLight(crossing, setup.slit_mm, period); });
}

}  // namespace foucault::optics
