// The profile chart drawn with cairo onto a PDF or SVG page or a PNG image.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "numbers/real.hpp"
#include "printouts/cairo_page.hpp"
#include "printouts/profile_plot.hpp"

namespace foucault {
namespace {

using cairo_page::DrawText;
using cairo_page::SetFont;
using cairo_page::SetRgb;
using cairo_page::TextWidth;
using cairo_page::Weight;

constexpr unsigned kInk = 0x202020;
constexpr unsigned kGrid = 0xe2e2e2;
constexpr unsigned kBand = 0xdcefd6;
constexpr unsigned kBandText = 0x3c7a32;
constexpr unsigned kZeroLine = 0x505050;

// Returns the first reason why the plot cannot be drawn, or an empty string when it can. The axes
// are worked out from the smallest and largest of these values, so one infinity or NaN would spoil
// the whole chart.
std::string BadValue(const ProfilePlot& plot) {
  if (plot.series.empty()) return "there is no test to plot";
  // ProfileSeriesColour clamps its index, so a thirteenth series would repeat the colour of the
  // twelfth.
  if (plot.series.size() > static_cast<std::size_t>(kPlotMaxSeries))
    return "at most " + std::to_string(kPlotMaxSeries) + " tests fit on one chart, not " +
           std::to_string(plot.series.size());
  bool reaches_out = false;
  for (const ProfileSeries& s : plot.series) {
    if (s.points.size() < 2) return "the test " + s.label + " has no profile to draw";
    bool finite = std::isfinite(s.wavefront_rms_waves) && std::isfinite(s.strehl);
    for (const ProfilePoint& p : s.points) {
      // The radius axis starts at 0, so a negative radius would land left of the plotting area.
      finite = finite && std::isfinite(p.radius_mm) && std::isfinite(p.height_nm) && p.radius_mm >= 0;
      reaches_out = reaches_out || p.radius_mm > 0;
    }
    for (const ProfileErrorBar& b : s.error_bars)
      finite = finite && std::isfinite(b.radius_mm) && std::isfinite(b.low_nm) && std::isfinite(b.high_nm) &&
               b.radius_mm >= 0;
    if (!finite) return "the test " + s.label + " has a value that is not a number";
  }
  // With every point at radius 0 there would be no line across the chart and no marker, as
  // DrawSeries marks only points beyond the centre.
  if (!reaches_out) return "no test has a zone beyond the centre";
  return "";
}

// The chart's lines and the legend's swatches both pass the series' place in the plot, which keeps
// their colours matched. Cairo takes channels from 0 to 1, so 0xff becomes 1.0.
void SetColour(cairo_t* cr, int index) {
  const auto rgb = ProfileSeriesColour(index);
  cairo_set_source_rgb(cr, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0);
}

// Markers differ in shape as well as colour, for a print in grey.
void MarkerPath(cairo_t* cr, int index, double x, double y, double r) {
  // Five shapes serve twelve colours: series 0, 5 and 10 are all circles, but blue, brown and
  // black.
  switch (index % 5) {
    case 0:
      // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
      // the circle.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
      break;
    case 1:
      // The side of 1.76 r gives an area of about 3.1 r², close to the circle's, so that neither
      // looks heavier.
      cairo_rectangle(cr, x - 0.88 * r, y - 0.88 * r, 1.76 * r, 1.76 * r);
      break;
    case 2:
      // Device y grows downwards, so this triangle points up and the default one points down.
      cairo_move_to(cr, x, y - 1.2 * r);
      cairo_line_to(cr, x + 1.05 * r, y + 0.7 * r);
      cairo_line_to(cr, x - 1.05 * r, y + 0.7 * r);
      cairo_close_path(cr);
      break;
    case 3:
      cairo_move_to(cr, x, y - 1.2 * r);
      cairo_line_to(cr, x + 1.2 * r, y);
      cairo_line_to(cr, x, y + 1.2 * r);
      cairo_line_to(cr, x - 1.2 * r, y);
      cairo_close_path(cr);
      break;
    default:
      cairo_move_to(cr, x, y + 1.2 * r);
      cairo_line_to(cr, x + 1.05 * r, y - 0.7 * r);
      cairo_line_to(cr, x - 1.05 * r, y - 0.7 * r);
      cairo_close_path(cr);
      break;
  }
}

void DrawMarker(cairo_t* cr, int index, double x, double y, double u) {
  MarkerPath(cr, index, x, y, 0.32 * u);
  SetColour(cr, index);
  // The path has to survive the fill, because the white outline below strokes the same shape; a
  // plain cairo_fill would leave nothing to stroke.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.07 * u);
  cairo_stroke(cr);
}

// Shrinks the current font until the text fits the width.
void FitText(cairo_t* cr, Weight weight, double size, const std::string& text, double width) {
  // Text width grows in proportion to the font size, so one correction is enough: 120 wide at size
  // 12 with room for 100 gives size 10. The fitted font stays set for the caller's DrawText.
  SetFont(cr, weight, size);
  const double w = TextWidth(cr, text);
  if (w > width) SetFont(cr, weight, size * width / w);
}

void DrawAxes(cairo_t* cr, const ChartAxes& a) {
  const double u = a.text_size;
  const double w = a.right - a.left;
  // The finished band under everything else.
  SetRgb(cr, kBand);
  // A greater height has a smaller device y, so the upper edge is at +35 nm and the rectangle's
  // height comes out positive.
  const double band_top = a.DeviceY(kFinishedBandNm), band_bottom = a.DeviceY(-kFinishedBandNm);
  cairo_rectangle(cr, a.left, band_top, w, band_bottom - band_top);
  cairo_fill(cr);
  SetRgb(cr, kGrid);
  cairo_set_line_width(cr, 0.06 * u);
  for (const double r : a.radius_ticks_mm) {
    cairo_move_to(cr, a.DeviceX(r), a.top);
    cairo_line_to(cr, a.DeviceX(r), a.bottom);
  }
  for (const double h : a.height_ticks_nm) {
    cairo_move_to(cr, a.left, a.DeviceY(h));
    cairo_line_to(cr, a.right, a.DeviceY(h));
  }
  // Strokes the vertical and horizontal grid lines as one path, before the colour and width change
  // for the zero line.
  cairo_stroke(cr);
  SetRgb(cr, kZeroLine);
  cairo_set_line_width(cr, 0.1 * u);
  cairo_move_to(cr, a.left, a.DeviceY(0));
  cairo_line_to(cr, a.right, a.DeviceY(0));
  cairo_stroke(cr);

  SetRgb(cr, kInk);
  cairo_set_line_width(cr, 0.08 * u);
  cairo_rectangle(cr, a.left, a.top, w, a.bottom - a.top);
  cairo_stroke(cr);
  SetFont(cr, Weight::kRegular, 0.9 * u);
  const double tick = 0.4 * u;
  // Labels come back one for each tick and in the same order, so one index serves both. The 0 is
  // the number of decimals for a lone tick, where there is no step to judge by.
  const std::vector<std::string> radius_labels = ChartTickLabels(a.radius_ticks_mm, 0);
  for (std::size_t i = 0; i < a.radius_ticks_mm.size(); ++i) {
    const double r = a.radius_ticks_mm[i];
    cairo_move_to(cr, a.DeviceX(r), a.bottom);
    cairo_line_to(cr, a.DeviceX(r), a.bottom + tick);
    DrawText(cr, radius_labels[i], a.DeviceX(r), a.bottom + tick + 1.0 * u, 0.5);
  }
  const std::vector<std::string> height_labels = ChartTickLabels(a.height_ticks_nm, 0);
  for (std::size_t i = 0; i < a.height_ticks_nm.size(); ++i) {
    const double h = a.height_ticks_nm[i];
    cairo_move_to(cr, a.left - tick, a.DeviceY(h));
    cairo_line_to(cr, a.left, a.DeviceY(h));
    // The baseline sits 0.33 of the text unit below the tick, which centres the digits on it; the
    // final 1 makes the label end at the given x.
    DrawText(cr, height_labels[i], a.left - tick - 0.3 * u, a.DeviceY(h) + 0.33 * u, 1);
  }
  const std::vector<std::string> wave_labels = ChartTickLabels(a.wave_ticks, 2);
  for (std::size_t i = 0; i < a.wave_ticks.size(); ++i) {
    // Wave ticks are turned back into nanometres to share the left axis' scale: 0.25 waves stands
    // level with 140 nm.
    const double y = a.DeviceY(a.wave_ticks[i] * kWavelengthNm);
    cairo_move_to(cr, a.right, y);
    cairo_line_to(cr, a.right + tick, y);
    DrawText(cr, wave_labels[i], a.right + tick + 0.3 * u, y + 0.33 * u, 0);
  }
  // The three loops only add their tick marks to the path and this stroke inks them, so DrawText
  // must leave the path intact in between.
  cairo_stroke(cr);

  SetFont(cr, Weight::kRegular, 1.0 * u);
  // ProfileChartAxes keeps 5 text units between the plotting area and the legend; this baseline at
  // 3.2 leaves 1.8 above the legend.
  DrawText(cr, "radius from the centre to the edge (mm)", (a.left + a.right) / 2, a.bottom + 3.2 * u, 0.5);
  const double middle = (a.top + a.bottom) / 2;
  cairo_save(cr);
  // The origin moves before the turn, so the offset is still measured across the page. The text
  // then reads upwards here and downwards on the right-hand side, and the restore keeps the turn
  // from reaching later drawing.
  cairo_translate(cr, a.left - a.left_title_offset, middle);
  cairo_rotate(cr, -std::numbers::pi / 2);
  DrawText(cr, "surface error after focus removal (nm)", 0, 0, 0.5);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, a.right + a.right_title_offset, middle);
  cairo_rotate(cr, std::numbers::pi / 2);
  DrawText(cr, "surface error (waves of 560 nm)", 0, 0, 0.5);
  cairo_restore(cr);
}

// The band's name, over the lines, on a patch of the band's colour.
void DrawBandName(cairo_t* cr, const ChartAxes& a) {
  const double u = a.text_size;
  const std::string name = "\u03bb/8 on the glass (\u00b135 nm): finished";
  // The font must be set before the width is measured, since the patch is cut to that width.
  SetFont(cr, Weight::kRegular, 0.8 * u);
  const double width = TextWidth(cr, name);
  const double x = a.right - 0.5 * u, y = a.DeviceY(kFinishedBandNm) + 1.1 * u;
  SetRgb(cr, kBand, 0.85);
  // The patch reaches 0.3 units past the text on both sides, and from 0.85 above the baseline to
  // 0.3 below it. Being slightly transparent, it lets the lines beneath show faintly.
  cairo_rectangle(cr, x - width - 0.3 * u, y - 0.85 * u, width + 0.6 * u, 1.15 * u);
  cairo_fill(cr);
  SetRgb(cr, kBandText);
  DrawText(cr, name, x, y, 1);
}

void DrawSeries(cairo_t* cr, const ChartAxes& a, const ProfileSeries& s, int index) {
  // The axes hold every point and bar, so nothing is clipped: a marker at
  // the edge shows whole.
  const double u = a.text_size;
  // Bars, line and markers are drawn in that order, so the markers end up on top of their own
  // series.
  SetColour(cr, index);
  cairo_set_line_width(cr, 0.11 * u);
  const double cap = 0.3 * u;
  for (const ProfileErrorBar& b : s.error_bars) {
    const double x = a.DeviceX(b.radius_mm), y0 = a.DeviceY(b.low_nm), y1 = a.DeviceY(b.high_nm);
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y1);
    cairo_move_to(cr, x - cap, y0);
    cairo_line_to(cr, x + cap, y0);
    cairo_move_to(cr, x - cap, y1);
    cairo_line_to(cr, x + cap, y1);
  }
  // This also empties the path, even for a series without bars. The profile below relies on that:
  // with no current point, its first cairo_line_to acts as a move, where a leftover point would
  // add a stray segment.
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.17 * u);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const ProfilePoint& p : s.points) cairo_line_to(cr, a.DeviceX(p.radius_mm), a.DeviceY(p.height_nm));
  cairo_stroke(cr);
  // The point at radius 0 carries the line to the centre but is no zone edge, so it gets no
  // marker.
  for (const ProfilePoint& p : s.points)
    if (p.radius_mm > 0) DrawMarker(cr, index, a.DeviceX(p.radius_mm), a.DeviceY(p.height_nm), u);
}

