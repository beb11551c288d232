#include "printouts/mask_file.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "printouts/cairo_page.hpp"

namespace foucault {
namespace {

using cairo_page::SetFont;
using cairo_page::SetRgb;
using cairo_page::TextWidth;
using cairo_page::Weight;

constexpr unsigned kInk = 0x000000;
constexpr unsigned kWindowGrey = 0x9a9a9a;
constexpr unsigned kGuideGrey = 0x707070;
constexpr double kOutlineLineMm = 0.35;
constexpr double kCutLineMm = 0.2;
constexpr double kFineLineMm = 0.18;
constexpr double kTitleSizeMm = 5.0;
constexpr double kTextSizeMm = 3.0;
// Labels are not shrunk below this size: smaller print does not help.
constexpr double kLabelLeastSizeMm = 1.4;
constexpr double kOutlineTickMm = 4.0;
constexpr double kMarkRadiusMm = 3.0;
constexpr double kMarkArmMm = 4.5;

// The mask's texts are outlines: a sheet of a split mask shows the part of a
// line of text that the next sheet continues, and both must agree.
void DrawText(cairo_t* cr, const std::string& text, double x, double y, double align = 0) {
  cairo_page::DrawText(cr, text, x, y, align, cairo_page::TextKind::kOutlines);
}

// Drawing points (mm from the mirror's centre, y up) in cairo's frame, whose
// origin the sheet has moved to the centre and whose y runs down.
void MoveTo(cairo_t* cr, MaskPoint p) { cairo_move_to(cr, p.x, -p.y); }
void LineTo(cairo_t* cr, MaskPoint p) { cairo_line_to(cr, p.x, -p.y); }

// The shorter arc about the centre from `from` (where the path is) to `to`.
void ArcTo(cairo_t* cr, double radius, MaskPoint from, MaskPoint to) {
  const double a0 = std::atan2(-from.y, from.x);
  double sweep = std::atan2(-to.y, to.x) - a0;
  if (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
  if (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
  if (sweep >= 0)
    cairo_arc(cr, 0, 0, radius, a0, a0 + sweep);
  else
    cairo_arc_negative(cr, 0, 0, radius, a0, a0 + sweep);
}

void WindowPath(cairo_t* cr, const MaskWindow& w) {
  MoveTo(cr, w.bridge_inner);
  LineTo(cr, w.bridge_outer);
  ArcTo(cr, w.outer_mm, w.bridge_outer, w.slant_outer);
  LineTo(cr, w.slant_inner);
  if (w.slant_inner.x != w.bridge_inner.x || w.slant_inner.y != w.bridge_inner.y)
    ArcTo(cr, w.inner_mm, w.slant_inner, w.bridge_inner);
  cairo_close_path(cr);
}

void Line(cairo_t* cr, MaskPoint a, MaskPoint b) {
  MoveTo(cr, a);
  LineTo(cr, b);
  cairo_stroke(cr);
}

// At the planned size, shrunk where the text is wider than the box.
void DrawLabel(cairo_t* cr, const MaskLabel& label) {
  double size = label.text_size_mm;
  SetFont(cr, Weight::kRegular, size);
  const std::string& text = label.text;
  const double width = TextWidth(cr, text);
  if (width > label.length_mm) size = std::max(kLabelLeastSizeMm, size * label.length_mm / width);
  cairo_save(cr);
  cairo_translate(cr, label.centre.x, -label.centre.y);
  cairo_rotate(cr, -label.angle_deg * std::numbers::pi / 180);
  SetFont(cr, Weight::kRegular, size);
  // The capitals' middle on the box's middle line.
  DrawText(cr, text, 0, 0.36 * size, 0.5);
  cairo_restore(cr);
}

void DrawMark(cairo_t* cr, MaskPoint p) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, p.x, -p.y, kMarkRadiusMm, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  Line(cr, {p.x - kMarkArmMm, p.y}, {p.x + kMarkArmMm, p.y});
  Line(cr, {p.x, p.y - kMarkArmMm}, {p.x, p.y + kMarkArmMm});
}

std::string RadiiList(const std::vector<double>& radii) {
  std::string list;
  for (const double r : radii) list += (list.empty() ? "" : ", ") + MaskRadiusText(r);
  return list;
}

// The mask itself, in drawing points, as far as the sheet's clip shows it.
void DrawMask(cairo_t* cr, const MaskGeometry& mask, const MaskLayout& layout, const MaskRequest& request) {
  const double R = mask.outline_radius_mm;
  SetRgb(cr, kInk);
  const MaskPoint title = layout.title_left;
  SetFont(cr, Weight::kBold, kTitleSizeMm);
  const std::size_t zones = mask.radii_mm.size();
  DrawText(cr,
           "Couder mask for a " + MaskRadiusText(mask.diameter_mm) + " mm mirror, " + std::to_string(zones) +
               (zones == 1 ? " zone" : " zones"),
           title.x, -title.y);
  SetFont(cr, Weight::kRegular, kTextSizeMm);
  DrawText(cr,
           "Outer radii of the zones: " + RadiiList(mask.radii_mm) + " mm." +
               (request.note.empty() ? "" : "  " + request.note),
           title.x, -title.y + 5.0);
  DrawText(cr, "Print at actual size (100 %, no fitting to the page). Cut out the grey windows along their lines.",
           title.x, -title.y + 9.5);

  for (const MaskWindow& w : mask.windows) {
    WindowPath(cr, w);
    SetRgb(cr, kWindowGrey);
    cairo_fill_preserve(cr);
    SetRgb(cr, kInk);
    cairo_set_line_width(cr, kCutLineMm);
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, kOutlineLineMm);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, R, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  // Ticks on the diameters inside the outline (outside, on a mirror of
  // 190 mm, they would fall into the printer's margin), to set the mask
  // square to the mirror and the knife.
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double a = quarter * std::numbers::pi / 2;
    const double c = std::round(std::cos(a)), s = std::round(std::sin(a));
    Line(cr, {R * c, R * s}, {(R - kOutlineTickMm) * c, (R - kOutlineTickMm) * s});
  }
  cairo_set_line_width(cr, kFineLineMm);
  const double arm = mask.centre_mark_arm_mm;
  Line(cr, {-arm, 0}, {arm, 0});
  Line(cr, {0, -arm}, {0, arm});
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, arm / 3, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  for (const MaskLabel& label : mask.labels) DrawLabel(cr, label);

  // Where split sheets are laid together.
  SetRgb(cr, kGuideGrey);
  cairo_set_line_width(cr, kFineLineMm);
  const double dashes[] = {2.0, 1.5};
  cairo_set_dash(cr, dashes, 2, 0);
  for (const auto& [a, b] : layout.overlap_lines) Line(cr, a, b);
  cairo_set_dash(cr, nullptr, 0, 0);
  SetRgb(cr, kInk);
  for (const MaskPoint& mark : layout.marks) DrawMark(cr, mark);
}

// The sheet's own scale bar, with ticks every 10 mm, and its caption.
void DrawFoot(cairo_t* cr, const MaskSheet& sheet) {
  const MaskPoint bar = sheet.scale_bar_left;
  constexpr double kBarHeightMm = 1.6;
  constexpr double kTickMm = 0.25;
  SetRgb(cr, kInk);
  cairo_rectangle(cr, bar.x, bar.y, kScaleBarMm, kBarHeightMm);
  cairo_fill(cr);
  SetFont(cr, Weight::kRegular, kTextSizeMm);
  for (int mm = 0; mm <= 100; mm += 10) {
    // The end ticks lie inside the bar's ends, which measure the 100 mm.
    const double x = std::clamp(bar.x + mm - kTickMm / 2, bar.x, bar.x + kScaleBarMm - kTickMm);
    const double height = mm % 50 == 0 ? 3.0 : 1.8;
    cairo_rectangle(cr, x, bar.y - height, kTickMm, height);
    cairo_fill(cr);
    if (mm % 50 == 0) DrawText(cr, std::to_string(mm), bar.x + mm, bar.y - 3.8, 0.5);
  }
  DrawText(cr, "100 mm: check this length after printing", bar.x, bar.y + kBarHeightMm + 4.2);
  if (!sheet.caption.empty()) {
    const double right = sheet.width_mm - kPageMarginMm;
    DrawText(cr, sheet.caption, right, bar.y - 2.0, 1);
    DrawText(cr, "Cut along a dashed line, lay the sheets", right, bar.y + 2.6, 1);
    DrawText(cr, "together so that their marks coincide.", right, bar.y + kBarHeightMm + 4.2, 1);
  }
}

}  // namespace

Status WriteCouderMask(const MaskRequest& request, const std::string& path) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format || *format == PictureFormat::kPng)
    return BadRequest("the mask is written as a .pdf or .svg file, not " + path);
  const Result<MaskGeometry> mask = CouderMaskGeometry(request.diameter_mm, request.radii_mm);
  if (!mask.ok()) return BadRequest(mask.message());
  const Result<MaskLayout> layout = CouderMaskLayout(mask->diameter_mm, request.paper, *format == PictureFormat::kPdf);
  if (!layout.ok()) return BadRequest(layout.message());
  if (Status fonts = cairo_page::LoadFonts(); !fonts.ok()) return fonts;

  cairo_page::FileSink sink(path);
  if (Status opened = sink.Open(); !opened.ok()) return opened;
  const MaskSheet& first = layout->sheets.front();
  cairo_surface_t* surface = cairo_page::CreateVectorSurface(
      *format, sink, first.width_mm * cairo_page::kPtPerMm, first.height_mm * cairo_page::kPtPerMm,
      "Couder mask, " + MaskRadiusText(mask->diameter_mm) + " mm mirror");
  cairo_t* cr = cairo_create(surface);
  for (const MaskSheet& sheet : layout->sheets) {
    cairo_save(cr);
    cairo_scale(cr, cairo_page::kPtPerMm, cairo_page::kPtPerMm);
    DrawFoot(cr, sheet);
    cairo_rectangle(cr, sheet.clip.left, sheet.clip.top, sheet.clip.right - sheet.clip.left,
                    sheet.clip.bottom - sheet.clip.top);
    cairo_clip(cr);
    cairo_translate(cr, sheet.centre.x, sheet.centre.y);
    DrawMask(cr, *mask, *layout, request);
    cairo_restore(cr);
    cairo_show_page(cr);
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return sink.Commit(status);
}

}  // namespace foucault
