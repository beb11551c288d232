// The chart of tolerances: its axes hold every band and reading, each band
// stands over its zone, and each reading is drawn where the axes put it,
// red when it lies outside its band, ink when inside.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_checks.hpp"
#include "printouts/tolerance_plot.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::NearColour;
using testing::TempFolder;

// Colour looked for both where a band must stand and where none may, so a changed band colour
// would fail the first checks but let the second pass unnoticed.
constexpr std::array<std::uint8_t, 3> kBandGreen{0xb9, 0xe0, 0xae};

// Four zones, the second without glass, the fourth read outside its band.
TolerancePlot FourZones() {
  TolerancePlot plot;
  plot.title = ProfilePlotTitle(200, 1200, -1);
  plot.subtitle = "test 7, 2026-11-01 20:10: the readings for an RTA within 1";
  plot.unit = "mm, moving source";
  // Bands are given as low, high, reading and outside flag. In zone 4 the reading 1.95 lies above
  // the high edge 1.69, so its flag is true; the others lie between their edges. Change a reading
  // and its flag together.
  plot.zones = {ToleranceBar{-0.5, 0.4, 0.0, false}, std::nullopt, ToleranceBar{0.86, 1.12, 1.02, false},
                ToleranceBar{1.47, 1.69, 1.95, true}};
  return plot;
}

TEST(ToleranceAxes, HoldEveryBandAndReadingOverItsZone) {
  // The second plot has one zone with negative values throughout and its reading, -0.005, below
  // the band. Axes that start at zero, or that are fitted to the bands alone, would fail on it.
  for (const TolerancePlot& plot : {FourZones(), [] {
                                      TolerancePlot one;
                                      one.zones = {ToleranceBar{-3e-3, -1e-3, -5e-3, true}};
                                      return one;
                                    }()}) {
    const ToleranceAxes a = TolerancePlotAxes(plot, ProfileChartSize(PictureFormat::kPng));
    ASSERT_EQ(a.zones, static_cast<int>(plot.zones.size()));
    for (int k = 1; k <= a.zones; ++k) {
      // Zones count from 1, so zone k owns the column from left + (k - 1) widths to left + k
      // widths. This is checked before the skip below because a zone without glass still keeps its
      // column.
      EXPECT_GT(a.ZoneX(k), a.left + (k - 1) * a.ColumnWidth());
      EXPECT_LT(a.ZoneX(k), a.left + k * a.ColumnWidth());
      const auto& zone = plot.zones[static_cast<std::size_t>(k - 1)];
      if (!zone) continue;
      for (const double v : {zone->low, zone->high, zone->reading}) {
        EXPECT_GT(a.DeviceY(v), a.top) << "zone " << k;
        EXPECT_LT(a.DeviceY(v), a.bottom) << "zone " << k;
      }
      // Device rows grow downwards, so the higher value must have the smaller y.
      EXPECT_LT(a.DeviceY(zone->high), a.DeviceY(zone->low)) << "readings grow upwards";
    }
    EXPECT_LE(a.reading_ticks.front(), a.reading_low + 1e-12);
    EXPECT_GE(a.reading_ticks.back(), a.reading_high - 1e-12);
  }
}

TEST(ToleranceFile, DrawsEachReadingWhereTheAxesPutItRedOutsideItsBand) {
  const TempFolder folder;
  const TolerancePlot plot = FourZones();
  const std::string png = folder.Path("tolerance.png");
  ASSERT_TRUE(WriteTolerancePlot(plot, png).ok());
  const testing::Raster r = testing::ReadPng(png);
  ASSERT_EQ(r.width, 1600);
  // The axes are computed for the same PNG size as the file, so their positions can be used
  // directly as pixels of the raster.
  const ToleranceAxes a = TolerancePlotAxes(plot, ProfileChartSize(PictureFormat::kPng));
  for (int k = 1; k <= a.zones; ++k) {
    const auto& zone = plot.zones[static_cast<std::size_t>(k - 1)];
    const double x = a.ZoneX(k);
    if (!zone) {
      // No band and no reading over a zone without glass.
      for (double y = a.top + 5; y < a.bottom - 5; y += 7) EXPECT_FALSE(NearColour(r, x, y, kBandGreen)) << y;
      continue;
    }
    const double y = a.DeviceY(zone->reading);
    EXPECT_TRUE(NearColour(r, x, y, zone->outside ? kOutsideColour : kInsideColour)) << "zone " << k;
    EXPECT_FALSE(NearColour(r, x, y, zone->outside ? kInsideColour : kOutsideColour)) << "zone " << k;
    // The band fills its span, away from the reading's dot.
    const double low = a.DeviceY(zone->low), high = a.DeviceY(zone->high);
    double inside = (low + high) / 2;
    // Within 15 pixels of the dot the band's middle could show the dot's colour, so the probe
    // moves halfway to the band edge farther from the reading. In zone 1 the reading 0 is farther
    // from -0.5 than from 0.4, which puts the probe at -0.25.
    if (std::fabs(inside - y) < 15) inside = std::fabs(y - low) > std::fabs(y - high) ? (y + low) / 2 : (y + high) / 2;
    EXPECT_TRUE(NearColour(r, x, inside, kBandGreen)) << "zone " << k;
    EXPECT_FALSE(NearColour(r, x, high - 12, kBandGreen)) << "zone " << k << ": the band ends at its high edge";
  }
}

TEST(ToleranceFile, RefusesWhatItCannotDrawAndWritesNothing) {
  TolerancePlot none = FourZones();
  none.zones = {std::nullopt, std::nullopt};
  TolerancePlot nan = FourZones();
  // Zone 1 has glass in FourZones, so the optional holds a bar and may be dereferenced.
  nan.zones[0]->reading = NAN;
  for (const auto& [plot, file] :
       {std::pair{FourZones(), "tolerance.jpg"}, std::pair{none, "tolerance.png"}, std::pair{nan, "tolerance.pdf"}}) {
    // Each case gets its own folder, so an entry count of zero shows that this very call left
    // nothing behind.
    const TempFolder folder;
    const Status outcome = WriteTolerancePlot(plot, folder.Path(file));
    ASSERT_FALSE(outcome.ok()) << file;
    EXPECT_EQ(outcome.error().kind(), ErrorKind::kBadRequest) << outcome.message();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 0);
  }
}

}  // namespace
}  // namespace foucault
