// foucault-icon OUT.png [OUT256.png]: renders the program's emblem, in the
// greys it shows on the readings screen, as the desktop icon. Run at build
// time. OUT.png is the emblem's 301 x 301 pixels as drawn; OUT256.png, when
// asked for, the same picture averaged down to the 256 x 256 of the icon
// theme's standard size. Outside the emblem's round rim the icon is
// transparent, so that the desktop shows a disc rather than a black square.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "numbers/real.hpp"
#include "pc/null_backend.hpp"
#include "program/prompts.hpp"
#include "program/screens/screens.hpp"
#include "snapshot/snapshot.hpp"

namespace {

constexpr int kEmblemSize = 301;  // pixels (170, 50) to (470, 350)
constexpr int kEmblemLeft = 170, kEmblemTop = 50;
constexpr double kRimRadius = 150.5;  // the outer circle's radius 150, plus half a pixel
constexpr int kThemeSize = 256;

// Straight (not premultiplied) RGBA, row-major.
struct Rgba {
  int size = 0;
  std::vector<std::uint8_t> bytes;
};

Rgba EmblemPixels(const foucault::Snapshot& screen) {
  Rgba out;
  out.size = kEmblemSize;
  out.bytes.assign(static_cast<std::size_t>(kEmblemSize) * kEmblemSize * 4, 0);
  const double centre = (kEmblemSize - 1) / 2.0;
  for (int y = 0; y < kEmblemSize; ++y) {
    for (int x = 0; x < kEmblemSize; ++x) {
      const std::uint8_t attribute = screen.Pixel(kEmblemLeft + x, kEmblemTop + y);
      const double dx = x - centre, dy = y - centre;
      // Whatever the emblem drew stays, even a rim pixel a little outside.
      const bool opaque = attribute != 0 || dx * dx + dy * dy <= kRimRadius * kRimRadius;
      const foucault::Rgb c = foucault::ColourBytes(screen.palette[attribute & 15]);
      std::uint8_t* p = &out.bytes[(static_cast<std::size_t>(y) * kEmblemSize + x) * 4];
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = opaque ? 255 : 0;
    }
  }
  return out;
}

// For every target index, the share of each source index that its span
// covers: target d spans [d * from / to, (d + 1) * from / to) of the source.
std::vector<std::vector<double>> BoxWeights(int from, int to) {
  std::vector<std::vector<double>> w(static_cast<std::size_t>(to), std::vector<double>(from, 0.0));
  const double step = static_cast<double>(from) / to;
  for (int d = 0; d < to; ++d) {
    const double lo = d * step, hi = (d + 1) * step;
    for (int i = static_cast<int>(lo); i < from && i < hi; ++i) {
      const double overlap = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
      if (overlap > 0) w[d][i] = overlap / step;
    }
  }
  return w;
}

// Area averaging with colours weighted by their opacity, so that the
// transparent surround does not darken the rim.
Rgba Scaled(const Rgba& src, int size) {
  const auto w = BoxWeights(src.size, size);
  Rgba out;
  out.size = size;
  out.bytes.assign(static_cast<std::size_t>(size) * size * 4, 0);
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      double sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < src.size; ++sy) {
        const double wy = w[ty][sy];
        if (wy == 0) continue;
        for (int sx = 0; sx < src.size; ++sx) {
          const double wxy = w[tx][sx] * wy;
          if (wxy == 0) continue;
          const std::uint8_t* p = &src.bytes[(static_cast<std::size_t>(sy) * src.size + sx) * 4];
          const double a = p[3] / 255.0;
          for (int k = 0; k < 3; ++k) sum[k] += wxy * a * p[k];
          sum[3] += wxy * a;
        }
      }
      std::uint8_t* q = &out.bytes[(static_cast<std::size_t>(ty) * size + tx) * 4];
      // Levels rounded half up to bytes, through the one guarded conversion.
      const auto byte = [](double level) {
        return static_cast<std::uint8_t>(foucault::GuardedInt(foucault::Floor(level + 0.5), 0, 255));
      };
      for (int k = 0; k < 3; ++k) q[k] = sum[3] > 0 ? byte(sum[k] / sum[3]) : 0;
      q[3] = byte(sum[3] * 255);
    }
  }
  return out;
}

bool WriteRgba(const Rgba& picture, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = static_cast<png_uint_32>(picture.size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path, 0, picture.bytes.data(), 0, nullptr)) {
    std::fprintf(stderr, "foucault-icon: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: foucault-icon OUT.png [OUT256.png]\n");
    return 2;
  }
  // The emblem is drawn without input and shown to nobody.
  foucault::NullBackend backend;
  foucault::Screen screen(backend);
  foucault::Run run(screen);
  foucault::LogoDrawing(run);
  run.gfx.SetDisplayMode(foucault::DisplayMode::kGraphics);
  foucault::SetEntryWindow(run.gfx);
  foucault::ReadingsDecoration(run);

  const foucault::Snapshot full = foucault::TakeSnapshot(screen.state, "icon");
  if (full.width != foucault::kScreenWidth || full.height != foucault::kGraphicsHeight) {
    std::fprintf(stderr, "foucault-icon: the emblem could not be drawn\n");
    return 1;
  }
  const Rgba emblem = EmblemPixels(full);
  if (!WriteRgba(emblem, argv[1])) return 1;
  if (argc == 3 && !WriteRgba(Scaled(emblem, kThemeSize), argv[2])) return 1;
  return 0;
}
