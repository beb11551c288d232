// Texereau's chart of tolerances, drawn with cairo as the profile chart is.
#include "printouts/tolerance_plot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "numbers/real.hpp"
#include "printouts/cairo_page.hpp"

namespace foucault {

namespace {

using cairo_page::DrawText;
using cairo_page::SetFont;
using cairo_page::SetRgb;
using cairo_page::Weight;

constexpr unsigned kInk = 0x202020;
constexpr unsigned kGrid = 0xe2e2e2;
constexpr unsigned kBand = 0xb9e0ae;
constexpr unsigned kBandEdge = 0x3c7a32;

// Turns the header's byte triples into the 0xRRGGBB that SetRgb takes: {0xd6, 0x27, 0x28} becomes
// 0xd62728.
unsigned Packed(const std::array<std::uint8_t, 3>& rgb) {
  return static_cast<unsigned>(rgb[0]) << 16 | static_cast<unsigned>(rgb[1]) << 8 | rgb[2];
}

// Zones without a band are passed over, but at least one must have one; an empty string means the
// plot can be drawn.
std::string BadValue(const TolerancePlot& plot) {
  bool any = false;
  for (const auto& zone : plot.zones) {
    if (!zone) continue;
    any = true;
    if (!std::isfinite(zone->low) || !std::isfinite(zone->high) || !std::isfinite(zone->reading))
      return "a zone's band or reading is not a number";
  }
  return any ? "" : "the test has no zone with a band of tolerance";
}

void DrawChart(cairo_t* cr, const TolerancePlot& plot, ChartSize size) {
  const ToleranceAxes a = TolerancePlotAxes(plot, size);
  const double u = a.text_size;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  SetRgb(cr, kGrid);
  cairo_set_line_width(cr, 0.06 * u);
  for (const double t : a.reading_ticks) {
    cairo_move_to(cr, a.left, a.DeviceY(t));
    cairo_line_to(cr, a.right, a.DeviceY(t));
  }
  // The grid lines are gathered into one path and stroked together, before the bands, which then
  // cover them.
  cairo_stroke(cr);

  // The bands, then the readings over them.
  const double half = 0.28 * a.ColumnWidth();
  for (int k = 1; k <= a.zones; ++k) {
    const auto& zone = plot.zones[static_cast<std::size_t>(k - 1)];
    if (!zone) continue;
    // The page's y runs downwards, so the high reading gives the rectangle's top.
    const double x = a.ZoneX(k), top = a.DeviceY(zone->high), bottom = a.DeviceY(zone->low);
    SetRgb(cr, kBand);
    cairo_rectangle(cr, x - half, top, 2 * half, bottom - top);
    // Keeps the path after filling, so that the same rectangle can be outlined.
    cairo_fill_preserve(cr);
    SetRgb(cr, kBandEdge);
    cairo_set_line_width(cr, 0.08 * u);
    cairo_stroke(cr);
  }
  for (int k = 1; k <= a.zones; ++k) {
    const auto& zone = plot.zones[static_cast<std::size_t>(k - 1)];
    if (!zone) continue;
    // Without a fresh sub-path, cairo_arc would draw a line to the dot from any current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.ZoneX(k), a.DeviceY(zone->reading), 0.4 * u, 0, 2 * std::numbers::pi);
    // The colour follows the caller's `outside` flag; the reading is not compared with the band
    // here.
    SetRgb(cr, Packed(zone->outside ? kOutsideColour : kInsideColour));
    cairo_fill(cr);
  }

  SetRgb(cr, kInk);
  cairo_set_line_width(cr, 0.08 * u);
  cairo_rectangle(cr, a.left, a.top, a.right - a.left, a.bottom - a.top);
  cairo_stroke(cr);
  SetFont(cr, Weight::kRegular, 0.9 * u);
  const double tick = 0.4 * u;
  // Labels and ticks are indexed together, so there must be one label for each tick.
  const std::vector<std::string> labels = ChartTickLabels(a.reading_ticks, 3);
  for (std::size_t i = 0; i < a.reading_ticks.size(); ++i) {
    const double y = a.DeviceY(a.reading_ticks[i]);
    cairo_move_to(cr, a.left - tick, y);
    cairo_line_to(cr, a.left, y);
    // The last argument, 1, ends the text at x, beside the tick; the small drop in y brings the
    // figures level with it.
    DrawText(cr, labels[i], a.left - tick - 0.3 * u, y + 0.33 * u, 1);
  }
  cairo_stroke(cr);
  // Every zone gets its number, including those with no band.
  for (int k = 1; k <= a.zones; ++k) DrawText(cr, std::to_string(k), a.ZoneX(k), a.bottom + 1.4 * u, 0.5);

  SetFont(cr, Weight::kRegular, 1.0 * u);
  DrawText(cr, "zone", (a.left + a.right) / 2, a.bottom + 3.2 * u, 0.5);
  cairo_save(cr);
  // The origin moves to the middle of the label's place first, and then a quarter turn makes the
  // text read upwards; restoring undoes both for the lines that follow.
  cairo_translate(cr, a.left - 6.2 * u, (a.top + a.bottom) / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  DrawText(cr, "knife reading (" + plot.unit + ")", 0, 0, 0.5);
  cairo_restore(cr);
  SetFont(cr, Weight::kRegular, 0.9 * u);
  DrawText(cr,
           "green: the readings that keep the zone's RTA within 1 (Millies-Lacroix); dots: the test's readings, red "
           "outside their band",
           (a.left + a.right) / 2, size.height - 1.2 * u, 0.5);

  SetFont(cr, Weight::kBold, 1.45 * u);
  DrawText(cr, plot.title, size.width / 2, 2.2 * u, 0.5);
  SetFont(cr, Weight::kRegular, 1.0 * u);
  DrawText(cr, plot.subtitle, size.width / 2, 3.7 * u, 0.5);
}

}  // namespace

// Counting at least one zone avoids a division by zero when the plot is empty.
double ToleranceAxes::ColumnWidth() const { return (right - left) / std::max(zones, 1); }
// Half a column back from the zone's right edge: with three zones between 9 and 66 the columns are
// 19 wide, and zone 1 lies at 18.5.
double ToleranceAxes::ZoneX(int zone) const { return left + (zone - 0.5) * ColumnWidth(); }
// The lowest reading falls on the bottom and the highest on the top. The two must differ, which
// TolerancePlotAxes sees to.
double ToleranceAxes::DeviceY(double reading) const {
  return bottom - (bottom - top) * (reading - reading_low) / (reading_high - reading_low);
}

ToleranceAxes TolerancePlotAxes(const TolerancePlot& plot, ChartSize size) {
  ToleranceAxes axes;
  // The tighter of the two directions decides, so the text fits both: a page of 700 x 460 gives
  // 10.
  const double u = std::min(size.width / 70, size.height / 46);
  axes.text_size = u;
  axes.zones = static_cast<int>(plot.zones.size());
  axes.left = 9.0 * u;
  axes.right = size.width - 4.0 * u;
  axes.top = 5.4 * u;
  axes.bottom = size.height - 6.0 * u;
  // Starting from opposite infinities lets the first band replace both limits.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto& zone : plot.zones) {
    if (!zone) continue;
    // The reading counts as well as the band, since it may lie outside it.
    lo = std::min({lo, zone->low, zone->reading});
    hi = std::max({hi, zone->high, zone->reading});
  }
  // A span of zero would break DeviceY. If all values are 5 the range becomes 4 to 6; with no zone
  // at all it is -1 to 1.
  if (!(hi > lo)) {
    lo = std::isfinite(lo) ? lo - 1 : -1;
    hi = lo + 2;
  }
  const double pad = 0.06 * (hi - lo);
  const double step = ChartStep(hi - lo + 2 * pad, 8);
  // Rounds outwards to whole steps: values from 1.2 to 3.2 with a step of 0.5 give an axis from 1
  // to 3.5.
  axes.reading_low = std::floor((lo - pad) / step) * step;
  axes.reading_high = std::ceil((hi + pad) / step) * step;
  axes.reading_ticks = ChartTicks(axes.reading_low, axes.reading_high, step);
  return axes;
}

Status WriteTolerancePlot(const TolerancePlot& plot, const std::string& path) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) return BadRequest("the chart is written as a .pdf, .svg or .png file, not " + path);
  // Checked before any axes are computed, so DrawChart works on finite values only.
  if (const std::string bad = BadValue(plot); !bad.empty()) return BadRequest(bad);
  if (Status fonts = cairo_page::LoadFonts(); !fonts.ok()) return fonts;

  // The page depends on the format, and the chart scales itself to it through its text size.
  const ChartSize size = ProfileChartSize(*format);
  return cairo_page::WritePictureFile(path, *format, size.width, size.height, 1, plot.title,
                                      [&](cairo_t* cr) { DrawChart(cr, plot, size); });
}

}  // namespace foucault
