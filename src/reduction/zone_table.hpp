#pragma once
// Everything the program knows per zone of the Couder screen: rows 1..20,
// columns 1..14 of singles, all 0 at start and never cleared.
#include <array>
#include <string_view>

namespace foucault {

enum ZoneColumn : int {
  kExtRad = 1,  // EXT.RAD.  outer radius, mm
  kMedRad,      // MED.RAD   mean radius, mm
  kZWidth,      // Z.WIDTH   zone width, mm
  kDrt0,        // DRT(0)    theoretical knife position, mm
  kDrt1,        // DRT(1)    relative to zone 1, mm
  kDro1,        // DRO(1)    the reading, mm
  kObsErr,      // OBS.ERR.  DRT(1) - DRO(1)
  kCorr,        // CORR.     never written
  kCorrErr,     // CORR.ERR. OBS.ERR. + correction
  kKn,          // < KN >    knife error to slope
  kSlope,       // SLOPE
  kDh,          // < DH >    height change across the zone
  kSumDh,       // SUM.DH    height at the outer edge
  kPlotH,       // PLOT.H    SUM.DH + 80
};

// PLOT.H is SUM.DH plus this: the level of the centre on the graph's
// vertical scale.
inline constexpr float kPlotZeroLevel = 80.0f;

inline constexpr int kTableRows = 20;
inline constexpr int kTableColumns = 14;

// The header texts of columns 1..12, exactly as the results screen prints them.
inline constexpr std::array<std::string_view, 12> kColumnHeaders = {"EXT.RAD.",  "MED.RAD",  "Z.WIDTH",   "  DRT(0)",
                                                                    " DRT(1)",   " DRO(1)",  " OBS.ERR.", "  CORR.",
                                                                    "CORR.ERR.", "  < KN >", " SLOPE ",   " < DH >"};

class ZoneTable {
 public:
  float& operator()(int zone, int column) { return cells_[Index(zone, column)]; }
  float operator()(int zone, int column) const { return cells_[Index(zone, column)]; }

 private:
  static int Index(int zone, int column) { return (zone - 1) * kTableColumns + (column - 1); }
  std::array<float, static_cast<std::size_t>(kTableRows) * kTableColumns> cells_{};
};

}  // namespace foucault
