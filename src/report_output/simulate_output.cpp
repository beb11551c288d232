/*
 * Reduces one logged test, builds the mirror it measured and draws one simulated view of it to a
 * path. The steps build on each other: the reduction gives the mirror, the star test gives the
 * Strehl ratio for the caption, and the caption goes with whichever view is written. A single
 * tester setup is filled in and then changed for the grating or for each knife position. Each
 * setup is checked before it is simulated, and a problem returns before anything is drawn.
 */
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

// The format must hold exactly one conversion for a double; a result longer than 63 characters is
// cut to fit the buffer.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

Status WriteSimulation(const LogRecord& record, int number, const std::string& log_name, const SimulateRequest& request,
                       const std::string& path) {
  const Result<ReducedTest> reduced = ReduceTest(record.test, HoleOf(record));
  if (!reduced.ok()) return reduced.error();
  const optics::SimulatedMirror mirror = MirrorOfTest(*reduced);
  // An empty string means no problem, here and in the checks of the star test and the tester
  // below.
  if (const std::string problem = optics::MirrorProblem(mirror); !problem.empty())
    return Error("test " + std::to_string(number) + " cannot be simulated: " + problem);

  SimulationCaption caption;
  std::string name = record.mirror.empty() ? "" : record.mirror + ": ";
  // A mirror without a name starts the line at its diameter, and a hole is mentioned only when it
  // is larger than 0.
  caption.title_lines.push_back(name + Printed("%g mm", reduced->setup.D) + " f/" +
                                Printed("%g", FocalRatioRounded(reduced->setup.D, reduced->setup.F)) + ", " +
                                (reduced->setup.b == 0    ? "sphere"
                                 : reduced->setup.b == -1 ? "paraboloid"
                                                          : "conic " + Printed("%g", reduced->setup.b)) +
                                (reduced->hole > 0 ? Printed(", hole of %g mm", reduced->hole) : ""));
  caption.title_lines.push_back(TestLabel(number, record.time) + " in " + log_name + ", " +
                                (SourceOfTest(record) == optics::Source::kFixed ? "fixed source" : "moving source"));
  optics::StarTestSetup star_setup;
  star_setup.defocus_waves = request.defocus_waves;
  if (const std::string problem = optics::StarTestProblem(mirror, star_setup); !problem.empty())
    return BadRequest(problem);
  // Runs for every view, not just the star's, because the caption carries the Strehl ratio; a
  // defocus that StarTestProblem refuses therefore stops the other views too.
  const optics::StarTest star = optics::SimulateStarTest(mirror, star_setup);
  caption.strehl = star.strehl;

  optics::TesterSetup setup;
  setup.source = SourceOfTest(record);
  setup.slit_mm = request.slit_mm;
  setup.lines_per_inch = request.lines_per_inch;
  // Changes setup through the captured reference, so it has to run before the setup is checked and
  // simulated. For a moving source both places come out the same.
  const auto place = [&](double reading) {
    const KnifePlace p = PlaceOfReading(record, *reduced, reading);
    setup.knife_mm = p.knife_z_mm;
    setup.source_mm = p.source_z_mm;
  };
  const std::string unit = UnitNameOfTest(record);

  switch (request.view) {
    case SimulatedView::kStar:
      caption.title_lines.push_back(reduced->setup.b == 0
                                        ? "the star test of an artificial star at the centre of curvature"
                                        : "the star test at the focus of the finished telescope");
      return WriteStarTest(star, caption, path);
    case SimulatedView::kRonchi: {
      const KnifePlace grating = PlaceOfGrating(record, *reduced, request.offset_mm);
      setup.knife_mm = grating.knife_z_mm;
      setup.source_mm = grating.source_z_mm;
      if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty())
        return BadRequest(problem);
      // The sign of the offset becomes a word: -5 reads "5 mm inside the centre of curvature". The
      // closing 0 stands where the zone views put their zone's number, as this view belongs to no
      // single zone.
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
  // Asks whether a reading was given, not what it is, so a reading of 0 still draws the single
  // view.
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
  // The outlines need the mask's geometry, so zones that give none end the request here; the
  // single knife view above does without it.
  if (!mask.ok()) return BadRequest("the zones have no Couder mask to outline: " + mask.message());
  std::vector<MirrorView> views;
  const std::vector<double> own = OwnReadings(record, *reduced);
  // Set only after the other views have returned, so this size applies to the zone views alone.
  setup.width = setup.height = 256;
  // Zones count from 1 and the readings from 0, hence i - 1 for the reading while the view keeps
  // i.
  for (int i = 1; i <= reduced->Zones(); ++i) {
    place(own[static_cast<std::size_t>(i - 1)]);
    // Checked anew for each zone, because place has just moved the knife; one zone that fails ends
    // the request, and no picture is written for the others.
    if (const std::string problem = optics::TesterProblem(mirror, setup); !problem.empty()) return BadRequest(problem);
    views.push_back({optics::Foucaultgram(mirror, setup),
                     "knife at " + Printed("%.4g", own[static_cast<std::size_t>(i - 1)]) + " " + unit, i});
  }
  return WriteZoneFoucaultgrams(views, *mask, caption, path);
}

}  // namespace foucault
