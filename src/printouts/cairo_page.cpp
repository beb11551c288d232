#include "printouts/cairo_page.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "numbers/real.hpp"

#ifndef FOUCAULT_DEJAVU_DIR
#define FOUCAULT_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace foucault {

namespace cairo_page {

FileSink::FileSink(std::string path) : path_(std::move(path)) {}

FileSink::~FileSink() {
  if (file_ != nullptr) std::fclose(file_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

Status FileSink::Open() {
  std::vector<char> name(path_.begin(), path_.end());
  const std::string pattern = ".XXXXXX";
  name.insert(name.end(), pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return Error("cannot write " + path_ + ": " + std::strerror(errno));
  temporary_ = name.data();
  // mkstemp makes a private file; the picture gets the modes of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    close(fd);
    return Error("cannot write " + path_ + ": " + std::strerror(errno));
  }
  return {};
}

cairo_status_t FileSink::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<FileSink*>(closure);
  if (sink->failed_ || std::fwrite(data, 1, length, sink->file_) != length) {
    if (!sink->failed_) sink->error_ = errno;
    sink->failed_ = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

Status FileSink::Commit(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS && !failed_)
    return Error("cannot draw " + path_ + ": " + cairo_status_to_string(status));
  // Each step runs only while all before it went well; the first failure
  // is the one reported.
  const auto step = [this](bool done) {
    if (!failed_ && !done) {
      error_ = errno;
      failed_ = true;
    }
  };
  // The data on the disk before the name, so that a crash leaves the old
  // file or the whole new one.
  step(failed_ || (std::fflush(file_) == 0 && fsync(fileno(file_)) == 0));
  step(std::fclose(file_) == 0);
  file_ = nullptr;
  step(failed_ || std::rename(temporary_.c_str(), path_.c_str()) == 0);
  if (failed_) return Error("cannot write " + path_ + ": " + std::strerror(error_));
  temporary_.clear();
  return {};
}

namespace {

// What the PNG writer's callbacks need: the sink, and whether it is the
// sink that failed (libpng's own errors are told apart from it).
struct PngTarget {
  FileSink* sink = nullptr;
  bool write_failed = false;
};

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void WritePngData(png_structp png, png_bytep data, png_size_t length) {
  auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
  if (FileSink::Write(target->sink, data, static_cast<unsigned int>(length)) != CAIRO_STATUS_SUCCESS) {
    target->write_failed = true;
    png_error(png, "write error");
  }
}

void FlushPngData(png_structp) {}

// One row of the surface (native-endian 32-bit pixels, alpha or padding in
// the top byte, colours premultiplied by alpha) as PNG bytes: RGB, or RGBA
// with each colour divided by its alpha, rounded, as cairo's writer does;
// a pixel of no alpha at all is black and transparent.
void PngRow(const unsigned char* surface_row, int width, bool alpha, png_bytep out) {
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, surface_row + 4 * static_cast<std::size_t>(x), sizeof pixel);
    const unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    if (!alpha) {
      out[0] = static_cast<png_byte>(r);
      out[1] = static_cast<png_byte>(g);
      out[2] = static_cast<png_byte>(b);
      out += 3;
      continue;
    }
    const unsigned a = pixel >> 24;
    if (a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      out[0] = static_cast<png_byte>((r * 255 + a / 2) / a);
      out[1] = static_cast<png_byte>((g * 255 + a / 2) / a);
      out[2] = static_cast<png_byte>((b * 255 + a / 2) / a);
      out[3] = static_cast<png_byte>(a);
    }
    out += 4;
  }
}

// Kept free of objects with destructors: libpng reports errors by longjmp.
// Each row is converted into `row` as libpng takes it.
bool EncodePng(PngTarget& target, const unsigned char* data, int width, int height, int stride, bool alpha,
               png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &target, WritePngData, FlushPngData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // White behind a transparent picture, as cairo's writer suggests too.
  png_color_16 white{};
  white.red = white.green = white.blue = white.gray = 255;
  png_set_bKGD(png, info, &white);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  // zlib's smaller tables (memory level 6, not 8) are a little faster here
  // too, and the file no larger.
  png_set_compression_mem_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    PngRow(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride), width, alpha, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

cairo_status_t WritePng(cairo_surface_t* image, FileSink& sink) {
  if (const cairo_status_t status = cairo_surface_status(image); status != CAIRO_STATUS_SUCCESS) return status;
  if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return CAIRO_STATUS_SURFACE_TYPE_MISMATCH;
  const cairo_format_t format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return CAIRO_STATUS_INVALID_FORMAT;
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  if (data == nullptr || width <= 0 || height <= 0) return CAIRO_STATUS_INVALID_SIZE;
  // An ARGB32 surface opaque throughout is written as RGB, as cairo does.
  bool alpha = false;
  if (format == CAIRO_FORMAT_ARGB32) {
    for (int y = 0; y < height && !alpha; ++y) {
      const unsigned char* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
      for (int x = 0; x < width && !alpha; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), sizeof pixel);
        alpha = (pixel >> 24) != 0xff;
      }
    }
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * (alpha ? 4 : 3));
  PngTarget target{&sink};
  if (EncodePng(target, data, width, height, stride, alpha, row.data())) return CAIRO_STATUS_SUCCESS;
  return target.write_failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_PNG_ERROR;
}

cairo_surface_t* CreateVectorSurface(PictureFormat format, FileSink& sink, double width_pt, double height_pt,
                                     const std::string& title) {
  if (format == PictureFormat::kSvg) {
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(FileSink::Write, &sink, width_pt, height_pt);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
    return surface;
  }
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(FileSink::Write, &sink, width_pt, height_pt);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, kPictureCreationDate);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "foucault");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  return surface;
}

