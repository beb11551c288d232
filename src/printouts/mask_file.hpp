#pragma once
// The Couder mask as a file to print at true scale (1 mm = 72 / 25.4 pt).
#include <string>
#include <vector>

#include "printouts/couder_mask.hpp"
#include "printouts/picture_file.hpp"

namespace foucault {

struct MaskRequest {
  float diameter_mm = 0;
  std::vector<float> radii_mm;  // the zones' outer radii
  MaskPaper paper = MaskPaper::kA4;
  std::string note;  // a line under the title (where the radii come from), or empty
};

// Writes the mask as PDF or SVG, by the file's extension. A PDF of a mirror
// too large for one sheet is split over A4 sheets; an SVG, which has no
// pages, is then one sheet of the drawing's own size (for a cutting plotter
// or a drawing program). A bad request: another extension, radii no mask
// can be drawn with (CouderMaskGeometry), A3 asked for a mirror that does not
// fit it. Nothing is left at `path` unless the whole file was written.
Status WriteCouderMask(const MaskRequest& request, const std::string& path);

}  // namespace foucault
