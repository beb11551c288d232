#include "printouts/couder_mask.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "numbers/real.hpp"
#include "reduction/mirror.hpp"

namespace foucault {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Labels: text of this size in boxes this tall, in rows along the slanted
// edge, the first this far beyond it and the second as far beyond the first,
// with this much card between two boxes of a row.
constexpr double kLabelTextMm = 2.6;
constexpr double kLabelHeightMm = 3.4;
constexpr double kLabelGapMm = 1.0;
constexpr double kLabelPadMm = 1.5;
// The labels' boxes keep this far from the outline and from the vertical
// diameter, where the label of the other window of the zone lies mirrored.
constexpr double kLabelClearanceMm = 0.75;
constexpr double kCentreMarkArmMm = 4.0;
// How far a rounded suggestion may put the last radius beyond the edge.
constexpr double kEdgeRoundingMm = 0.5;

// The message `format` gives for a and b, however long it comes out.
std::string Printed(const char* format, double a, double b = 0) {
  const int length = std::snprintf(nullptr, 0, format, a, b);
  if (length <= 0) return format;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, a, b);
  text.pop_back();
  return text;
}

MaskPoint Mirrored(MaskPoint p, bool right, bool above) { return {right ? p.x : -p.x, above ? p.y : -p.y}; }

// A window right of the centre and above the diameter, which the others
// mirror.
MaskWindow UpperRightWindow(int zone, double inner, double outer) {
  const double h = kMaskBridgeMm / 2;
  const double c = std::cos(kMaskWindowSpanDeg * kDeg), s = std::sin(kMaskWindowSpanDeg * kDeg);
  // Where the bridge's edge meets the slanted edge.
  const double corner = h / s;
  MaskWindow w;
  w.zone = zone;
  w.outer_mm = outer;
  if (inner > corner) {
    w.inner_mm = inner;
    w.bridge_inner = {std::sqrt(inner * inner - h * h), h};
    w.slant_inner = {inner * c, inner * s};
  } else {
    w.inner_mm = corner;
    w.bridge_inner = w.slant_inner = {corner * c, h};
  }
  w.bridge_outer = {std::sqrt(outer * outer - h * h), h};
  w.slant_outer = {outer * c, outer * s};
  return w;
}

MaskWindow Placed(MaskWindow w, bool right, bool above) {
  w.right = right;
  w.above = above;
  w.bridge_inner = Mirrored(w.bridge_inner, right, above);
  w.bridge_outer = Mirrored(w.bridge_outer, right, above);
  w.slant_outer = Mirrored(w.slant_outer, right, above);
  w.slant_inner = Mirrored(w.slant_inner, right, above);
  return w;
}

