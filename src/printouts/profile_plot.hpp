#pragma once
// The chart of a mirror's surface error from test to test: one line per
// test, from the centre to the edge, with the band a finished mirror keeps
// within. The data come in plain (the caller reduces the records); the
// chart's axes are a pure function, so that a test can tell where a point
// must be drawn.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "printouts/picture_file.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

// Half the lambda/8 surface band that counts as finished: +-35 nm on the glass.
inline constexpr double kFinishedBandNm = kWavelengthNm / 16;
inline constexpr int kPlotMaxSeries = 12;

struct ProfilePoint {
  double radius_mm = 0;
  double height_nm = 0;  // surface error after removal of the best-fit focus
};

struct ProfileErrorBar {
  double radius_mm = 0;
  double low_nm = 0;
  double high_nm = 0;
};

// One test's line: the points at r = 0 and at each zone edge, outwards; the
// figures of the legend (the wavefront's RMS in waves and the Strehl ratio
// of that surface); error bars where the caller has them (an average).
struct ProfileSeries {
  std::string label;  // the record's date
  double wavefront_rms_waves = 0;
  double strehl = 0;
  std::vector<ProfilePoint> points;
  std::vector<ProfileErrorBar> error_bars;
};

struct ProfilePlot {
  std::string title;
  std::vector<ProfileSeries> series;  // drawn in this order, the last on top
};

// "200 mm f/6 paraboloid: F = 1200 mm, conic -1": the title of a chart of a
// mirror of diameter D, focal length F and conic b.
std::string ProfilePlotTitle(float D, float F, float b);

// The legend's figures of a series, in two columns: "wavefront RMS 0.0432 λ (λ/23)"
// (of the wavefront) and "Strehl 0.93".
std::array<std::string, 2> ProfileLegendFigures(const ProfileSeries& series);

// The colour of the series of the given index (0-based), as 8-bit RGB: twelve
// colours that stay apart on screen and in print.
std::array<std::uint8_t, 3> ProfileSeriesColour(int index);

// The size each kind of file is drawn at, in its own units: A4 landscape in
// points for PDF and SVG, 1600 x 1000 pixels for PNG.
struct ChartSize {
  double width = 0;
  double height = 0;
};
ChartSize ProfileChartSize(PictureFormat format);

// Where the chart lies on its page, in the page's units (points or pixels, y
// downwards), and how data map onto it: radius in mm across, surface error in
// nm up (waves on the right-hand axis at nm / 560).
struct ChartAxes {
  double left = 0, top = 0, right = 0, bottom = 0;  // the plotting area
  double radius_max_mm = 0;                         // the x axis runs 0 .. this
  double height_low_nm = 0, height_high_nm = 0;     // the y axis
  std::vector<double> radius_ticks_mm, height_ticks_nm, wave_ticks;
  double text_size = 0;  // the size of the axis labels' text
  // How far from its axis each axis' title stands, past the tick labels.
  double left_title_offset = 0, right_title_offset = 0;
  // The legend, under the chart: its first row's top, and its grid (one
  // column up to four series, two beyond).
  double legend_top = 0;
  int legend_columns = 1;
  int legend_rows = 0;
  double legend_row_height = 0;

  [[nodiscard]] double DeviceX(double radius_mm) const;
  [[nodiscard]] double DeviceY(double height_nm) const;
};

// The axes of the plot on a page of the given size: the radius from 0 to the
// largest radius of any series; the heights over every point, error bar and
// the finished band, with a little room, out to whole ticks.
ChartAxes ProfileChartAxes(const ProfilePlot& plot, ChartSize size);

// The step of 1, 2, 2.5 or 5 times a power of ten that divides the span into
// at most `count` parts, and its multiples from lo to hi (both ends included
// where they are multiples; a tick that should be 0 is exactly 0).
double ChartStep(double span, int count);
std::vector<double> ChartTicks(double lo, double hi, double step);

// The labels of an axis' ticks: as many decimals as the step between them
// needs (`decimals_of_one` for a lone tick), a minus sign where one is due.
std::vector<std::string> ChartTickLabels(const std::vector<double>& ticks, int decimals_of_one);

// Writes the chart as PDF, SVG or PNG, by the file's extension. A bad
// request: another extension, no series or more than 12, a series without
// points, a value that is not a number.
Status WriteProfilePlot(const ProfilePlot& plot, const std::string& path);

}  // namespace foucault
