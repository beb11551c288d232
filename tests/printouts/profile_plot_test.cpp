// The profile chart: its axes as a mapping from data to the page, and the
// files checked where a reader looks: the PNG's pixels at the points the
// mapping gives, the PDF's words, the SVG as XML.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_checks.hpp"
#include "printouts/profile_plot.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::NearColour;
using testing::Raster;
using testing::TempFolder;

// Pairs each radius with the height at the same index. The loop runs over the radii, so a call
// must give at least as many heights as radii, seven with the default ones.
ProfileSeries Series(std::string label, std::vector<double> heights,
                     std::vector<double> radii = {0, 34, 52, 66, 78, 90, 100}) {
  ProfileSeries s;
  s.label = std::move(label);
  s.wavefront_rms_waves = 0.05;
  s.strehl = 0.9;
  for (std::size_t i = 0; i < radii.size(); ++i) s.points.push_back({radii[i], heights[i]});
  return s;
}

// Two tests of a 200 mm mirror whose lines stay at least 40 nm apart.
ProfilePlot TwoTests() {
  ProfilePlot plot;
  plot.title = ProfilePlotTitle(200, 1200, -1);
  plot.series.push_back(Series("2026-01-10 21:40", {60, 45, 20, 0, -5, 25, 80}));
  plot.series.push_back(Series("2026-02-21 22:05", {-10, -5, -30, -45, -50, -20, 20}));
  // These figures differ from the 0.05 and 0.9 that Series sets, so the two legend entries read
  // differently and the PDF test can find each by its own text.
  plot.series[1].wavefront_rms_waves = 0.0303;
  plot.series[1].strehl = 0.964;
  return plot;
}

// ---- Axes ---------------------------------------------------------------

struct AxesCase {
  const char* name;
  ProfilePlot plot;
  double low, high;  // the data's heights, bars included
};

// GoogleTest finds this operator in the namespace of AxesCase and prints a failing case by its
// name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const AxesCase& c) { return os << c.name; }

// Bars reach 130 nm below and 100 nm above each point but the central one. The lowest end is -20 -
// 130 = -150 at the edge, the highest 20 + 100 = 120 at 52 mm. The suite below lists both numbers,
// so they must change together.
ProfilePlot WithBars() {
  ProfilePlot plot;
  plot.series.push_back(Series("average", {5, -10, 20, 15, -5, 10, -20}));
  for (const ProfilePoint& p : plot.series[0].points)
    if (p.radius_mm > 0) plot.series[0].error_bars.push_back({p.radius_mm, p.height_nm - 130, p.height_nm + 100});
  return plot;
}

// Fills the chart to its limit. The first and last heights grow with k: the last series, k = 11,
// reaches -2 * 11 = -22 and 3 * 11 = 33, the extremes the suite lists for this case.
ProfilePlot Twelve() {
  ProfilePlot plot;
  for (int k = 0; k < kPlotMaxSeries; ++k)
    plot.series.push_back(Series("test " + std::to_string(k + 1), {-2.0 * k, 10, 0, -10, 0, 10, 3.0 * k}));
  return plot;
}

class ChartAxesOf : public ::testing::TestWithParam<AxesCase> {};

