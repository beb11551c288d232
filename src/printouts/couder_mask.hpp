#pragma once
// The Couder mask as geometry: the mirror's outline, two windows per zone, the
// labels, the centre mark, and how the drawing is laid on sheets of paper. No
// drawing happens here (mask_file.hpp writes the file), so every position can
// be checked by a table of cases.
//
// Lengths are millimetres in double, computed from the stored singles of the
// diameter and the radii. Points of the drawing are measured from the
// mirror's centre with y upwards; points on a sheet from its top left corner
// with y downwards, as a ruler on the printed page reads them.
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"

namespace foucault {

struct MaskPoint {
  double x = 0;
  double y = 0;
};

// The card left standing along the horizontal diameter, between each window
// and the windows of the neighbouring zones on the other side of it: each
// window's lower (upper) edge runs 1.5 mm above (below) the diameter. Two
// windows on the same side are as far apart as the zones between them are
// wide, and the two windows of zone 1 are 2 x 1.5 / tan 30 = 5.2 mm apart at
// the centre: no two windows touch, and the bridge joins the card inside
// the mask to the card at the rim.
inline constexpr double kMaskBridgeMm = 3.0;
// Each window spans this angle from the horizontal diameter, measured at the
// mirror's centre.
inline constexpr double kMaskWindowSpanDeg = 30.0;
// The most zones a mask takes: the program reduces at most 10.
inline constexpr int kMaskMaxZones = 10;

// One window: the card between the circles of the zone's inner and outer
// radius, beyond the bridge, up to the slanted straight edge at 30 degrees.
// Its outline runs bridge_inner -> bridge_outer (straight, along the bridge)
// -> slant_outer (arc of radius outer_mm about the centre) -> slant_inner
// (straight, along the slanted edge) -> bridge_inner (arc of radius
// inner_mm). Where the zone's inner circle lies closer to the centre than the
// corner of the bridge and the slanted edge, that corner bounds the window
// instead: slant_inner and bridge_inner are then the same point and
// inner_mm is its distance from the centre.
struct MaskWindow {
  int zone = 0;        // 1-based
  bool above = false;  // odd zones above the diameter, even zones below
  bool right = false;
  double inner_mm = 0;  // as drawn; the outer radius stops at the outline
  double outer_mm = 0;
  MaskPoint bridge_inner, bridge_outer, slant_outer, slant_inner;
};

// A window's label, on the card beyond the window's slanted edge: a box of
// length_mm by height_mm centred on `centre`, whose long side runs at
// angle_deg (counter-clockwise from the +x axis), the direction the text
// reads in. The boxes of one side of the diameter lie along the slanted
// edge, in one row where they fit there beside their windows, otherwise in
// two. The text is "zone 3: 50–65 mm" where it fits, "3: 50–65 mm"
// otherwise, at text_size_mm (smaller only where even that is too long).
struct MaskLabel {
  int zone = 0;
  bool above = false;
  bool right = false;
  MaskPoint centre;
  double angle_deg = 0;
  double length_mm = 0;
  double height_mm = 0;
  double text_size_mm = 0;
  std::string text;
};

struct MaskGeometry {
  double diameter_mm = 0;
  double outline_radius_mm = 0;     // diameter_mm / 2
  std::vector<double> radii_mm;     // the zones' outer radii as given
  std::vector<MaskWindow> windows;  // zone by zone: right, then left
  std::vector<MaskLabel> labels;    // one per window, in the same order
  double centre_mark_arm_mm = 0;    // the cross at the centre, each arm
};

// The zones' outer radii the program suggests for a mirror of diameter D and
// focal length F, as the parameters screen offers them and an empty entry
// stores them: N zones (absent: the suggested number, rounded as the zone
// count entry rounds it), zone i of outer radius (i / N)^0.6 x D / 2 rounded
// half up to a whole millimetre. Refused with a one-line reason for a
// diameter, focal length or zone count the program does not take.
Result<std::vector<float>> SuggestedMaskRadii(float D, float F, std::optional<int> zones);

// The mask of a mirror of diameter D with the given outer radii, zone by
// zone. Refused with a one-line reason when no mask can be drawn: no zones or more than 10, radii that are not positive
// or do not grow from zone to zone, a radius beyond the edge (more than the half millimetre that a rounded suggestion
// may add), or a first zone too small to leave a window beside the bridge. A last radius up to half a millimetre beyond
// the edge is drawn at the edge.
Result<MaskGeometry> CouderMaskGeometry(float D, const std::vector<float>& radii);

// A zone's radii as its label writes them: up to three decimals, as the
// results screen shows them, trailing zeros dropped ("30", "41.5").
std::string MaskRadiusText(double radius_mm);

// ---- The sheets of paper -------------------------------------------------

enum class MaskPaper { kA4, kA3 };

struct MaskRect {
  double left = 0, top = 0, right = 0, bottom = 0;  // sheet mm, y down
  [[nodiscard]] bool Holds(MaskPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// One printed page. The drawing appears inside `clip` (the whole page of a
// mask on one sheet, the part within the margins and above the foot on the
// sheets of a split one), with the mirror's centre at `centre`; a drawing point (x, y) lies at (centre.x + x,
// centre.y - y) on the sheet. Each sheet carries its own 100 mm scale bar,
// from scale_bar_left to 100 mm to its right (the bar's left end on its top
// edge), and under it the words to check it.
struct MaskSheet {
  double width_mm = 0;
  double height_mm = 0;
  MaskRect clip;
  MaskPoint centre;
  MaskPoint scale_bar_left;
  std::string caption;  // which sheet of a split mask this is; empty on a single sheet
};

// The sheets a mask is printed on, and the marks to lay split sheets
// together by.
struct MaskLayout {
  std::vector<MaskSheet> sheets;
  // Alignment marks, drawing points: each lies where two or four sheets
  // overlap, so that it is printed on each of them at the same place of the
  // drawing; laid on one another so that the marks coincide, the sheets
  // make up the whole mask.
  std::vector<MaskPoint> marks;
  // The middle lines of the overlaps (drawing points, pairs of ends), along
  // which one sheet of each pair is cut before the two are laid together.
  std::vector<std::pair<MaskPoint, MaskPoint>> overlap_lines;
  MaskPoint title_left;  // drawing point: left end of the title's first baseline
};

inline constexpr double kPageMarginMm = 10.0;  // blank at every edge of a sheet
inline constexpr double kScaleBarMm = 100.0;
inline constexpr double kA4WidthMm = 210.0, kA4HeightMm = 297.0;
inline constexpr double kA3WidthMm = 297.0, kA3HeightMm = 420.0;
inline constexpr double kSheetOverlapMm = 15.0;  // shared by neighbouring sheets of a split mask

// How a mask of diameter D is laid out. On one portrait sheet of the paper
// asked for, centred, when the outline with 10 mm margins fits it; otherwise,
// on A4, split into portrait A4 sheets that overlap by 15 mm, with alignment
// marks (`split_allowed`, false for a file without pages, draws the whole
// mask on one sheet of its own size instead). Refused with a one-line reason
// when A3 is asked for and the mask does not fit it.
Result<MaskLayout> CouderMaskLayout(double diameter_mm, MaskPaper paper, bool split_allowed);

}  // namespace foucault
