#include "snapshot/png_rgb.hpp"

#include <png.h>

namespace foucault {

std::vector<std::uint8_t> SnapshotRgb(const Snapshot& snapshot) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(snapshot.width) * snapshot.height * 3);
  for (std::size_t i = 0; i < snapshot.pixels.size() && i * 3 + 2 < rgb.size(); ++i) {
    const Rgb c = ColourBytes(snapshot.palette[snapshot.pixels[i] & 15]);
    rgb[i * 3] = c.red;
    rgb[i * 3 + 1] = c.green;
    rgb[i * 3 + 2] = c.blue;
  }
  return rgb;
}

Status WriteRgbPng(const Snapshot& snapshot, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(snapshot.width);
  image.height = static_cast<png_uint_32>(snapshot.height);
  image.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> rgb = SnapshotRgb(snapshot);
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr))
    return Error("cannot write " + path + ": " + image.message);
  return {};
}

}  // namespace foucault