TEST_P(ChartAxesOf, MapTheRadiusFromCentreToEdgeAndHoldEveryHeightAndTheBand) {
  for (const PictureFormat format : {PictureFormat::kPng, PictureFormat::kPdf}) {
    const ChartSize size = ProfileChartSize(format);
    const ChartAxes a = ProfileChartAxes(GetParam().plot, size);
    // The plotting area, the legend under it, all on the page.
    EXPECT_GT(a.left, 0);
    EXPECT_GT(a.top, 0);
    EXPECT_LT(a.right, size.width);
    EXPECT_LT(a.bottom, a.legend_top);
    EXPECT_LE(a.legend_top + a.legend_rows * a.legend_row_height, size.height);
    EXPECT_GE(a.legend_rows * a.legend_columns, static_cast<int>(GetParam().plot.series.size()));
    // Radius: the centre at the left edge, the outermost zone edge at the right.
    EXPECT_DOUBLE_EQ(a.DeviceX(0), a.left);
    // 100 is the last of the default radii in Series, so this check and the ones on the radius
    // ticks suit only plots that end there.
    EXPECT_DOUBLE_EQ(a.DeviceX(100), a.right);
    EXPECT_DOUBLE_EQ(a.DeviceX(50), (a.left + a.right) / 2);
    // Heights: up the page, over the data and the band with room to spare,
    // ending on ticks.
    EXPECT_DOUBLE_EQ(a.DeviceY(a.height_low_nm), a.bottom);
    EXPECT_DOUBLE_EQ(a.DeviceY(a.height_high_nm), a.top);
    // The limits must lie strictly outside both the data and the band; whichever of the two
    // reaches further decides.
    EXPECT_LT(a.height_low_nm, std::min(GetParam().low, -kFinishedBandNm));
    EXPECT_GT(a.height_high_nm, std::max(GetParam().high, kFinishedBandNm));
    // Asserted, since the lines below read the first two ticks and would run past a shorter list.
    ASSERT_GE(a.height_ticks_nm.size(), 4u);
    EXPECT_LE(a.height_ticks_nm.size(), 12u);
    EXPECT_DOUBLE_EQ(a.height_ticks_nm.front(), a.height_low_nm);
    EXPECT_DOUBLE_EQ(a.height_ticks_nm.back(), a.height_high_nm);
    const double step = a.height_ticks_nm[1] - a.height_ticks_nm[0];
    bool zero = false;
    for (std::size_t i = 1; i < a.height_ticks_nm.size(); ++i)
      EXPECT_NEAR(a.height_ticks_nm[i] - a.height_ticks_nm[i - 1], step, 1e-9);
    // The comparison is exact: a tick that came out as 1e-14 through repeated addition would not
    // count as zero.
    for (const double t : a.height_ticks_nm) zero = zero || t == 0;
    EXPECT_TRUE(zero);
    // The radius ticks from the centre, the waves' within the heights.
    EXPECT_EQ(a.radius_ticks_mm.front(), 0);
    EXPECT_LE(a.radius_ticks_mm.back(), 100);
    EXPECT_GE(a.radius_ticks_mm.size(), 4u);
    ASSERT_GE(a.wave_ticks.size(), 3u);
    // Wave ticks are in wavelengths, so each is multiplied by the wavelength before it meets the
    // limits in nanometres. The 1e-9 allows for rounding where a tick falls on a limit.
    for (const double w : a.wave_ticks) {
      EXPECT_GE(w * kWavelengthNm, a.height_low_nm - 1e-9);
      EXPECT_LE(w * kWavelengthNm, a.height_high_nm + 1e-9);
    }
  }
}

// low and high are written out by hand and have to follow any change to the heights. The lambda
// builds the test's name, so the case names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Plots, ChartAxesOf,
    ::testing::Values(AxesCase{"two_tests", TwoTests(), -50, 80},
                      AxesCase{"inside_the_band", {"", {Series("a", {3, 2, 0, -2, -1, 1, 4})}}, -2, 4},
                      AxesCase{
                          "far_beyond_the_band", {"", {Series("a", {-300, -100, 0, 120, 200, 150, 450})}}, -300, 450},
                      AxesCase{"error_bars_beyond_the_points", WithBars(), -150, 120},
                      AxesCase{"twelve_tests", Twelve(), -22, 33}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartAxes, PageSizes) {
  const ChartSize png = ProfileChartSize(PictureFormat::kPng);
  EXPECT_EQ(png.width, 1600);
  EXPECT_EQ(png.height, 1000);
  for (const PictureFormat f : {PictureFormat::kPdf, PictureFormat::kSvg}) {
    const ChartSize a4 = ProfileChartSize(f);  // A4 landscape in points
    // 297 mm / 25.4 * 72 = 841.89 points, and 210 mm / 25.4 * 72 = 595.28 points.
    EXPECT_NEAR(a4.width, 841.89, 0.01);
    EXPECT_NEAR(a4.height, 595.28, 0.01);
  }
}

TEST(ProfileTexts, TitleNamesTheMirror) {
  struct Case {
    float D, F, b;
    const char* title;
  };
  // The focal ratio is F / D with at most one decimal: 1200 / 200 gives 6, and 1000 / 150 = 6.67
  // gives 6.7. The conic picks the name: -1 paraboloid, 0 sphere, below -1 hyperboloid, and
  // ellipsoid both between -1 and 0 and above 0. The minus is U+2212, not a hyphen.
  const Case cases[] = {{200, 1200, -1, "200 mm f/6 paraboloid: F = 1200 mm, conic \u22121"},
                        {150, 1000, 0, "150 mm f/6.7 sphere: F = 1000 mm, conic 0"},
                        {250, 1500, -1.2f, "250 mm f/6 hyperboloid: F = 1500 mm, conic \u22121.2"},
                        {203.2f, 1219.2f, -0.5f, "203.2 mm f/6 ellipsoid: F = 1219.2 mm, conic \u22120.5"},
                        {300, 2000, 0.25f, "300 mm f/6.7 ellipsoid: F = 2000 mm, conic 0.25"}};
  for (const Case& c : cases) EXPECT_EQ(ProfilePlotTitle(c.D, c.F, c.b), c.title);
}

