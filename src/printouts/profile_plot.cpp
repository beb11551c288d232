#include "printouts/profile_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reduction/mirror.hpp"

namespace foucault {
namespace {

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "%g" without the exponent form for the figures of a title.
std::string Plain(double value) {
  std::string text = Printed("%.3f", value);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// The number of decimals that writes every multiple of step exactly.
int Decimals(double step) {
  for (int d = 0; d < 6; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
  }
  return 6;
}

std::string TickText(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
  const bool zero = std::string(text).find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero ? "\u2212" : "") + std::string(text);
}

// The room a tick's label takes beside its axis, in text units: digits of
// DejaVu Sans are some 0.64 of the size wide, at the labels' 0.9 of the unit.
double LabelWidth(const std::string& label) {
  int characters = 0;
  for (const char c : label) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters * 0.64 * 0.9;
}

}  // namespace

double ChartStep(double span, int count) {
  if (!(span > 0)) return 1;
  const double rough = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (factor * power >= rough * (1 - 1e-12)) return factor * power;
  return 10 * power;
}

std::vector<double> ChartTicks(double lo, double hi, double step) {
  std::vector<double> ticks;
  const double first = std::ceil(lo / step - 1e-9);
  for (double k = first; k * step <= hi + step * 1e-9; k += 1) ticks.push_back(k == 0 ? 0.0 : k * step);
  return ticks;
}

std::vector<std::string> ChartTickLabels(const std::vector<double>& ticks, int decimals_of_one) {
  const int decimals = ticks.size() > 1 ? Decimals(ticks[1] - ticks[0]) : decimals_of_one;
  std::vector<std::string> labels;
  labels.reserve(ticks.size());
  for (const double t : ticks) labels.push_back(TickText(t, decimals));
  return labels;
}

std::string ProfilePlotTitle(float D, float F, float b) {
  std::string figure;
  if (b == 0)
    figure = "sphere";
  else if (b == -1)
    figure = "paraboloid";
  else if (b < -1)
    figure = "hyperboloid";
  else
    figure = "ellipsoid";
  return Plain(D) + " mm f/" + Plain(FocalRatioRounded(D, F)) + " " + figure + ": F = " + Plain(F) + " mm, conic " +
         (b < 0 ? "\u2212" + Plain(-b) : Plain(b));
}

std::array<std::string, 2> ProfileLegendFigures(const ProfileSeries& series) {
  std::string rms = "wavefront RMS " + Printed("%.3g", series.wavefront_rms_waves) + " \u03bb";
  // As a fraction of the wave only where there is one: an RMS of a wave or
  // more would read as "λ/0.3", or "λ/0.0".
  if (series.wavefront_rms_waves > 0 && series.wavefront_rms_waves <= 1) {
    const double x = 1 / series.wavefront_rms_waves;
    rms += " (\u03bb/" + Printed(x >= 10 ? "%.0f" : "%.1f", x) + ")";
  }
  return {rms, "Strehl " + Printed("%.2f", series.strehl)};
}

std::array<std::uint8_t, 3> ProfileSeriesColour(int index) {
  static constexpr std::array<std::array<std::uint8_t, 3>, kPlotMaxSeries> kColours{{
      {0x1f, 0x77, 0xb4},  // blue
      {0xd6, 0x27, 0x28},  // red
      {0x2c, 0xa0, 0x2c},  // green
      {0xff, 0x7f, 0x0e},  // orange
      {0x94, 0x67, 0xbd},  // purple
      {0x8c, 0x56, 0x4b},  // brown
      {0xe3, 0x77, 0xc2},  // pink
      {0x17, 0xbe, 0xcf},  // cyan
      {0x7f, 0x7f, 0x7f},  // grey
      {0xbc, 0xbd, 0x22},  // olive
      {0x00, 0x00, 0x00},  // black
      {0x39, 0x3b, 0x79},  // indigo
  }};
  return kColours[static_cast<std::size_t>(std::clamp(index, 0, kPlotMaxSeries - 1))];
}

ChartSize ProfileChartSize(PictureFormat format) {
  if (format == PictureFormat::kPng) return {1600, 1000};
  return {297 * 72 / 25.4, 210 * 72 / 25.4};
}

double ChartAxes::DeviceX(double radius_mm) const { return left + (right - left) * radius_mm / radius_max_mm; }

double ChartAxes::DeviceY(double height_nm) const {
  return bottom - (bottom - top) * (height_nm - height_low_nm) / (height_high_nm - height_low_nm);
}

ChartAxes ProfileChartAxes(const ProfilePlot& plot, ChartSize size) {
  ChartAxes axes;
  // Everything scales with the page: the text's size is the unit.
  const double u = std::min(size.width / 70, size.height / 46);
  axes.text_size = u;
  const int n = static_cast<int>(plot.series.size());
  axes.legend_columns = n <= 4 ? 1 : 2;
  axes.legend_rows = (n + axes.legend_columns - 1) / axes.legend_columns;
  axes.legend_row_height = 1.5 * u;
  axes.left = 7.0 * u;
  axes.right = size.width - 7.0 * u;
  axes.top = 4.2 * u;
  axes.legend_top = size.height - 0.8 * u - axes.legend_rows * axes.legend_row_height;
  axes.bottom = axes.legend_top - 5.0 * u;

  double radius = 0, lo = -kFinishedBandNm, hi = kFinishedBandNm;
  for (const ProfileSeries& s : plot.series) {
    for (const ProfilePoint& p : s.points) {
      radius = std::max(radius, p.radius_mm);
      lo = std::min(lo, p.height_nm);
      hi = std::max(hi, p.height_nm);
    }
    for (const ProfileErrorBar& bar : s.error_bars) {
      radius = std::max(radius, bar.radius_mm);
      lo = std::min({lo, bar.low_nm, bar.high_nm});
      hi = std::max({hi, bar.low_nm, bar.high_nm});
    }
  }
  axes.radius_max_mm = radius > 0 ? radius : 1;
  axes.radius_ticks_mm = ChartTicks(0, axes.radius_max_mm, ChartStep(axes.radius_max_mm, 10));
  const double pad = 0.08 * (hi - lo);
  const double step = ChartStep(hi - lo + 2 * pad, 8);
  axes.height_low_nm = std::floor((lo - pad) / step) * step;
  axes.height_high_nm = std::ceil((hi + pad) / step) * step;
  axes.height_ticks_nm = ChartTicks(axes.height_low_nm, axes.height_high_nm, step);
  const double w_lo = axes.height_low_nm / kWavelengthNm, w_hi = axes.height_high_nm / kWavelengthNm;
  axes.wave_ticks = ChartTicks(w_lo, w_hi, ChartStep(w_hi - w_lo, 8));
  // The labels of a tall profile's axes are long: each side takes what its
  // longest label and the axis' title need, and the chart narrows.
  double widest_height = 0, widest_wave = 0;
  for (const std::string& label : ChartTickLabels(axes.height_ticks_nm, 0))
    widest_height = std::max(widest_height, LabelWidth(label));
  for (const std::string& label : ChartTickLabels(axes.wave_ticks, 2))
    widest_wave = std::max(widest_wave, LabelWidth(label));
  // Tick, gap, label, gap, then the axis' title turned on its side.
  axes.left_title_offset = std::max(5.6, 0.4 + 0.3 + widest_height + 0.9) * u;
  axes.right_title_offset = std::max(5.6, 0.4 + 0.3 + widest_wave + 0.9) * u;
  axes.left = std::max(7.0 * u, axes.left_title_offset + 1.4 * u);
  axes.right = size.width - std::max(7.0 * u, axes.right_title_offset + 1.4 * u);
  return axes;
}

}  // namespace foucault
