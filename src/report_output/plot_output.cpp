#include "report_output/plot_output.hpp"

#include <filesystem>
#include <map>

#include "backends/headless/replay.hpp"
#include "log/record.hpp"
#include "program/flow.hpp"
#include "report_output/selection.hpp"
#include "snapshot/png_rgb.hpp"

namespace foucault {

namespace {

std::string OtherMirror(const TestFigures& f, const TestFigures& first) {
  if (f.setup.D != first.setup.D) return "diameter";
  if (f.setup.F != first.setup.F) return "focal length";
  if (f.setup.b != first.setup.b) return "conic";
  return "";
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

PlotOutcome PlotOf(const Report& report) {
  PlotOutcome outcome;
  struct Line {
    std::string label;
    const TestFigures* figures;
  };
  std::vector<Line> lines;
  for (const ReportedTest& t : report.tests) lines.push_back({TestLabel(t.number, t.record.time), &t.figures});
  if (report.average)
    lines.push_back({"mean of tests " + RangesText(report.average->numbers), &report.average->figures.test});
  if (lines.empty()) {
    outcome.problem = report.log_name + " holds no tests to draw";
    return outcome;
  }
  const TestFigures& first = *lines.front().figures;
  for (const Line& line : lines) {
    if (const std::string what = OtherMirror(*line.figures, first); !what.empty()) {
      outcome.problem = "--plot: " + line.label + " is of another mirror than " + lines.front().label + " (its " +
                        what + " differs): choose the tests of one mirror with --test";
      return outcome;
    }
    if (!line.figures->after_focus) {
      outcome.problem =
          "--plot: " + line.label + " has no profile to draw (its zones' radii do not grow outwards from the centre)";
      return outcome;
    }
    outcome.plot.series.push_back(SeriesOf(line.label, *line.figures->after_focus));
  }
  if (report.average)
    for (const EdgeSpread& e : report.average->figures.edges)
      outcome.plot.series.back().error_bars.push_back({e.radius_mm, e.p05_nm, e.p95_nm});
  outcome.plot.title = ProfilePlotTitle(first.setup.D, first.setup.F, first.setup.b);
  return outcome;
}

std::string WriteScreens(const std::vector<int>& numbers, const std::vector<LogRecord>& records,
                         const std::string& dir) {
  namespace fs = std::filesystem;
  // After the title key the program enters the test and stops at the menu;
  // 1 shows the results, 2 the graph, as a user would choose them.
  std::vector<ScriptItem> script;
  std::string error;
  std::error_code ec;
  if (!ParseScript("x{wait}1{snap results}x{wait}2{snap graph}x", script, error)) return error;
  for (const int n : numbers) {
    std::map<std::string, Snapshot> snaps;
    ReplayOptions replay;
    replay.snap = [&](const Snapshot& snap) { snaps[snap.name] = snap; };
    ProgramOptions program;
    program.opening = TestInputOf(records.at(static_cast<std::size_t>(n - 1)));
    Replay(script, replay, [&](Screen& screen) { return RunProgramWith(screen, program); });
    for (const char* name : {"results", "graph"}) {
      const auto snap = snaps.find(name);
      const std::string path = (fs::path(dir) / ("test-" + std::to_string(n) + "-" + name + ".png")).string();
      if (snap == snaps.end())
        return "the " + std::string(name) + " screen of test " + std::to_string(n) + " was not reached";
      // Written under another name and renamed when whole, so that a
      // picture already there is replaced only by a whole one.
      const std::string partial = path + ".partial";
      if (!WriteRgbPng(snap->second, partial, error)) {
        fs::remove(partial, ec);
        return error;
      }
      fs::rename(partial, path, ec);
      if (ec) {
        const std::string why = ec.message();
        fs::remove(partial, ec);
        return "cannot write " + path + ": " + why;
      }
    }
  }
  return "";
}

}  // namespace foucault