TEST(ProfileTexts, LegendGivesTheRmsAsAFractionOfAWaveAndTheStrehl) {
  struct Case {
    double rms, strehl;
    const char* first;
    const char* second;
  };
  // The fraction is 1 / RMS: 1 / 0.0432 = 23.1 gives λ/23, and 1 / 0.172 = 5.81 gives λ/5.8. It is
  // left out at 0, where there is nothing to divide by, and at 25.3, where it would round to 0.0;
  // at exactly 1 it is still given. The Strehl has two decimals, so 0.9289 becomes 0.93.
  const Case cases[] = {{0.0432, 0.9289, "wavefront RMS 0.0432 \u03bb (\u03bb/23)", "Strehl 0.93"},
                        {0.172, 0.31, "wavefront RMS 0.172 \u03bb (\u03bb/5.8)", "Strehl 0.31"},
                        {0, 1, "wavefront RMS 0 \u03bb", "Strehl 1.00"},
                        // A wave or more of RMS is no fraction of a wave: never "λ/0.0".
                        {1, 0, "wavefront RMS 1 \u03bb (\u03bb/1.0)", "Strehl 0.00"},
                        {25.3, 0, "wavefront RMS 25.3 \u03bb", "Strehl 0.00"},
                        {1.2e4, 0, "wavefront RMS 1.2e+04 \u03bb", "Strehl 0.00"}};
  for (const Case& c : cases) {
    ProfileSeries s;
    s.wavefront_rms_waves = c.rms;
    s.strehl = c.strehl;
    const auto figures = ProfileLegendFigures(s);
    EXPECT_EQ(figures[0], c.first);
    EXPECT_EQ(figures[1], c.second);
  }
}

TEST(ProfileTexts, TwelveColoursStandApart) {
  for (int i = 0; i < kPlotMaxSeries; ++i) {
    // Starting at i + 1 compares each pair once and no colour with itself, whose distance would be
    // 0.
    for (int j = i + 1; j < kPlotMaxSeries; ++j) {
      const auto a = ProfileSeriesColour(i), b = ProfileSeriesColour(j);
      const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
      EXPECT_GT(d, 60) << i << " and " << j;
    }
  }
}

// ---- Files ----------------------------------------------------------------

class PlotFile : public ::testing::Test {
 protected:
  TempFolder folder_;
};

// The labels of a tall profile's axes are long; the chart makes room for
// them, so that no label runs off the page: the page's outermost columns
// stay blank, and the default chart keeps its margins.
TEST_F(PlotFile, LongAxisLabelsStayOnThePage) {
  ProfilePlot tall = TwoTests();
  // The factor turns 80 nm into 2.4e9 nm, so the tick labels need many more characters while the
  // lines keep their shape.
  for (ProfileSeries& s : tall.series)
    for (ProfilePoint& p : s.points) p.height_nm *= 3e7;
  const ChartAxes normal = ProfileChartAxes(TwoTests(), ProfileChartSize(PictureFormat::kPng));
  const ChartAxes wide = ProfileChartAxes(tall, ProfileChartSize(PictureFormat::kPng));
  // The default left margin is exactly seven text sizes, and a chart with short labels keeps it.
  EXPECT_EQ(normal.left, 7.0 * normal.text_size);
  EXPECT_GT(wide.left, normal.left);
  EXPECT_LE(wide.right, normal.right);
  const std::string png = folder_.Path("tall.png");
  ASSERT_TRUE(WriteProfilePlot(tall, png).ok());
  const Raster r = testing::ReadPng(png);
  ASSERT_GT(r.width, 20);
  for (int y = 0; y < r.height; ++y) {
    for (const int x : {0, 1, 2, r.width - 3, r.width - 2, r.width - 1}) {
      const std::uint8_t* p = r.At(x, y);
      // An assertion ends the test at the first inked pixel, where an expectation could report six
      // failures for every row. The limit of 240 admits shades close to white.
      ASSERT_TRUE(p[0] > 240 && p[1] > 240 && p[2] > 240) << "ink at " << x << ", " << y;
    }
  }
}

