#pragma once
// The pictures of what the measured mirror should show: its face behind the
// knife (one Foucaultgram, or one per zone at that zone's reading with its
// Couder windows outlined), through a Ronchi grating, and the star test's
// three images. The views are computed by the optics layer; these functions
// lay them out with their words and write the file (PNG, PDF or SVG by its
// extension, nothing left at the path unless the whole file was written).
//
// The page is laid out in pixels of the PNG; a PDF or SVG is the same page
// at half a point a pixel. The layout is a pure function, so that a test
// can tell where each panel and each point of the mirror must be drawn.
#include <string>
#include <vector>

#include "optics/knife_views.hpp"
#include "optics/star_test.hpp"
#include "printouts/couder_mask.hpp"
#include "printouts/picture_file.hpp"

namespace foucault {

// The words around a picture: the caller's lines above it (the mirror, the
// test, the source, which star: the first in bold), and the Strehl ratio of
// the smoothed zonal profile that every view is drawn from, which the
// caption under the picture names.
struct SimulationCaption {
  std::vector<std::string> title_lines;
  double strehl = 0;
};

// One view of the mirror's face, with its line under it ("knife 1.172 mm
// beyond the centre's reading"); `zone` (1-based) names the zone whose two
// Couder windows are outlined on it and heads its line, 0 none.
struct MirrorView {
  optics::MirrorImage image;
  std::string label;
  int zone = 0;
};

// The colours a view is painted in besides its greys (0xRRGGBB): the
// pixels without glass, and the Couder windows' outlines.
inline constexpr unsigned kNoGlassColour = 0x4a5a78;
inline constexpr unsigned kWindowColour = 0xff6a00;

struct PanelBox {
  double left = 0, top = 0, size = 0;  // a square, in page pixels (y down)
};

struct SimulationLayout {
  double width = 0, height = 0;  // the page, in pixels
  double text_size = 0;
  std::vector<double> title_baselines;
  std::vector<PanelBox> panels;                      // in reading order, rows of up to five
  std::vector<std::vector<double>> label_baselines;  // under each panel
  std::vector<double> note_baselines;                // the lines under all panels, the caption last
};

// The page for `panels` square views side by side (two rows beyond five),
// under `title_lines` lines, each view with `label_lines` lines under it,
// then `note_lines` lines and the caption's line.
SimulationLayout SimulationPageLayout(int panels, int title_lines, int label_lines, int note_lines);

// Where the point (x, y) of the mirror, in mm from its axis (y up), lies on
// the page when its image is drawn in the panel: within a frame of the
// colour of no glass a fortieth of the panel wide, the image fills the rest
// across its longer side, centred.
struct PagePoint {
  double x = 0, y = 0;
};
PagePoint MirrorPointOnPage(const PanelBox& box, const optics::MirrorImage& image, double x_mm, double y_mm);

// The views as files. A bad request: a file name of another kind, a view
// without pixels (as the optics layer returns for a mirror it cannot
// simulate) or with values of the wrong count, a Strehl ratio that is not
// a number, no zones or more than ten, a zone the mask has no windows for.

// One Foucaultgram.
Status WriteFoucaultgram(const MirrorView& view, const SimulationCaption& caption, const std::string& path);

// One Foucaultgram per zone, side by side, each with the zone's two windows
// of `mask` outlined on it.
Status WriteZoneFoucaultgrams(const std::vector<MirrorView>& views, const MaskGeometry& mask,
                              const SimulationCaption& caption, const std::string& path);

// One Ronchigram.
Status WriteRonchigram(const MirrorView& view, const SimulationCaption& caption, const std::string& path);

// The star test's three images side by side, "inside focus", "best focus",
// "outside focus", each with its focus in waves, the grey levels on the
// square-root scale the optics layer gives them, the best focus's peak
// labelled as the Strehl ratio.
Status WriteStarTest(const optics::StarTest& star, const SimulationCaption& caption, const std::string& path);

}  // namespace foucault
