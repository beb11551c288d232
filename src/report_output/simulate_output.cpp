#include "report_output/simulate_output.hpp"

#include <cmath>
#include <cstdio>

#include "optics/knife_views.hpp"
#include "optics/star_test.hpp"
#include "printouts/couder_mask.hpp"
#include "printouts/simulation_file.hpp"
#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "report_output/report_model.hpp"

namespace foucault {

namespace {

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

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

std::vector<double> OwnReadings(const LogRecord& record, const ReducedTest& reduced) {
  std::vector<double> own;
  const double R = reduced.setup.R;
  const double centre = Fixed(record) ? FixedCentreReading(record, reduced) : 0;
  for (int i = 1; i <= reduced.Zones(); ++i) {
    double m = reduced.zones(i, kDro1);
    if (Fixed(record)) m = FixedSourceReading(m, centre, R);
    own.push_back(m / UnitMm(record));
  }
  return own;
}

Status WriteSimulation(const LogRecord& record, int number, const std::string& log_name, const SimulateRequest& request,
                       const std::string& path) {
  const Result<ReducedTest> reduced = ReduceTest(record.test, HoleOf(record));
  if (!reduced.ok()) return reduced.error();
  const optics::SimulatedMirror mirror = MirrorOfTest(*reduced);
  if (const std::string problem = optics::MirrorProblem(mirror); !problem.empty())
    return Error("test " + std::to_string(number) + " cannot be simulated: " + problem);

  SimulationCaption caption;
  std::string name = record.mirror.empty() ? "" : record.mirror + ": ";
  caption.title_lines.push_back(name + Printed("%g mm", reduced->setup.D) + " f/" +
                                Printed("%g", FocalRatioRounded(reduced->setup.D, reduced->setup.F)) + ", " +
                                (reduced->setup.b == 0    ? "sphere"
                                 : reduced->setup.b == -1 ? "paraboloid"
                                                          : "conic " + Printed("%g", reduced->setup.b)) +
                                (reduced->hole > 0 ? Printed(", hole of %g mm", reduced->hole) : ""));
  caption.title_lines.push_back(TestLabel(number, record.time) + " in " + log_name + ", " +
                                (Fixed(record) ? "fixed source" : "moving source"));
  optics::StarTestSetup star_setup;
  star_setup.defocus_waves = request.defocus_waves;
  if (const std::string problem = optics::StarTestProblem(mirror, star_setup); !problem.empty())
    return BadRequest(problem);
  const optics::StarTest star = optics::SimulateStarTest(mirror, star_setup);
  caption.strehl = star.strehl;

  optics::TesterSetup setup;
  setup.source = Fixed(record) ? optics::Source::kFixed : optics::Source::kMoving;
  setup.slit_mm = request.slit_mm;
  setup.lines_per_inch = request.lines_per_inch;
  const auto place = [&](double reading) {
    const KnifePlace p = PlaceOfReading(record, *reduced, reading);
    setup.knife_mm = p.knife_z_mm;
    setup.source_mm = p.source_z_mm;
  };
  const std::string unit = UnitName(record);

  switch (request.view) {
    case SimulatedView::kStar:
      caption.title_lines.push_back(reduced->setup.b == 0
                                        ? "the star test of an artificial star at the centre of curvature"
                                        : "the star test at the focus of the finished telescope");
      return WriteStarTest(star, caption, path);
    case SimulatedView::kRonchi: {
      // The grating stands offset from the centre of curvature, where the
      // centre of the mirror is read.
      double centre_mm = 0;
      if (Fixed(record)) {
        centre_mm = FixedCentreReading(record, *reduced);
      } else {
        std::vector<double> readings;
        for (int i = 1; i <= reduced->Zones(); ++i) readings.push_back(reduced->zones(i, kDro1));
        centre_mm = CentreReading(readings, MeanRadii(record.test.radii, reduced->hole));
      }
      place((centre_mm + request.offset_mm) / UnitMm(record));
      if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty())
        return BadRequest(problem);
      const MirrorView view{optics::Ronchigram(mirror, setup),
                            Printed("%g lines per inch, ", request.lines_per_inch) +
                                Printed("%g mm ", std::fabs(request.offset_mm)) +
                                (request.offset_mm < 0 ? "inside" : "outside") + " the centre of curvature",
                            0};
      return WriteRonchigram(view, caption, path);
    }
    case SimulatedView::kFoucault:
      break;
  }
  if (request.knife) {
    place(*request.knife);
    if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty()) return BadRequest(problem);
    return WriteFoucaultgram(
        {optics::Foucaultgram(mirror, setup), "knife at " + Printed("%g", *request.knife) + " " + unit, 0}, caption,
        path);
  }
  // One view per zone at that zone's own reading: the Couder screen as it
  // should look, each zone's two windows outlined.
  const Result<MaskGeometry> mask = CouderMaskGeometry(reduced->setup.D, record.test.radii);
  if (!mask.ok()) return BadRequest("the zones have no Couder mask to outline: " + mask.message());
  std::vector<MirrorView> views;
  const std::vector<double> own = OwnReadings(record, *reduced);
  setup.width = setup.height = 256;
  for (int i = 1; i <= reduced->Zones(); ++i) {
    place(own[static_cast<std::size_t>(i - 1)]);
    if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty()) return BadRequest(problem);
    views.push_back({optics::Foucaultgram(mirror, setup),
                     "knife at " + Printed("%.4g", own[static_cast<std::size_t>(i - 1)]) + " " + unit, i});
  }
  return WriteZoneFoucaultgrams(views, *mask, caption, path);
}

}  // namespace foucault
