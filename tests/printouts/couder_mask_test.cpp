// The mask's geometry and sheets, checked as shapes: the windows' outlines
// are sampled into polygons here, independently of how the drawing code
// builds them, and measured against one another, the outline and the labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "printouts/couder_mask.hpp"

namespace foucault {
namespace {

constexpr double kPi = std::numbers::pi;
using Polygon = std::vector<MaskPoint>;

double Distance(MaskPoint a, MaskPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
double Radius(MaskPoint p) { return std::hypot(p.x, p.y); }
// Degrees from the horizontal diameter, 0 to 90, on any side.
double FromDiameterDeg(MaskPoint p) { return std::atan2(std::fabs(p.y), std::fabs(p.x)) * 180 / kPi; }

void AddSegment(Polygon& out, MaskPoint a, MaskPoint b, double step) {
  const int n = std::max(1, static_cast<int>(std::ceil(Distance(a, b) / step)));
  for (int k = 0; k < n; ++k) out.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
}

void AddArc(Polygon& out, double r, MaskPoint a, MaskPoint b, double step) {
  const double a0 = std::atan2(a.y, a.x);
  double sweep = std::atan2(b.y, b.x) - a0;
  if (sweep > kPi) sweep -= 2 * kPi;
  if (sweep < -kPi) sweep += 2 * kPi;
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) * r / step)));
  for (int k = 0; k < n; ++k) out.push_back({r * std::cos(a0 + sweep * k / n), r * std::sin(a0 + sweep * k / n)});
}

// The window's outline as its description has it: along the bridge, the
// outer arc, the slanted edge and the inner arc.
Polygon Outline(const MaskWindow& w, double step) {
  Polygon p;
  AddSegment(p, w.bridge_inner, w.bridge_outer, step);
  AddArc(p, w.outer_mm, w.bridge_outer, w.slant_outer, step);
  AddSegment(p, w.slant_outer, w.slant_inner, step);
  if (Distance(w.slant_inner, w.bridge_inner) > 1e-9) AddArc(p, w.inner_mm, w.slant_inner, w.bridge_inner, step);
  return p;
}

Polygon Box(const MaskLabel& l, double step) {
  const double a = l.angle_deg * kPi / 180;
  const MaskPoint u{std::cos(a) * l.length_mm / 2, std::sin(a) * l.length_mm / 2};
  const MaskPoint v{-std::sin(a) * l.height_mm / 2, std::cos(a) * l.height_mm / 2};
  const MaskPoint c = l.centre;
  const MaskPoint corners[] = {{c.x - u.x - v.x, c.y - u.y - v.y},
                               {c.x + u.x - v.x, c.y + u.y - v.y},
                               {c.x + u.x + v.x, c.y + u.y + v.y},
                               {c.x - u.x + v.x, c.y - u.y + v.y}};
  Polygon p;
  for (int k = 0; k < 4; ++k) AddSegment(p, corners[k], corners[(k + 1) % 4], step);
  return p;
}

