// A rendered image's PNG, written with libpng instead of cairo's own
// writer: the file decodes to the pixels cairo's writer gives (checked
// against that writer and against pixels worked out here), with the colour
// type it chooses, and it appears only when it is whole.
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "printouts/cairo_page.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::TempFolder;

// A PNG as RGBA bytes, with whether the file itself has an alpha channel.
struct Decoded {
  int width = 0, height = 0;
  bool has_alpha = false;
  std::vector<std::uint8_t> rgba;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "cannot read " << path << ": " << image.message;
    return d;
  }
  d.has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  d.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    png_image_free(&image);
    return {};
  }
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  return d;
}

// Writes the surface through the sink as the chart is written.
void WriteThroughSink(cairo_surface_t* surface, const std::string& path) {
  cairo_page::FileSink sink(path);
  ASSERT_TRUE(sink.Open().ok());
  const Status done = sink.Commit(cairo_page::WritePng(surface, sink));
  ASSERT_TRUE(done.ok()) << done.message();
}

// A surface of the format whose pixels, native 32-bit words, come from
// `pixel(x, y)`.
template <typename Pixel>
cairo_surface_t* Surface(cairo_format_t format, int width, int height, Pixel pixel) {
  cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t word = pixel(x, y);
      std::memcpy(data + static_cast<std::size_t>(y) * stride + 4 * static_cast<std::size_t>(x), &word, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

std::uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) { return a << 24 | r << 16 | g << 8 | b; }

class CairoPng : public ::testing::Test {
 protected:
  // The surface written both ways, decoded.
  void WriteBoth(cairo_surface_t* surface) {
    ASSERT_EQ(cairo_surface_write_to_png(surface, folder_.Path("cairo.png").c_str()), CAIRO_STATUS_SUCCESS);
    WriteThroughSink(surface, folder_.Path("ours.png"));
    cairo_surface_destroy(surface);
    cairo_ = Decode(folder_.Path("cairo.png"));
    ours_ = Decode(folder_.Path("ours.png"));
  }
  [[nodiscard]] const std::uint8_t* At(const Decoded& d, int x, int y) const {
    return &d.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width) + static_cast<std::size_t>(x)) * 4];
  }

  TempFolder folder_;
  Decoded cairo_, ours_;
};

// An opaque surface: RGB, the padding byte of every pixel ignored, odd width.
TEST_F(CairoPng, Rgb24DecodesAsCairosWriterGivesIt) {
  WriteBoth(Surface(CAIRO_FORMAT_RGB24, 37, 5, [](int x, int y) {
    return Argb((x * 53 + y) & 0xff, (x * 7) & 0xff, (y * 40) & 0xff, (x * y * 3) & 0xff);
  }));
  ASSERT_EQ(ours_.width, 37);
  ASSERT_EQ(ours_.height, 5);
  EXPECT_FALSE(ours_.has_alpha);
  EXPECT_EQ(ours_.has_alpha, cairo_.has_alpha);
  EXPECT_EQ(ours_.rgba, cairo_.rgba);
  const std::uint8_t* p = At(ours_, 12, 3);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{84, 120, 108, 255}));
}

// Alpha taken out of the colours, rounded to nearest; no alpha is black.
TEST_F(CairoPng, Argb32IsUnpremultipliedAsCairosWriterDoes) {
  const std::vector<std::uint32_t> pixels = {
      Argb(0, 0, 0, 0),    Argb(128, 64, 32, 0),   Argb(1, 1, 0, 1),     Argb(255, 10, 200, 255),
      Argb(77, 77, 38, 3), Argb(200, 199, 0, 100), Argb(254, 1, 2, 253), Argb(3, 2, 1, 0),
  };
  WriteBoth(Surface(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.size()), 2,
                    [&](int x, int) { return pixels[static_cast<std::size_t>(x)]; }));
  ASSERT_EQ(ours_.width, static_cast<int>(pixels.size()));
  EXPECT_TRUE(ours_.has_alpha);
  EXPECT_TRUE(cairo_.has_alpha);
  EXPECT_EQ(ours_.rgba, cairo_.rgba);
  const auto rgba = [&](int x) {
    const std::uint8_t* p = At(ours_, x, 1);
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba(0), (std::vector<int>{0, 0, 0, 0}));
  // (64 * 255 + 64) / 128 = 128, (32 * 255 + 64) / 128 = 64.25.
  EXPECT_EQ(rgba(1), (std::vector<int>{128, 64, 0, 128}));
  EXPECT_EQ(rgba(2), (std::vector<int>{255, 0, 255, 1}));
  EXPECT_EQ(rgba(3), (std::vector<int>{10, 200, 255, 255}));
  // (38 * 255 + 38) / 77 = 126.3, (3 * 255 + 38) / 77 = 10.4.
  EXPECT_EQ(rgba(4), (std::vector<int>{255, 126, 10, 77}));
}

// An ARGB32 surface opaque throughout is written as RGB, as cairo does.
TEST_F(CairoPng, OpaqueArgb32IsWrittenAsRgb) {
  WriteBoth(Surface(CAIRO_FORMAT_ARGB32, 9, 4, [](int x, int y) { return Argb(255, x * 20, y * 50, 7); }));
  EXPECT_FALSE(ours_.has_alpha);
  EXPECT_FALSE(cairo_.has_alpha);
  EXPECT_EQ(ours_.rgba, cairo_.rgba);
}

// A drawing, as the chart is drawn: antialiased shapes and text on white.
TEST_F(CairoPng, ADrawingDecodesAsCairosWriterGivesIt) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 301, 120);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgba(cr, 0.2, 0.5, 0.9, 0.7);
  cairo_arc(cr, 80, 60, 45.3, 0, 6.3);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_set_line_width(cr, 2.7);
  cairo_move_to(cr, 10.5, 110.2);
  cairo_curve_to(cr, 100, 0, 200, 130, 295.4, 8.8);
  cairo_stroke(cr);
  cairo_destroy(cr);
  WriteBoth(surface);
  EXPECT_EQ(ours_.width, 301);
  EXPECT_EQ(ours_.rgba, cairo_.rgba);
}

// The writer takes image surfaces of 32-bit pixels only, and says so.
TEST(CairoPngRefusal, OtherFormatsAreRefusedAndLeaveNoFile) {
  const TempFolder folder;
  const std::string path = folder.Path("a8.png");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
  {
    cairo_page::FileSink sink(path);
    ASSERT_TRUE(sink.Open().ok());
    const cairo_status_t status = cairo_page::WritePng(surface, sink);
    EXPECT_EQ(status, CAIRO_STATUS_INVALID_FORMAT);
    EXPECT_FALSE(sink.Commit(status).ok());
  }
  cairo_surface_destroy(surface);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(path).parent_path()));
}

}  // namespace
}  // namespace foucault
