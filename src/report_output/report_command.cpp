/*
 * Turns an argument list into a printed report, a chart, screens, a mask or a simulated picture,
 * and returns the exit code. ReportCommand declares the options, has them parsed into three plain
 * structs and passes one to RunReport, RunMask or RunSimulate. These check the options against one
 * another, read the log if one is named, resolve test numbers, and let a FilePlan compare the
 * files to be read and written before anything is written. A wrong request leaves through
 * UsageError or Refused, work that went wrong through Failure, which keeps the two exit codes
 * apart.
 */
#include "report_output/report_command.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_files.hpp"
#include "commands/command_line.hpp"
#include "foucault/version.hpp"
#include "log/log_file.hpp"
#include "numbers/number_text.hpp"
#include "printouts/couder_mask.hpp"
#include "printouts/mask_file.hpp"
#include "printouts/picture_file.hpp"
#include "printouts/profile_plot.hpp"
#include "report_output/csv_output.hpp"
#include "report_output/json_output.hpp"
#include "report_output/plot_output.hpp"
#include "report_output/selection.hpp"
#include "report_output/simulate_output.hpp"
#include "report_output/text_output.hpp"

namespace foucault {

namespace {

constexpr int kFailed = 1;
constexpr const char* kName = "foucault-report";
// Used only when no --test is given. The help text in kReportFooter repeats the number by hand, so
// both change together.
constexpr int kPlotDefaultTests = 8;

constexpr const char* kReportUsage = "foucault-report [OPTIONS] LOG";
constexpr const char* kSimulateUsage =
    "foucault-report simulate LOG --view foucault|ronchi|star -o FILE [--test N] [--knife READING] [--slit MM] "
    "[--lpi N] [--offset MM] [--defocus WAVES]";
constexpr const char* kMaskUsage =
    "foucault-report mask (LOG | --diameter D --focal-length F [--zones N] [--radii R1,R2,...]) -o FILE "
    "[--test N] [--paper a4|a3]";

// The usage lines as the command's forms are written, in place of the
// parser's own, which cannot say that LOG and --diameter are either-or.
class UsageFormatter : public CLI::Formatter {
 public:
  // Tells the forms apart by the name the parser holds, so the two words must stay the ones given
  // to add_subcommand. The main command falls through to the last line and shows all three forms.
  std::string make_usage(const CLI::App* app, std::string) const override {
    if (app->get_name() == "mask") return std::string("Usage: ") + kMaskUsage + "\n";
    if (app->get_name() == "simulate") return std::string("Usage: ") + kSimulateUsage + "\n";
    return std::string("Usage: ") + kReportUsage + "\n       " + kMaskUsage + "\n       " + kSimulateUsage + "\n";
  }
};

// Returns the exit code so that a caller can report and leave in one statement. The message goes
// to stderr, which leaves `out` to the report alone.
int Failure(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", kName, problem.c_str());
  return kFailed;
}

// A request that would write over a file the command reads: one line, the
// usage error's exit code, nothing written.
int Refused(const Status& planned) {
  std::fprintf(stderr, "%s: %s\n", kName, planned.message().c_str());
  return kUsageError;
}

// The screens of a test as --screens writes them, and the name each is
// written under before it is whole.
std::string ScreenPath(const std::string& dir, int test, const char* screen) {
  // Test 3 with the screen "graph" in the folder out gives out/test-3-graph.png. RunReport plans
  // its files by this name, so it must match what WriteScreens writes.
  return (std::filesystem::path(dir) / ("test-" + std::to_string(test) + "-" + screen + ".png")).string();
}

// The flush brings out errors that buffering would hide, such as a full disk, while the exit code
// can still tell of them. After a short write the flush is skipped, so errno is still that of
// fwrite. An empty text counts as written.
int Written(std::FILE* out, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
    return Failure(std::string("cannot write the report: ") + std::strerror(errno));
  return 0;
}

// The last part of the path alone: logs/m1.foucault is shown as m1.foucault.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A number given on the command line, read as the screens read a typed one.
std::optional<float> NumberOption(const std::string& text) {
  // Text that is empty or only spaces is turned away before ParseNumberLine sees it; callers make
  // a usage error of the empty result.
  if (text.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  return ParseNumberLine(text);
}

// An empty string or list stands for an option not given. That is not enough for `format`, whose
// default is a real value, so ReportCommand asks the parser whether --format was typed.
struct ReportArgs {
  std::string log;
  std::vector<int> tests;
  std::vector<std::string> average;
  bool history = false;
  std::string format = "text";
  bool zones = false;
  std::string plot;
  std::string screens;
};

// The values set here apply when an option is left out, and the help texts quote them. `knife` and
// `test` have no such value: RunSimulate must see that they were not given.
struct SimulateArgs {
  std::string log;
  std::string output;
  std::optional<int> test;
  std::string view;
  std::optional<double> knife;
  double slit = 0.02;
  double lpi = 100;
  double offset = -5;
  double defocus = 8;
};

// The mirror's sizes and radii stay text so that NumberOption reads them and RunMask words the
// message for a bad one. `test` and `zones` are optional because giving them at all can be an
// error, whatever their value.
struct MaskArgs {
  std::string log;
  std::string output;
  std::optional<int> test;
  std::string diameter;
  std::string focal_length;
  std::optional<int> zones;
  std::vector<std::string> radii;
  std::string paper = "a4";
};

// The tests' figures, each reduced once however many outputs show it.
class Reductions {
 public:
  // Keeps a reference to the records, so they must outlive this object. The spread is fixed for
  // its whole life because results are stored by test number alone.
  Reductions(const std::vector<LogRecord>& records, PassSpread spread) : records_(records), spread_(spread) {}
  // The number is 1-based and not checked here: it must already be resolved against the same log.
  // The reference stays good while more tests are added, since a std::map does not move its
  // elements.
  const ReportedTest& Of(int number) {
    auto it = done_.find(number);
    if (it == done_.end())
      it = done_.emplace(number, ReportTest(number, records_[static_cast<std::size_t>(number - 1)], spread_)).first;
    return it->second;
  }
  // Copies the figures in the order of the numbers. A number listed twice is copied twice but
  // reduced once.
  std::vector<ReportedTest> Of(const std::vector<int>& numbers) {
    std::vector<ReportedTest> tests;
    tests.reserve(numbers.size());
    for (const int n : numbers) tests.push_back(Of(n));
    return tests;
  }

 private:
  const std::vector<LogRecord>& records_;
  PassSpread spread_;
  std::map<int, ReportedTest> done_;
};

// Goes from the cheapest check to the costliest: options, log, test numbers, file plan, and only
// then folder, average, chart, screens and text. The text comes last, so a failed chart or screen
// leaves nothing printed on `out`. `report_asked` is false when only the files were wanted.
int RunReport(const CLI::App& app, const ReportArgs& a, bool report_asked, std::FILE* out) {
  if (a.log.empty()) return UsageError(app, "LOG is missing: the test log to report on");
  if (a.zones && a.format != "csv") return UsageError(app, "--zones goes with --format csv");
  if (a.zones && a.history) return UsageError(app, "--zones and --history ask for different tables: give one");
  if (!a.plot.empty() && !PictureFormatOf(a.plot))
    return UsageError(app, "--plot " + a.plot + ": the chart is written as a .svg, .pdf or .png file");

  const LogReading reading = ReadLogFile(a.log);
  if (!reading.ok()) return Failure(reading.message());
  const std::vector<LogRecord>& records = *reading;
  const int count = static_cast<int>(records.size());

  const Result<std::vector<int>> asked = TestsByNumber(a.tests, count);
  if (!asked.ok()) return UsageError(app, asked.message());
  std::vector<int> selected = *asked;
  // Remembered now, because `selected` is filled with the whole log further down and then no
  // longer tells whether --test was given.
  const bool chosen = !a.tests.empty();
  std::optional<std::vector<int>> averaged;
  if (!a.average.empty()) {
    const Result<std::vector<int>> listed = AveragedTests(a.average, count);
    if (!listed.ok()) return UsageError(app, listed.message());
    averaged = *listed;
  }
  // Without --test the chart takes fewer tests than the other outputs: for a log of 20 it draws 13
  // to 20, while the text and the screens cover 1 to 20.
  const std::vector<int> plotted = chosen ? selected : LastTests(kPlotDefaultTests, count);
  if (!a.plot.empty()) {
    // The average takes a line of its own. With the limit of 12 that the help gives, 12 chosen
    // tests pass alone but are refused together with --average.
    const std::size_t lines = plotted.size() + (averaged ? 1 : 0);
    if (lines > static_cast<std::size_t>(kPlotMaxSeries))
      return UsageError(app, "--plot draws at most " + std::to_string(kPlotMaxSeries) + " tests, not " +
                                 std::to_string(lines) + ": choose them with --test");
  }
  // The last `count` of `count` tests are the whole log, the default for everything but the chart.
  if (!chosen) selected = LastTests(count, count);

  // Nothing the report writes may be the log it reads, or another of its
  // own files.
  FilePlan plan;
  plan.Reads(a.log, "the test log");
  if (!a.plot.empty()) plan.Writes(a.plot, "the chart of --plot");
  if (!a.screens.empty()) {
    for (const int n : selected) {
      for (const char* screen : {"results", "graph"}) {
        const std::string path = ScreenPath(a.screens, n, screen);
        const std::string role = "the " + std::string(screen) + " screen of test " + std::to_string(n);
        plan.Writes(path, role);
        // The interim name is planned too, since writing it would destroy a log or chart of that
        // name just as surely as the final one.
        plan.Writes(path + ".partial", role + " while it is written");
      }
    }
  }
  // Stands before the folder is made and the first file is written, so a refused request leaves no
  // trace on the disk.
  if (const Status planned = plan.Check(); !planned.ok()) return Refused(planned);

  if (!a.screens.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(a.screens, ec);
    // What counts is that a folder is there afterwards, not that one was made, so an existing
    // folder is accepted. The error code form of the call above keeps a failure from throwing and
    // supplies the reason for the message.
    if (!std::filesystem::is_directory(a.screens))
      return Failure("cannot use the folder " + a.screens + (ec ? ": " + ec.message() : ": it is not a folder"));
  }

  // The spread of a test's passes is drawn only for the report that shows it.
  Reductions reductions(records, report_asked && !a.history ? PassSpread::kDrawn : PassSpread::kLeftOut);
  std::optional<ReportedAverage> average;
  if (averaged) {
    // Worked out before any picture is drawn, so tests that cannot be averaged leave no chart or
    // screens behind. This is exit code 1, not a usage error, as the help states.
    Result<ReportedAverage> outcome = ReportAverage(*averaged, records);
    if (!outcome.ok()) return Failure(outcome.message());
    average = std::move(*outcome);
  }

  if (!a.plot.empty()) {
    // The chart has a report of its own because its tests may differ from the printed ones. Tests
    // in both come from `reductions` and are not reduced again.
    Report charted{NameOf(a.log), reductions.Of(plotted), average};
    const Result<ProfilePlot> plot = PlotOf(charted);
    if (!plot.ok()) return Failure(plot.message());
    const Status written = WriteProfilePlot(*plot, a.plot);
    if (!written.ok()) {
      // The error itself says whether the request or the writing was at fault, and so decides
      // between exit codes 2 and 1.
      if (written.error().bad_request()) return UsageError(app, "--plot: " + written.message());
      return Failure(written.message());
    }
  }
  if (!a.screens.empty()) {
    // The screens are made from the records, not from `reductions`, and cover every selected test,
    // not just those on the chart.
    if (const Status written = WriteScreens(selected, records, a.screens); !written.ok())
      return Failure(written.message());
  }
  if (!report_asked) return 0;

  const Report report{NameOf(a.log), reductions.Of(selected), average};
  if (a.format == "json") return Written(out, a.history ? JsonHistory(report) : JsonReport(report));
  // CSV has only two tables: without --zones it is the history, whether or not --history was
  // given.
  if (a.format == "csv") return Written(out, a.zones ? CsvZones(report) : CsvHistory(report));
  return Written(out, a.history ? TextHistory(report) : TextReport(report));
}

// The zones come either from a test of a log or from a mirror typed in. Both ways fill the same
// MaskRequest; the file plan, the drawing and the closing line on `out` are then shared.
int RunMask(const CLI::App& app, const MaskArgs& a, std::FILE* out) {
  const bool from_log = !a.log.empty();
  // One of the two options is enough here. A lone --diameter thus gets past the next two checks
  // and meets the message below that names the missing --focal-length.
  const bool given = !a.diameter.empty() || !a.focal_length.empty();
  if (from_log && given) return UsageError(app, "give a LOG or the mirror's --diameter and --focal-length, not both");
  if (!from_log && !given) return UsageError(app, "give a LOG, or the mirror's --diameter and --focal-length");

  MaskRequest request;
  request.paper = a.paper == "a3" ? MaskPaper::kA3 : MaskPaper::kA4;
  if (from_log) {
    if (a.zones || !a.radii.empty())
      return UsageError(app, "--zones and --radii go with --diameter: a LOG's test has its own zones");
    const LogReading reading = ReadLogFile(a.log);
    if (!reading.ok()) return Failure(reading.message());
    const int count = static_cast<int>(reading->size());
    // Answered before a test number is resolved, so an empty log is reported as a failure of the
    // log and not as a wrong --test.
    if (count == 0) return Failure(a.log + " holds no tests to take the zones from");
    // Without --test the number is -1, the last test. One number goes in, so the front of the
    // result is the test asked for.
    const Result<std::vector<int>> s = TestsByNumber({a.test.value_or(-1)}, count);
    if (!s.ok()) return UsageError(app, s.message());
    const int n = s->front();
    const LogRecord& record = (*reading)[static_cast<std::size_t>(n - 1)];
    request.diameter_mm = record.test.D;
    request.radii_mm = record.test.radii;
    // Reads, for example, "Zones of test 3, 2026-12-31 10:15 in m1.foucault."
    request.note = "Zones of " + TestLabel(n, record.time) + " in " + NameOf(a.log) + ".";
  } else {
    if (a.test) return UsageError(app, "--test picks a test of a LOG");
    if (a.diameter.empty()) return UsageError(app, "--focal-length needs the mirror's --diameter");
    if (a.focal_length.empty()) return UsageError(app, "--diameter needs the mirror's --focal-length");
    const std::optional<float> d = NumberOption(a.diameter);
    if (!d) return UsageError(app, "--diameter " + a.diameter + ": not a number");
    const std::optional<float> f = NumberOption(a.focal_length);
    if (!f) return UsageError(app, "--focal-length " + a.focal_length + ": not a number");
    std::vector<float> radii;
    for (const std::string& r : a.radii) {
      const std::optional<float> v = NumberOption(r);
      if (!v) return UsageError(app, "--radii: \"" + r + "\" is not a number");
      radii.push_back(*v);
    }
    // --zones may stand beside --radii only if they agree: four radii with --zones 4 pass, with
    // --zones 5 they are refused. A negative count becomes a huge size in the cast and so never
    // matches.
    if (a.zones && !radii.empty() && static_cast<std::size_t>(*a.zones) != radii.size())
      return UsageError(app, "--radii gives " + std::to_string(radii.size()) + " zones, --zones " +
                                 std::to_string(*a.zones) + ": leave --zones out");
    // The mirror and the count are checked as the parameters screen checks
    // them, also where the radii are given.
    std::optional<int> zones = a.zones;
    if (!radii.empty()) zones = static_cast<int>(radii.size());
    // Called even when radii were typed, for its checks: three radii are checked as a mirror with
    // 3 zones and the suggestion is then dropped. With neither --zones nor --radii the count stays
    // empty and the function chooses it.
    const Result<std::vector<float>> suggested = SuggestedMaskRadii(*d, *f, zones);
    if (!suggested.ok()) return UsageError(app, suggested.message());
    request.diameter_mm = *d;
    if (radii.empty()) {
      request.radii_mm = *suggested;
      request.note = a.zones ? "The radii the program suggests for " + std::to_string(*a.zones) + " zones."
                             : "The zones the program suggests for F = " + ShortestText(*f) + " mm.";
    } else {
      // Typed radii replace the suggested ones and set no note, as they come neither from a test
      // nor from the program.
      request.radii_mm = radii;
    }
  }

  FilePlan plan;
  if (from_log) plan.Reads(a.log, "the test log");
  plan.Writes(a.output, "the mask of -o");
  // Checked for both sources; without a LOG the plan holds only the file to be written.
  if (const Status planned = plan.Check(); !planned.ok()) return Refused(planned);

  const Status written = WriteCouderMask(request, a.output);
  if (!written.ok()) {
    if (written.error().bad_request()) return UsageError(app, written.message());
    return Failure(written.message());
  }
  std::string radii;
  for (const float r : request.radii_mm) radii += (radii.empty() ? "" : ", ") + MaskRadiusText(r);
  // The mask is already on the disk here, so exit code 1 from this line means only that the
  // summary could not be printed.
  return Written(out,
                 a.output + ": " + std::to_string(request.radii_mm.size()) + " zones, outer radii " + radii + " mm\n");
}

// Prints nothing on success: the picture is the whole result. The parser does not require LOG, so
// its absence is caught here.
int RunSimulate(const CLI::App& app, const SimulateArgs& a) {
  if (a.log.empty()) return UsageError(app, "LOG is missing: the test log whose test is simulated");
  if (!PictureFormatOf(a.output))
    return UsageError(app, "-o " + a.output + ": the picture is written as a .png, .pdf or .svg file");
  const bool foucault = a.view == "foucault";
  if (a.knife && !foucault) return UsageError(app, "--knife goes with --view foucault");
  // Written as the negation of the wanted range, so that NaN, for which every comparison is false,
  // is refused too; 0 and 5 themselves pass. The ranges are checked whatever the view, so a bad
  // --slit is refused even with --view star.
  if (!(a.slit >= 0 && a.slit <= 5)) return UsageError(app, "--slit: the slit is 0 to 5 mm wide");
  if (!(a.lpi > 0 && a.lpi <= 2000)) return UsageError(app, "--lpi: a grating of 1 to 2000 lines per inch");
  if (!(a.defocus >= 0 && a.defocus <= 100)) return UsageError(app, "--defocus: 0 to 100 waves");
  const LogReading reading = ReadLogFile(a.log);
  if (!reading.ok()) return Failure(reading.message());
  const int count = static_cast<int>(reading->size());
  if (count == 0) return Failure(a.log + " holds no tests to simulate");
  const Result<std::vector<int>> s = TestsByNumber({a.test.value_or(-1)}, count);
  if (!s.ok()) return UsageError(app, s.message());
  FilePlan plan;
  plan.Reads(a.log, "the test log");
  plan.Writes(a.output, "the picture of -o");
  if (const Status planned = plan.Check(); !planned.ok()) return Refused(planned);
  SimulateRequest request;
  // The last branch needs no test of its own, since the parser admits only the three words.
  request.view = foucault             ? SimulatedView::kFoucault
                 : a.view == "ronchi" ? SimulatedView::kRonchi
                                      : SimulatedView::kStar;
  // Passed on empty when --knife is missing, which the help describes as one picture per zone at
  // that zone's own reading.
  request.knife = a.knife;
  request.slit_mm = a.slit;
  request.lines_per_inch = a.lpi;
  request.offset_mm = a.offset;
  request.defocus_waves = a.defocus;
  const int n = s->front();
  const Status written =
      WriteSimulation((*reading)[static_cast<std::size_t>(n - 1)], n, NameOf(a.log), request, a.output);
  if (!written.ok()) {
    if (written.error().bad_request()) return UsageError(app, written.message());
    return Failure(written.message());
  }
  return 0;
}

// A list option: one value per occurrence (split at commas where it
// takes a list), repeatable, the values of every occurrence kept.
CLI::Option* Repeatable(CLI::Option* option) {
  // Without the limit to one value per occurrence, a list option would go on taking words, and in
  // `--test 2 m1.foucault` the log would be read as a second number. TakeAll makes `--test 1
  // --test 3` give both tests.
  return option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// The figures in this text are typed by hand, so a change to the default number of tests, the
// limit of lines or the count of draws has to be made here as well.
constexpr const char* kReportFooter =
    "Tests are reported in the log's order, each once. --plot draws the last 8 tests unless --test\n"
    "chooses them, at most 12 lines (the average's included); the surface error after focus, in nm.\n"
    "\n"
    "--average takes at least two tests of one mirror and screen (diameter, focal length, conic and\n"
    "radii: else exit 1) and adds their mean readings reduced as one test, with the scale Y of the\n"
    "latest, each zone's mean, standard deviation and count, and the 5th to 95th percentiles of the\n"
    "figures over 2,000 draws of the readings; on a chart the mean has those error bars.\n"
    "\n"
    "--format csv writes the history's figures, one row per test (with --zones one row per zone);\n"
    "json writes everything (with --history the history's keys). With --plot or --screens the report\n"
    "is printed only when --format or --history asks for it. --screens writes\n"
    "DIR/test-N-results.png and DIR/test-N-graph.png, N the test's number; DIR is made if missing.\n"
    "\n"
    "Exit status: 0 done; 1 the log cannot be read or is not a good log, the tests cannot be averaged\n"
    "or drawn together, a file cannot be written; 2 a usage error.\n";

constexpr const char* kMaskFooter =
    "The zones come from a test of LOG (the last, or --test N), or from --diameter and --focal-length:\n"
    "the radii the parameters screen suggests, for --zones N or the number of zones it suggests, or\n"
    "those of --radii. Print the file at 100 % (no fitting to the page) and measure the 100 mm bar.\n"
    "A4 holds one sheet up to 190 mm; a larger mirror is split over A4 sheets with marks to lay them\n"
    "together, or drawn on one A3 sheet with --paper a3 (up to 277 mm). An SVG is one sheet.\n"
    "\n"
    "Exit status: 0 done; 1 the log cannot be read or the file cannot be written; 2 a usage error.\n";

constexpr const char* kSimulateFooter =
    "The mirror is the test's target figure plus its measured surface error, the zonal profile joined by a\n"
    "cubic spline, from the hole (if any) to the edge, with the test's source (moving or fixed). The\n"
    "knife comes from the left and stands across the axis at the reading --knife gives, in the test's own\n"
    "unit, sense and source; without it, one picture per zone at that zone's own reading, its Couder\n"
    "windows outlined: the screen as it should look. The star test is of the wavefront against the target:\n"
    "a star at the focus of the finished telescope, or an artificial star at the centre of curvature when\n"
    "the target is a sphere.\n"
    "\n"
    "Exit status: 0 done; 1 the log cannot be read or the file cannot be written; 2 a usage error.\n";

}  // namespace

// The parser writes straight into the local structs, so they must live until the chosen Run
// function returns. The main command and each subcommand fill a struct of their own, which keeps
// the three --test options apart.
int ReportCommand(int argc, char** argv, std::FILE* out) {
  CLI::App app(
      "Reports on a mirror's test log, as foucault LOG keeps it: each test's results table and λ/x as\n"
      "the screens show them, with the figures they do not show (surface P-V, wavefront RMS and P-V\n"
      "after focus, Strehl ratio, Millies-Lacroix criterion, best-fit conic and correction), averages\n"
      "with their uncertainty, the history of the figuring, charts, the program's own screens of past\n"
      "tests, and Couder masks.",
      kName);
  // Set before the subcommands are added, because CLI11 gives a new subcommand the formatter its
  // parent has at that moment.
  app.formatter(std::make_shared<UsageFormatter>());
  UseHelpLayout(app);
  app.set_version_flag("--version", std::string(kName) + " " + FOUCAULT_VERSION, "Show the version and exit");

  ReportArgs r;
  // Every option of the main command is kept here, so that one typed before a subcommand can be
  // refused by name. An option left out of the list would be silently ignored there.
  std::vector<CLI::Option*> report_options;
  report_options.push_back(app.add_option("LOG", r.log, "the mirror's test log (NAME.foucault)"));
  report_options.push_back(
      Repeatable(app.add_option("--test", r.tests, "a test: 1 the first, -1 the last; repeatable (default: all)")
                     ->type_name("N")));
  // `--average 3-5,7` arrives as the two texts "3-5" and "7"; the ranges are left for
  // AveragedTests to read.
  report_options.push_back(
      Repeatable(app.add_option("--average", r.average, "also average these tests' readings: 4-6, 3-5,7 ...")
                     ->type_name("LIST")
                     ->delimiter(',')));
  report_options.push_back(
      app.add_flag("--history", r.history, "one line per test: λ/x, RMS, Strehl, RTA, correction, note"));
  report_options.push_back(app.add_option("--format", r.format, "text (the default), csv or json")
                               ->type_name("FORMAT")
                               ->check(CLI::IsMember({"text", "csv", "json"})));
  report_options.push_back(app.add_flag("--zones", r.zones, "with --format csv: one row per zone"));
  report_options.push_back(
      app.add_option("--plot", r.plot, "a chart of the tests' profiles (.svg, .pdf or .png)")->type_name("FILE"));
  report_options.push_back(
      app.add_option("--screens", r.screens, "each test's results screen and graph as PNGs in DIR")->type_name("DIR"));

  MaskArgs m;
  CLI::App* mask = app.add_subcommand("mask", "a Couder mask to print (foucault-report mask --help)");
  mask->description("Draws a Couder mask to print at true scale, as a PDF or an SVG.");
  mask->footer(kMaskFooter);
  app.footer(kReportFooter);
  // Not required by the parser, since --diameter and --focal-length can take its place; RunMask
  // settles the choice.
  mask->add_option("LOG", m.log, "a test log: the zones of its last test");
  mask->add_option("-o,--output", m.output, "the mask's file, .pdf or .svg")->type_name("FILE")->required();
  mask->add_option("--test", m.test, "with LOG: this test's zones (1 the first, -1 the last)")->type_name("N");
  mask->add_option("--diameter", m.diameter, "without LOG: the diameter in mm, 50 to 1000")->type_name("D");
  mask->add_option("--focal-length", m.focal_length, "without LOG: the focal length in mm, D to 100 D")->type_name("F");
  mask->add_option("--zones", m.zones, "without LOG: the number of zones, 2 to 10")->type_name("N");
  Repeatable(mask->add_option("--radii", m.radii, "without LOG: the zones' outer radii in mm")
                 ->type_name("R1,R2,...")
                 ->delimiter(','));
  mask->add_option("--paper", m.paper, "a4 (the default) or a3")
      ->type_name("PAPER")
      ->check(CLI::IsMember({"a4", "a3"}));

  SimulateArgs sim;
  CLI::App* simulate =
      app.add_subcommand("simulate", "what the knife, a grating or a star shows (foucault-report simulate --help)");
  simulate->description(
      "Draws what a test's mirror should show: its face past the knife (the Foucaultgram), through a Ronchi\n"
      "grating (the Ronchigram), or a star's image in and out of focus, simulated from its smoothed\n"
      "zonal profile, as a PNG, PDF or SVG.");
  simulate->footer(kSimulateFooter);
  simulate->add_option("LOG", sim.log, "the mirror's test log");
  simulate->add_option("--test", sim.test, "the test (1 the first, -1 the last, the default)")->type_name("N");
  simulate->add_option("--view", sim.view, "foucault, ronchi or star")
      ->type_name("VIEW")
      ->required()
      ->check(CLI::IsMember({"foucault", "ronchi", "star"}));
  simulate->add_option("-o,--output", sim.output, "the picture's file, .png, .pdf or .svg")
      ->type_name("FILE")
      ->required();
  simulate->add_option("--knife", sim.knife, "the knife's reading, in the test's own unit (default: each zone's own)")
      ->type_name("READING");
  simulate->add_option("--slit", sim.slit, "the slit's width in mm (default 0.02)")->type_name("MM");
  simulate->add_option("--lpi", sim.lpi, "the grating's lines per inch (default 100)")->type_name("N");
  simulate->add_option("--offset", sim.offset, "the grating from the centre of curvature in mm (default -5, inside)")
      ->type_name("MM");
  simulate->add_option("--defocus", sim.defocus, "the star test's defocus either side, in waves (default 8)")
      ->type_name("WAVES");

  // A value means the command ends here. The test is on the presence of a code, not on its value,
  // so a code of 0 also returns.
  if (const auto code = ParseCommandLine(app, argc, argv)) return *code;
  if (simulate->parsed()) {
    // A log typed before the word simulate lands in the main command's LOG, which gets a message
    // of its own; any other option is named, as --history would be in `--history simulate`.
    for (const CLI::Option* option : report_options) {
      if (option->count() == 0) continue;
      if (option->get_positional()) return UsageError(app, "the simulation's LOG goes after the word simulate");
      return UsageError(app, "the simulation takes its own options, after the word simulate: " + option->get_name() +
                                 " is not one of them");
    }
    return RunSimulate(app, sim);
  }
  if (mask->parsed()) {
    // Without this check `--test 2 mask LOG` would parse and draw the zones of the last test, the
    // 2 being lost.
    for (const CLI::Option* option : report_options) {
      if (option->count() == 0) continue;
      if (option->get_positional()) return UsageError(app, "the mask's LOG goes after the word mask");
      return UsageError(
          app, "the mask takes its own options, after the word mask: " + option->get_name() + " is not one of them");
    }
    return RunMask(app, m, out);
  }
  // --format is counted, not compared with its default, so `--plot a.svg --format text` prints the
  // report while `--plot a.svg` alone does not.
  const bool report_asked =
      (r.plot.empty() && r.screens.empty()) || r.history || app.get_option("--format")->count() > 0;
  return RunReport(app, r, report_asked, out);
}

}  // namespace foucault
