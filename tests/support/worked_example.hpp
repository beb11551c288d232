#pragma once
// The worked example of the reduction (F 1200, b -1, outer radii 40, 65, 85
// and 100 mm, readings 0, 0.9, 1.95 and 3.1 mm, Y 1): every column of its
// zone table at the three decimals the results screen shows, zones 1..4.
// CORR. is the column as stored, which nothing writes.
#include <ostream>
#include <string>
#include <vector>

#include "reduction/test_input.hpp"
#include "reduction/zone_table.hpp"

namespace foucault::testing {

// The worked example as it is typed: a 200 mm f/6 paraboloid read on four
// zones.
inline TestInput WorkedExample() { return TestInput{200, 1200, -1, 4, {40, 65, 85, 100}, {0, 0.9f, 1.95f, 3.1f}, 1}; }

struct WorkedColumn {
  std::string name;
  int column;
  std::vector<float> shown;  // zones 1..4
};

inline void PrintTo(const WorkedColumn& c, std::ostream* os) { *os << c.name; }

inline const std::vector<WorkedColumn>& WorkedExampleColumns() {
  static const std::vector<WorkedColumn> columns = {
      {"ExtRad", kExtRad, {40, 65, 85, 100}},
      {"MedRad", kMedRad, {20, 52.5f, 75, 92.5f}},
      {"ZWidth", kZWidth, {40, 25, 20, 15}},
      {"Drt0", kDrt0, {0.083f, 0.574f, 1.172f, 1.783f}},
      {"Drt1", kDrt1, {0, 0.491f, 1.089f, 1.699f}},
      {"Dro1", kDro1, {0, 0.9f, 1.95f, 3.1f}},
      {"ObsErr", kObsErr, {0, -0.409f, -0.861f, -1.401f}},
      {"CorrNeverWritten", kCorr, {0, 0, 0, 0}},
      {"CorrErr", kCorrErr, {0.755f, 0.345f, -0.107f, -0.646f}},
      {"Kn", kKn, {0.006f, 0.016f, 0.023f, 0.029f}},
      {"Slope", kSlope, {0.005f, 0.006f, -0.002f, -0.019f}},
      {"Dh", kDh, {0.187f, 0.141f, -0.050f, -0.278f}},
      {"SumDh", kSumDh, {0.187f, 0.328f, 0.278f, 0}},
      {"PlotH", kPlotH, {80.187f, 80.328f, 80.278f, 80}},
  };
  return columns;
}

}  // namespace foucault::testing