bool Inside(const Polygon& poly, MaskPoint p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const MaskPoint a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

struct Bounds {
  double left = 1e300, bottom = 1e300, right = -1e300, top = -1e300;
  [[nodiscard]] bool Near(MaskPoint p, double reach) const {
    return p.x >= left - reach && p.x <= right + reach && p.y >= bottom - reach && p.y <= top + reach;
  }
};

Bounds BoundsOf(const Polygon& poly) {
  Bounds b;
  for (const MaskPoint& p : poly) {
    b.left = std::min(b.left, p.x);
    b.right = std::max(b.right, p.x);
    b.bottom = std::min(b.bottom, p.y);
    b.top = std::max(b.top, p.y);
  }
  return b;
}

// The least distance between two sampled outlines where it is below
// `reach` (`reach` otherwise), and 0 when one reaches into the other. Only
// the points near the other outline's bounds are compared.
double Gap(const Polygon& a, const Polygon& b, double reach = 6) {
  const Bounds ba = BoundsOf(a), bb = BoundsOf(b);
  Polygon near_a, near_b;
  for (const MaskPoint& p : a)
    if (bb.Near(p, reach)) near_a.push_back(p);
  for (const MaskPoint& p : b)
    if (ba.Near(p, reach)) near_b.push_back(p);
  for (const MaskPoint& p : near_a)
    if (Inside(b, p)) return 0;
  for (const MaskPoint& p : near_b)
    if (Inside(a, p)) return 0;
  double least = reach;
  for (const MaskPoint& p : near_a)
    for (const MaskPoint& q : near_b) least = std::min(least, Distance(p, q));
  return least;
}

// A case's name as a test's name: its words joined by underscores.
auto CaseName() {
  return [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  };
}

struct MaskCase {
  const char* name;
  float diameter;
  std::vector<float> radii;
  bool labels_beside = true;
};

std::ostream& operator<<(std::ostream& os, const MaskCase& c) { return os << c.name; }

class MaskShapes : public ::testing::TestWithParam<MaskCase> {
 protected:
  void SetUp() override {
    const Result<MaskGeometry> mask = CouderMaskGeometry(GetParam().diameter, GetParam().radii);
    ASSERT_TRUE(mask.ok()) << mask.message();
    mask_ = *mask;
  }
  // Fine enough that a sampled outline lies within 0.005 mm of the true
  // one and two gaps measured between samples within 0.01 mm.
  [[nodiscard]] double Step() const { return std::max(0.05, GetParam().diameter / 4000.0); }
  [[nodiscard]] Polygon Outline(const MaskWindow& w) const { return foucault::Outline(w, Step()); }
  [[nodiscard]] Polygon Box(const MaskLabel& l) const { return foucault::Box(l, Step()); }
  [[nodiscard]] const MaskWindow& WindowOf(int zone, bool right) const {
    for (const MaskWindow& w : mask_->windows)
      if (w.zone == zone && w.right == right) return w;
    throw std::runtime_error("no such window");
  }
  std::optional<MaskGeometry> mask_;
};

TEST_P(MaskShapes, TwoWindowsPerZoneOddAboveEvenBelowMirroredAboutTheCentre) {
  const std::vector<float>& radii = GetParam().radii;
  ASSERT_EQ(mask_->windows.size(), 2 * radii.size());
  for (int zone = 1; zone <= static_cast<int>(radii.size()); ++zone) {
    const MaskWindow& r = WindowOf(zone, true);
    const MaskWindow& l = WindowOf(zone, false);
    EXPECT_EQ(r.above, zone % 2 == 1) << "zone " << zone;
    EXPECT_EQ(l.above, r.above);
    for (const MaskPoint& p : Outline(r)) {
      EXPECT_GT(p.x, 0) << "zone " << zone;
      EXPECT_EQ(p.y > 0, r.above) << "zone " << zone;
    }
    EXPECT_DOUBLE_EQ(l.bridge_outer.x, -r.bridge_outer.x);
    EXPECT_DOUBLE_EQ(l.slant_outer.y, r.slant_outer.y);
    EXPECT_DOUBLE_EQ(l.slant_inner.x, -r.slant_inner.x);
  }
}

TEST_P(MaskShapes, WindowsFollowTheZoneCirclesTheBridgeAndThirtyDegrees) {
  const std::vector<float>& radii = GetParam().radii;
  const double outline = GetParam().diameter / 2.0;
  for (const MaskWindow& w : mask_->windows) {
    const double inner = w.zone == 1 ? 0 : radii[static_cast<std::size_t>(w.zone - 2)];
    const double outer = std::min<double>(radii[static_cast<std::size_t>(w.zone - 1)], outline);
    SCOPED_TRACE("zone " + std::to_string(w.zone));
    EXPECT_NEAR(Radius(w.bridge_outer), outer, 1e-9);
    EXPECT_NEAR(Radius(w.slant_outer), outer, 1e-9);
    // Inside the corner of bridge and slanted edge (3 mm out) that corner
    // bounds the window; beyond it the inner circle does.
    const double near = std::max(inner, kMaskBridgeMm);
    EXPECT_NEAR(Radius(w.bridge_inner), near, 1e-9);
    EXPECT_NEAR(Radius(w.slant_inner), near, 1e-9);
    EXPECT_NEAR(std::fabs(w.bridge_inner.y), kMaskBridgeMm / 2, 1e-9);
    EXPECT_NEAR(std::fabs(w.bridge_outer.y), kMaskBridgeMm / 2, 1e-9);
    EXPECT_NEAR(FromDiameterDeg(w.slant_outer), 30, 1e-9);
    EXPECT_NEAR(FromDiameterDeg(w.slant_inner), 30, 1e-9);
  }
}

TEST_P(MaskShapes, EveryWindowLiesInsideTheOutline) {
  const double outline = GetParam().diameter / 2.0;
  for (const MaskWindow& w : mask_->windows)
    for (const MaskPoint& p : Outline(w)) ASSERT_LE(Radius(p), outline + 1e-9) << "zone " << w.zone;
}

// No two windows touch: the bridge of 3 mm lies between windows on either
// side of the diameter, the card between two windows on the same side is as
// wide as the zones between them, and the two windows of zone 1 are
// 2 x 1.5 / tan 30 = 5.2 mm apart at the centre.
TEST_P(MaskShapes, NoTwoWindowsTouchAndTheCardBetweenThemIsAsDesigned) {
  const std::vector<MaskWindow>& windows = mask_->windows;
  const std::vector<float>& radii = GetParam().radii;
  const double zone1_gap = 3 / std::tan(kPi / 6);
  std::vector<Polygon> outlines;
  outlines.reserve(windows.size());
  for (const MaskWindow& w : windows) outlines.push_back(Outline(w));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    for (std::size_t j = i + 1; j < windows.size(); ++j) {
      const MaskWindow& a = windows[i];
      const MaskWindow& b = windows[j];
      const int lower = std::min(a.zone, b.zone), upper = std::max(a.zone, b.zone);
      double least = kMaskBridgeMm;
      if (a.zone == b.zone)
        least = zone1_gap;
      else if (a.above == b.above)
        least = radii[static_cast<std::size_t>(upper - 2)] - radii[static_cast<std::size_t>(lower - 1)];
      const double gap = Gap(outlines[i], outlines[j], least + 1);
      EXPECT_GE(gap, std::min(least, zone1_gap) - 0.01) << "zones " << a.zone << " and " << b.zone;
      // On one side of the centre the windows come exactly this close.
      if (a.right == b.right && a.zone != b.zone && (upper - lower == 1 || a.above == b.above)) {
        EXPECT_NEAR(gap, least, 0.01) << "zones " << a.zone << " and " << b.zone;
      }
    }
  }
  EXPECT_NEAR(Gap(Outline(WindowOf(1, true)), Outline(WindowOf(1, false))), zone1_gap, 0.01);
}

