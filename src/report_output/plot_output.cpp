/*
 * Prepares a report's pictures: data for the profile plot and the tolerance plot, and PNG files of
 * the program's own screens. PlotOf and TolerancePlotOf only gather and check figures, and return
 * an Error naming the test when there is nothing to draw. WriteScreens instead replays the program
 * without a display for each test, collects the snapshots its script asks for and writes them to
 * the directory.
 */
#include "report_output/plot_output.hpp"

#include <cmath>
#include <filesystem>
#include <map>

#include "backends/headless/replay.hpp"
#include "log/record.hpp"
#include "program/flow.hpp"
#include "reduction/taking.hpp"
#include "report_output/selection.hpp"
#include "snapshot/png_rgb.hpp"

namespace foucault {

namespace {

// Names the first setup figure that differs, for the error message, or gives an empty string for
// the same mirror. The comparison is exact, with no tolerance.
std::string OtherMirror(const TestFigures& f, const TestFigures& first) {
  if (f.setup.D != first.setup.D) return "diameter";
  if (f.setup.F != first.setup.F) return "focal length";
  if (f.setup.b != first.setup.b) return "conic";
  return "";
}

// The zones' outer radii grow from the centre outward, the last enclosing
// some glass: the profile has a shape to draw.
bool RadiiGrow(const TestFigures& f) {
  float inner = 0;
  // Equal neighbouring radii pass; only a step inwards or a value that is not finite fails.
  for (const ZoneFigures& z : f.zones) {
    const float outer = z.Raw(kExtRad);
    if (!std::isfinite(outer) || outer < inner) return false;
    inner = outer;
  }
  return inner > 0;
}

ProfileSeries SeriesOf(const std::string& label, const AfterFocus& a) {
  ProfileSeries s;
  s.label = label;
  s.wavefront_rms_waves = a.rms_waves;
  s.strehl = a.strehl;
  for (const SurfacePoint& p : a.surface) s.points.push_back({p.radius_mm, p.nm});
  return s;
}

}  // namespace

Result<ProfilePlot> PlotOf(const Report& report) {
  ProfilePlot plot;
  // One curve to draw. The figures are pointed to, not copied, so they stay valid only while the
  // report does.
  struct Line {
    std::string label;
    std::string name;  // "test 3", "the mean of tests 1-3"
    const TestFigures* figures;
  };
  std::vector<Line> lines;
  for (const ReportedTest& t : report.tests)
    lines.push_back({TestLabel(t.number, t.record.time), "test " + std::to_string(t.number), &t.figures});
  if (report.average) {
    const std::string mean = "mean of tests " + RangesText(report.average->numbers);
    // The mean goes in last; the error bars below rely on that.
    lines.push_back({mean, "the " + mean, &report.average->figures.test});
  }
  if (lines.empty()) return Error(report.log_name + " holds no tests to draw");
  // The first line sets the mirror that all the others must match, and the plot's title.
  const TestFigures& first = *lines.front().figures;
  for (const Line& line : lines) {
    if (const std::string what = OtherMirror(*line.figures, first); !what.empty()) {
      return Error("--plot: " + line.label + " is of another mirror than " + lines.front().label + " (its " + what +
                   " differs): choose the tests of one mirror with --test");
    }
    // Without a focus fit there is no surface to draw. The radii are examined only now, to tell
    // which of the two messages fits.
    if (!line.figures->after_focus) {
      if (!RadiiGrow(*line.figures))
        return Error("--plot: " + line.label +
                     " has no profile to draw (its zones' radii do not grow outwards from the centre)");
      return Error("--plot: the profile of " + line.name + " is not finite");
    }
    plot.series.push_back(SeriesOf(line.label, *line.figures->after_focus));
  }
  // Each line has added one series by now, so the last series is the mean's and the edge spreads
  // belong to it.
  if (report.average)
    for (const EdgeSpread& e : report.average->figures.edges)
      plot.series.back().error_bars.push_back({e.radius_mm, e.p05_nm, e.p95_nm});
  plot.title = ProfilePlotTitle(first.setup.D, first.setup.F, first.setup.b);
  return plot;
}

// One zone with a band is enough for a plot; with none the result is an Error.
Result<TolerancePlot> TolerancePlotOf(const ReportedTest& test) {
  bool any = false;
  for (const auto& zone : test.tolerance) any = any || zone.has_value();
  if (!any)
    return Error("test " + std::to_string(test.number) + " has no tolerances to draw: its zones give no criterion");
  TolerancePlot plot;
  plot.title = ProfilePlotTitle(test.figures.setup.D, test.figures.setup.F, test.figures.setup.b);
  plot.subtitle = TestLabel(test.number, test.record.time) + ": the readings for an RTA within 1";
  // A record without its taking counts as millimetres with a moving source.
  const bool inches = test.record.taking && test.record.taking->unit == LengthUnit::kInch;
  const bool fixed = test.record.taking && test.record.taking->source == TesterSource::kFixed;
  plot.unit = std::string(inches ? "in" : "mm") + ", " + (fixed ? "fixed source" : "moving source");
  for (const auto& zone : test.tolerance) {
    if (!zone) {
      // An empty entry holds the zone's place, so that the position in the list still tells the
      // zone.
      plot.zones.emplace_back();
      continue;
    }
    plot.zones.push_back(ToleranceBar{zone->low, zone->high, zone->reading, zone->outside});
  }
  return plot;
}

// The numbers count from 1 into records, and at() throws for one outside it. The first failure
// ends the run, and pictures already written for earlier tests stay.
Status WriteScreens(const std::vector<int>& numbers, const std::vector<LogRecord>& records, const std::string& dir) {
  namespace fs = std::filesystem;
  // After the title key the program enters the test and stops at the menu;
  // 1 shows the results, 2 the graph, as a user would choose them.
  const Result<std::vector<ScriptItem>> script = ParseScript("x{wait}1{snap results}x{wait}2{snap graph}x");
  if (!script.ok()) return script.error();
  std::error_code ec;
  for (const int n : numbers) {
    // Fresh for each test, so that a screen this replay fails to reach cannot be filled by the
    // previous test's picture.
    std::map<std::string, Snapshot> snaps;
    ReplayOptions replay;
    replay.snap = [&](const Snapshot& snap) { snaps[snap.name] = snap; };
    ProgramOptions program;
    // The replayed program opens with this test already loaded, so the script need not type in any
    // readings.
    program.opening = records.at(static_cast<std::size_t>(n - 1)).test;
    Replay(*script, replay, [&](Screen& screen) { return RunProgramWith(screen, program); });
    for (const char* name : {"results", "graph"}) {
      const auto snap = snaps.find(name);
      const std::string path = (fs::path(dir) / ("test-" + std::to_string(n) + "-" + name + ".png")).string();
      if (snap == snaps.end())
        return Error("the " + std::string(name) + " screen of test " + std::to_string(n) + " was not reached");
      // Written under another name and renamed when whole, so that a
      // picture already there is replaced only by a whole one.
      const std::string partial = path + ".partial";
      // The partial file lies in the same directory, so the rename does not have to cross file
      // systems.
      if (const Status written = WriteRgbPng(snap->second, partial); !written.ok()) {
        fs::remove(partial, ec);
        return written.error();
      }
      fs::rename(partial, path, ec);
      if (ec) {
        // Taken before the removal, which overwrites ec with its own outcome.
        const std::string why = ec.message();
        fs::remove(partial, ec);
        return Error(std::string("cannot write ").append(path).append(": ").append(why));
      }
    }
  }
  return {};
}

}  // namespace foucault
