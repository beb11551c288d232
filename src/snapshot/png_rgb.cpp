/*
 * Turns a snapshot's attributes into plain RGB bytes and has libpng encode them to a file.
 * WriteRgbPng takes the bytes from SnapshotRgb, then encodes, flushes and closes, and succeeds
 * when all three worked. errno is cleared before the encoding and again before the flush, so that
 * an old error is not taken for a new one.
 */
#include "snapshot/png_rgb.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace foucault {

std::vector<std::uint8_t> SnapshotRgb(const Snapshot& snapshot) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(snapshot.width) * snapshot.height * 3);
  // The shorter of the two arrays ends the loop, so missing pixels stay black; & 15 keeps the
  // index within 16 entries.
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
  // The file is opened here, so that a failure names the system's reason
  // ("No space left on device") rather than libpng's words for it.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Error("cannot write " + path + ": " + std::strerror(errno));
  errno = 0;
  const bool encoded = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  const int encode_error = errno;
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flush_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (encoded && flushed && closed) return {};
  // After a good encoding, the flush's error counts before the one fclose left in errno.
  const int error = !encoded ? encode_error : flush_error != 0 ? flush_error : errno;
  if (error != 0) return Error("cannot write " + path + ": " + std::strerror(error));
  return Error("cannot write " + path + ": " + (encoded ? std::string("the disk refused the file") : image.message));
}

}  // namespace foucault