// Each line passes through its zone-edge heights (the markers) and runs
// straight between them, where the chart's axes put them, and nowhere near
// 25 pixels above.
TEST_F(PlotFile, PngLinesPassThroughTheirPointsWhereTheAxesPutThem) {
  const ProfilePlot plot = TwoTests();
  const std::string png = folder_.Path("plot.png");
  ASSERT_TRUE(WriteProfilePlot(plot, png).ok());
  const Raster r = testing::ReadPng(png);
  ASSERT_EQ(r.width, 1600);
  ASSERT_EQ(r.height, 1000);
  const ChartAxes axes = ProfileChartAxes(plot, ProfileChartSize(PictureFormat::kPng));
  for (std::size_t k = 0; k < plot.series.size(); ++k) {
    const auto colour = ProfileSeriesColour(static_cast<int>(k));
    const auto& points = plot.series[k].points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = axes.DeviceX(points[i].radius_mm), y = axes.DeviceY(points[i].height_nm);
      EXPECT_TRUE(NearColour(r, x, y, colour)) << "series " << k << " point " << i;
      // Without this a picture flooded with the series' colour would pass.
      EXPECT_FALSE(NearColour(r, x, y - 25, colour)) << "series " << k << " point " << i;
      if (i == 0) continue;
      // The mapping is linear, so the mean of two neighbouring points must lie on the segment
      // drawn between them: (0, 60) and (34, 45) give (17, 52.5). A smoothed curve could pass
      // through the markers and still miss this point.
      const double rm = (points[i - 1].radius_mm + points[i].radius_mm) / 2;
      const double hm = (points[i - 1].height_nm + points[i].height_nm) / 2;
      EXPECT_TRUE(NearColour(r, axes.DeviceX(rm), axes.DeviceY(hm), colour))
          << "series " << k << " between points " << i - 1 << " and " << i;
    }
  }
}

TEST_F(PlotFile, PdfNamesEveryTestOnAnA4LandscapePage) {
  for (const char* tool : {"pdftotext", "pdfinfo"})
    if (const std::string why = testing::MissingTool(tool, "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  const ProfilePlot plot = TwoTests();
  const std::string pdf = folder_.Path("plot.pdf");
  ASSERT_TRUE(WriteProfilePlot(plot, pdf).ok());
  const std::string text = folder_.Path("plot.txt"), info = folder_.Path("info.txt");
  // -layout keeps words that share a line on the page together in the text, which helps the
  // searches for whole phrases below.
  ASSERT_EQ(testing::RunTool({"pdftotext", "-layout", pdf, text}), 0);
  const std::string words = testing::ReadFile(text);
  for (const ProfileSeries& s : plot.series) {
    EXPECT_NE(words.find(s.label), std::string::npos) << s.label;
    EXPECT_NE(words.find(ProfileLegendFigures(s)[0]), std::string::npos);
  }
  EXPECT_NE(words.find("200 mm f/6 paraboloid"), std::string::npos);
  EXPECT_NE(words.find("radius from the centre"), std::string::npos);
  // -isodates prints the date in ISO form, so it can be compared as text with the constant, after
  // the spaces pdfinfo puts behind the heading.
  ASSERT_EQ(testing::RunTool({"pdfinfo", "-isodates", pdf}, info), 0);
  const std::string page = testing::ReadFile(info);
  // Dated once for all, not when made: a plot made again is the same file.
  EXPECT_NE(page.find(std::string("CreationDate:    ") + kPictureCreationDate), std::string::npos) << page;
  // The height is cut after one decimal, so that 595.28 and 595.276 both match.
  EXPECT_NE(page.find("Page size:       841.89 x 595.2"), std::string::npos) << page;
  EXPECT_NE(page.find("pts (A4)"), std::string::npos) << page;
}

TEST_F(PlotFile, SvgIsWellFormedXmlOfAnA4LandscapePage) {
  if (const std::string why = testing::MissingTool("xmllint", "libxml2-utils"); !why.empty()) GTEST_SKIP() << why;
  const std::string svg = folder_.Path("plot.svg");
  ASSERT_TRUE(WriteProfilePlot(TwoTests(), svg).ok());
  EXPECT_EQ(testing::RunTool({"xmllint", "--noout", svg}), 0);
  const std::string width = folder_.Path("width.txt");
  // The svg element belongs to a namespace, so a plain /svg would not match it; local-name()
  // compares the name alone.
  ASSERT_EQ(testing::RunTool({"xmllint", "--xpath", "string(/*[local-name()='svg']/@width)", svg}, width), 0);
  // std::stod reads the leading number and stops at the unit, which the next line checks. Without
  // a unit SVG would take the width as pixels.
  EXPECT_NEAR(std::stod(testing::ReadFile(width)), 841.89, 0.01);
  EXPECT_NE(testing::ReadFile(width).find("pt"), std::string::npos);
  // A broken file is told apart: the check can fail.
  const std::string cut = folder_.Path("cut.svg");
  const std::string whole = testing::ReadFile(svg);
  // The stream is a temporary that closes at the end of this statement, so xmllint reads a flushed
  // file. Half the text leaves the root element unclosed.
  std::ofstream(cut) << whole.substr(0, whole.size() / 2);
  EXPECT_NE(testing::RunTool({"xmllint", "--noout", cut}), 0);
}

TEST_F(PlotFile, TheSamePlotMadeTwiceRendersTheSame) {
  const ProfilePlot plot = TwoTests();
  const std::string a = folder_.Path("a.png"), b = folder_.Path("b.png");
  ASSERT_TRUE(WriteProfilePlot(plot, a).ok());
  ASSERT_TRUE(WriteProfilePlot(plot, b).ok());
  EXPECT_EQ(testing::ReadPng(a).rgb, testing::ReadPng(b).rgb);
  // This stands after the PNG half, so that half still runs where pdftoppm is not installed.
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  const std::string c = folder_.Path("c.pdf"), d = folder_.Path("d.pdf");
  ASSERT_TRUE(WriteProfilePlot(plot, c).ok());
  ASSERT_TRUE(WriteProfilePlot(plot, d).ok());
  const auto first = testing::RenderPdf(c, 72), second = testing::RenderPdf(d, 72);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].rgb, second[0].rgb);
}