// A text's width in DejaVu Sans, from the glyphs' advance widths (digits and
// most letters 0.64 of the size, "m" 0.98, blank, point and colon 0.34),
// rounded up a little: the boxes are planned without drawing, and the
// drawing shrinks a text that is wider still.
double EstimatedWidth(const std::string& text, double size) {
  double em = 0;
  for (const unsigned char ch : text) {
    if ((ch & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
    em += ch == 'm' ? 0.98 : (ch == ' ' || ch == '.' || ch == ':') ? 0.34 : 0.64;
  }
  return em * size + 0.5;
}

// A zone whose label goes on one ray (the slanted edge right of the centre,
// above or below the diameter).
struct RaySlot {
  int zone;
  double inner, outer;
  std::array<std::string, 2> texts;  // long, short
};

struct LabelPlace {
  double along = 0;  // the box's middle, from the centre along the ray
  double length = 0;
  double across = 0;  // the box's middle, from the slanted edge
  double size = kLabelTextMm;
  int form = 0;  // which text
};

struct RowPlan {
  std::vector<LabelPlace> places;
  bool good = true;  // every text at its size, every box beside its window
};

// The boxes of one row between lo and hi along the ray, in the zones' order,
// each as near the middle of its zone as the others let it be: placed at the
// middles, pushed apart outwards, then back inwards from hi. A row too full
// for its texts shrinks them all.
RowPlan PackRow(const std::vector<const RaySlot*>& slots, double lo, double hi, double across, int form) {
  const std::size_t n = slots.size();
  RowPlan plan;
  plan.places.assign(n, LabelPlace{});
  double total = 0;
  for (const RaySlot* slot : slots) total += EstimatedWidth(slot->texts[static_cast<std::size_t>(form)], kLabelTextMm);
  const double room = hi - lo - kLabelPadMm * static_cast<double>(n > 0 ? n - 1 : 0);
  const double scale = total <= room ? 1.0 : std::max(room, 0.0) / total;
  for (std::size_t k = 0; k < n; ++k) {
    LabelPlace& p = plan.places[k];
    p.form = form;
    p.length = EstimatedWidth(slots[k]->texts[static_cast<std::size_t>(form)], kLabelTextMm) * scale;
    p.size = kLabelTextMm * scale;
    p.across = across;
    const double first = lo + p.length / 2;
    p.along = std::clamp((slots[k]->inner + slots[k]->outer) / 2, first, std::max(first, hi - p.length / 2));
    if (k > 0)
      p.along = std::max(p.along, plan.places[k - 1].along + (plan.places[k - 1].length + p.length) / 2 + kLabelPadMm);
  }
  for (std::size_t k = n; k-- > 0;) {
    LabelPlace& p = plan.places[k];
    const double limit = k + 1 < n ? plan.places[k + 1].along - (plan.places[k + 1].length + p.length) / 2 - kLabelPadMm
                                   : hi - p.length / 2;
    p.along = std::min(p.along, limit);
  }
  plan.good = scale == 1.0;
  for (std::size_t k = 0; k < n; ++k) {
    const LabelPlace& p = plan.places[k];
    plan.good = plan.good && p.along + p.length / 2 > slots[k]->inner && p.along - p.length / 2 < slots[k]->outer;
  }
  return plan;
}

// The labels of one ray, the first of these plans that gives every text its
// size and every box a place beside its window: long texts in one row along
// the slanted edge, short ones there, long ones in two rows (the zones taking
// turns), short ones in two rows; the last one where none does.
std::vector<LabelPlace> PlanRay(const std::vector<RaySlot>& slots, double outline) {
  const double c = std::cos(kMaskWindowSpanDeg * kDeg), s = std::sin(kMaskWindowSpanDeg * kDeg);
  std::vector<LabelPlace> places(slots.size());
  for (const int rows : {1, 2}) {
    for (const int form : {0, 1}) {
      bool good = true;
      for (int row = 0; row < rows; ++row) {
        const double near = kLabelGapMm + row * (kLabelHeightMm + kLabelGapMm), far = near + kLabelHeightMm;
        // The box's inner corner clear of the vertical diameter and of the
        // centre mark, its outer corner inside the outline.
        const double lo = std::max((kLabelClearanceMm + far * s) / c, kCentreMarkArmMm + 1);
        const double edge = outline - kLabelClearanceMm;
        const double hi = std::sqrt(std::max(edge * edge - far * far, 0.0));
        std::vector<const RaySlot*> members;
        for (std::size_t k = static_cast<std::size_t>(row); k < slots.size(); k += static_cast<std::size_t>(rows))
          members.push_back(&slots[k]);
        const RowPlan plan = PackRow(members, lo, hi, near + kLabelHeightMm / 2, form);
        good = good && plan.good;
        for (std::size_t m = 0; m < members.size(); ++m)
          places[static_cast<std::size_t>(row) + m * static_cast<std::size_t>(rows)] = plan.places[m];
      }
      if (good) return places;
    }
  }
  return places;
}

MaskLabel UpperRightLabel(const RaySlot& slot, const LabelPlace& place) {
  const double c = std::cos(kMaskWindowSpanDeg * kDeg), s = std::sin(kMaskWindowSpanDeg * kDeg);
  MaskLabel label;
  label.zone = slot.zone;
  label.centre = {place.along * c - place.across * s, place.along * s + place.across * c};
  label.angle_deg = kMaskWindowSpanDeg;
  label.length_mm = place.length;
  label.height_mm = kLabelHeightMm;
  label.text_size_mm = place.size;
  label.text = slot.texts[static_cast<std::size_t>(place.form)];
  return label;
}

MaskLabel Placed(MaskLabel label, bool right, bool above) {
  label.right = right;
  label.above = above;
  label.centre = Mirrored(label.centre, right, above);
  // Upright text on every side: the labels left above and right below read
  // towards the centre and away from it, down to the right.
  label.angle_deg = right == above ? kMaskWindowSpanDeg : -kMaskWindowSpanDeg;
  return label;
}

}  // namespace

std::string MaskRadiusText(double radius_mm) {
  std::string text = Printed("%.3f", ThreeDecimals(static_cast<float>(radius_mm)));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

Result<std::vector<float>> SuggestedMaskRadii(float D, float F, std::optional<int> zones) {
  if (!DiameterAccepted(D)) {
    return Error(Printed("the diameter must be %g to %g mm", kMinDiameter, kMaxDiameter));
  }
  if (!FocalLengthAccepted(D, F)) {
    return Error(
        Printed("the focal length of this mirror must be %g to %g mm", D, static_cast<double>(FocalLengthLimit(D))));
  }
  float n = 0;
  if (zones) {
    if (*zones < 2 || *zones > kMaskMaxZones) {
      return Error(Printed("the number of zones must be 2 to %g", kMaskMaxZones));
    }
    n = static_cast<float>(*zones);
  } else {
    // The suggestion is at least 2, so the entry always takes it.
    n = *ZoneCountFromEntry(0, SuggestedZones(D, F));
  }
  std::vector<float> radii;
  const int count = RoundToInt(n, 2, kMaskMaxZones);
  for (int i = 1; i <= count; ++i) radii.push_back(SuggestedRadiusRounded(D, n, i));
  return radii;
}

Result<MaskGeometry> CouderMaskGeometry(float D, const std::vector<float>& radii) {
  if (!DiameterAccepted(D)) {
    return Error(Printed("the diameter must be %g to %g mm", kMinDiameter, kMaxDiameter));
  }
  const int n = static_cast<int>(radii.size());
  if (n < 1 || n > kMaskMaxZones) {
    return Error(Printed("a mask takes 1 to %g zones", kMaskMaxZones));
  }
  MaskGeometry mask;
  mask.diameter_mm = D;
  mask.outline_radius_mm = static_cast<double>(D) / 2;
  mask.centre_mark_arm_mm = kCentreMarkArmMm;
  const double outline = mask.outline_radius_mm;
  double previous = 0;
  for (int i = 1; i <= n; ++i) {
    const double r = radii[static_cast<std::size_t>(i - 1)];
    const std::string zone = "zone " + std::to_string(i);
    if (!std::isfinite(r) || r <= previous) {
      return Error(i == 1 ? "the radius of zone 1 must be more than 0 mm"
                          : Printed("the radii must grow from zone to zone: zone %g ends at %g mm", i, r) +
                                Printed(", zone %g at %g mm", i - 1, previous));
    }
    if (r > outline + kEdgeRoundingMm || (i < n && r >= outline)) {
      return Error(zone + Printed(" ends at %g mm, beyond the mirror's edge at %g mm", r, outline));
    }
    mask.radii_mm.push_back(r);
    previous = r;
  }
  const double corner = kMaskBridgeMm / 2 / std::sin(kMaskWindowSpanDeg * kDeg);
  if (mask.radii_mm.front() <= corner) {
    return Error(Printed("zone 1 ends at %g mm: its windows need more than %g mm beside the bridge",
                         mask.radii_mm.front(), corner));
  }
  // The labels of the zones above the diameter share one ray, those below
  // the other.
  std::array<std::vector<RaySlot>, 2> rays;
  for (int i = 1; i <= n; ++i) {
    const double inner = i == 1 ? 0 : mask.radii_mm[static_cast<std::size_t>(i - 2)];
    const double outer = mask.radii_mm[static_cast<std::size_t>(i - 1)];
    const std::string span = MaskRadiusText(inner) + "\u2013" + MaskRadiusText(outer) + " mm";
    rays[static_cast<std::size_t>(1 - i % 2)].push_back(
        {i,
         inner,
         std::min(outer, outline),
         {"zone " + std::to_string(i) + ": " + span, std::to_string(i) + ": " + span}});
  }
  std::array<std::vector<LabelPlace>, 2> places{PlanRay(rays[0], outline), PlanRay(rays[1], outline)};
  for (int i = 1; i <= n; ++i) {
    const double inner = i == 1 ? 0 : mask.radii_mm[static_cast<std::size_t>(i - 2)];
    const double outer = std::min(mask.radii_mm[static_cast<std::size_t>(i - 1)], outline);
    const MaskWindow window = UpperRightWindow(i, inner, outer);
    const std::size_t ray = static_cast<std::size_t>(1 - i % 2), k = static_cast<std::size_t>((i - 1) / 2);
    const MaskLabel label = UpperRightLabel(rays[ray][k], places[ray][k]);
    const bool above = i % 2 == 1;
    for (const bool right : {true, false}) {
      mask.windows.push_back(Placed(window, right, above));
      mask.labels.push_back(Placed(label, right, above));
    }
  }
  return mask;
}

// ---- Sheets ----------------------------------------------------------------

namespace {

// Above the outline (and its ticks), the drawing keeps room for the title's
// lines; the drawing reaches 10 mm beyond the outline on every other side.
constexpr double kTitleBandMm = 18.0;
constexpr double kDrawingMarginMm = 10.0;
// Below the drawing every sheet keeps a strip for its scale bar and caption.
constexpr double kFootMm = 20.0;
// The scale bar's top edge, from the sheet's bottom edge.
constexpr double kScaleBarFromBottomMm = 18.0;
// The title's first baseline below the top of its band.
constexpr double kTitleBaselineMm = 5.0;

struct Paper {
  double width, height;
};

// The whole sheet is the drawing's: its outline with 10 mm margins fits
// between the paper's edges, and the title and scale bar lie above and
// below it.
MaskSheet SingleSheet(Paper paper) {
  MaskSheet sheet;
  sheet.width_mm = paper.width;
  sheet.height_mm = paper.height;
  sheet.centre = {paper.width / 2, paper.height / 2};
  sheet.clip = {0, 0, paper.width, paper.height};
  sheet.scale_bar_left = {paper.width / 2 - kScaleBarMm / 2, paper.height - kScaleBarFromBottomMm};
  return sheet;
}

// Where the first of `count` sheets, `step` apart and overlapping by the
// overlap, starts so that together they cover low .. high: with their seams
// (the middles of the overlaps) at least `reach` from 0, the mirror's centre
// or its horizontal diameter, where the small windows of the inner zones lie,
// or as far from it as they can be; among those, nearest to the start that
// centres the drawing.
double SeamStart(double low, double high, int count, double step, double reach) {
  const double slack = count * step + kSheetOverlapMm - (high - low);
  const double first = low - slack, last = low, centred = low - slack / 2;
  const auto clearance = [&](double start) {
    double least = reach;
    for (int j = 1; j < count; ++j) least = std::min(least, std::fabs(start + j * step + kSheetOverlapMm / 2));
    return least;
  };
  // The best start is one of these: the ends of the range, the centred
  // start, a seam just `reach` from 0, or two seams equally far from it.
  std::vector<double> candidates{first, last, centred};
  for (int j = 1; j < count; ++j) {
    const double at_zero = -(j * step + kSheetOverlapMm / 2);
    candidates.insert(candidates.end(), {at_zero - reach, at_zero + reach, at_zero - step / 2});
  }
  double best = centred, best_clearance = clearance(centred);
  for (double start : candidates) {
    start = std::clamp(start, first, last);
    const double c = clearance(start);
    if (c > best_clearance + 1e-9 ||
        (c > best_clearance - 1e-9 && std::fabs(start - centred) < std::fabs(best - centred))) {
      best = start;
      best_clearance = c;
    }
  }
  return best;
}

}  // namespace

Result<MaskLayout> CouderMaskLayout(double diameter_mm, MaskPaper paper, bool split_allowed) {
  if (!(diameter_mm > 0) || !std::isfinite(diameter_mm)) {
    return Error("the diameter must be more than 0 mm");
  }
  const double radius = diameter_mm / 2;
  const Paper a4{kA4WidthMm, kA4HeightMm}, a3{kA3WidthMm, kA3HeightMm};
  const Paper asked = paper == MaskPaper::kA3 ? a3 : a4;
  const double needed = diameter_mm + 2 * kDrawingMarginMm;
  MaskLayout layout;
  if (needed <= asked.width + 1e-9) {
    layout.sheets.push_back(SingleSheet(asked));
    const MaskSheet& sheet = layout.sheets.front();
    layout.title_left = {kPageMarginMm - sheet.centre.x, sheet.centre.y - (kPageMarginMm + kTitleBaselineMm)};
    return layout;
  }
  if (paper == MaskPaper::kA3) {
    return Error(
        Printed("a mirror of %g mm does not fit on A3 (at most %g mm): leave the paper at A4 to split the mask",
                diameter_mm, a3.width - 2 * kDrawingMarginMm));
  }
  // The drawing: the outline with its margins and the title band above.
  const double left = -radius - kDrawingMarginMm, right = radius + kDrawingMarginMm;
  const double top = radius + kDrawingMarginMm + kTitleBandMm, bottom = -radius - kDrawingMarginMm;
  layout.title_left = {left, top - kTitleBaselineMm};
  if (!split_allowed) {
    MaskSheet sheet;
    sheet.width_mm = right - left + 2 * kPageMarginMm;
    sheet.height_mm = top - bottom + 2 * kPageMarginMm + kFootMm;
    sheet.centre = {kPageMarginMm - left, kPageMarginMm + top};
    sheet.clip = {kPageMarginMm, kPageMarginMm, sheet.width_mm - kPageMarginMm,
                  sheet.height_mm - kPageMarginMm - kFootMm};
    sheet.scale_bar_left = {sheet.width_mm / 2 - kScaleBarMm / 2, sheet.height_mm - kScaleBarFromBottomMm};
    layout.sheets.push_back(sheet);
    return layout;
  }
  const double clip_width = a4.width - 2 * kPageMarginMm;
  const double clip_height = a4.height - 2 * kPageMarginMm - kFootMm;
  const double step_x = clip_width - kSheetOverlapMm, step_y = clip_height - kSheetOverlapMm;
  // A mirror of the program's largest diameter takes 6 x 5 sheets.
  constexpr int kMostSheetsAcross = 100;
  const int columns = GuardedInt(std::ceil((right - left - kSheetOverlapMm) / step_x), 1, kMostSheetsAcross);
  const int rows = GuardedInt(std::ceil((top - bottom - kSheetOverlapMm) / step_y), 1, kMostSheetsAcross);
  // The sheets together cover more than the drawing: their seams keep off
  // the centre (x runs right, the rows run down the drawing).
  const double x0 = SeamStart(left, right, columns, step_x, radius / 2);
  const double y0 = -SeamStart(-top, -bottom, rows, step_y, radius / 2);
  const int count = rows * columns;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      MaskSheet sheet;
      sheet.width_mm = a4.width;
      sheet.height_mm = a4.height;
      sheet.clip = {kPageMarginMm, kPageMarginMm, kPageMarginMm + clip_width, kPageMarginMm + clip_height};
      sheet.centre = {kPageMarginMm - (x0 + c * step_x), kPageMarginMm + (y0 - r * step_y)};
      sheet.scale_bar_left = {kPageMarginMm, a4.height - kScaleBarFromBottomMm};
      sheet.caption = "sheet " + std::to_string(r * columns + c + 1) + " of " + std::to_string(count) + ": row " +
                      std::to_string(r + 1) + ", column " + std::to_string(c + 1);
      layout.sheets.push_back(sheet);
    }
  }
  // Marks and cut lines in the middle of each overlap: between two columns
  // at a third and two thirds of each row's height, between two rows at a
  // third and two thirds of each column's width, and one where four sheets
  // meet.
  const double y_end = y0 - (rows - 1) * step_y - clip_height;
  const double x_end = x0 + (columns - 1) * step_x + clip_width;
  for (int c = 1; c < columns; ++c) {
    const double x = x0 + c * step_x + kSheetOverlapMm / 2;
    layout.overlap_lines.push_back({{x, y0}, {x, y_end}});
    for (int r = 0; r < rows; ++r) {
      const double sheet_top = y0 - r * step_y;
      for (const double part : {1.0 / 3, 2.0 / 3}) layout.marks.push_back({x, sheet_top - part * clip_height});
    }
  }
  for (int r = 1; r < rows; ++r) {
    const double y = y0 - r * step_y - kSheetOverlapMm / 2;
    layout.overlap_lines.push_back({{x0, y}, {x_end, y}});
    for (int c = 0; c < columns; ++c) {
      const double sheet_left = x0 + c * step_x;
      for (const double part : {1.0 / 3, 2.0 / 3}) layout.marks.push_back({sheet_left + part * clip_width, y});
    }
    for (int c = 1; c < columns; ++c) layout.marks.push_back({x0 + c * step_x + kSheetOverlapMm / 2, y});
  }
  return layout;
}

}  // namespace foucault