TEST_P(MaskShapes, LabelsLieOnTheCardInsideTheOutlineApartFromEachOther) {
  const double outline = GetParam().diameter / 2.0;
  ASSERT_EQ(mask_->labels.size(), mask_->windows.size());
  std::vector<Polygon> windows;
  for (const MaskWindow& w : mask_->windows) windows.push_back(Outline(w));
  for (std::size_t i = 0; i < mask_->labels.size(); ++i) {
    const MaskLabel& label = mask_->labels[i];
    SCOPED_TRACE("label of zone " + std::to_string(label.zone) + (label.right ? " right" : " left"));
    EXPECT_EQ(label.zone, mask_->windows[i].zone);
    EXPECT_EQ(label.right, mask_->windows[i].right);
    EXPECT_GT(label.length_mm, 0);
    EXPECT_GT(label.text_size_mm, 0);
    EXPECT_LT(label.text_size_mm, label.height_mm);
    const Polygon box = Box(label);
    for (const MaskPoint& p : box) ASSERT_LT(Radius(p), outline);
    for (const Polygon& w : windows) EXPECT_GT(Gap(box, w), 0.5);
    for (std::size_t j = i + 1; j < mask_->labels.size(); ++j) EXPECT_GT(Gap(box, Box(mask_->labels[j])), 0.5);
    // On its window's side of the diameter and of the centre, upright (the
    // text never reads downwards from right to left).
    EXPECT_EQ(label.centre.y > 0, label.above);
    EXPECT_EQ(label.centre.x > 0, label.right);
    EXPECT_LE(std::fabs(label.angle_deg), 90);
    // Beside its window: the box reaches into the zone's radii along the
    // slanted edge, where the outline leaves room for that.
    if (GetParam().labels_beside) {
      const double along =
          Radius(label.centre) * std::cos(std::atan2(std::fabs(label.centre.y), std::fabs(label.centre.x)) - kPi / 6);
      const double inner = label.zone == 1 ? 0 : GetParam().radii[static_cast<std::size_t>(label.zone - 2)];
      const double outer = GetParam().radii[static_cast<std::size_t>(label.zone - 1)];
      EXPECT_GT(along + label.length_mm / 2, inner);
      EXPECT_LT(along - label.length_mm / 2, outer);
    }
  }
}

