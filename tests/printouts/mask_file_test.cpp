// The printed mask, measured on its rendered pages as with a ruler: the
// PDF through pdftoppm, the SVG through rsvg-convert, at 10 pixels a
// millimetre.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "picture_checks.hpp"
#include "printouts/mask_file.hpp"
#include "temp_folder.hpp"

namespace foucault {
namespace {

using testing::HaveTool;
using testing::Raster;
using testing::TempFolder;

constexpr int kDpi = 254;  // 10 pixels a millimetre
constexpr double kPxPerMm = kDpi / 25.4;
constexpr int kWhite = 235;  // lighter than this is paper
constexpr int kDark = 128;   // darker than this is ink, not the windows' grey

const MaskRequest kWorked{150, {30, 50, 65, 75}, MaskPaper::kA4, ""};

// The longest run of ink along any row: the scale bar, in pixels.
int LongestDarkRun(const Raster& r) {
  int longest = 0;
  for (int y = 0; y < r.height; ++y) {
    int run = 0;
    for (int x = 0; x < r.width; ++x) {
      run = r.Grey(x, y) < kDark ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// Whether a pixel within one of (x, y) has about the given grey.
bool NearlyAt(const Raster& page, int x, int y, int grey) {
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox)
      if (page.Inside(x + ox, y + oy) && std::abs(page.Grey(x + ox, y + oy) - grey) <= 40) return true;
  return false;
}

// Pages come out a pixel larger where their size in pixels is not whole.
void ExpectSize(const Raster& page, int width, int height) {
  EXPECT_NEAR(page.width, width, 1);
  EXPECT_NEAR(page.height, height, 1);
}

struct Circle {
  double x = 0, y = 0, r = 0;  // pixels
};

// The first ink along a ray from (x, y), from `from` pixels out.
double FirstInk(const Raster& page, double x, double y, double angle, double from) {
  for (double d = from; d < page.width; d += 0.25) {
    const int px = static_cast<int>(std::lround(x + d * std::cos(angle)));
    const int py = static_cast<int>(std::lround(y - d * std::sin(angle)));
    if (!page.Inside(px, py)) break;
    if (page.Grey(px, py) < kDark) return d;
  }
  return -1;
}

// The outline circle found on the page: from a guess at its centre, the
// first ink along rays through the card above and below the centre (no
// windows, labels or ticks there: the ticks stand on the diameters), and the
// circle through those points by least squares.
Circle FindOutline(const Raster& page, double guess_x, double guess_y, double from) {
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sz = 0, sxz = 0, syz = 0, n = 0;
  for (const int deg : {60, 70, 80, 100, 110, 120, 240, 250, 260, 280, 290, 300}) {
    const double a = deg * std::numbers::pi / 180;
    const double d = FirstInk(page, guess_x, guess_y, a, from);
    if (d < 0) continue;
    const double x = guess_x + d * std::cos(a), y = guess_y - d * std::sin(a), z = x * x + y * y;
    sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, sz += z, sxz += x * z, syz += y * z, n += 1;
  }
  // x^2 + y^2 + a x + b y + c = 0, solved by Cramer's rule.
  const double m[3][3] = {{sxx, sxy, sx}, {sxy, syy, sy}, {sx, sy, n}};
  const double v[3] = {-sxz, -syz, -sz};
  const auto det = [](const double k[3][3]) {
    return k[0][0] * (k[1][1] * k[2][2] - k[1][2] * k[2][1]) - k[0][1] * (k[1][0] * k[2][2] - k[1][2] * k[2][0]) +
           k[0][2] * (k[1][0] * k[2][1] - k[1][1] * k[2][0]);
  };
  double abc[3];
  for (int col = 0; col < 3; ++col) {
    double k[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) k[i][j] = j == col ? v[i] : m[i][j];
    abc[col] = det(k) / det(m);
  }
  Circle c;
  c.x = -abc[0] / 2;
  c.y = -abc[1] / 2;
  c.r = std::sqrt(c.x * c.x + c.y * c.y - abc[2]);
  return c;
}

// Where a window ends outwards along a ray from the centre: from a point
// inside it, the last pixel before the paper.
double WindowEdge(const Raster& page, const Circle& centre, double angle, double inside) {
  double d = inside;
  for (; d < page.width; d += 0.1) {
    const int px = static_cast<int>(std::lround(centre.x + d * std::cos(angle)));
    const int py = static_cast<int>(std::lround(centre.y - d * std::sin(angle)));
    if (!page.Inside(px, py) || page.Grey(px, py) > kWhite) break;
  }
  return d;
}

// The figures a reader checks on the printed worked mask: the scale bar,
// the outline, and each zone's outer window edge, measured 15 degrees off
// the diameter on its side (odd zones above), left and right.
void MeasureWorkedMask(const Raster& page) {
  ExpectSize(page, 2100, 2970);  // A4 portrait at 10 pixels a millimetre
  EXPECT_NEAR(LongestDarkRun(page) / kPxPerMm, 100.0, 0.5);
  const auto layout = CouderMaskLayout(150, MaskPaper::kA4, true);
  ASSERT_TRUE(layout.ok()) << layout.message();
  const MaskPoint centre = layout->sheets.front().centre;
  const Circle outline = FindOutline(page, centre.x * kPxPerMm, centre.y * kPxPerMm, 20 * kPxPerMm);
  // The outline's stroke is 0.35 mm wide; the first ink is its inner side.
  EXPECT_NEAR(outline.r / kPxPerMm, 75 - 0.175, 0.3);
  EXPECT_NEAR(outline.x / kPxPerMm, 105, 0.5);  // centred on the sheet
  EXPECT_NEAR(outline.y / kPxPerMm, 148.5, 0.5);
  const double inner[] = {0, 30, 50, 65}, outer[] = {30, 50, 65, 75};
  for (int zone = 1; zone <= 4; ++zone) {
    for (const bool right : {true, false}) {
      const double off = (zone % 2 == 1 ? 15.0 : -15.0) * std::numbers::pi / 180;
      const double angle = right ? off : std::numbers::pi - off;
      const double middle = (inner[zone - 1] + outer[zone - 1]) / 2 * kPxPerMm;
      EXPECT_NEAR(WindowEdge(page, outline, angle, middle) / kPxPerMm, outer[zone - 1], 0.5)
          << "zone " << zone << (right ? " right" : " left");
    }
  }
}

class MaskFile : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(MaskFile, PrintedPdfMeasuresTrueToScale) {
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  const std::string pdf = folder_.Path("mask.pdf");
  ASSERT_TRUE(WriteCouderMask(kWorked, pdf).ok());
  const std::vector<Raster> pages = testing::RenderPdf(pdf, kDpi);
  ASSERT_EQ(pages.size(), 1u);
  MeasureWorkedMask(pages.front());
}

TEST_F(MaskFile, SvgMeasuresTrueToScale) {
  if (const std::string why = testing::MissingTool("rsvg-convert", "librsvg2-bin"); !why.empty()) GTEST_SKIP() << why;
  const std::string svg = folder_.Path("mask.svg");
  ASSERT_TRUE(WriteCouderMask(kWorked, svg).ok());
  MeasureWorkedMask(testing::RenderSvg(svg, kDpi));
}

TEST_F(MaskFile, TheSameMaskMadeTwiceRendersTheSame) {
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  const std::string a = folder_.Path("a.pdf"), b = folder_.Path("b.pdf");
  ASSERT_TRUE(WriteCouderMask(kWorked, a).ok());
  ASSERT_TRUE(WriteCouderMask(kWorked, b).ok());
  const auto first = testing::RenderPdf(a, 72), second = testing::RenderPdf(b, 72);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].rgb, second[0].rgb);
  if (HaveTool("rsvg-convert")) {
    const std::string c = folder_.Path("c.svg"), d = folder_.Path("d.svg");
    ASSERT_TRUE(WriteCouderMask(kWorked, c).ok());
    ASSERT_TRUE(WriteCouderMask(kWorked, d).ok());
    EXPECT_EQ(testing::RenderSvg(c, 72).rgb, testing::RenderSvg(d, 72).rgb);
  }
}

// A 250 mm mirror on four A4 sheets: laid on one another by their marks,
// the sheets show the same drawing where they overlap, pixel for pixel, and
// each carries its own scale bar.
TEST_F(MaskFile, SplitSheetsLineUpWhereTheyOverlap) {
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  constexpr int kSplitDpi = 127;  // 5 pixels a millimetre
  constexpr double kPx = kSplitDpi / 25.4;
  const std::string pdf = folder_.Path("large.pdf");
  const MaskRequest request{250, {60, 90, 110, 125}, MaskPaper::kA4, ""};
  ASSERT_TRUE(WriteCouderMask(request, pdf).ok());
  const auto layout = CouderMaskLayout(250, MaskPaper::kA4, true);
  ASSERT_TRUE(layout.ok()) << layout.message();
  const std::vector<Raster> pages = testing::RenderPdf(pdf, kSplitDpi);
  ASSERT_EQ(pages.size(), 4u);
  for (const Raster& page : pages) {
    ExpectSize(page, 1050, 1485);
    EXPECT_NEAR(LongestDarkRun(page) / kPx, 100.0, 0.5);
  }
  int overlaps = 0;
  for (std::size_t a = 0; a < pages.size(); ++a) {
    for (std::size_t b = a + 1; b < pages.size(); ++b) {
      const MaskSheet& sa = layout->sheets[a];
      const MaskSheet& sb = layout->sheets[b];
      // A point of sheet a lies on sheet b this much further right and down.
      const double dx = sb.centre.x - sa.centre.x, dy = sb.centre.y - sa.centre.y;
      const double left = std::max(sa.clip.left, sb.clip.left - dx),
                   right = std::min(sa.clip.right, sb.clip.right - dx);
      const double top = std::max(sa.clip.top, sb.clip.top - dy),
                   bottom = std::min(sa.clip.bottom, sb.clip.bottom - dy);
      if (right <= left || bottom <= top) continue;
      ++overlaps;
      // Neighbours share a strip of 15 mm; diagonal ones a square of it.
      EXPECT_NEAR(std::min(right - left, bottom - top), kSheetOverlapMm, 1e-9);
      // Alike within a pixel (0.2 mm): the renderer's anti-aliasing of the
      // same drawing may differ by a shade where a sheet's clip cuts it.
      int ink = 0, differing = 0;
      const int shift_x = static_cast<int>(std::lround(dx * kPx)), shift_y = static_cast<int>(std::lround(dy * kPx));
      // One pixel in from the clip's edges, which cut through anti-aliasing.
      for (int y = static_cast<int>(std::ceil(top * kPx)) + 1; y < static_cast<int>(bottom * kPx) - 1; ++y) {
        for (int x = static_cast<int>(std::ceil(left * kPx)) + 1; x < static_cast<int>(right * kPx) - 1; ++x) {
          const int ga = pages[a].Grey(x, y);
          if (ga < kWhite) ++ink;
          if (!NearlyAt(pages[b], x + shift_x, y + shift_y, ga)) ++differing;
        }
      }
      EXPECT_GT(ink, 200) << "sheets " << a + 1 << " and " << b + 1 << " share no drawing";
      EXPECT_EQ(differing, 0) << "sheets " << a + 1 << " and " << b + 1;
    }
  }
  EXPECT_EQ(overlaps, 6);  // two by two sheets: every pair overlaps
  // Every mark is printed, its cross's middle ink on each sheet that shows it.
  for (const MaskPoint& mark : layout->marks) {
    int shown = 0;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      const MaskSheet& s = layout->sheets[k];
      const MaskPoint p{s.centre.x + mark.x, s.centre.y - mark.y};
      if (!s.clip.Holds(p)) continue;
      ++shown;
      EXPECT_LT(pages[k].Grey(static_cast<int>(p.x * kPx), static_cast<int>(p.y * kPx)), kWhite);
    }
    EXPECT_GE(shown, 2);
  }
}

TEST_F(MaskFile, A3HoldsAMirrorTooLargeForA4OnOneSheet) {
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  const std::string pdf = folder_.Path("a3.pdf");
  ASSERT_TRUE(WriteCouderMask({250, {60, 90, 110, 125}, MaskPaper::kA3, ""}, pdf).ok());
  const std::vector<Raster> pages = testing::RenderPdf(pdf, 127);
  ASSERT_EQ(pages.size(), 1u);
  ExpectSize(pages[0], 1485, 2100);  // 297 x 420 mm at 5 pixels a millimetre
  EXPECT_NEAR(LongestDarkRun(pages[0]) / 5.0, 100.0, 0.5);
}

struct Refusal {
  const char* name;
  const char* file;
  MaskRequest request;
  ErrorKind problem;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

class RefusedMaskFiles : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedMaskFiles, LeaveNothingBehindAndAnOldFileAsItWas) {
  const TempFolder folder;
  const std::string path = GetParam().file[0] == '/' ? GetParam().file : folder.Path(GetParam().file);
  const bool inside = GetParam().file[0] != '/';
  if (inside) std::ofstream(path) << "old";
  const Status outcome = WriteCouderMask(GetParam().request, path);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind(), GetParam().problem) << outcome.message();
  EXPECT_FALSE(outcome.message().empty());
  EXPECT_EQ(outcome.message().find('\n'), std::string::npos);
  if (inside) {
    EXPECT_EQ(testing::ReadFile(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), {}), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RefusedMaskFiles,
    ::testing::Values(
        Refusal{"png", "mask.png", kWorked, ErrorKind::kBadRequest},
        Refusal{"text", "mask.txt", kWorked, ErrorKind::kBadRequest},
        Refusal{"no_extension", "mask", kWorked, ErrorKind::kBadRequest},
        Refusal{"radii_that_shrink", "mask.pdf", {150, {30, 60, 50}, MaskPaper::kA4, ""}, ErrorKind::kBadRequest},
        Refusal{"too_large_for_a3", "mask.pdf", {300, {100, 150}, MaskPaper::kA3, ""}, ErrorKind::kBadRequest},
        Refusal{"folder_missing", "/nonexistent-folder/mask.pdf", kWorked, ErrorKind::kFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFormats, AreToldByTheExtensionInAnyCase) {
  struct Case {
    const char* path;
    std::optional<PictureFormat> format;
  };
  const Case cases[] = {{"mask.pdf", PictureFormat::kPdf}, {"out/Mask.PDF", PictureFormat::kPdf},
                        {"plot.Svg", PictureFormat::kSvg}, {"plot.png", PictureFormat::kPng},
                        {"plot.pdf.txt", std::nullopt},    {"plot", std::nullopt},
                        {"plots.pdf/plot", std::nullopt},  {"plot.", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PictureFormatOf(c.path), c.format) << c.path;
}

TEST_F(MaskFile, AWrittenMaskReplacesTheOldFileAndLeavesNoOtherFile) {
  const std::string pdf = folder_.Path("mask.pdf");
  std::ofstream(pdf) << "old";
  ASSERT_TRUE(WriteCouderMask(kWorked, pdf).ok());
  EXPECT_EQ(testing::ReadFile(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Dir()), {}), 1);
  // Readable as any new file is, not private as a temporary one.
  const mode_t mask = umask(0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(pdf.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// A disk that takes only the first 4 KiB: the write fails, and says so,
// and the old file stays as it was.
TEST_F(MaskFile, AFileThatCannotBeWrittenWholeLeavesTheOldOne) {
  const std::string pdf = folder_.Path("mask.pdf");
  std::ofstream(pdf) << "old";
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status outcome = WriteCouderMask(kWorked, pdf);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal_before);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error().kind(), ErrorKind::kFailed);
  EXPECT_NE(outcome.message().find("cannot write"), std::string::npos) << outcome.message();
  EXPECT_EQ(testing::ReadFile(pdf), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Dir()), {}), 1);
}

}  // namespace
}  // namespace foucault
