#include "printouts/cairo_page.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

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

}  // namespace cairo_page
}  // namespace foucault
