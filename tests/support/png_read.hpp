#pragma once
// Reading a PNG back as the tests look at pictures: any PNG as 8-bit RGB.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace foucault::testing {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row-major
  std::string error;              // why it could not be read; empty when it was
};

inline RgbPicture ReadRgbPng(const std::string& path) {
  RgbPicture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    picture.error = "cannot read " + path + ": " + image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    picture.error = "cannot decode " + path + ": " + image.message;
    png_image_free(&image);
    picture.rgb.clear();
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

}  // namespace foucault::testing