TEST_P(MaskShapes, TheCentreMarkStaysOnTheCard) {
  const double arm = mask_->centre_mark_arm_mm;
  ASSERT_GT(arm, 0);
  Polygon cross;
  AddSegment(cross, {-arm, 0}, {arm, 0}, 0.05);
  AddSegment(cross, {0, -arm}, {0, arm}, 0.05);
  for (const MaskWindow& w : mask_->windows) {
    const Polygon outline = Outline(w);
    for (const MaskPoint& p : cross) EXPECT_FALSE(Inside(outline, p)) << "zone " << w.zone;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskShapes,
    ::testing::Values(
        MaskCase{"a 150 mm mirror", 150, {30, 50, 65, 75}},
        MaskCase{"a 200 mm f/6 with the suggested zones", 200, {44, 66, 84, 100}},
        MaskCase{"a 1000 mm mirror of ten zones", 1000, {126, 190, 243, 289, 330, 368, 404, 437, 469, 500}},
        MaskCase{"ten zones on a 150 mm mirror", 150, {19, 29, 36, 43, 49, 55, 61, 66, 70, 75}},
        MaskCase{"zones of a millimetre at the edge", 100, {15, 25, 32, 38, 42, 45, 47, 48.5f, 49.5f, 50}, false},
        MaskCase{"a last zone rounded beyond the edge", 151, {39, 59, 76}},
        MaskCase{"the smallest mirror", 50, {16, 25}},
        MaskCase{"a first zone just beyond the bridge's corner", 80, {4, 20, 40}, false},
        MaskCase{"radii in tenths, short of the edge", 203.2f, {40.6f, 71.8f, 99.9f}}),
    CaseName());

TEST(MaskLabels, NameTheZoneAndItsRadiiInMillimetres) {
  const auto mask = CouderMaskGeometry(203.2f, {40.6f, 71.8f, 101.6f});
  ASSERT_TRUE(mask.ok()) << mask.message();
  const std::vector<std::string> spans = {"0\u201340.6 mm", "40.6\u201371.8 mm", "71.8\u2013101.6 mm"};
  for (const MaskLabel& label : mask->labels) {
    const std::string& span = spans[static_cast<std::size_t>(label.zone - 1)];
    const std::string zone = std::to_string(label.zone);
    const std::string spelt = std::string(zone).append(": ").append(span);
    EXPECT_TRUE(label.text == std::string("zone ").append(spelt) || label.text == spelt) << label.text;
  }
  // On a mirror this size every label has room for its long form.
  EXPECT_EQ(mask->labels.front().text, "zone 1: " + spans.front());
}

TEST(MaskLabels, RadiiAreWrittenToThreeDecimalsWithoutTrailingZeros) {
  const std::vector<std::pair<double, std::string>> cases = {{30, "30"},          {41.5, "41.5"}, {41.25, "41.25"},
                                                             {12.3456, "12.346"}, {0, "0"},       {99.9999, "100"}};
  for (const auto& [radius, text] : cases) EXPECT_EQ(MaskRadiusText(radius), text) << radius;
}

struct BadMask {
  const char* name;
  float diameter;
  std::vector<float> radii;
  const char* says;
};

class RefusedMasks : public ::testing::TestWithParam<BadMask> {};

TEST_P(RefusedMasks, SayWhy) {
  const auto refused = CouderMaskGeometry(GetParam().diameter, GetParam().radii);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find(GetParam().says), std::string::npos) << refused.message();
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RefusedMasks,
    ::testing::Values(BadMask{"no zones", 150, {}, "1 to 10 zones"},
                      BadMask{"eleven zones", 150, {10, 20, 30, 35, 40, 45, 50, 55, 60, 65, 70}, "1 to 10 zones"},
                      BadMask{"a first radius of zero", 150, {0, 50, 75}, "zone 1 must be more than 0"},
                      BadMask{"radii that shrink", 150, {30, 60, 50, 75}, "zone 3 ends at 50 mm, zone 2 at 60 mm"},
                      BadMask{"a radius repeated", 150, {30, 30, 75}, "must grow"},
                      BadMask{"a radius that is not a number", 150, {30, NAN, 75}, "must grow"},
                      BadMask{"a last radius beyond the edge", 150, {30, 50, 76}, "beyond the mirror's edge"},
                      BadMask{"an inner zone at the edge", 151, {30, 75.5f, 76}, "zone 2 ends at 75.5 mm"},
                      BadMask{"a first zone inside the bridge's corner", 150, {2.9f, 50, 75}, "zone 1 ends at 2.9 mm"},
                      BadMask{"a diameter the program does not take", 40, {10, 20}, "diameter must be 50 to 1000"}),
    CaseName());

