#pragma once
// What the picture writers share of cairo: a file that appears only when it
// is whole, the surfaces of the three formats, the DejaVu fonts loaded from
// their files, and text placed by its anchor. Used by the writers of this
// folder only.
#include <cairo.h>

#include <cstdio>
#include <functional>
#include <string>

#include "printouts/picture_file.hpp"

namespace foucault::cairo_page {

inline constexpr double kPtPerMm = 72.0 / 25.4;

// A file written under a temporary name in the target's folder and renamed
// onto the target when Commit() finds everything written; anything else
// removes the temporary file, so the target is either the old file or the
// whole new one.
class FileSink {
 public:
  explicit FileSink(std::string path);
  ~FileSink();
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  Status Open();
  // cairo's write function; the closure is the sink.
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);
  // After the surface has been finished and destroyed: its last status.
  Status Commit(cairo_status_t status);

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int error_ = 0;  // errno of the first failure
};

// Writes an image surface (RGB24 or ARGB32) into the sink as an 8-bit PNG
// whose pixels decode as those of cairo's own PNG writer: RGB where the
// surface is opaque, else RGBA with the alpha taken out of the colours as
// cairo takes it out. Written with libpng without a filter at zlib's level
// 3, which for the 1600 x 1000 chart takes a fifth of the time of cairo's
// writer (every filter tried on each row, level 6) for a file 8 % larger.
// Other formats are refused with CAIRO_STATUS_INVALID_FORMAT; a write that
// fails gives CAIRO_STATUS_WRITE_ERROR (and the sink keeps its reason).
cairo_status_t WritePng(cairo_surface_t* image, FileSink& sink);

// A PDF (with the fixed creation date) or an SVG (sized in points) writing
// into the sink, of the given size in points.
cairo_surface_t* CreateVectorSurface(PictureFormat format, FileSink& sink, double width_pt, double height_pt,
                                     const std::string& title);

// Writes one page that `draw` draws (on white) to `path`, whole or not at
// all: a PNG of width x height pixels, or a PDF or SVG page `vector_scale`
// times as many points, its drawing scaled to match.
Status WritePictureFile(const std::string& path, PictureFormat format, double width, double height, double vector_scale,
                        const std::string& title, const std::function<void(cairo_t*)>& draw);

enum class Weight { kRegular, kBold };

// The DejaVu Sans faces, loaded once from the fonts' folder; refused, with
// the file named, when one is missing.
Result<cairo_font_face_t*> DejaVuSans(Weight weight);
// Both faces, or the failure that names the missing file.
Status LoadFonts();

// Sets the face and size (in user units) and the same outline settings for
// every format, so that a text measures alike in all of them.
void SetFont(cairo_t* cr, Weight weight, double size);
double TextWidth(cairo_t* cr, const std::string& text);
// Text as the format's text, which a PDF reader can search and copy, or as
// the glyphs' outlines. A PDF places the glyphs of a text relative to the
// first one on the page, each advance rounded to a thousandth of the size, and
// cairo leaves out the glyphs off the page: the outlines are where the
// drawing puts them on every sheet, so that split sheets line up.
enum class TextKind { kText, kOutlines };

// Draws text with its baseline at y; `align` 0 puts its left end at x, 0.5
// its middle, 1 its right end.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double align = 0,
              TextKind kind = TextKind::kText);

void SetRgb(cairo_t* cr, unsigned rgb, double alpha = 1);  // 0xRRGGBB

}  // namespace foucault::cairo_page
