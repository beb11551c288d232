#include "report_output/simulated_test.hpp"

#include <algorithm>

#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"

namespace foucault {

namespace {

bool Fixed(const LogRecord& r) { return r.taking && r.taking->source == TesterSource::kFixed; }
double UnitMm(const LogRecord& r) {
  return r.taking && r.taking->unit == LengthUnit::kInch ? kMillimetresPerInch : 1.0;
}
const char* UnitName(const LogRecord& r) { return UnitMm(r) == 1.0 ? "mm" : "in"; }

// A moving-source reading in mm of the reduction's scale as z: a zone whose
// reading it is has its centre of curvature there. The slope the reduction
// gives a zone is (DRT(1) - DRO(1) + C) MED.RAD / R^2, which moves the
// normals' meeting point of the target's zone (at R + DRT(0)) by
// DRO(1) - DRT(1) - C: the reading m stands at R + DRT(0) of zone 1 - C + m.
double ZOfMovingReading(const ReducedTest& reduced, double moving_mm) {
  return static_cast<double>(reduced.setup.R) + reduced.zones(1, kDrt0) - reduced.setup.CorrectionConstant + moving_mm;
}

// The fixed source's reading at the mirror's centre (mm): from the mean of
// the passes, as the conversion takes it.
double FixedCentreReading(const LogRecord& record, const ReducedTest& reduced) {
  const TestTaking& t = *record.taking;
  std::vector<double> mean(static_cast<std::size_t>(t.Zones()), 0.0);
  int count = 0;
  for (const auto* set : {&t.passes, &t.turned}) {
    for (const std::vector<float>& pass : *set) {
      for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += pass[i] * UnitMm(record);
      ++count;
    }
  }
  for (double& m : mean) m /= std::max(count, 1);
  std::vector<float> radii;
  for (int i = 1; i <= reduced.Zones(); ++i) radii.push_back(reduced.zones(i, kExtRad));
  return CentreReading(mean, MeanRadii(radii, reduced.hole));
}

}  // namespace

optics::SimulatedMirror MirrorOfTest(const ReducedTest& reduced) {
  optics::SimulatedMirror m;
  m.diameter_mm = reduced.setup.D;
  m.curvature_radius_mm = reduced.setup.R;
  m.conic = reduced.setup.b;
  m.hole_mm = reduced.hole;
  m.edge_radii_mm.push_back(reduced.hole);
  m.edge_heights_waves.push_back(0);
  for (int i = 1; i <= reduced.Zones(); ++i) {
    m.edge_radii_mm.push_back(reduced.zones(i, kExtRad));
    m.edge_heights_waves.push_back(static_cast<double>(reduced.zones(i, kSumDh)) / reduced.setup.Y);
  }
  return m;
}

KnifePlace PlaceOfReading(const LogRecord& record, const ReducedTest& reduced, double reading) {
  const double mm = reading * UnitMm(record);
  if (!Fixed(record)) {
    const double z = ZOfMovingReading(reduced, mm);
    return {z, z};
  }
  // The fixed source stands at the centre of curvature, where the centre's
  // reading r0 is; on the moving scale that reading is r0 / 2. The knife
  // moves from there by the fixed dial's own millimetres.
  const double centre = FixedCentreReading(record, reduced);
  const double source = ZOfMovingReading(reduced, centre / 2);
  return {source + (mm - centre), source};
}

double OwnReadingOf(const LogRecord& record, const ReducedTest& reduced, double moving_mm) {
  double m = moving_mm;
  if (Fixed(record)) m = FixedSourceReading(m, FixedCentreReading(record, reduced), reduced.setup.R);
  return m / UnitMm(record);
}

std::vector<double> OwnReadings(const LogRecord& record, const ReducedTest& reduced) {
  std::vector<double> own;
  for (int i = 1; i <= reduced.Zones(); ++i) own.push_back(OwnReadingOf(record, reduced, reduced.zones(i, kDro1)));
  return own;
}

KnifePlace PlaceOfGrating(const LogRecord& record, const ReducedTest& reduced, double offset_mm) {
  double centre_mm = 0;
  if (Fixed(record)) {
    centre_mm = FixedCentreReading(record, reduced);
  } else {
    std::vector<double> readings;
    for (int i = 1; i <= reduced.Zones(); ++i) readings.push_back(reduced.zones(i, kDro1));
    centre_mm = CentreReading(readings, MeanRadii(record.test.radii, reduced.hole));
  }
  return PlaceOfReading(record, reduced, (centre_mm + offset_mm) / UnitMm(record));
}

optics::Source SourceOfTest(const LogRecord& record) {
  return Fixed(record) ? optics::Source::kFixed : optics::Source::kMoving;
}

const char* UnitNameOfTest(const LogRecord& record) { return UnitName(record); }

}  // namespace foucault
