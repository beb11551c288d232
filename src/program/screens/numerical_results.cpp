#include <algorithm>

#include "program/screens/screens.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

namespace {

constexpr int kFrameColour = kLightGreen;
constexpr int kHeaderColour = kYellow;
constexpr int kValueColour = kLightGrey;
constexpr std::string_view kValueFormat = "###.###";

// The table has two bands of six columns, one above the other, so that all
// twelve columns of up to ten zones fit on one screen without scrolling.
struct Band {
  int header_row;
  int zone_row_offset;  // zone i prints on row i + offset
};
constexpr Band kBands[] = {{2, 3}, {16, 17}};
constexpr int kColumnsPerBand = 6;
constexpr int kMaxRows = 10;

// The k-th column of a band (k = 1..6) starts in text column 11k - 3.
constexpr int BandColumn(int k) { return 11 * k - 3; }

// The frame in plot units: it runs around both bands between the text, and
// its dividing line falls in text row 14, between them.
void DrawFrame(GraphicsSurface& gfx) {
  gfx.DrawLine(At(10, 174), At(239, -8), kDefaultColour, kSolid, LineKind::kBox);
  gfx.DrawLine(At(10, 83), At(239, 83));
}

}  // namespace

void NumericalResults(Run& run) {
  run.text.ClearScreen();
  const int rows = std::min(run.setup.Zones(), kMaxRows);
  int c = 0;  // table column, advanced by one per header over both bands
  for (const Band& band : kBands) {
    run.text.SetColour(kFrameColour);
    DrawFrame(run.gfx);
    for (int k = 1; k <= kColumnsPerBand; ++k) {
      ++c;
      const int col = BandColumn(k);
      run.text.SetColour(kHeaderColour);
      run.text.Locate(band.header_row, col);
      run.text.PrintText(kColumnHeaders[c - 1], true);
      run.text.SetColour(kValueColour);
      for (int i = 1; i <= rows; ++i) {
        // Column 8 of the table is never written: the one correction of
        // the reduction stands for it in every zone.
        // Rounded half up to three decimals before it is printed, so the
        // formatted print only has to pad, never to round a tie itself.
        const float v = ThreeDecimals(c == kCorr ? run.setup.CorrectionConstant : run.zones(i, c));
        run.text.Locate(i + band.zone_row_offset, col);
        run.text.PrintFormatted(kValueFormat, v, true);
      }
    }
  }
  run.text.WaitKey();
}

}  // namespace foucault
