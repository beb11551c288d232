// The simulated views drawn with cairo onto a PNG image or a PDF or SVG page.
#include "printouts/simulation_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>

#include "numbers/real.hpp"
#include "printouts/cairo_page.hpp"

namespace foucault {
namespace {

using cairo_page::DrawText;
using cairo_page::SetFont;
using cairo_page::SetRgb;
using cairo_page::TextWidth;
using cairo_page::Weight;

// Sizes on the page are mostly multiples of this, so a change here moves titles, labels and gaps
// together, while the panels keep their own sizes from PanelSize.
constexpr double kUnit = 20;  // the text's size, in page pixels
constexpr double kMargin = 2 * kUnit;
constexpr double kGap = 1.5 * kUnit;
constexpr double kMinPageWidth = 1000;
constexpr double kPointsPerPixel = 0.5;  // a PDF's or SVG's page
constexpr unsigned kInk = 0x202020;
constexpr int kMaxZoneViews = 10;

// Up to five views stand in one row; beyond that they split into two, the upper row taking the odd
// one: seven views give four columns, a row of four above a row of three.
int Columns(int panels) { return panels <= 5 ? panels : (panels + 1) / 2; }

// One view large, up to three at a good size, four or more smaller.
double PanelSize(int panels) { return panels <= 1 ? 640 : Columns(panels) <= 3 ? 480 : 300; }

// The text is cut at 63 characters, the buffer less its closing zero.
std::string Decimals(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A number of waves as few decimals as it needs: "8", "2.5".
std::string Waves(double value) {
  // The sign is dropped here, so a caller that needs one writes it itself. Two decimals always put
  // a point in a finite number, which stops the stripping of zeros before it reaches the whole
  // part: "10.00" becomes "10." and then "10", not "1".
  std::string text = Decimals("%.2f", std::fabs(value));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string CaptionLine(double strehl) {
  return "Drawn from the smoothed zonal profile (a cubic spline through the heights at the zones' edges): "
         "its Strehl ratio is " +
         Decimals("%.3f", strehl) + ".";
}

// Shrinks the font until the text fits the width.
void FitText(cairo_t* cr, Weight weight, double size, const std::string& text, double width) {
  // The font has to be set before measuring, since the width is that of the current font. Width
  // grows in proportion to size, so one correction is enough: text 1200 wide at size 20 goes into
  // 900 at size 15. Text that already fits is never enlarged.
  SetFont(cr, weight, size);
  const double w = TextWidth(cr, text);
  if (w > width) SetFont(cr, weight, size * width / w);
}

// Leaves the fitted font set on the context; x is the middle of the line and y its baseline.
void DrawCentredLine(cairo_t* cr, Weight weight, double size, const std::string& text, double x, double y,
                     double width) {
  FitText(cr, weight, size, text, width);
  DrawText(cr, text, x, y, 0.5);
}

// An image of width x height pixels whose colours `colour(index)` gives,
// drawn across the box (its longer side filling it), centred.
void DrawPixels(cairo_t* cr, const PanelBox& box, int width, int height,
                const std::function<unsigned(std::size_t)>& colour) {
  // On failure cairo returns a surface in an error state rather than null, so the status is what
  // must be tested, and the surface is destroyed even then.
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pixels);
    return;
  }
  // Cairo requires a flush before its pixel memory is written directly, and the mark_dirty below
  // afterwards, or it may draw from stale contents.
  cairo_surface_flush(pixels);
  unsigned char* data = cairo_image_surface_get_data(pixels);
  // Cairo may pad its rows, so rows are stepped by the stride and not by four times the width.
  const int stride = cairo_image_surface_get_stride(pixels);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // The index runs along the rows from the top left, the order in which the images' values are
      // read; the colour function must accept every index below width x height.
      const std::uint32_t rgb =
          colour(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column));
      // An RGB24 pixel is a 32-bit word in the machine's own byte order with 0xRRGGBB in its low
      // 24 bits, so the whole word is copied, whatever the byte order.
      std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride + static_cast<std::ptrdiff_t>(column) * 4, &rgb, 4);
    }
  }
  cairo_surface_mark_dirty(pixels);
  // A 400 x 300 image in a box of 600 gets the scale 1.5 and covers 600 x 450, with 75 left free
  // above and below. MirrorPointOnPage repeats this arithmetic, so the two must change together.
  const double scale = box.size / std::max(width, height);
  cairo_save(cr);
  cairo_translate(cr, box.left + (box.size - width * scale) / 2, box.top + (box.size - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, pixels, 0, 0);
  // The filter belongs to the source pattern, so it can be set only after the surface has become
  // the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  // Takes back the shift, the scale and the source, so that later drawing is in page pixels again.
  cairo_restore(cr);
  cairo_surface_destroy(pixels);
}