// The legend as a table: swatch, date, RMS, Strehl, each in a column of its
// own; the whole is centred under the chart and shrunk where it would not fit.
void DrawLegend(cairo_t* cr, const ChartAxes& a, const ProfilePlot& plot) {
  const double u = a.text_size;
  const double swatch = 2.4 * u, gap = 1.5 * u;
  SetFont(cr, Weight::kRegular, u);
  // Each text column takes its widest entry over all series, measured at full size, so that the
  // figures line up from row to row.
  std::array<double, 3> widths{};
  for (const ProfileSeries& s : plot.series) {
    const auto figures = ProfileLegendFigures(s);
    widths[0] = std::max(widths[0], TextWidth(cr, s.label));
    widths[1] = std::max(widths[1], TextWidth(cr, figures[0]));
    widths[2] = std::max(widths[2], TextWidth(cr, figures[1]));
  }
  const double entry = swatch + 0.8 * u + widths[0] + widths[1] + widths[2] + 2 * gap;
  // The space for one entry, once the gaps between legend columns are taken off: with two columns,
  // a chart 1000 wide and a gap of 30, it is (1000 - 60) / 2 = 470. An entry 500 wide is then
  // scaled by 0.94. The gaps between columns keep their size.
  const double room = (a.right - a.left - (a.legend_columns - 1) * 2 * gap) / a.legend_columns;
  const double scale = std::min(1.0, room / entry);
  const double start =
      (a.left + a.right) / 2 - (a.legend_columns * entry * scale + (a.legend_columns - 1) * 2 * gap) / 2;
  for (std::size_t i = 0; i < plot.series.size(); ++i) {
    const ProfileSeries& s = plot.series[i];
    const int index = static_cast<int>(i);
    // Columns fill from the top down: five series make three rows, so index 3 starts the second
    // column.
    const int column = index / a.legend_rows, row = index % a.legend_rows;
    double x = start + column * (entry * scale + 2 * gap);
    const double y = a.legend_top + (row + 0.5) * a.legend_row_height;
    SetColour(cr, index);
    cairo_set_line_width(cr, 0.17 * u);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + swatch * scale, y);
    cairo_stroke(cr);
    DrawMarker(cr, index, x + swatch * scale / 2, y, u * scale);
    SetRgb(cr, kInk);
    SetFont(cr, Weight::kRegular, u * scale);
    const double baseline = y + 0.36 * u * scale;
    const auto figures = ProfileLegendFigures(s);
    x += (swatch + 0.8 * u) * scale;
    DrawText(cr, s.label, x, baseline);
    // These steps repeat the terms of the entry width above; a change to one must be made in the
    // other, or the columns overrun their room.
    x += (widths[0] + gap) * scale;
    DrawText(cr, figures[0], x, baseline);
    x += (widths[1] + gap) * scale;
    DrawText(cr, figures[1], x, baseline);
  }
}

