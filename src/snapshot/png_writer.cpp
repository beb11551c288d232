// Snapshots as 4-bit palette PNGs: each pixel's value is its attribute
// number, so a picture can be compared pixel for pixel with the screen, and
// the palette in force makes it look as it did.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdint>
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

// The encoder's settings, chosen by timing the thirteen snapshots of the
// guide's session (bench/snapshot_bench.cpp): libpng's choice for a palette
// image (no filter) at zlib's level 3 writes them in a third of the time of
// its default level 6, and the files come out about a third larger (46 KB
// for the thirteen instead of 35 KB); levels 1 and 2 are no faster and
// larger still, a filter makes these pictures both larger and slower. zlib's
// memory level 6 instead of 8 takes another quarter off (its tables, made
// anew for every picture, are a quarter of the size) for 0.4 % more bytes.
constexpr int kZlibLevel = 3;
constexpr int kZlibMemoryLevel = 6;

// Two pixels to a byte, the left one in the high nibble; an odd last pixel
// leaves the low nibble of the last byte 0. Eight pixels are packed at once
// as one 64-bit word where the machine stores words little-end first.
void PackRow(const std::uint8_t* pixels, int width, png_bytep out) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 8 <= width; x += 8) {
      std::uint64_t v;
      std::memcpy(&v, pixels + x, sizeof v);
      v &= 0x0F0F0F0F0F0F0F0FULL;
      // Each 16-bit lane, pixels a (low byte) and b, becomes a << 4 | b in
      // its low byte; the four low bytes are then gathered.
      v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFULL;
      v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
      v = (v | (v >> 16)) & 0x00000000FFFFFFFFULL;
      const std::uint32_t four = static_cast<std::uint32_t>(v);
      std::memcpy(out + x / 2, &four, sizeof four);
    }
  }
  for (; x + 2 <= width; x += 2) out[x / 2] = static_cast<png_byte>((pixels[x] & 0x0F) << 4 | (pixels[x + 1] & 0x0F));
  if (x < width) out[x / 2] = static_cast<png_byte>((pixels[x] & 0x0F) << 4);
}

// Kept free of objects with destructors: libpng reports errors by longjmp.
// Each row is packed into `row` as libpng takes it.
bool Encode(std::FILE* file, const Snapshot& snapshot, const png_color* plte, png_bytep row, PngError& err) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(snapshot.width), static_cast<png_uint_32>(snapshot.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, plte, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kZlibLevel);
  png_set_compression_mem_level(png, kZlibMemoryLevel);
  png_write_info(png, info);
  const std::uint8_t* pixels = snapshot.pixels.data();
  for (int y = 0; y < snapshot.height; ++y) {
    PackRow(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(snapshot.width), snapshot.width, row);
    png_write_row(png, row);
  }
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
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 1) / 2);

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return Error("cannot write " + path + ": " + std::strerror(errno));
  PngError err;
  errno = 0;
  const bool encoded = Encode(file, snapshot, plte, row.data(), err);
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