// ---- The program's own suggestion -----------------------------------------

struct Suggestion {
  const char* name;
  float D, F;
  std::optional<int> zones;
  std::vector<float> radii;
};

class SuggestedRadii : public ::testing::TestWithParam<Suggestion> {};

TEST_P(SuggestedRadii, AreThoseTheParametersScreenOffers) {
  const auto radii = SuggestedMaskRadii(GetParam().D, GetParam().F, GetParam().zones);
  ASSERT_TRUE(radii.ok()) << radii.message();
  EXPECT_EQ(*radii, GetParam().radii);
}

// (i / N)^0.6 x D / 2, half up to a whole mm; N by default (D^2 / F)^0.4,
// at least 2 and at most 10, to the nearest whole number.
INSTANTIATE_TEST_SUITE_P(
    Masks, SuggestedRadii,
    ::testing::Values(Suggestion{"five zones of 200 mm", 200, 1200, 5, {38, 58, 74, 87, 100}},
                      Suggestion{
                          "the suggested four zones of a 200 mm f/6", 200, 1200, std::nullopt, {44, 66, 84, 100}},
                      Suggestion{"an edge of 75.5 mm rounded up", 151, 1000, 3, {39, 59, 76}},
                      Suggestion{"a slow small mirror takes at least two zones", 50, 5000, std::nullopt, {16, 25}},
                      Suggestion{"a fast large mirror at most ten",
                                 1000,
                                 1000,
                                 std::nullopt,
                                 {126, 190, 243, 289, 330, 368, 404, 437, 469, 500}}),
    CaseName());

TEST(SuggestedRadii, RefuseWhatTheProgramDoesNotTake) {
  struct Bad {
    float D, F;
    std::optional<int> zones;
    const char* says;
  };
  const Bad cases[] = {{40, 400, std::nullopt, "diameter must be 50 to 1000"},
                       {200, 150, std::nullopt, "focal length of this mirror must be 200 to 20000"},
                       {200, 1200, 1, "zones must be 2 to 10"},
                       {200, 1200, 11, "zones must be 2 to 10"}};
  for (const Bad& c : cases) {
    const auto refused = SuggestedMaskRadii(c.D, c.F, c.zones);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find(c.says), std::string::npos) << refused.message();
  }
}

// ---- Sheets -------------------------------------------------------------

struct SheetCase {
  const char* name;
  double diameter;
  MaskPaper paper;
  bool split_allowed;
  std::size_t sheets;
  double width, height;  // of each sheet
};

std::ostream& operator<<(std::ostream& os, const SheetCase& c) { return os << c.name; }

