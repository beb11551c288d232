#pragma once
// Texereau's chart of tolerances for one test: the zones across, each with
// the band of knife readings within which its RTA stays within 1, and the
// test's reading of it as a point, red where it lies outside its band. The
// readings are as the maker's own dial reads them. The chart's axes are a
// pure function, so that a test can tell where a band must be drawn.
#include <optional>
#include <string>
#include <vector>

#include "printouts/picture_file.hpp"
#include "printouts/profile_plot.hpp"

namespace foucault {

struct ToleranceBar {
  double low = 0;
  double high = 0;
  double reading = 0;
  bool outside = false;
};

struct TolerancePlot {
  std::string title;     // the mirror, as the profile chart names it
  std::string subtitle;  // the test
  std::string unit;      // what the readings are: "mm, moving source"
  // One per zone, from zone 1; empty for a zone without glass.
  std::vector<std::optional<ToleranceBar>> zones;
};

// Where the chart lies on its page (the page's units, y downwards): zone k
// (from 1) at the middle of the k-th of as many equal columns, the readings
// up.
struct ToleranceAxes {
  double left = 0, top = 0, right = 0, bottom = 0;
  int zones = 0;
  double reading_low = 0, reading_high = 0;
  std::vector<double> reading_ticks;
  double text_size = 0;

  [[nodiscard]] double ZoneX(int zone) const;
  [[nodiscard]] double ColumnWidth() const;
  [[nodiscard]] double DeviceY(double reading) const;
};

// The axes over every band and reading, with a little room, out to whole
// ticks; the page is the profile chart's (ProfileChartSize).
ToleranceAxes TolerancePlotAxes(const TolerancePlot& plot, ChartSize size);

// The red of a reading outside its band, and the ink of one inside, as 8-bit
// RGB.
inline constexpr std::array<std::uint8_t, 3> kOutsideColour{0xd6, 0x27, 0x28};
inline constexpr std::array<std::uint8_t, 3> kInsideColour{0x20, 0x20, 0x20};

// Writes the chart as PDF, SVG or PNG, by the file's extension. A bad
// request: another extension, no zone with a band, a value that is not a
// number.
Status WriteTolerancePlot(const TolerancePlot& plot, const std::string& path);

}  // namespace foucault
