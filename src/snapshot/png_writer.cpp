// Snapshots as 4-bit palette PNGs: each pixel's value is its attribute
// number, so a picture can be compared pixel for pixel with the screen, and
// the palette in force makes it look as it did.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "snapshot/snapshot.hpp"

namespace foucault {

namespace {

struct PngError {
  char message[200] = {};
};

void OnError(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->message, sizeof err->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp.
bool Encode(std::FILE* file, int width, int height, const png_color* plte, std::vector<png_bytep>& rows,
            PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnError, OnWarning);
  if (!png) {
    std::snprintf(err.message, sizeof err.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(err.message, sizeof err.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, 16);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Status WritePng(const Snapshot& snapshot, const std::string& path) {
  const int width = snapshot.width, height = snapshot.height;
  if (width <= 0 || height <= 0 ||
      snapshot.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return Error("cannot write " + path + ": the snapshot has no picture");
  }
  png_color plte[16];
  for (int i = 0; i < 16; ++i) {
    const Rgb c = ColourBytes(snapshot.palette[static_cast<std::size_t>(i)]);
    plte[i] = {c.red, c.green, c.blue};
  }
  // Two pixels to a byte, the left one in the high nibble.
  const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
  std::vector<png_byte> packed(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = snapshot.Pixel(x, y) & 0x0F;
      packed[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 2] |=
          static_cast<png_byte>(x % 2 == 0 ? v << 4 : v);
    }
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = &packed[static_cast<std::size_t>(y) * stride];

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Error("cannot write " + path + ": " + std::strerror(errno));
  PngError err;
  errno = 0;
  const bool encoded = Encode(file, width, height, plte, rows, err);
  // libpng says "Write Error" of a write the system refused: the system's
  // own reason says why ("No space left on device").
  const int encode_error = errno;
  errno = 0;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const int flush_error = errno;
  const bool closed = std::fclose(file) == 0;
  const int error = flush_error != 0 ? flush_error : errno;
  if (!encoded || !flushed || !closed)
    return Error("cannot write " + path + ": " +
                 (encoded             ? std::string(std::strerror(error != 0 ? error : EIO))
                  : encode_error != 0 ? std::string(std::strerror(encode_error))
                                      : std::string(err.message)));
  return {};
}

}  // namespace foucault