namespace {

// FreeType and the faces live as long as the process: cairo keeps fonts in
// caches of its own and may release a face after any writer has returned.
Result<cairo_font_face_t*> LoadFace(const char* file) {
  static FT_Library library = nullptr;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const std::string path = std::string(FOUCAULT_DEJAVU_DIR) + "/" + file;
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return Error("cannot start FreeType to read " + path);
  }
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
    return Error("the font " + path + " cannot be read: install Debian's fonts-dejavu-core");
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace

Result<cairo_font_face_t*> DejaVuSans(Weight weight) {
  static const Result<cairo_font_face_t*> regular = LoadFace("DejaVuSans.ttf");
  static const Result<cairo_font_face_t*> bold = LoadFace("DejaVuSans-Bold.ttf");
  return weight == Weight::kBold ? bold : regular;
}

Status LoadFonts() {
  for (const Weight weight : {Weight::kRegular, Weight::kBold})
    if (const Result<cairo_font_face_t*> face = DejaVuSans(weight); !face.ok()) return face.error();
  return {};
}

void SetFont(cairo_t* cr, Weight weight, double size) {
  // Every writer has loaded the fonts (LoadFonts) before it draws.
  cairo_set_font_face(cr, DejaVuSans(weight).value());
  cairo_set_font_size(cr, size);
  // Outlines as designed: no hinting, which would fit glyphs to one device's
  // pixels and make a text's width differ between the formats.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

void DrawText(cairo_t* cr, const std::string& text, double x, double y, double align, TextKind kind) {
  cairo_move_to(cr, x - align * TextWidth(cr, text), y);
  if (kind == TextKind::kOutlines) {
    cairo_text_path(cr, text.c_str());
    cairo_fill(cr);
  } else {
    cairo_show_text(cr, text.c_str());
  }
  cairo_new_path(cr);
}

void SetRgb(cairo_t* cr, unsigned rgb, double alpha) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha);
}

Status WritePictureFile(const std::string& path, PictureFormat format, double width, double height, double vector_scale,
                        const std::string& title, const std::function<void(cairo_t*)>& draw) {
  FileSink sink(path);
  if (Status opened = sink.Open(); !opened.ok()) return opened;
  const bool png = format == PictureFormat::kPng;
  cairo_surface_t* surface =
      png ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, RoundToInt(width, 1, 1 << 15),
                                       RoundToInt(height, 1, 1 << 15))
          : CreateVectorSurface(format, sink, width * vector_scale, height * vector_scale, title);
  cairo_t* cr = cairo_create(surface);
  if (!png) cairo_scale(cr, vector_scale, vector_scale);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw(cr);
  cairo_show_page(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  if (png && status == CAIRO_STATUS_SUCCESS) status = WritePng(surface, sink);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return sink.Commit(status);
}

}  // namespace cairo_page
}  // namespace foucault