// Repeats one byte in all three colours: a byte of 0x80 gives 0x808080. The callers' values have
// passed BadImage, so they lie in 0..1.
unsigned Grey(double level) {
  const unsigned g = static_cast<unsigned>(RoundToInt(level * 255, 0, 255));
  return g << 16 | g << 8 | g;
}

// The mirror's picture within its panel, inside a frame of the colour of no
// glass, so that a bright rim never runs into the white page.
PanelBox FramedBox(const PanelBox& box) {
  // A panel of 640 has a frame of 16 on each side, which leaves 608 for the picture. Both
  // DrawMirrorImage and MirrorPointOnPage take the box from here, which keeps the window outlines
  // in step with the pixels.
  const double frame = 0.025 * box.size;
  return {box.left + frame, box.top + frame, box.size - 2 * frame};
}

// Fills the whole panel first, so the frame and any strip beside an image that is not square show
// the colour of no glass.
void DrawMirrorImage(cairo_t* cr, const PanelBox& box, const optics::MirrorImage& image) {
  SetRgb(cr, kNoGlassColour);
  cairo_rectangle(cr, box.left, box.top, box.size, box.size);
  cairo_fill(cr);
  DrawPixels(cr, FramedBox(box), image.width, image.height, [&image](std::size_t i) {
    // The marker for no glass is compared exactly and must be caught before Grey, which is meant
    // for brightnesses only.
    const double v = image.values[i];
    return v == optics::kNoGlass ? kNoGlassColour : Grey(v);
  });
}