void DrawChart(cairo_t* cr, const ProfilePlot& plot, ChartSize size) {
  const ChartAxes axes = ProfileChartAxes(plot, size);
  // The white ground must come first, as cairo_paint covers the whole page.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  DrawAxes(cr, axes);
  for (std::size_t i = 0; i < plot.series.size(); ++i) DrawSeries(cr, axes, plot.series[i], static_cast<int>(i));
  // The band's name waits until all the series are drawn, or their lines would run over it.
  DrawBandName(cr, axes);
  DrawLegend(cr, axes, plot);
  SetRgb(cr, kInk);
  const double u = axes.text_size;
  FitText(cr, Weight::kBold, 1.45 * u, plot.title, size.width - 2 * u);
  DrawText(cr, plot.title, (axes.left + axes.right) / 2, 2.4 * u, 0.5);
}

}  // namespace

// The caller's mistakes are reported before the fonts are touched, and all the checks come before
// any writing. Fonts must be loaded by the time DrawChart runs, because its layout measures text.
Status WriteProfilePlot(const ProfilePlot& plot, const std::string& path) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (!format) return BadRequest("the plot is written as a .pdf, .svg or .png file, not " + path);
  if (const std::string bad = BadValue(plot); !bad.empty()) return BadRequest(bad);
  if (Status fonts = cairo_page::LoadFonts(); !fonts.ok()) return fonts;

  const ChartSize size = ProfileChartSize(*format);
  // The drawing function holds the plot and size by reference, so it must run before this call
  // returns.
  return cairo_page::WritePictureFile(path, *format, size.width, size.height, 1, plot.title,
                                      [&](cairo_t* cr) { DrawChart(cr, plot, size); });
}

}  // namespace foucault