class MaskSheets : public ::testing::TestWithParam<SheetCase> {
 protected:
  void SetUp() override {
    const Result<MaskLayout> layout = CouderMaskLayout(GetParam().diameter, GetParam().paper, GetParam().split_allowed);
    ASSERT_TRUE(layout.ok()) << layout.message();
    layout_ = *layout;
  }
  static MaskPoint OnSheet(const MaskSheet& s, MaskPoint p) { return {s.centre.x + p.x, s.centre.y - p.y}; }
  std::optional<MaskLayout> layout_;
};

TEST_P(MaskSheets, HaveTheSizeAndCountOfThePaper) {
  ASSERT_EQ(layout_->sheets.size(), GetParam().sheets);
  const double reach = GetParam().diameter / 2 + 10;  // the outline with its margins
  for (const MaskSheet& s : layout_->sheets) {
    EXPECT_DOUBLE_EQ(s.width_mm, GetParam().width);
    EXPECT_DOUBLE_EQ(s.height_mm, GetParam().height);
    if (layout_->sheets.size() == 1) {
      EXPECT_GE(s.centre.x - reach, -1e-9);
      EXPECT_LE(s.centre.x + reach, s.width_mm + 1e-9);
      EXPECT_GE(s.centre.y - reach, -1e-9);
      EXPECT_LE(s.centre.y + reach, s.height_mm + 1e-9);
    } else {
      // What split sheets show keeps the margins of the paper.
      EXPECT_GE(s.clip.left, kPageMarginMm);
      EXPECT_GE(s.clip.top, kPageMarginMm);
      EXPECT_LE(s.clip.right, s.width_mm - kPageMarginMm);
      EXPECT_LE(s.clip.bottom, s.height_mm - kPageMarginMm);
    }
    EXPECT_GE(s.scale_bar_left.x, kPageMarginMm);
    EXPECT_LE(s.scale_bar_left.x + kScaleBarMm, s.width_mm - kPageMarginMm);
    EXPECT_LT(s.scale_bar_left.y, s.height_mm - kPageMarginMm);
  }
}

TEST_P(MaskSheets, ShowTheWholeOutlineWithItsMarginsTitleAndScaleBar) {
  const double reach = GetParam().diameter / 2 + 10;  // the outline with its margins
  for (int k = 0; k < 720; ++k) {
    const double a = k * kPi / 360;
    for (const double r : {0.0, reach / 2, reach}) {
      const MaskPoint p{r * std::cos(a), r * std::sin(a)};
      bool shown = false;
      for (const MaskSheet& s : layout_->sheets) shown = shown || s.clip.Holds(OnSheet(s, p));
      ASSERT_TRUE(shown) << p.x << ", " << p.y;
    }
  }
  // The title on some sheet, its first baseline far enough above the
  // outline for its three lines; every scale bar, with its figures 5 mm
  // above it, below the outline or below the part of the drawing the sheet
  // shows.
  const double outline = GetParam().diameter / 2;
  bool title_shown = false;
  for (const MaskSheet& s : layout_->sheets) {
    title_shown = title_shown || s.clip.Holds(OnSheet(s, layout_->title_left));
    EXPECT_GT(s.scale_bar_left.y - 5, std::min(s.clip.bottom, s.centre.y + outline));
  }
  EXPECT_TRUE(title_shown);
  EXPECT_GT(layout_->title_left.y, outline + 10.5);
}