struct BadPlot {
  const char* name;
  const char* file;
  ProfilePlot plot;
  ErrorKind problem;
};

std::ostream& operator<<(std::ostream& os, const BadPlot& b) { return os << b.name; }

// Starts from a good plot and spoils one thing, so a refusal can be put down to that change.
ProfilePlot Changed(void (*change)(ProfilePlot&)) {
  ProfilePlot plot = TwoTests();
  change(plot);
  return plot;
}

class RefusedPlots : public ::testing::TestWithParam<BadPlot> {};

TEST_P(RefusedPlots, WriteNothing) {
  const TempFolder folder;
  // A file that begins with a slash is taken as a whole path; the others go into the test's own
  // folder.
  const std::string path = GetParam().file[0] == '/' ? GetParam().file : folder.Path(GetParam().file);
  const Status outcome = WriteProfilePlot(GetParam().plot, path);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind(), GetParam().problem) << outcome.message();
  EXPECT_FALSE(outcome.message().empty());
  // Counts the folder's entries, so a half-written or temporary file left there fails the test as
  // well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 0);
}

// A fault in the plot or the extension is a bad request; a folder that does not exist is kFailed,
// since the same plot could be written elsewhere. Thirteen series is one over the limit. The NaN
// sits in the second series, so a check of the first alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Plots, RefusedPlots,
    ::testing::Values(
        BadPlot{"another_extension", "plot.jpg", TwoTests(), ErrorKind::kBadRequest},
        BadPlot{"no_series", "plot.png", Changed([](ProfilePlot& p) { p.series.clear(); }), ErrorKind::kBadRequest},
        BadPlot{"thirteen_series", "plot.png", Changed([](ProfilePlot& p) { p.series.resize(13, p.series.front()); }),
                ErrorKind::kBadRequest},
        BadPlot{"a_height_not_a_number", "plot.pdf",
                Changed([](ProfilePlot& p) { p.series[1].points[3].height_nm = NAN; }), ErrorKind::kBadRequest},
        BadPlot{"a_series_of_one_point", "plot.svg", Changed([](ProfilePlot& p) { p.series[0].points.resize(1); }),
                ErrorKind::kBadRequest},
        BadPlot{"an_infinite_error_bar", "plot.png", Changed([](ProfilePlot& p) {
                  p.series[0].error_bars.push_back({34, -INFINITY, 10});
                }),
                ErrorKind::kBadRequest},
        BadPlot{"folder_missing", "/nonexistent-folder/plot.png", TwoTests(), ErrorKind::kFailed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foucault