// A window's outline: along the bridge, round the outer arc, down the
// slanted edge and back round the inner arc.
void DrawWindow(cairo_t* cr, const PanelBox& box, const optics::MirrorImage& image, const MaskWindow& w) {
  // With no current point, cairo_line_to acts as a move, so the first call after cairo_new_path
  // starts the outline.
  const auto to = [&](double x, double y) {
    const PagePoint p = MirrorPointOnPage(box, image, x, y);
    cairo_line_to(cr, p.x, p.y);
  };
  const auto arc = [&](MaskPoint from, MaskPoint end, double radius) {
    const double a0 = std::atan2(from.y, from.x);
    // The remainder brings the turn into -180..180 degrees, so the arc goes the short way round
    // even across the jump of atan2: from 170 to -170 degrees it turns by 20, not by -340.
    const double turn = std::remainder(std::atan2(end.y, end.x) - a0, 2 * std::numbers::pi);
    constexpr int kSteps = 32;
    // Starts at 1 because the path already stands at the arc's first point; 32 chords follow the
    // curve, each point converted from mirror millimetres to the page.
    for (int k = 1; k <= kSteps; ++k) {
      const double a = a0 + turn * k / kSteps;
      to(radius * std::cos(a), radius * std::sin(a));
    }
  };
  cairo_new_path(cr);
  to(w.bridge_inner.x, w.bridge_inner.y);
  to(w.bridge_outer.x, w.bridge_outer.y);
  arc(w.bridge_outer, w.slant_outer, w.outer_mm);
  to(w.slant_inner.x, w.slant_inner.y);
  arc(w.slant_inner, w.bridge_inner, w.inner_mm);
  // Joins the end of the inner arc to the starting corner, so that this corner gets a proper line
  // join too. The colour and line width are those the caller has set.
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// What every page has: the white ground, the caller's title lines, the
// notes and the caption.
void DrawWords(cairo_t* cr, const SimulationLayout& layout, const SimulationCaption& caption,
               const std::vector<std::string>& notes) {
  // The layout must have been made for the same numbers of title lines and notes, since the
  // baselines are indexed without a check.
  const double u = layout.text_size, width = layout.width - 2 * kMargin;
  SetRgb(cr, kInk);
  for (std::size_t i = 0; i < caption.title_lines.size(); ++i)
    DrawCentredLine(cr, i == 0 ? Weight::kBold : Weight::kRegular, i == 0 ? 1.3 * u : u, caption.title_lines[i],
                    layout.width / 2, layout.title_baselines[i], width);
  std::vector<std::string> lines = notes;
  // The caption goes last, on the extra baseline that SimulationPageLayout adds after those of the
  // notes.
  lines.push_back(CaptionLine(caption.strehl));
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawCentredLine(cr, Weight::kRegular, 0.85 * u, lines[i], layout.width / 2, layout.note_baselines[i], width);
}

void DrawLabels(cairo_t* cr, const SimulationLayout& layout, std::size_t panel, const std::vector<std::string>& lines) {
  const PanelBox& box = layout.panels[panel];
  SetRgb(cr, kInk);
  // A heading is bold only when another line follows it; a lone label stays regular. The text may
  // be 24 pixels wider than its panel, and as the gap is 30, neighbouring labels stay at least 6
  // apart.
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawCentredLine(cr, i == 0 && lines.size() > 1 ? Weight::kBold : Weight::kRegular, 0.9 * layout.text_size, lines[i],
                    box.left + box.size / 2, layout.label_baselines[panel][i], box.size + kGap * 0.8);
}

// Returns the first fault found, or an empty string for an image that can be drawn. The negated
// comparison also refuses a pixel size that is NaN.
std::string BadImage(const optics::MirrorImage& image) {
  if (image.width < 1 || image.height < 1 || !(image.pixel_mm > 0))
    return "the view has no picture: the mirror or the tester could not be simulated";
  // DrawPixels reads width x height values without a bound check, so the count must agree exactly.
  if (image.values.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return "the view's picture has the wrong number of pixels";
  // Written as "not within" so that a NaN, for which every comparison is false, is refused as
  // well.
  for (const double v : image.values)
    if (v != optics::kNoGlass && !(v >= 0 && v <= 1)) return "the view's picture has a brightness out of 0..1";
  return "";
}

// As for the mirror's image, except that there is no marker for missing glass: each value must be
// a grey level.
std::string BadImage(const optics::StarImage& image) {
  if (image.width < 1 || image.height < 1 ||
      image.grey.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return "the star test has no images: the mirror could not be simulated";
  for (const double v : image.grey)
    if (!(v >= 0 && v <= 1)) return "the star test's image has a grey level out of 0..1";
  return "";
}

// Writes the page `draw` draws, as the file's extension asks, after the
// request's own check.
Status WritePage(const std::string& path, const std::string& bad, const SimulationLayout& layout,
                 const std::string& title, const std::function<void(cairo_t*)>& draw) {
  // The file name is judged first, then the fault the caller found, then the fonts. `draw` is
  // handed on only when all three have passed, so the drawing code can index images and windows
  // without checking again.
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) return BadRequest("the picture is written as a .pdf, .svg or .png file, not " + path);
  if (!bad.empty()) return BadRequest(bad);
  if (Status fonts = cairo_page::LoadFonts(); !fonts.ok()) return fonts;
  return cairo_page::WritePictureFile(path, *format, layout.width, layout.height, kPointsPerPixel, title, draw);
}

// Infinity is refused along with NaN.
std::string BadCaption(const SimulationCaption& caption) {
  return std::isfinite(caption.strehl) ? "" : "the Strehl ratio is not a number";
}

const char* const kKnifeNote =
    "As seen from behind the knife: black where the knife cuts the light off, white the full light, blue-grey where "
    "there is no glass.";

// Shared by the Foucaultgrams and the Ronchigram. A null mask means no outlines and no zone
// heading; with a mask, each view shows only the windows of its own zone.
Status WriteMirrorViews(const std::vector<MirrorView>& views, const MaskGeometry* mask,
                        const std::vector<std::string>& notes, const SimulationCaption& caption,
                        const std::string& path) {
  // Keeps the first fault met: once `bad` is filled, the later checks are skipped.
  std::string bad = BadCaption(caption);
  for (const MirrorView& view : views) {
    if (bad.empty()) bad = BadImage(view.image);
    if (bad.empty() && mask != nullptr &&
        std::none_of(mask->windows.begin(), mask->windows.end(),
                     [&view](const MaskWindow& w) { return w.zone == view.zone; }))
      bad = "the mask has no windows for zone " + std::to_string(view.zone);
  }
  // With a mask the line "zone n" stands above the view's own label, so the layout must reserve
  // two lines, matching what is pushed below.
  const int label_lines = mask != nullptr ? 2 : 1;
  const SimulationLayout layout =
      SimulationPageLayout(static_cast<int>(views.size()), static_cast<int>(caption.title_lines.size()), label_lines,
                           static_cast<int>(notes.size()));
  return WritePage(path, bad, layout, caption.title_lines.empty() ? "" : caption.title_lines.front(), [&](cairo_t* cr) {
    for (std::size_t i = 0; i < views.size(); ++i) {
      const MirrorView& view = views[i];
      DrawMirrorImage(cr, layout.panels[i], view.image);
      if (mask != nullptr) {
        // Set anew for each view and after its image, because DrawMirrorImage and DrawLabels both
        // change the colour.
        SetRgb(cr, kWindowColour);
        cairo_set_line_width(cr, 0.14 * kUnit);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (const MaskWindow& w : mask->windows)
          if (w.zone == view.zone) DrawWindow(cr, layout.panels[i], view.image, w);
      }
      std::vector<std::string> lines;
      if (mask != nullptr) lines.push_back("zone " + std::to_string(view.zone));
      lines.push_back(view.label);
      DrawLabels(cr, layout, i, lines);
    }
    DrawWords(cr, layout, caption, notes);
  });
}

}  // namespace

// Works down the page with y as a running position. One view with one title, label and note: title
// at 70, panel at 94 with its left at 180, label at 760, note at 809, caption at 835, page 1000 x
// 859.
SimulationLayout SimulationPageLayout(int panels, int title_lines, int label_lines, int note_lines) {
  SimulationLayout layout;
  const double u = kUnit;
  layout.text_size = u;
  const int count = std::max(panels, 0);
  // At least one column, so that zero panels give zero rows instead of a division by zero.
  const int columns = std::max(Columns(count), 1), rows = (count + columns - 1) / columns;
  // The size follows the columns, not the count alone: four views in one row get 300 each, six in
  // two rows of three get 480.
  const double size = PanelSize(count);
  const double content = columns * size + (columns - 1) * kGap;
  layout.width = std::max(kMinPageWidth, content + 2 * kMargin);
  double y = kMargin;
  for (int i = 0; i < title_lines; ++i) {
    y += i == 0 ? 1.5 * u : 1.4 * u;
    layout.title_baselines.push_back(y);
  }
  y += 1.2 * u;
  for (int row = 0; row < rows; ++row) {
    // The last row takes what is left and is centred by itself: of seven views on a page 1370
    // wide, the lower three start at 205.
    const int in_row = row + 1 < rows ? columns : count - columns * (rows - 1);
    double left = (layout.width - (in_row * size + (in_row - 1) * kGap)) / 2;
    for (int k = 0; k < in_row; ++k) {
      layout.panels.push_back({left, y, size});
      std::vector<double> baselines;
      baselines.reserve(label_lines);
      for (int line = 0; line < label_lines; ++line) baselines.push_back(y + size + 1.3 * u + line * 1.25 * u);
      layout.label_baselines.push_back(baselines);
      left += size + kGap;
    }
    y += size + 0.4 * u + label_lines * 1.25 * u + (row + 1 < rows ? kGap : 0);
  }
  y += 0.8 * u;
  // Runs once more than there are notes; the last baseline is the caption's.
  for (int i = 0; i <= note_lines; ++i) {
    y += 1.3 * u;
    layout.note_baselines.push_back(y);
  }
  layout.height = y + 1.2 * u;
  return layout;
}

// The image's centre is the mirror's axis, and y is subtracted because the page runs downwards.
// With 400 x 400 pixels of 0.5 mm in a panel of 640 at (180, 94), the scale is 1.52 and the point
// (100, 0) falls at (804, 414), on the picture's right edge.
PagePoint MirrorPointOnPage(const PanelBox& panel, const optics::MirrorImage& image, double x_mm, double y_mm) {
  const PanelBox box = FramedBox(panel);
  const double scale = box.size / std::max(image.width, image.height);
  const double left = box.left + (box.size - image.width * scale) / 2;
  const double top = box.top + (box.size - image.height * scale) / 2;
  return {left + (x_mm / image.pixel_mm + image.width / 2.0) * scale,
          top + (image.height / 2.0 - y_mm / image.pixel_mm) * scale};
}

// Without a mask the view's `zone` is not used, neither checked nor printed.
Status WriteFoucaultgram(const MirrorView& view, const SimulationCaption& caption, const std::string& path) {
  return WriteMirrorViews({view}, nullptr, {kKnifeNote}, caption, path);
}

Status WriteZoneFoucaultgrams(const std::vector<MirrorView>& views, const MaskGeometry& mask,
                              const SimulationCaption& caption, const std::string& path) {
  // Ten views fill two rows of five, the widest rows Columns gives for the counts allowed here.
  if (views.empty() || views.size() > static_cast<std::size_t>(kMaxZoneViews))
    return BadRequest("the zones' views are 1 to " + std::to_string(kMaxZoneViews) + ", not " +
                      std::to_string(views.size()));
  return WriteMirrorViews(views, &mask,
                          {kKnifeNote, "Each zone at its own reading, with its two Couder windows outlined in orange."},
                          caption, path);
}

Status WriteRonchigram(const MirrorView& view, const SimulationCaption& caption, const std::string& path) {
  return WriteMirrorViews(
      {view}, nullptr,
      {"As seen through the grating: white between its lines, black behind them, blue-grey where there is no glass."},
      caption, path);
}

Status WriteStarTest(const optics::StarTest& star, const SimulationCaption& caption, const std::string& path) {
  std::string bad = BadCaption(caption);
  for (const optics::StarImage* image : {&star.inside, &star.focus, &star.outside})
    if (bad.empty()) bad = BadImage(*image);
  // One test covers three figures, since a NaN or an infinity in any of them leaves the sum not
  // finite.
  if (bad.empty() && !std::isfinite(star.strehl + star.defocus_waves + star.best_focus_waves))
    bad = "the star test has a figure that is not a number";
  // Pixels across times the size of a pixel: 200 pixels of 0.1 give a field of 20.
  const double field = star.inside.width * star.inside.pixel_lambda_over_d;
  // Finer pixels at the focus mean a larger picture of it: 0.1 against 0.04 is 2.5 times. This
  // runs before WritePage refuses a bad image, hence the guard against dividing by zero.
  const double enlarged =
      star.focus.pixel_lambda_over_d > 0 ? star.inside.pixel_lambda_over_d / star.focus.pixel_lambda_over_d : 1;
  std::string note =
      "Grey levels on a square-root scale, each image to its own brightest point, so that the faint "
      "rings show; each image " +
      Waves(field) + " \u03bb/D across";
  // The small margin above 1 keeps a mere rounding difference from being announced as an
  // enlargement.
  note += enlarged > 1.001 ? ", the best focus enlarged " + Waves(enlarged) + "\u00d7." : ".";
  const SimulationLayout layout = SimulationPageLayout(3, static_cast<int>(caption.title_lines.size()), 2, 1);
  return WritePage(path, bad, layout, caption.title_lines.empty() ? "" : caption.title_lines.front(), [&](cairo_t* cr) {
    const optics::StarImage* images[3] = {&star.inside, &star.focus, &star.outside};
    // Waves drops the sign, so the labels write minus for inside and plus for outside themselves.
    const std::string d = Waves(star.defocus_waves);
    const std::vector<std::string> labels[3] = {{"inside focus", "\u2212" + d + " waves from the best focus"},
                                                {"best focus", "peak (Strehl) " + Decimals("%.3f", star.strehl)},
                                                {"outside focus", "+" + d + " waves from the best focus"}};
    for (std::size_t i = 0; i < 3; ++i) {
      const optics::StarImage& image = *images[i];
      // Drawn straight across the panel, without the frame that a mirror's picture gets.
      DrawPixels(cr, layout.panels[i], image.width, image.height,
                 [&image](std::size_t k) { return Grey(image.grey[k]); });
      DrawLabels(cr, layout, i, labels[i]);
    }
    DrawWords(cr, layout, caption, {note});
  });
}

}  // namespace foucault