TEST_P(MaskSheets, MarksLieWhereNeighbouringSheetsOverlapClearOfTheirEdges) {
  if (layout_->sheets.size() == 1) {
    EXPECT_TRUE(layout_->marks.empty());
    EXPECT_TRUE(layout_->overlap_lines.empty());
    EXPECT_DOUBLE_EQ(layout_->sheets.front().centre.x, GetParam().width / 2);
    EXPECT_TRUE(layout_->sheets.front().caption.empty());
    return;
  }
  constexpr double kMarkReach = 4.5;  // the mark's arms
  for (const MaskPoint& mark : layout_->marks) {
    int sheets = 0;
    for (const MaskSheet& s : layout_->sheets) {
      const MaskPoint p = OnSheet(s, mark);
      const MaskRect inner{s.clip.left + kMarkReach, s.clip.top + kMarkReach, s.clip.right - kMarkReach,
                           s.clip.bottom - kMarkReach};
      if (inner.Holds(p)) ++sheets;
    }
    EXPECT_GE(sheets, 2) << mark.x << ", " << mark.y;
  }
  // Each sheet shares a strip of 15 mm with its neighbour: the overlap
  // lines run in its middle, 7.5 mm from the edges of both sheets.
  for (const auto& [a, b] : layout_->overlap_lines) {
    const MaskPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    int sheets = 0;
    for (const MaskSheet& s : layout_->sheets) {
      const MaskPoint p = OnSheet(s, middle);
      if (!s.clip.Holds(p)) continue;
      ++sheets;
      const double to_edge = a.x == b.x ? std::min(p.x - s.clip.left, s.clip.right - p.x)
                                        : std::min(p.y - s.clip.top, s.clip.bottom - p.y);
      EXPECT_NEAR(to_edge, kSheetOverlapMm / 2, 1e-9);
    }
    EXPECT_GE(sheets, 2);
  }
  for (std::size_t i = 0; i < layout_->sheets.size(); ++i)
    EXPECT_EQ(layout_->sheets[i].caption.rfind(
                  "sheet " + std::to_string(i + 1) + " of " + std::to_string(layout_->sheets.size()) + ": row ", 0),
              0u)
        << layout_->sheets[i].caption;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, MaskSheets,
    ::testing::Values(SheetCase{"150 mm on A4", 150, MaskPaper::kA4, true, 1, 210, 297},
                      SheetCase{"190 mm, the largest on one A4", 190, MaskPaper::kA4, true, 1, 210, 297},
                      SheetCase{"190.5 mm on two A4 sheets", 190.5, MaskPaper::kA4, true, 2, 210, 297},
                      SheetCase{"190.5 mm on one A3 as asked", 190.5, MaskPaper::kA3, true, 1, 297, 420},
                      SheetCase{"150 mm on A3 as asked", 150, MaskPaper::kA3, true, 1, 297, 420},
                      SheetCase{"277 mm, the largest on A3", 277, MaskPaper::kA3, true, 1, 297, 420},
                      SheetCase{"300 mm on four A4 sheets", 300, MaskPaper::kA4, true, 4, 210, 297},
                      SheetCase{"1000 mm on thirty A4 sheets", 1000, MaskPaper::kA4, true, 30, 210, 297},
                      SheetCase{"300 mm on one sheet of its own without pages", 300, MaskPaper::kA4, false, 1, 340,
                                378}),
    CaseName());

// Seams keep off the centre and the horizontal diameter, where the small
// windows of the inner zones are: half the radius away, or as far as the
// sheets' spare width allows. A 200 mm mirror's drawing is 220 mm wide on
// two sheets that cover 2 x 175 + 15 mm: its seam may lie up to 72.5 mm to
// either side; a 250 mm mirror's, 47.5 mm; rows of 242 mm cover 499 mm of
// its 288 mm height, so the seam between them reaches half the radius.
TEST(MaskSheets, SeamsKeepOffTheCentre) {
  struct Case {
    double diameter;
    double vertical, horizontal;  // least distance of the seams, 0 where there is none
  };
  for (const Case c : {Case{200, 50, 0}, Case{250, 47.5, 62.5}}) {
    const auto layout = CouderMaskLayout(c.diameter, MaskPaper::kA4, true);
    ASSERT_TRUE(layout.ok()) << layout.message();
    int vertical = 0, horizontal = 0;
    for (const auto& [a, b] : layout->overlap_lines) {
      if (a.x == b.x) {
        ++vertical;
        EXPECT_NEAR(std::fabs(a.x), c.vertical, 1e-6) << c.diameter;
      } else {
        ++horizontal;
        EXPECT_NEAR(std::fabs(a.y), c.horizontal, 1e-6) << c.diameter;
      }
    }
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, c.horizontal > 0 ? 1 : 0);
  }
}

TEST(MaskSheets, RefuseAMirrorTooLargeForTheA3AskedFor) {
  const auto refused = CouderMaskLayout(278, MaskPaper::kA3, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find("does not fit on A3 (at most 277 mm)"), std::string::npos) << refused.message();
}

}  // namespace
}  // namespace foucault
