// The pictures of the simulated views: their layout as a mapping from the
// mirror to the page, and the files checked where a reader looks: the
// PNG's pixels where the layout puts a view's points and the Couder
// windows' outlines, the PDF's words, the SVG as XML.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "optics/knife_views.hpp"
#include "optics/star_test.hpp"
#include "picture_checks.hpp"
#include "printouts/simulation_file.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using optics::kNoGlass;
using optics::MirrorImage;
using testing::NearColour;
using testing::Raster;
using testing::TempFolder;

// Splits 0xRRGGBB into its bytes; each cast keeps the low eight bits, so 0x4080BF gives 64, 128
// and 191.
std::array<std::uint8_t, 3> Rgb(unsigned rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// A 200 mm mirror's face of 64 x 64 pixels: a quarter bright on the left,
// three quarters on the right, and no glass beyond the rim.
MirrorImage Halves() {
  MirrorImage image;
  image.width = image.height = 64;
  // 64 pixels of 3.125 mm span the 200 mm exactly, so the rim touches the picture's four sides and
  // only the corners hold no glass.
  image.pixel_mm = 200.0 / 64;
  for (int row = 0; row < 64; ++row) {
    for (int column = 0; column < 64; ++column) {
      const double x = image.X(column), y = image.Y(row);
      // The values are stored row by row. The rim is tested first, so a corner on the left is no
      // glass and not 0.25.
      image.values.push_back(std::hypot(x, y) > 100 ? kNoGlass : x < 0 ? 0.25 : 0.75);
    }
  }
  return image;
}

// The two title lines are why the file tests below ask for a layout with 2 as its second argument.
// The Strehl of 0.934 has to turn up in the PDF's words.
SimulationCaption Caption() {
  return {{"200 mm f/6 paraboloid: F = 1200 mm, conic \u22121", "test 2, light source moving with the knife"}, 0.934};
}

// ---- Layout -------------------------------------------------------------

TEST(SimulationLayout, PutsEveryPanelOnThePageApartWithItsLabelsUnderIt) {
  for (int panels = 1; panels <= 10; ++panels) {
    // The arguments after the panel count are the numbers of title lines, of label lines under
    // each panel and of notes. The caption takes one more baseline after the notes, so 1 note
    // gives 2 baselines.
    const SimulationLayout l = SimulationPageLayout(panels, 3, 2, 1);
    ASSERT_EQ(static_cast<int>(l.panels.size()), panels);
    ASSERT_EQ(l.title_baselines.size(), 3u);
    ASSERT_EQ(l.note_baselines.size(), 2u);  // the note and the caption
    for (std::size_t i = 0; i < l.panels.size(); ++i) {
      const PanelBox& p = l.panels[i];
      EXPECT_GT(p.left, 0) << panels << " panels";
      EXPECT_LT(p.left + p.size, l.width) << panels << " panels";
      EXPECT_GT(p.top, l.title_baselines.back()) << panels << " panels";
      ASSERT_EQ(l.label_baselines[i].size(), 2u);
      EXPECT_GT(l.label_baselines[i][0], p.top + p.size + 0.5 * l.text_size);
      EXPECT_GT(l.label_baselines[i][1], l.label_baselines[i][0]);
      EXPECT_LT(l.label_baselines[i][1], l.note_baselines.front() - l.text_size);
      for (std::size_t j = 0; j < i; ++j) {
        const PanelBox& q = l.panels[j];
        // Two squares are apart when one lies wholly to the left of, right of, above or below the
        // other; touching sides count as apart.
        const bool apart = p.left >= q.left + q.size || q.left >= p.left + p.size || p.top >= q.top + q.size ||
                           q.top >= p.top + p.size;
        EXPECT_TRUE(apart) << panels << " panels: " << i << " and " << j;
        // A panel of a later row lies below the labels of an earlier one.
        if (p.top > q.top) {
          EXPECT_GT(p.top, l.label_baselines[j][1]);
        }
      }
    }
    EXPECT_LT(l.note_baselines.back(), l.height);
    // No more than five a row.
    int in_first_row = 0;
    // The comparison is exact, so the panels of a row must share the very same top.
    for (const PanelBox& p : l.panels) in_first_row += p.top == l.panels.front().top ? 1 : 0;
    EXPECT_LE(in_first_row, 5);
  }
}

TEST(SimulationLayout, MapsTheMirrorsAxisToThePanelsMiddleAndItsRimInsideIt) {
  const SimulationLayout l = SimulationPageLayout(1, 1, 1, 1);
  const PanelBox& box = l.panels[0];
  const MirrorImage image = Halves();
  const PagePoint centre = MirrorPointOnPage(box, image, 0, 0);
  EXPECT_NEAR(centre.x, box.left + box.size / 2, 1e-9);
  EXPECT_NEAR(centre.y, box.top + box.size / 2, 1e-9);
  const PagePoint right = MirrorPointOnPage(box, image, 100, 0), top = MirrorPointOnPage(box, image, 0, 100);
  EXPECT_NEAR(right.x - centre.x, centre.y - top.y, 1e-9);  // y up on the mirror, down the page
  // The rim falls between 90 and 100 percent of the panel's width, so the mirror nearly fills the
  // panel and still leaves a narrow frame, which the PNG test probes for the no-glass colour.
  EXPECT_LT(right.x, box.left + box.size);
  EXPECT_GT(right.x, box.left + 0.9 * box.size);
}

// ---- Files ----------------------------------------------------------------

class SimulationFile : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(SimulationFile, FoucaultgramPngShowsEachPointsGreyAndNoGlassApart) {
  const std::string png = folder_.Path("knife.png");
  const MirrorView view{Halves(), "knife 0.900 mm beyond the centre of curvature", 0};
  const SimulationCaption caption = Caption();
  ASSERT_TRUE(WriteFoucaultgram(view, caption, png).ok());
  const Raster r = testing::ReadPng(png);
  // These counts must match what WriteFoucaultgram lays out: one panel, the caption's two title
  // lines, one label line and one note. With others the points below would be looked up in the
  // wrong place.
  const SimulationLayout l = SimulationPageLayout(1, 2, 1, 1);
  ASSERT_NEAR(r.width, l.width, 1);
  ASSERT_NEAR(r.height, l.height, 1);
  const PanelBox& box = l.panels[0];
  // The greys are the values times 255: 0.25 gives 63.75, so 64, and 0.75 gives 191.25, so 191.
  // The points off the axis catch a picture with x and y swapped, which would show 191 at (-20,
  // 60).
  for (const auto& [x, y, grey] :
       std::vector<std::tuple<double, double, int>>{{-50, 0, 64}, {-20, 60, 64}, {50, 0, 191}, {30, -70, 191}}) {
    const PagePoint p = MirrorPointOnPage(box, view.image, x, y);
    EXPECT_TRUE(NearColour(r, p.x, p.y, Rgb(grey << 16 | grey << 8 | grey))) << x << ", " << y;
  }
  // Beyond the rim, in the panel's corner and in its frame: no glass.
  const PagePoint corner = MirrorPointOnPage(box, view.image, 95, 95);
  // The point (95, 95) is 134 mm from the axis, beyond the 100 mm rim but still within the square
  // picture.
  EXPECT_TRUE(NearColour(r, corner.x, corner.y, Rgb(kNoGlassColour)));
  EXPECT_TRUE(NearColour(r, box.left + 2, box.top + box.size / 2, Rgb(kNoGlassColour)));
  // Beside the panel, the white page.
  EXPECT_TRUE(NearColour(r, box.left - 10, box.top + box.size / 2, {255, 255, 255}));
}

TEST_F(SimulationFile, ZoneFoucaultgramsOutlineEachZonesTwoWindows) {
  const std::vector<float> radii{44, 66, 84, 100};
  const Result<MaskGeometry> mask = CouderMaskGeometry(200, radii);
  ASSERT_TRUE(mask.ok()) << mask.message();
  std::vector<MirrorView> views;
  for (int zone = 1; zone <= 4; ++zone) views.push_back({Halves(), "reading", zone});
  const std::string png = folder_.Path("zones.png");
  ASSERT_TRUE(WriteZoneFoucaultgrams(views, *mask, Caption(), png).ok());
  const Raster r = testing::ReadPng(png);
  const SimulationLayout l = SimulationPageLayout(4, 2, 2, 2);
  ASSERT_NEAR(r.width, l.width, 1);
  for (int zone = 1; zone <= 4; ++zone) {
    const PanelBox& box = l.panels[static_cast<std::size_t>(zone - 1)];
    // Goes through the windows of all zones on every panel, so an outline drawn for the wrong zone
    // fails as well as one left out.
    for (const MaskWindow& w : mask->windows) {
      // The middle of the window's outer arc, and of its area: halfway
      // between the bridge's edge, 1.5 mm off the diameter, and the
      // slanted edge at 30 degrees.
      const auto at = [&](double radius) {
        // The mean of the two edges' angles. At a radius of 100 mm the bridge's edge lies at
        // asin(1.5 / 100) = 0.86 degrees, so the middle is (0.86 + 30) / 2 = 15.43 degrees.
        const double a = (std::asin(kMaskBridgeMm / 2 / radius) + kMaskWindowSpanDeg * std::numbers::pi / 180) / 2;
        // The angle is worked out for the upper right quadrant; the signs mirror the point into
        // the window's own.
        return MirrorPointOnPage(box, views[0].image, (w.right ? 1 : -1) * radius * std::cos(a),
                                 (w.above ? 1 : -1) * radius * std::sin(a));
      };
      const PagePoint edge = at(w.outer_mm), inside = at((w.inner_mm + w.outer_mm) / 2);
      const bool outlined = w.zone == zone;
      EXPECT_EQ(NearColour(r, edge.x, edge.y, Rgb(kWindowColour)), outlined) << "panel " << zone << ", zone " << w.zone;
      // A window is outlined but not filled, so the view stays visible within it.
      EXPECT_FALSE(NearColour(r, inside.x, inside.y, Rgb(kWindowColour))) << "panel " << zone << ", zone " << w.zone;
    }
  }
}

// Each panel shows its image: the grey the optics layer gives a pixel is
// found where the layout puts it, at pixels whose neighbours are alike.
TEST_F(SimulationFile, StarTestPngShowsItsThreeImagesInOrder) {
  const optics::SimulatedMirror under{200, 2400, -1, 0, {0, 44, 66, 84, 100}, {0, 0.05, 0.2, 0.4, 0.7}};
  const optics::StarTest star = optics::SimulateStarTest(under, {8, 2});
  // An empty image would leave the loops below nothing to compare, so the test stops here.
  ASSERT_FALSE(star.focus.grey.empty());
  const std::string png = folder_.Path("star.png");
  ASSERT_TRUE(WriteStarTest(star, Caption(), png).ok());
  const Raster r = testing::ReadPng(png);
  const SimulationLayout l = SimulationPageLayout(3, 2, 2, 1);
  ASSERT_NEAR(r.width, l.width, 1);
  const optics::StarImage* images[3] = {&star.inside, &star.focus, &star.outside};
  for (std::size_t i = 0; i < 3; ++i) {
    const optics::StarImage& image = *images[i];
    const PanelBox& box = l.panels[i];
    // Page pixels for each image pixel; the image fills its panel from side to side.
    const double scale = box.size / image.width;
    int checked = 0;
    // Samples every seventh pixel. The border of 8 keeps the neighbourhood read below, two pixels
    // each way, inside the image.
    for (int row = 8; row < image.height - 8; row += 7) {
      for (int column = 8; column < image.width - 8; column += 7) {
        const auto grey = [&](int c, int rr) {
          return image
              .grey[static_cast<std::size_t>(rr) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(c)];
        };
        const double g = grey(column, row);
        // Drawing at another scale blends neighbouring pixels, so only places where the 5 x 5
        // block around the pixel stays within 0.02 of its grey can be compared.
        bool smooth = true;
        for (int d = -2; d <= 2; ++d)
          for (int e = -2; e <= 2; ++e) smooth = smooth && std::fabs(grey(column + d, row + e) - g) < 0.02;
        if (!smooth) continue;
        // The first 0.5 goes to the middle of the image pixel, and the last one turns a position
        // on the page into a pixel index. At a scale of 1, column 8 gives 8.5 - 0.5 = 8 pixels
        // from the panel's left.
        const int x = static_cast<int>(std::lround(box.left + (column + 0.5) * scale - 0.5));
        const int y = static_cast<int>(std::lround(box.top + (row + 0.5) * scale - 0.5));
        // The neighbours may differ by 0.02 * 255 = 5.1 greys; the tolerance of 8 covers that and
        // the rounding.
        EXPECT_NEAR(r.Grey(x, y), 255 * g, 8) << "panel " << i << " at " << column << ", " << row;
        ++checked;
      }
    }
    // Guards against a pass in which nearly all the samples were skipped as not smooth.
    EXPECT_GT(checked, 100) << "panel " << i;
  }
  // The best focus's peak, white, at the middle of its panel.
  const PanelBox& middle = l.panels[1];
  EXPECT_GT(r.Grey(static_cast<int>(std::lround(middle.left + middle.size / 2)),
                   static_cast<int>(std::lround(middle.top + middle.size / 2))),
            200);
}

TEST_F(SimulationFile, PdfNamesTheViewsAndTheSmoothedProfilesStrehl) {
  for (const char* tool : {"pdftotext", "pdfinfo"})
    if (const std::string why = testing::MissingTool(tool, "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  // Both heights are 0, so the mirror has no error and its star image must report a peak of 1.000.
  // The caption's 0.934 comes from elsewhere, and the page has to show the two figures side by
  // side.
  const optics::SimulatedMirror perfect{200, 2400, -1, 0, {0, 100}, {0, 0}};
  const std::string pdf = folder_.Path("star.pdf"), text = folder_.Path("star.txt");
  ASSERT_TRUE(WriteStarTest(optics::SimulateStarTest(perfect), Caption(), pdf).ok());
  ASSERT_EQ(testing::RunTool({"pdftotext", pdf, text}), 0);
  const std::string words = testing::ReadFile(text);
  for (const char* word : {"200 mm f/6 paraboloid", "light source moving with the knife", "inside focus", "best focus",
                           "outside focus", "8 waves from the best focus", "peak (Strehl) 1.000", "square-root scale",
                           "smoothed zonal profile", "Strehl ratio is 0.934"})
    EXPECT_NE(words.find(word), std::string::npos) << word;
  const std::string info = folder_.Path("info.txt");
  ASSERT_EQ(testing::RunTool({"pdfinfo", "-isodates", pdf}, info), 0);
  EXPECT_NE(testing::ReadFile(info).find(std::string("CreationDate:    ") + kPictureCreationDate), std::string::npos);
}

// A PDF or SVG is the PNG's page at half a point a pixel: rendered at 144
// dots an inch, a view's grey lies where the layout puts it.
TEST_F(SimulationFile, PdfAndSvgAreThePngsPageAtHalfAPointAPixel) {
  const MirrorView view{Halves(), "grating of 100 lines per inch", 0};
  const SimulationLayout l = SimulationPageLayout(1, 2, 1, 1);
  const PagePoint left = MirrorPointOnPage(l.panels[0], view.image, -50, 0);
  const PagePoint right = MirrorPointOnPage(l.panels[0], view.image, 50, 0);
  std::vector<Raster> pages;
  // Each format is checked where its tool is installed; the test is skipped only when neither gave
  // a page.
  if (testing::MissingTool("pdftoppm", "poppler-utils").empty()) {
    const std::string pdf = folder_.Path("bands.pdf");
    ASSERT_TRUE(WriteRonchigram(view, Caption(), pdf).ok());
    // 144 dots an inch are two pixels a point, so a page drawn at half a point a pixel comes back
    // at the layout's own size and its positions can be used unchanged.
    const std::vector<Raster> rendered = testing::RenderPdf(pdf, 144);
    ASSERT_EQ(rendered.size(), 1u);
    pages.push_back(rendered[0]);
  }
  if (testing::MissingTool("rsvg-convert", "librsvg2-bin").empty()) {
    const std::string svg = folder_.Path("bands.svg");
    ASSERT_TRUE(WriteRonchigram(view, Caption(), svg).ok());
    pages.push_back(testing::RenderSvg(svg, 144));
    if (testing::MissingTool("xmllint", "libxml2-utils").empty()) {
      EXPECT_EQ(testing::RunTool({"xmllint", "--noout", svg}), 0);
    }
  }
  if (pages.empty()) GTEST_SKIP() << "neither pdftoppm nor rsvg-convert is installed";
  for (const Raster& page : pages) {
    EXPECT_NEAR(page.width, l.width, 1.5);
    EXPECT_NEAR(page.height, l.height, 1.5);
    EXPECT_TRUE(NearColour(page, left.x, left.y, {64, 64, 64}));
    EXPECT_TRUE(NearColour(page, right.x, right.y, {191, 191, 191}));
  }
}

// ---- Requests refused ----------------------------------------------------

TEST(SimulationFiles, RefuseWhatCannotBeDrawnAndWriteNothing) {
  const TempFolder folder;
  const MaskGeometry mask = CouderMaskGeometry(200, {44, 66, 84, 100}).value();
  // The zone of 1 makes this view fit for the zone pages too. The copies below each spoil one
  // thing in it.
  const MirrorView good{Halves(), "knife", 1};
  MirrorView empty = good;
  empty.image = MirrorImage{};
  MirrorView short_of_pixels = good;
  short_of_pixels.image.values.pop_back();
  // Leaves 4095 values for 64 x 64 = 4096 pixels.
  MirrorView too_bright = good;
  // Row 32, column 32 lies next to the axis, so the value is on the glass, where 1 is the
  // brightest.
  too_bright.image.values[64 * 32 + 32] = 1.5;
  SimulationCaption not_a_number = Caption();
  not_a_number.strehl = std::nan("");
  // A failed assertion returns from this lambda alone, so the requests after it are still tried;
  // what tells them apart in the output. The message must be a single line.
  const auto refused = [&](const Status& outcome, ErrorKind problem, const char* what) {
    ASSERT_FALSE(outcome.ok()) << what;
    EXPECT_EQ(outcome.error().kind(), problem) << what << ": " << outcome.message();
    EXPECT_FALSE(outcome.message().empty()) << what;
    EXPECT_EQ(outcome.message().find('\n'), std::string::npos) << what;
  };
  refused(WriteFoucaultgram(good, Caption(), folder.Path("knife.jpg")), ErrorKind::kBadRequest, "jpg");
  refused(WriteFoucaultgram(empty, Caption(), folder.Path("knife.png")), ErrorKind::kBadRequest, "empty");
  refused(WriteRonchigram(short_of_pixels, Caption(), folder.Path("bands.png")), ErrorKind::kBadRequest, "short");
  refused(WriteFoucaultgram(too_bright, Caption(), folder.Path("knife.pdf")), ErrorKind::kBadRequest, "bright");
  refused(WriteRonchigram(good, not_a_number, folder.Path("bands.svg")), ErrorKind::kBadRequest, "NaN");
  refused(WriteZoneFoucaultgrams({}, mask, Caption(), folder.Path("zones.png")), ErrorKind::kBadRequest, "none");
  // One view more than the ten panels the layout test goes up to.
  refused(WriteZoneFoucaultgrams(std::vector<MirrorView>(11, good), mask, Caption(), folder.Path("zones.png")),
          ErrorKind::kBadRequest, "eleven");
  MirrorView zone_seven = good;
  // The mask has four zones. The good view comes first in the request, so a check of the first
  // view alone would not find this one.
  zone_seven.zone = 7;
  refused(WriteZoneFoucaultgrams({good, zone_seven}, mask, Caption(), folder.Path("zones.png")), ErrorKind::kBadRequest,
          "zone 7");
  refused(WriteStarTest(optics::StarTest{}, Caption(), folder.Path("star.png")), ErrorKind::kBadRequest, "star");
  // Counted once after all the bad requests, which share the folder, so a file left by any of them
  // shows here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 0);
  // A folder that is not there is the machine's failure.
  refused(WriteFoucaultgram(good, Caption(), folder.Path("missing/knife.png")), ErrorKind::kFailed, "folder");
}

}  // namespace
}  // namespace foucault
