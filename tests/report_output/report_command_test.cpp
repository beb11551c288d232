// foucault-report run as a process, on logs written as the program keeps
// them: the screens' values, figures of mirrors whose answer is known, the
// formats as their readers read them, and every refusal with its exit code.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "flow_helpers.hpp"
#include "log/reader.hpp"
#include "numbers/number_text.hpp"
#include "printouts/profile_plot.hpp"
#include "reduction/mirror.hpp"
#include "report/figures.hpp"
#include "report_command_support.hpp"
#include "result_text.hpp"

namespace foucault {
namespace {

using testing::MessageOf;

namespace fs = std::filesystem;

using testing::LogOf;
using testing::NearColour;
using testing::PythonCsv;
using testing::PythonJson;
using testing::RecordOf;
using testing::Report;
using testing::SuggestedMirror;
using testing::TempFolder;
using testing::Unquoted;
using testing::WorkedExample;

// Drives the report command end to end: a test builds its inputs in memory, turns them into log
// text with RecordOf and LogOf, writes that into a temporary folder and hands the path to Report,
// then judges exit code, output streams and written files. Expected values come from a scripted
// session of the program, from in-process calls such as FiguresOf and ReadLog, or from closed
// formulas. JSON and CSV are parsed by Python, so a real reader of the format has to accept them.
// Tables of named cases feed the parameterized suites. The format below also serves as the width
// of a cell, 7 characters.
constexpr std::string_view kValueFormat = "###.###";

// ---------------------------------------------------------------------------
// The worked example: the report's table against the results screen of the
// same session, cell by cell, in the text and in the JSON.

struct ScreenColumn {
  // Becomes the suffix of the test's name through the naming lambda, so it has to stay unique and
  // alphanumeric.
  const char* name;
  int column;       // 1..12 of the results table
  // Spliced into a Python lookup on the JSON, so a renamed key in the report makes that lookup
  // fail.
  const char* key;  // its JSON key
};

// GoogleTest finds this overload by argument type and prints the short name when a case fails,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const ScreenColumn& c, std::ostream* os) { *os << c.name; }

// One entry makes one test. The column number decides which band of the screen is read, 1 to 6 in
// the upper and 7 to 12 in the lower, so an entry must pair the constant with the JSON key of the
// same quantity.
const ScreenColumn kScreenColumns[] = {
    {"ExtRad", kExtRad, "ext_rad"},    {"MedRad", kMedRad, "med_rad"},
    {"ZWidth", kZWidth, "z_width"},    {"Drt0", kDrt0, "drt0"},
    {"Drt1", kDrt1, "drt1"},           {"Dro1", kDro1, "dro1"},
    {"ObsErr", kObsErr, "obs_err"},    {"Corr", kCorr, "corr"},
    {"CorrErr", kCorrErr, "corr_err"}, {"Kn", kKn, "kn"},
    {"Slope", kSlope, "slope"},        {"Dh", kDh, "dh"},
};

// The results screen's rows of a band (0 or 1): its header row and the rows
// of zones 1..4, numbered from 1.
int ScreenRow(int band, int zone) { return (band == 0 ? 2 : 16) + (zone == 0 ? 0 : zone + 1); }
// Gives the 1-based character where a cell starts; both bands share the same six positions. Column
// 2 gives 11 * 2 - 3 = 19, and column 8, second in the lower band, gives 19 again. Cells are 7
// wide on a pitch of 11, which leaves 4 characters between them. Callers subtract 1 before using
// it as a string index.
int ScreenColumnAt(int column) { return 11 * ((column - 1) % 6 + 1) - 3; }

// Runs the program once and the command twice per suite, then shares the results, because starting
// processes for each column would be slow. TEST_P and TEST_F both use this fixture, yet GoogleTest
// counts them as separate suites, so the set-up and tear-down run for each of them. GetParam() may
// be called only from the TEST_P body; the TEST_F bodies have no parameter.
class WorkedExampleReport : public ::testing::TestWithParam<ScreenColumn> {
 protected:
  // Static, so it cannot use the fixture's members; whatever the tests need goes through shared_.
  // Exit codes are not judged here but at the start of the column test.
  static void SetUpTestSuite() {
    shared_ = new Shared;
    // The names after snap are the keys by which Row("results", ...) and Snap("graph") find these
    // screens later, so the script and the lookups must change together.
    shared_->session = testing::RunSession(testing::kToMenu + "1{snap results}x{wait}2{snap graph}x{Enter}{wait}5");
    const std::string log = shared_->folder.Path("worked.foucault");
    // The log has to hold the same mirror and readings as the session typed in; the comparisons of
    // screen and report rest on the two being one test.
    testing::WriteFile(log, LogOf({RecordOf(WorkedExample())}));
    shared_->text = Report({log}, shared_->folder);
    // The same log is reported a second time as JSON, so the text table and the JSON singles can
    // be held against one screen.
    shared_->json = Report({"--format", "json", log}, shared_->folder);
  }
  static void TearDownTestSuite() {
    // Cleared after the delete so that the next suite using this fixture starts from null and
    // builds its own results.
    delete shared_;
    shared_ = nullptr;
  }

  // The report's text line that stands for the screen's row, found by the
  // band's header.
  static std::string ReportRow(int band, int zone) {
    // Looks for the line equal to the screen's header with its trailing blanks cut, since the
    // report's lines carry none, and then counts down. The screen leaves one row between header
    // and zone 1, the report does not: zone 1 of the upper band is screen row 4 but report line i
    // + 1. If the header is missing or the table ends too early, the result is an empty string,
    // which the callers' checks turn into a failure.
    const std::vector<std::string> lines = testing::Lines(shared_->text.out);
    const std::string header = shared_->session.Row("results", ScreenRow(band, 0));
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == header.substr(0, header.find_last_not_of(' ') + 1) && i + zone < lines.size())
        return lines[i + static_cast<std::size_t>(zone)];
    return "";
  }

  // Bundled behind one pointer so that nothing is run during static initialization, only when a
  // suite of this fixture really starts.
  struct Shared {
    TempFolder folder;
    testing::Session session;
    testing::CommandResult text, json;
  };
  static Shared* shared_;
};

// A static member that is not inline needs this one definition outside the class; null until
// SetUpTestSuite has run.
WorkedExampleReport::Shared* WorkedExampleReport::shared_ = nullptr;

// Takes the same cell from three places, the screen, the text report and the JSON, and uses the
// screen as the reference for the other two. The set-up's exit codes are asserted first, so that a
// failed process is reported as such and not as a wrong cell.
TEST_P(WorkedExampleReport, ShowsEveryCellAsTheResultsScreen) {
  ASSERT_EQ(shared_->session.exit_code, 0);
  ASSERT_EQ(shared_->text.code, 0) << shared_->text.err;
  ASSERT_EQ(shared_->json.code, 0) << shared_->json.err;
  const ScreenColumn& c = GetParam();
  // Integer division splits the twelve columns into bands: column 6 gives 5 / 6 = 0 and column 7
  // gives 6 / 6 = 1.
  const int band = (c.column - 1) / 6;
  // Turned into a 0-based index here, because the screen's columns count from 1: column 8 starts
  // at character 19, index 18.
  const auto at = static_cast<std::size_t>(ScreenColumnAt(c.column) - 1);
  std::vector<std::string> expressions;
  for (int zone = 1; zone <= 4; ++zone)
    expressions.push_back("d['tests'][0]['zones'][" + std::to_string(zone - 1) + "]['" + c.key + "']");
  // The four zones are asked for in a single call. JSON numbers come back as quoted text, which is
  // why Unquoted is applied below: the digits the report wrote reach strtof directly and are not
  // rounded through a double first.
  const std::vector<std::string> json = PythonJson(shared_->json.out, expressions, shared_->folder);
  ASSERT_EQ(json.size(), 4u);
  for (int zone = 1; zone <= 4; ++zone) {
    const std::string screen = shared_->session.Row("results", ScreenRow(band, zone)).substr(at, kValueFormat.size());
    // Two blank cells would compare equal, so the screen's cell must hold something before it can
    // serve as the reference.
    ASSERT_NE(screen.find_first_not_of(' '), std::string::npos) << "no value on the screen for zone " << zone;
    const std::string text = ReportRow(band, zone);
    // Has to come before the substr below, which throws when the start lies past the end; it also
    // catches the empty string ReportRow returns for a row it cannot find.
    ASSERT_GE(text.size(), at + kValueFormat.size()) << "zone " << zone << ": " << text;
    EXPECT_EQ(text.substr(at, kValueFormat.size()), screen) << "zone " << zone;
    // The JSON holds the single unrounded: rounded as the screen rounds it,
    // it prints the screen's text.
    const float value = std::strtof(Unquoted(json[static_cast<std::size_t>(zone - 1)]).c_str(), nullptr);
    EXPECT_EQ(FormatNumber(kValueFormat, ThreeDecimals(value)), screen) << "zone " << zone;
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, WorkedExampleReport, ::testing::ValuesIn(kScreenColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// The JSON's singles as the format's own example gives them for this test.
TEST_F(WorkedExampleReport, JsonHoldsTheSinglesOfTheFormatsExample) {
  // The order of these expressions is the order of the singles listed below; the two lists are
  // matched by position alone.
  const auto v = PythonJson(
      shared_->json.out,
      {"d['tests'][0]['zones'][0]['drt0']", "d['tests'][0]['zones'][0]['corr']", "d['tests'][0]['zones'][0]['kn']",
       "d['tests'][0]['correction_constant']", "d['tests'][0]['error_fraction']", "d['tests'][0]['wavefront_fraction']",
       "d['tests'][0]['index']", "d['tests'][0]['zones'][0]['ext_rad']"},
      shared_->folder);
  // Each number read back as a single is the single the screens hold.
  const std::vector<float> singles = {0.083333336f, 0.7545469f, 0.006200396f, 0.7545469f, 3.05f, 1.52f, 1, 40};
  // Guards the loop, which runs over v but indexes both lists.
  ASSERT_EQ(v.size(), singles.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    EXPECT_EQ(std::strtof(Unquoted(v[i]).c_str(), nullptr), singles[i]) << v[i];
}

// The whole rows, headers included, are the screen's rows.
TEST_F(WorkedExampleReport, TableRowsAreTheScreensRows) {
  // Zone 0 stands for the header row. Where the column test compares the 7 characters of a cell,
  // this one also covers zone labels, spacing and whatever else the row holds, apart from the
  // trailing blanks.
  for (int band = 0; band < 2; ++band) {
    for (int zone = 0; zone <= 4; ++zone) {
      const std::string screen = shared_->session.Row("results", ScreenRow(band, zone));
      EXPECT_EQ(ReportRow(band, zone), screen.substr(0, screen.find_last_not_of(' ') + 1))
          << "band " << band << " zone " << zone;
    }
  }
}

// The classic result is the graph's summary: λ/x on the glass and on the
// wavefront, in the screen's number forms.
TEST_F(WorkedExampleReport, ClassicResultIsTheGraphsSummary) {
  // A named string on purpose: the match object below keeps iterators into it, so it must outlive
  // them. It stays empty when no row starts with "Max.", and then the regular expression finds
  // nothing and the assertion stops the test.
  std::string summary;
  for (const std::string& row : shared_->session.Snap("graph").rows)
    if (row.rfind("Max.", 0) == 0) summary = row;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(summary, m, std::regex(R"(/ ([0-9.]+) .*wavefront error: +/ ([0-9.]+))"))) << summary;
  // The first group is the figure on the glass, the second the one after "wavefront error:". For
  // the worked example these are 3.05 and 1.52; a mirror's surface error counts twice in the
  // reflected wave, so the second divisor is about half the first.
  const std::string glass = m[1].str(), wavefront = m[2].str();
  EXPECT_NE(shared_->text.out.find("λ/" + glass + " on the glass, λ/" + wavefront + " on the wavefront"),
            std::string::npos)
      << shared_->text.out;
  // The JSON is checked against the same two texts: its number, read as a single and printed by
  // BareNumberText, must give the screen's digits.
  const auto json = PythonJson(
      shared_->json.out, {"d['tests'][0]['error_fraction']", "d['tests'][0]['wavefront_fraction']"}, shared_->folder);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(BareNumberText(std::strtof(Unquoted(json[0]).c_str(), nullptr)), glass);
  EXPECT_EQ(BareNumberText(std::strtof(Unquoted(json[1]).c_str(), nullptr)), wavefront);
}

// ---------------------------------------------------------------------------
// Mirrors whose figures are known, through the whole command.

// The readings a mirror of conic `figure` gives on the screen of `t`: the
// theoretical positions DRT(1) that the reduction computes for it.
TestInput ReadAs(TestInput t, float figure) {
  // Only the copy gets the other conic; the returned test keeps its own b and merely receives the
  // readings. With b = -1 and figure = -0.8 the result is a mirror tested as a paraboloid whose
  // shadows fall where an ellipsoid of -0.8 puts them. The readings must already have room for
  // t.zones entries, as they are overwritten in place, zone i at index i - 1. A refused reduction
  // makes value() throw.
  TestInput made = t;
  made.b = figure;
  const ReducedTest r = ReduceTest(made).value();
  for (int i = 1; i <= t.zones; ++i) t.readings[static_cast<std::size_t>(i - 1)] = r.zones(i, kDrt1);
  return t;
}

// One figure to look up in the JSON of the first test. A tolerance of 0 demands the exact value,
// as for the surface P-V of the perfect paraboloid.
struct Expected {
  const char* key;
  double value;
  double tolerance;  // absolute
};

// Pairs a test input with the figures it must yield; only those listed are checked, so a case need
// not state the figures that have no simple closed form.
struct KnownMirror {
  const char* name;
  TestInput test;
  std::vector<Expected> figures;
};

void PrintTo(const KnownMirror& c, std::ostream* os) { *os << c.name; }

// A sphere of radius R read against the paraboloid of the same vertex: the
// wavefront departs by W(r) = r^4 / (4 R^3) of pure primary spherical
// aberration, W0 = a^4 / (4 R^3 lambda) waves at the edge; balanced by the
// best focus it leaves RMS = W0 / (6 sqrt 5) and P-V = W0 / 4.
KnownMirror SphereReadAsParaboloid() {
  // Lengths are in mm, so 560 nm is written 560e-6. With these values W0 = 1e8 / (4 * 1.3824e10 *
  // 560e-6), about 3.23 waves, which gives an RMS of about 0.241 and a P-V of about 0.807 waves. R
  // is the radius of curvature, twice the focal length of 1200 passed below.
  const double a = 100, R = 2400, lambda = 560e-6;
  const double w0 = std::pow(a, 4) / (4 * std::pow(R, 3) * lambda);
  const double rms = w0 / (6 * std::sqrt(5.0)), pv = w0 / 4;
  // The tolerances are fractions of the expected values, 2 % and 3 %, because the formulas
  // describe a smooth surface while the report works from ten zones. Fewer zones would follow the
  // curve less closely.
  return {"SphereReadAsParaboloid",
          SuggestedMirror(200, 1200, -1, 10),
          {{"wavefront_rms_waves", rms, 0.02 * rms}, {"wavefront_pv_waves", pv, 0.03 * pv}}};
}

// Filled during static initialization, so ReadAs and its reduction run before main: an exception
// there would end the whole test program instead of failing one case. The percentages follow from
// the conic, since a sphere has 0 and a paraboloid -1: a fit of -0.8 is 80 % corrected.
const KnownMirror kKnownMirrors[] = {
    SphereReadAsParaboloid(),
    // A paraboloid read exactly where a paraboloid darkens: nothing is left.
    {"PerfectParaboloid",
     ReadAs(SuggestedMirror(200, 1200, -1, 5), -1),
     {{"wavefront_rms_waves", 0, 1e-12},
      {"wavefront_pv_waves", 0, 1e-12},
      {"strehl", 1, 1e-12},
      {"surface_pv_waves", 0, 0},
      {"rta_max", 0, 1e-9},
      {"best_fit_conic", -1, 1e-5},
      {"percent_correction", 100, 1e-3}}},
    // An ellipsoid of b = -0.8 tested as a paraboloid: the fit finds -0.8,
    // 80 % of the correction.
    {"EllipsoidReadAsParaboloid",
     ReadAs(SuggestedMirror(200, 1200, -1, 6), -0.8f),
     {{"best_fit_conic", -0.8, 1e-4}, {"percent_correction", 80, 1e-2}}},
};

// Each case gets a fresh folder through the member, so the shared file name mirror.foucault never
// meets a log of another case.
class KnownMirrorReport : public ::testing::TestWithParam<KnownMirror> {
 protected:
  TempFolder folder_;
};

// Expressions are built from the case's own list, so a figure added to the table is looked up and
// compared without a change here.
TEST_P(KnownMirrorReport, GivesItsKnownFigures) {
  const KnownMirror& c = GetParam();
  const std::string log = folder_.Path("mirror.foucault");
  testing::WriteFile(log, LogOf({RecordOf(c.test)}));
  const testing::CommandResult r = Report({"--format", "json", log}, folder_);
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> expressions;
  for (const Expected& e : c.figures) expressions.push_back(std::string("d['tests'][0]['") + e.key + "']");
  const std::vector<std::string> values = PythonJson(r.out, expressions, folder_);
  ASSERT_EQ(values.size(), c.figures.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Needed before the conversion: strtod turns the word null into 0, and an absent figure would
    // then pass wherever 0 is expected, as in the perfect paraboloid.
    ASSERT_NE(values[i], "null") << c.figures[i].key;
    EXPECT_NEAR(std::strtod(Unquoted(values[i]).c_str(), nullptr), c.figures[i].value, c.figures[i].tolerance)
        << c.figures[i].key;
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, KnownMirrorReport, ::testing::ValuesIn(kKnownMirrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The flat profile of the perfect mirror reads 0, not the screen's λ/0.
TEST(KnownMirrorText, PerfectMirrorReadsZero) {
  // The searched lines include their line ends, so extra text after a value fails as well. The
  // input is the PerfectParaboloid case of the table above, this time through the text format.
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, LogOf({RecordOf(ReadAs(SuggestedMirror(200, 1200, -1, 5), -1))}));
  const testing::CommandResult r = Report({log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("  surface P-V           0 waves, 0 nm\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  wavefront RMS         0 waves\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Strehl ratio          1.000\n"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// Averages.

// Sets read alike leave nothing uncertain: every draw is the mean, every
// zone's spread 0, and the mean test is the test itself.
TEST(AverageReport, IdenticalSetsHaveNoSpread) {
  // The three records differ only in their day. That makes equality the right check throughout: a
  // percentile, the mean and the single test must print the very same digits, with no tolerance.
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  const TestInput t = WorkedExample();
  testing::WriteFile(log, LogOf({RecordOf(t, 1), RecordOf(t, 2), RecordOf(t, 3)}));
  const testing::CommandResult r = Report({"--format", "json", "--average", "1-3", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  const char* keys[] = {"surface_pv_waves", "wavefront_rms_waves", "strehl", "rta_max", "percent_correction"};
  // Seven fixed expressions come first, then four for each key in the order p05, p95, mean test,
  // first test. The checks below find their values by this position.
  std::vector<std::string> expressions{"d['average']['first']",
                                       "d['average']['last']",
                                       "d['average']['records']",
                                       "[float(z['sd']) == 0 for z in d['average']['zones']]",
                                       "[z['count'] for z in d['average']['zones']]",
                                       "[z['dro1'] for z in d['average']['test']['zones']]",
                                       "[z['dro1'] for z in d['tests'][0]['zones']]"};
  // Appends the four values of a key side by side, so that one offset reaches them all.
  for (const char* key : keys) {
    expressions.push_back(std::string("d['average']['p05']['") + key + "']");
    expressions.push_back(std::string("d['average']['p95']['") + key + "']");
    expressions.push_back(std::string("d['average']['test']['") + key + "']");
    expressions.push_back(std::string("d['tests'][0]['") + key + "']");
  }
  const std::vector<std::string> v = PythonJson(r.out, expressions, folder);
  ASSERT_EQ(v.size(), expressions.size());
  EXPECT_EQ(v[0], "\"1\"");
  EXPECT_EQ(v[1], "\"3\"");
  EXPECT_EQ(v[2], "[\"1\", \"2\", \"3\"]");
  EXPECT_EQ(v[3], "[true, true, true, true]");
  EXPECT_EQ(v[4], "[\"3\", \"3\", \"3\", \"3\"]");
  EXPECT_EQ(v[5], v[6]);
  for (std::size_t k = 0; k < std::size(keys); ++k) {
    // The 7 is the number of fixed expressions above and must follow when one is added. For
    // strehl, k = 2, this gives 15: v[15] and v[16] are the percentiles, v[17] the mean test and
    // v[18] the test itself.
    const std::size_t at = 7 + 4 * k;
    // Four absent figures would be equal to each other, so presence is checked before equality.
    EXPECT_NE(v[at], "null") << keys[k];
    EXPECT_EQ(v[at], v[at + 1]) << keys[k] << ": the 5th and the 95th percentile differ";
    EXPECT_EQ(v[at], v[at + 2]) << keys[k] << ": the spread is not about the mean test";
    EXPECT_EQ(v[at + 2], v[at + 3]) << keys[k] << ": the mean of identical sets is not the set";
  }
}

// The mean test takes the scale Y of the latest test averaged, however the
// list is written.
TEST(AverageReport, TakesTheScaleOfTheLatestTest) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  std::vector<LogRecord> records;
  // The three scales tell the possible mistakes apart. The list "3,1" averages scales 20 and 10:
  // the right answer is 20, from test 3; taking the last one written would give 10, and 50 would
  // mean that the unlisted test 2 was used.
  for (const float y : {10.0f, 50.0f, 20.0f}) {
    TestInput t = WorkedExample();
    t.Y = y;
    // The size before the push gives the day, so the records are dated 1, 2 and 3 in the order of
    // the log.
    records.push_back(RecordOf(t, static_cast<int>(records.size()) + 1));
  }
  testing::WriteFile(log, LogOf(records));
  const testing::CommandResult r = Report({"--format", "json", "--average", "3,1", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  // The records come back sorted as 1 and 3 although the list named 3 first, and the report still
  // holds all three tests: averaging adds to the tests and does not filter them. The scale needs
  // float() because numbers arrive as text.
  const auto v = PythonJson(r.out,
                            {"float(d['average']['test']['scale'])", "d['average']['records']", "d['average']['first']",
                             "d['average']['last']", "len(d['tests'])"},
                            folder);
  EXPECT_EQ(v, (std::vector<std::string>{"20.0", "[\"1\", \"3\"]", "\"1\"", "\"3\"", "3"}));
}

// Only the tests of one mirror with one screen are averaged: the first that
// differs is named.
TEST(AverageReport, TestsOfAnotherScreenAreNamed) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  // Still four growing radii, so the log is valid and readable and the difference comes to light
  // only when the tests are averaged. That is also why the exit code is 1 and not 2: the command
  // is well formed, the log's content does not suit it.
  TestInput other = WorkedExample();
  other.radii = {40, 60, 85, 100};
  testing::WriteFile(log, LogOf({RecordOf(WorkedExample(), 1), RecordOf(WorkedExample(), 2), RecordOf(other, 3)}));
  const testing::CommandResult r = Report({"--average", "1-3", log}, folder);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "foucault-report: --average: test 3 differs from test 1 in its radii: only the tests of one "
            "mirror with one screen are averaged\n");
}

// ---------------------------------------------------------------------------
// The formats as their readers read them.

std::uint32_t Bits(float x) { return std::bit_cast<std::uint32_t>(x); }
// Comparing patterns is stricter than ==, which treats 0 and -0 as equal.
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Every single of the reduction reads back from the JSON bit for bit, and
// every new figure is the double the figures give.
TEST(JsonReport, RoundTripsTheReductionsNumbers) {
  // The second input has six zones and values with no short exact form, such as 0.0123456789f, so
  // a writer that drops digits is caught. Its initializers run diameter, focal length, conic,
  // number of zones, radii, readings, scale.
  const TestInput tests[] = {WorkedExample(),
                             {254,
                              1473.2f,
                              -0.95f,
                              6,
                              {41.5f, 62, 78.25f, 92, 104.5f, 127},
                              {0.0123456789f, 0.41f, 0.799f, 1.2700001f, 1.6f, 2.333f},
                              37.5f}};
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, LogOf({RecordOf(tests[0], 1), RecordOf(tests[1], 2)}));
  const testing::CommandResult r = Report({"--format", "json", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  // Listed in the order of the reduction's columns 1 to 13, since the values are compared with
  // Raw(1) to Raw(13) by position. The last, sum_dh, is not among the twelve columns of the
  // screen's table.
  const char* zone_keys[] = {"ext_rad", "med_rad",  "z_width", "drt0",  "drt1", "dro1",  "obs_err",
                             "corr",    "corr_err", "kn",      "slope", "dh",   "sum_dh"};
  for (std::size_t t = 0; t < std::size(tests); ++t) {
    // The same figures computed inside the test process, from the input itself and not from the
    // log; a loss in the log's text would therefore show here too.
    const TestFigures f = FiguresOf(tests[t]).value();
    const std::string test = "d['tests'][" + std::to_string(t) + "]";
    std::vector<std::string> expressions;
    for (std::size_t z = 0; z < f.zones.size(); ++z)
      for (const char* key : zone_keys)
        expressions.push_back(test + "['zones'][" + std::to_string(z) + "]['" + key + "']");
    for (const char* key : {"diameter", "focal_length", "conic", "scale", "correction_constant"})
      expressions.push_back(test + "['" + key + "']");
    for (const char* key : {"surface_pv_waves", "wavefront_rms_waves", "strehl", "rta_max", "best_fit_conic"})
      expressions.push_back(test + "['" + key + "']");
    const std::vector<std::string> v = PythonJson(r.out, expressions, folder);
    ASSERT_EQ(v.size(), expressions.size());
    // Cursor shared by the checks below. They must consume the values in the order the expressions
    // were pushed: 13 per zone, then five setup values, then five figures. Six zones make 78 + 5 +
    // 5 = 88.
    std::size_t i = 0;
    // A single reads back to itself, bit for bit.
    auto expect_single = [&](float x) {
      EXPECT_EQ(Bits(std::strtof(Unquoted(v[i]).c_str(), nullptr)), Bits(x)) << expressions[i];
      ++i;
    };
    for (std::size_t z = 0; z < f.zones.size(); ++z)
      for (int c = 1; c <= 13; ++c) expect_single(f.zones[z].Raw(c));
    for (const float x : {f.setup.D, f.setup.F, f.setup.b, f.setup.Y, f.setup.CorrectionConstant}) expect_single(x);
    // These figures are optional, and the next loop dereferences them, so the test has to stop
    // here if one is absent.
    ASSERT_TRUE(f.surface_pv_waves && f.after_focus && f.millies_lacroix && f.conic);
    // Read with strtod and compared as doubles: these figures are not singles, and going through
    // strtof would drop bits.
    for (const double x : {*f.surface_pv_waves, f.after_focus->rms_waves, f.after_focus->strehl,
                           f.millies_lacroix->largest, f.conic->b}) {
      EXPECT_EQ(Bits(std::strtod(Unquoted(v[i]).c_str(), nullptr)), Bits(x)) << expressions[i];
      ++i;
    }
  }
}

// Absent figures are null, present only where they have a meaning: a
// sphere has no percent correction, a profile that runs off the singles no
// figures of its own; a note is kept as written, quotes and all.
TEST(JsonReport, AbsentFiguresAreNullAndNotesStayAsWritten) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  // With b = 0 the target is a sphere, which needs no correction, so a percentage of it has no
  // meaning; the fitted conic still has one and must be present.
  TestInput sphere = WorkedExample();
  sphere.b = 0;
  TestInput huge = WorkedExample();
  // Neighbouring readings lie 6e38 apart, beyond the largest single of about 3.4e38, though each
  // reading is itself finite and can stand in the log.
  huge.readings = {0, 3e38f, -3e38f, 3e38f};
  // Holds the characters a writer must escape, both kinds of quote, a tab, a line break and a
  // backslash, and a letter outside ASCII.
  const std::string note = "20' of \"W\" strokes,\tλ/4?\n\\ next: 1/3 D";
  testing::WriteFile(log, LogOf({RecordOf(sphere, 1, note), RecordOf(huge, 2)}));
  const testing::CommandResult r = Report({"--format", "json", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  // The note is compared inside Python, so the test does not depend on how a string is quoted on
  // its way back. The literal is escaped twice, once for C++ and once for Python.
  const std::vector<std::string> v =
      PythonJson(r.out,
                 {"d['tests'][0]['percent_correction']", "d['tests'][0]['best_fit_conic'] is not None",
                  "d['tests'][0]['note'] == " + std::string("'20\\' of \"W\" strokes,\\tλ/4?\\n\\\\ next: 1/3 D'"),
                  "d['tests'][1]['error_fraction']", "d['tests'][1]['wavefront_rms_waves']", "d['tests'][1]['strehl']",
                  "d['tests'][1]['surface_pv_nm']", "d['tests'][1]['rta_max'] is not None", "d['tests'][1]['note']",
                  "'average' in d"},
                 folder);
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(v[0], "null");
  EXPECT_EQ(v[1], "true");
  EXPECT_EQ(v[2], "true") << r.out;
  // Positions 3 to 6 are the classic fraction, wavefront RMS, Strehl ratio and surface P-V of the
  // overflowing test; its largest RTA at position 7 is still there.
  for (int i = 3; i <= 6; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], "null") << i;
  EXPECT_EQ(v[7], "true");
  EXPECT_EQ(v[8], "null");
  // Without --average the key is missing altogether, unlike an absent figure, which is present as
  // null.
  EXPECT_EQ(v[9], "false");
}

// The CSV: a header and a row per test with the history's figures, an
// empty field for an absent one, the note as written; by zone, a row per
// zone with the test's number; an average as one more row.
TEST(CsvReport, ReadsAsTheHistoryAndTheZones) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  TestInput sphere = WorkedExample();
  sphere.b = 0;
  // The comma, the double quotes and the line break each force the CSV field to be quoted; written
  // bare, they would shift the columns or split the row.
  const std::string note = "polished 20', \"W\" strokes\nnext: parabolize";
  testing::WriteFile(log,
                     LogOf({RecordOf(WorkedExample(), 1), RecordOf(WorkedExample(), 2, note), RecordOf(sphere, 3)}));

  // Header, three tests and the average make the five rows expected below; the average's row
  // carries "1-2" in place of a test number.
  const testing::CommandResult history = Report({"--format", "csv", "--average", "1-2", log}, folder);
  ASSERT_EQ(history.code, 0) << history.err;
  const std::vector<std::string> h = PythonCsv(
      history.out,
      {"d[0][:8]", "len(d)", "[r[0] for r in d[1:]]", "d[2][7] == 'polished 20\\', \"W\" strokes\\nnext: parabolize'",
       "d[3][6]", "d[1][2]", "float(d[1][3]) > 0", "d[0][8:]", "d[1][9:]"},
      folder);
  // The results are checked out of sequence further down: h[7] and h[8], the columns after the
  // note, come right after the header's first eight.
  ASSERT_EQ(h.size(), 9u);
  // The history's columns first, as ever; how each test was taken after them.
  EXPECT_EQ(h[0],
            "[\"index\", \"time\", \"error_fraction\", \"wavefront_rms_waves\", \"strehl\", \"rta_max\", "
            "\"percent_correction\", \"note\"]");
  EXPECT_EQ(h[7], "[\"strehl_marechal\", \"mirror\", \"source\", \"unit\", \"hole\", \"passes\", \"turned_passes\"]");
  EXPECT_EQ(h[8], "[\"\", \"moving\", \"mm\", \"0\", \"1\", \"0\"]");
  EXPECT_EQ(h[1], "5");
  EXPECT_EQ(h[2], "[\"1\", \"2\", \"3\", \"1-2\"]");
  EXPECT_EQ(h[3], "true");
  EXPECT_EQ(h[4], "\"\"");  // a sphere: no percent correction
  EXPECT_EQ(h[5], "\"3.05\"");
  EXPECT_EQ(h[6], "true");

  // A negative number counts from the end, so -1 is test 3. Its four zones and the header make
  // five rows, and test number 3 is repeated in each zone's row.
  const testing::CommandResult zones = Report({"--format", "csv", "--zones", "--test", "-1", log}, folder);
  ASSERT_EQ(zones.code, 0) << zones.err;
  const std::vector<std::string> z = PythonCsv(
      zones.out, {"len(d)", "d[0][:3]", "d[0][15]", "[r[0] for r in d[1:]]", "[r[1] for r in d[1:]]", "d[4][2]"},
      folder);
  ASSERT_EQ(z.size(), 6u);
  EXPECT_EQ(z[0], "5");
  EXPECT_EQ(z[1], "[\"index\", \"zone\", \"ext_rad\"]");
  EXPECT_EQ(z[2], "\"rta\"");
  EXPECT_EQ(z[3], "[\"3\", \"3\", \"3\", \"3\"]");
  EXPECT_EQ(z[4], "[\"1\", \"2\", \"3\", \"4\"]");
  EXPECT_EQ(z[5], "\"100\"");
}

// The history: one aligned line per test, in the log's order, each once.
TEST(HistoryReport, OneLinePerTestInTheLogsOrder) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  TestInput better = WorkedExample();
  // Other readings than the worked example, so that the second line holds figures of its own.
  better.readings = {0, 0.5f, 1.1f, 1.72f};
  testing::WriteFile(log, LogOf({RecordOf(WorkedExample(), 1), RecordOf(better, 2, "20' of W strokes"),
                                 RecordOf(WorkedExample(), 3)}));
  // In a log of three, -1 and 3 are the same test, and it is named before test 2. Two lines after
  // the header, 2 and then 3, show that duplicates are merged and the order of the options does
  // not matter.
  const testing::CommandResult r = Report({"--history", "--test", "-1", "--test", "2", "--test", "3", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = testing::Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  // rfind with position 0 can match only at the start, which makes it a test for the prefix.
  EXPECT_EQ(lines[0].rfind(" test  time", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("    2  2026-11-02T20:30:00Z", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("    3  2026-11-03T20:30:00Z     λ/3.05", 0), 0u) << lines[2];
  EXPECT_NE(lines[1].find("  20' of W strokes"), std::string::npos) << lines[1];
  // The figures stand right-aligned under their headers, λ counted as one
  // character.
  auto characters = [](const std::string& line) {
    std::vector<std::string> chars;
    for (const char c : line) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are joined to the one before. λ
      // is two bytes, so it becomes one cell, and an index into the result is a column on the
      // screen.
      if ((static_cast<unsigned char>(c) & 0xc0) == 0x80 && !chars.empty()) {
        chars.back() += c;
      } else {
        chars.emplace_back(1, c);
      }
    }
    return chars;
  };
  const std::vector<std::string> header = characters(lines[0]);
  // A copy of the header with one byte per character, a question mark standing for λ. Positions
  // found in it are therefore character positions, and the first title below is spelled "?/x
  // glass" to match.
  std::string plain;
  for (const std::string& c : header) plain += c.size() == 1 ? c : "?";
  for (const char* title : {"?/x glass", "RMS waves", "Strehl", "max RTA", "correction"}) {
    // One past the title's last character. Right-aligned means that the row has something at end -
    // 1 and then a blank or the end of the line at end.
    const std::size_t end = plain.find(title) + std::string(title).size();
    for (std::size_t row = 1; row < lines.size(); ++row) {
      const std::vector<std::string> cells = characters(lines[row]);
      ASSERT_GE(cells.size(), end) << lines[row];
      EXPECT_NE(cells[end - 1], " ") << title << " in " << lines[row];
      EXPECT_TRUE(cells.size() == end || cells[end] == " ") << title << " in " << lines[row];
    }
  }
}

// ---------------------------------------------------------------------------
// Refusals: a usage error is a line naming the problem and the usage line
// (exit 2), a request to write over a file the command reads one line
// (exit 2), a log that cannot be used one line (exit 1); nothing on
// standard output, no file written.

struct Refusal {
  // Describes one command line that must fail, and how.
  const char* name;
  std::vector<std::string> args;  // "@" stands for the test's folder
  int code;
  std::string message;     // part of the first line
  // Set to false only for the refusals to write over the log, which exit with 2 as a usage error
  // does but print a single line.
  bool usage_line = true;  // a usage error is followed by the usage line
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusedCommand : public ::testing::TestWithParam<Refusal> {
 protected:
  // Runs anew for each case in a folder of its own, and before the list of files is taken, so the
  // logs and links made here do not count as something the command wrote.
  void SetUp() override {
    TestInput other = WorkedExample();
    other.radii = {40, 60, 85, 100};
    std::vector<LogRecord> twelve;
    for (int day = 1; day <= 12; ++day) twelve.push_back(RecordOf(WorkedExample(), day));
    testing::WriteFile(folder_.Path("good.foucault"), LogOf({RecordOf(WorkedExample(), 1), RecordOf(WorkedExample(), 2),
                                                             RecordOf(WorkedExample(), 3)}));
    testing::WriteFile(folder_.Path("twelve.foucault"), LogOf(twelve));
    // A comment alone is a valid log without tests. That separates refusals for want of a test
    // from those for a log that cannot be read.
    testing::WriteFile(folder_.Path("empty.foucault"), "# no tests yet\n");
    // A scale so large that the profile's heights are no longer finite.
    TestInput huge = WorkedExample();
    huge.Y = 3e38f;
    testing::WriteFile(folder_.Path("huge.foucault"), LogOf({RecordOf(huge, 1)}));
    // Names of the log under which a picture would be written over it.
    fs::create_symlink(folder_.Path("good.foucault"), folder_.Path("link.png"));
    // The links carry allowed endings, .png and .pdf, so the command gets past the check of the
    // kind and must notice that the target is the log under another name.
    fs::create_symlink(folder_.Path("good.foucault"), folder_.Path("link.pdf"));
    fs::create_directories(folder_.Path("screens"));
    // This is the name --screens gives to the graph of test 2, and good.foucault has a test 2. A
    // hard link has no target path to resolve, so comparing paths cannot reveal it; both names
    // have to be recognized as one file.
    fs::create_hard_link(folder_.Path("good.foucault"), folder_.Path("screens/test-2-graph.png"));
  }

  // Collects the paths at any depth below the folder. As a set they compare equal whatever order
  // the directory is walked in, and a leftover file shows as an extra name.
  [[nodiscard]] std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_.Dir())) names.insert(e.path().string());
    return names;
  }

  TempFolder folder_;
};

TEST_P(RefusedCommand, SaysWhyInOneLineAndWritesNothing) {
  const Refusal& c = GetParam();
  std::vector<std::string> args;
  // Taken by value, as the case in the table is constant and the folder is known only now. Each
  // "@" becomes the folder's path.
  for (std::string a : c.args) {
    for (std::size_t at; (at = a.find('@')) != std::string::npos;) a.replace(at, 1, folder_.Dir().string());
    args.push_back(a);
  }
  const std::set<std::string> before = Files();
  const testing::CommandResult r = Report(args, folder_);
  EXPECT_EQ(r.code, c.code) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = testing::Lines(r.err);
  // Two lines are expected for an ordinary usage error, one for a failure with code 1 and one for
  // a usage error marked usage_line = false.
  const bool usage = c.code == 2 && c.usage_line;
  ASSERT_EQ(lines.size(), usage ? 2u : 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("foucault-report: ", 0), 0u) << lines[0];
  std::string message = c.message;
  // Messages may name a file too, as in ScreensOverTheLog, so they need the same replacement
  // before the search.
  for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, folder_.Dir().string());
  EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
  if (usage) {
    EXPECT_EQ(lines[1].rfind("Usage: foucault-report ", 0), 0u) << lines[1];
  }
  EXPECT_EQ(Files(), before) << "something was written";
}

// The numbers lie just past a limit where there is one: with three tests, 4 and -4 are refused;
// twelve tests and an average make 13 lines for a chart that takes 12; 11 zones exceed 10; and a
// 300 mm mask is wider than the 297 mm of an A3 sheet. The folder is passed as "@" since the table
// is built before the folder exists. Entries that leave out the last field expect the usage line
// after code 2.
const Refusal kRefusals[] = {
    {"NoLog", {}, 2, "LOG is missing"},
    {"UnknownOption", {"--bogus", "@/good.foucault"}, 2, "--bogus"},
    {"TwoLogs", {"@/good.foucault", "@/good.foucault"}, 2, "not expected"},
    {"TestZero", {"--test", "0", "@/good.foucault"}, 2, "--test 0: tests are counted from 1"},
    {"TestPastTheLast", {"--test", "4", "@/good.foucault"}, 2, "--test 4: the log holds 3 tests"},
    {"TestBeforeTheFirst", {"--test", "-4", "@/good.foucault"}, 2, "--test -4: the log holds 3 tests"},
    {"TestOfAnEmptyLog", {"--test", "1", "@/empty.foucault"}, 2, "the log holds no tests"},
    {"TestNotANumber", {"--test", "last", "@/good.foucault"}, 2, "--test"},
    {"AverageOfOne", {"--average", "2", "@/good.foucault"}, 2, "at least two tests"},
    {"AverageBackwards", {"--average", "3-2", "@/good.foucault"}, 2, "runs backwards"},
    {"AveragePastTheLog", {"--average", "2-4", "@/good.foucault"}, 2, "the log holds 3 tests"},
    {"AverageTwice", {"--average", "1-2,2", "@/good.foucault"}, 2, "test 2 is listed twice"},
    {"AverageNotARange", {"--average", "1..3", "@/good.foucault"}, 2, "\"1..3\" is not"},
    {"AverageFromZero", {"--average", "0-2", "@/good.foucault"}, 2, "counted from 1"},
    {"ZonesWithoutCsv", {"--zones", "@/good.foucault"}, 2, "--zones goes with --format csv"},
    {"ZonesWithHistory", {"--format", "csv", "--zones", "--history", "@/good.foucault"}, 2, "different tables"},
    {"UnknownFormat", {"--format", "xml", "@/good.foucault"}, 2, "--format"},
    {"PlotOfAnotherKind", {"--plot", "@/chart.jpg", "@/good.foucault"}, 2, ".svg, .pdf or .png"},
    {"PlotOfThirteenLines",
     {"--plot", "@/chart.png", "--average", "1-2", "--test", "1",  "--test", "2",  "--test",           "3",
      "--test", "4",           "--test",    "5",   "--test", "6",  "--test", "7",  "--test",           "8",
      "--test", "9",           "--test",    "10",  "--test", "11", "--test", "12", "@/twelve.foucault"},
     2,
     "at most 12 tests, not 13"},
    {"MissingLog", {"@/none.foucault"}, 1, "none.foucault: cannot be read: No such file or directory"},
    {"FolderForALog", {"@"}, 1, "is not a regular file"},
    {"PlotOfAnEmptyLog", {"--plot", "@/chart.png", "@/empty.foucault"}, 1, "holds no tests to draw"},
    {"PlotIntoAMissingFolder", {"--plot", "@/none/chart.png", "@/good.foucault"}, 1, "cannot"},
    {"ScreensIntoAFile", {"--screens", "@/good.foucault", "@/good.foucault"}, 1, "cannot use the folder"},
    {"MaskWithoutOutput", {"mask", "@/good.foucault"}, 2, "--output is required"},
    {"MaskWithoutMirror", {"mask", "-o", "@/mask.pdf"}, 2, "give a LOG, or the mirror's --diameter"},
    {"MaskFromBoth",
     {"mask", "@/good.foucault", "--diameter", "200", "--focal-length", "1200", "-o", "@/m.pdf"},
     2,
     "not both"},
    {"MaskWithoutFocalLength", {"mask", "--diameter", "200", "-o", "@/m.pdf"}, 2, "needs the mirror's --focal-length"},
    {"MaskWithoutDiameter", {"mask", "--focal-length", "1200", "-o", "@/m.pdf"}, 2, "needs the mirror's --diameter"},
    {"MaskZonesOfALog", {"mask", "@/good.foucault", "--zones", "5", "-o", "@/m.pdf"}, 2, "go with --diameter"},
    {"MaskTestWithoutALog",
     {"mask", "--diameter", "200", "--focal-length", "1200", "--test", "1", "-o", "@/m.pdf"},
     2,
     "--test picks a test of a LOG"},
    {"MaskTestPastTheLog", {"mask", "@/good.foucault", "--test", "9", "-o", "@/m.pdf"}, 2, "--test 9"},
    {"MaskDiameterNotANumber",
     {"mask", "--diameter", "8in", "--focal-length", "1200", "-o", "@/m.pdf"},
     2,
     "--diameter 8in: not a number"},
    {"MaskRadiusNotANumber",
     {"mask", "--diameter", "200", "--focal-length", "1200", "--radii", "40,6o,85,100", "-o", "@/m.pdf"},
     2,
     "\"6o\" is not a number"},
    {"MaskDiameterTheScreenRefuses",
     {"mask", "--diameter", "40", "--focal-length", "400", "-o", "@/m.pdf"},
     2,
     "the diameter must be 50 to 1000 mm"},
    {"MaskFocalLengthTheScreenRefuses",
     {"mask", "--diameter", "200", "--focal-length", "150", "-o", "@/m.pdf"},
     2,
     "the focal length of this mirror must be 200 to 20000 mm"},
    {"MaskElevenZones",
     {"mask", "--diameter", "200", "--focal-length", "1200", "--zones", "11", "-o", "@/m.pdf"},
     2,
     "the number of zones must be 2 to 10"},
    {"MaskRadiiAgainstZones",
     {"mask", "--diameter", "200", "--focal-length", "1200", "--zones", "3", "--radii", "40,65,85,100", "-o",
      "@/m.pdf"},
     2,
     "--radii gives 4 zones, --zones 3"},
    {"MaskRadiiSteppingBack",
     {"mask", "--diameter", "200", "--focal-length", "1200", "--radii", "40,85,65,100", "-o", "@/m.pdf"},
     2,
     "the radii must grow"},
    {"MaskOfAnotherKind", {"mask", "@/good.foucault", "-o", "@/mask.png"}, 2, ".pdf or .svg"},
    {"MaskTooLargeForA3",
     {"mask", "--diameter", "300", "--focal-length", "1800", "--paper", "a3", "-o", "@/m.pdf"},
     2,
     "does not fit on A3"},
    {"MaskPaperUnknown", {"mask", "@/good.foucault", "--paper", "letter", "-o", "@/m.pdf"}, 2, "--paper"},
    {"MaskAfterReportOptions",
     {"--history", "mask", "@/good.foucault", "-o", "@/m.pdf"},
     2,
     "--history is not one of them"},
    {"MaskAfterTheLog", {"@/good.foucault", "mask", "-o", "@/m.pdf"}, 2, "the mask's LOG goes after the word mask"},
    {"MaskOfAMissingLog", {"mask", "@/none.foucault", "-o", "@/m.pdf"}, 1, "none.foucault: cannot be read"},
    {"MaskOfAnEmptyLog", {"mask", "@/empty.foucault", "-o", "@/m.pdf"}, 1, "holds no tests to take the zones from"},
    // An option's value is not the next option.
    {"ScreensTakingAnOption",
     {"--screens", "--history", "@/good.foucault"},
     2,
     "--screens takes a value, not the option --history (write --screens=--history"},
    {"AverageTakingAnOption",
     {"--format", "csv", "--average", "--zones", "@/good.foucault"},
     2,
     "--average takes a value, not the option --zones"},
    // No picture over the log it is drawn from, whatever the name.
    {"PlotOverTheLog", {"--plot", "@/link.png", "@/good.foucault"}, 2, "would be written over the test log", false},
    {"ScreensOverTheLog",
     {"--screens", "@/screens", "@/good.foucault"},
     2,
     "the graph screen of test 2 @/screens/test-2-graph.png would be written over the test log",
     false},
    {"MaskOverTheLog",
     {"mask", "@/good.foucault", "-o", "@/link.pdf"},
     2,
     "the mask of -o @/link.pdf would be written over the test log",
     false},
    {"PlotOfAProfileNotFinite", {"--plot", "@/chart.png", "@/huge.foucault"}, 1, "the profile of test 1 is not finite"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedCommand, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A log the reader refuses gets the reader's own line, as the program
// gives it, with the file and the line; the report and the mask alike.
struct BadLog {
  // The text is the whole log, written to the file as it stands.
  const char* name;
  std::string text;
};

void PrintTo(const BadLog& c, std::ostream* os) { *os << c.name; }

class BadLogRefused : public ::testing::TestWithParam<BadLog> {};

// The expected line is taken from ReadLog itself, called with the same text and path, so the
// wording is not copied here and may change in the reader alone. What is held fixed is that text
// report, history and mask pass it on unaltered behind the command's name.
TEST_P(BadLogRefused, WithTheReadersLine) {
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, GetParam().text);
  const LogReading reading = ReadLog(GetParam().text, log);
  ASSERT_FALSE(reading.ok());
  for (const std::vector<std::string>& args : {std::vector<std::string>{log},
                                               {"--history", "--format", "csv", log},
                                               {"mask", log, "-o", folder.Path("m.pdf")}}) {
    const testing::CommandResult r = Report(args, folder);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "foucault-report: " + MessageOf(reading) + "\n");
  }
  // A refused log must come out byte for byte as it went in, and no mask may have been started
  // beside it.
  EXPECT_EQ(testing::ReadFile(log), GetParam().text) << "the log was changed";
  EXPECT_FALSE(fs::exists(folder.Path("m.pdf")));
}

// rfind hits the key in the second record, so the first test stays whole and the last one breaks
// off in the middle. Such a log is refused as a whole; the good test in front does not rescue it.
std::string GoodThenCut() {
  const std::string good = LogOf({RecordOf(WorkedExample(), 1), RecordOf(WorkedExample(), 2)});
  return good.substr(0, good.rfind("version"));
}

// The lambda called on the spot builds a log whose text is well formed but whose diameter of 30 mm
// lies below the 50 mm the program accepts, so the refusal concerns the value and not the syntax.
INSTANTIATE_TEST_SUITE_P(Logs, BadLogRefused,
                         ::testing::Values(BadLog{"NotToml", "this is not a log\n"},
                                           BadLog{"MissingKey",
                                                  "[[test]]\ntime = 2026-12-31T10:15:00Z\ndiameter = 200.0\n"
                                                  "version = \"1.0.0\"\n"},
                                           BadLog{"DiameterTheScreenRefuses",
                                                  [] {
                                                    TestInput t = WorkedExample();
                                                    t.D = 30;
                                                    return LogOf({RecordOf(t)});
                                                  }()},
                                           BadLog{"LastRecordCutOff", GoodThenCut()}),
                         [](const auto& info) { return std::string(info.param.name); });

// mask is a command with a help text of its own, so both are checked. Help is a success: it exits
// with 0 and prints to standard output.
TEST(ReportCommand, HelpTellsEveryOptionAndTheMask) {
  TempFolder folder;
  const testing::CommandResult help = Report({"--help"}, folder);
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_NE(help.out.find("Usage: foucault-report [OPTIONS] LOG\n"), std::string::npos) << help.out;
  for (const char* option : {"--test N", "--average LIST", "--history", "--format", "--zones", "--plot FILE",
                             "--screens DIR", "--help", "--version", "mask"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const testing::CommandResult mask = Report({"mask", "--help"}, folder);
  EXPECT_EQ(mask.code, 0);
  EXPECT_NE(mask.out.find("Usage: foucault-report mask (LOG | --diameter D --focal-length F [--zones N] "
                          "[--radii R1,R2,...]) -o FILE [--test N] [--paper a4|a3]\n"),
            std::string::npos)
      << mask.out;
  for (const char* option : {"-o,--output FILE", "--test N", "--diameter D", "--focal-length F", "--zones N",
                             "--radii R1,R2,...", "--paper"})
    EXPECT_NE(mask.out.find(option), std::string::npos) << option;
}

TEST(ReportCommand, VersionIsTheProjects) {
  std::smatch m;
  // Read from the build file, so the expected version follows the project's and need not be
  // updated here. Kept in a named string because the match refers into it.
  const std::string cmake = testing::ReadFile(std::string(FOUCAULT_SOURCE_DIR) + "/CMakeLists.txt");
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\(foucault\s+VERSION\s+([0-9][0-9.]*))")));
  TempFolder folder;
  const testing::CommandResult r = Report({"--version"}, folder);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "foucault-report " + m[1].str() + "\n");
}

// ---------------------------------------------------------------------------
// Pictures.

// The screens of a test are the replay tool's pictures of that test, pixel
// for pixel: the tool enters a log's last test, so each test is replayed
// from the log cut after it.
TEST(ScreensOfTests, AreTheReplayToolsPictures) {
  TempFolder folder;
  // Other readings and another scale than the first test, so that the two tests cannot share a
  // picture and mixing them up is noticed.
  TestInput second = WorkedExample();
  second.readings = {0, 0.5f, 1.15f, 1.75f};
  second.Y = 50;
  const std::vector<LogRecord> records{RecordOf(WorkedExample(), 1), RecordOf(second, 2, "after 20'")};
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, LogOf(records));
  // None of these nested folders exists yet; the command has to create the whole chain.
  const std::string dir = folder.Path("screens/of/the/mirror");
  const testing::CommandResult r = Report({"--screens", dir, log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "") << "a report was printed though none was asked for";
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(dir)) written.insert(e.path().filename().string());
  // The set must match exactly, two pictures per test and no others.
  EXPECT_EQ(written, (std::set<std::string>{"test-1-graph.png", "test-1-results.png", "test-2-graph.png",
                                            "test-2-results.png"}));

  const std::string script = folder.Path("screens.keys");
  testing::WriteFile(script, "x{wait}1{snap results}x{wait}2{snap graph}x");
  for (std::size_t n = 1; n <= records.size(); ++n) {
    const std::string part = folder.Path("first-" + std::to_string(n) + ".foucault");
    // Keeps the first n records, which makes test n the last one and so the one the tool enters.
    testing::WriteFile(part, LogOf(std::vector<LogRecord>(records.begin(), records.begin() + static_cast<long>(n))));
    const std::string out = folder.Path("replay-" + std::to_string(n));
    const testing::CommandResult replay =
        testing::RunCommand({FOUCAULT_REPLAY_BIN, "--log", part, script, out}, folder.Dir());
    ASSERT_EQ(replay.code, 3) << replay.err;  // the script ends at the scale prompt
    for (const char* screen : {"results", "graph"}) {
      const testing::Raster mine = testing::ReadPng(dir + "/test-" + std::to_string(n) + "-" + screen + ".png");
      const testing::Raster tool = testing::ReadPng(out + "/" + screen + ".png");
      // Two pictures that both came out empty would compare equal, so the size is checked first.
      ASSERT_GT(mine.width, 0);
      EXPECT_EQ(mine.width, tool.width);
      EXPECT_EQ(mine.height, tool.height);
      EXPECT_TRUE(mine.rgb == tool.rgb) << "test " << n << ": the " << screen << " screen differs";
    }
  }
  // Two tests' graphs are two pictures.
  EXPECT_FALSE(testing::ReadPng(dir + "/test-1-graph.png").rgb == testing::ReadPng(dir + "/test-2-graph.png").rgb);
}

// The chart of the worked example passes through the surface after focus
// at the zone edges, in nm, where the chart's axes put those heights.
TEST(PlotOfTests, PassesThroughTheZoneEdgeHeights) {
  // Rebuilds in memory the plot the command should have drawn and asks it for its axes, then looks
  // at the PNG's pixels at the places those axes give. No reference picture has to be stored.
  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault"), png = folder.Path("chart.png");
  testing::WriteFile(log, LogOf({RecordOf(WorkedExample(), 1)}));
  const testing::CommandResult r = Report({"--plot", png, log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");

  const TestFigures f = FiguresOf(WorkedExample()).value();
  ASSERT_TRUE(f.after_focus);
  // The axes are computed from this object, so the title, label and figures are filled in as the
  // command fills them; a series with other heights could scale the chart differently.
  ProfilePlot expected;
  expected.title = ProfilePlotTitle(200, 1200, -1);
  ProfileSeries s;
  s.label = "test 1, 2026-11-01 20:30";
  s.wavefront_rms_waves = f.after_focus->rms_waves;
  s.strehl = f.after_focus->strehl;
  // Waves become nanometres at 560 nm per wave: a height of 0.25 waves is drawn at 140 nm.
  for (const SurfacePoint& p : f.after_focus->surface) s.points.push_back({p.radius_mm, p.waves * 560});
  expected.series.push_back(s);
  const ChartAxes axes = ProfileChartAxes(expected, ProfileChartSize(PictureFormat::kPng));
  const testing::Raster chart = testing::ReadPng(png);
  ASSERT_EQ(chart.width, 1600);
  // Four zones have five edges, counting the inner edge of the first. The check also keeps the
  // loop below from passing on an empty list.
  ASSERT_EQ(s.points.size(), 5u);
  const auto colour = ProfileSeriesColour(0);
  for (const ProfilePoint& p : s.points) {
    EXPECT_TRUE(NearColour(chart, axes.DeviceX(p.radius_mm), axes.DeviceY(p.height_nm), colour))
        << "r = " << p.radius_mm << " mm, " << p.height_nm << " nm";
    // The counter-check: 25 pixels away from the curve its colour must be absent, otherwise a
    // picture flooded with that colour would pass.
    EXPECT_FALSE(NearColour(chart, axes.DeviceX(p.radius_mm), axes.DeviceY(p.height_nm) - 25, colour))
        << "r = " << p.radius_mm << " mm";
  }
}

// By default the chart shows the last eight tests, with the average when
// one is asked for; the legend names them (the PDF's words).
TEST(PlotOfTests, DrawsTheLastEightTestsAndTheAverage) {
  // The legend's words can be read only with this external tool, so without it the test is skipped
  // and not failed.
  if (const std::string why = testing::MissingTool("pdftotext", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  TempFolder folder;
  std::vector<LogRecord> records;
  for (int day = 1; day <= 10; ++day) {
    TestInput t = WorkedExample();
    // The readings shrink day by day, from 0.86, 1.87 and 2.97 on day 1 to 0.5, 1.15 and 1.8 on
    // day 10, so the ten tests have ten different profiles.
    t.readings = {0, 0.9f - 0.04f * static_cast<float>(day), 1.95f - 0.08f * static_cast<float>(day),
                  3.1f - 0.13f * static_cast<float>(day)};
    records.push_back(RecordOf(t, day));
  }
  const std::string log = folder.Path("mirror.foucault"), pdf = folder.Path("chart.pdf");
  testing::WriteFile(log, LogOf(records));
  const testing::CommandResult r = Report({"--plot", pdf, "--average", "8-10", "--format", "csv", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  // Header, ten tests and the average make twelve lines; the limit of eight applies to the chart,
  // not to the table.
  EXPECT_EQ(testing::Lines(r.out).size(), 12u) << "the report asked for with --format is printed too";
  ASSERT_EQ(testing::RunTool({"pdftotext", "-layout", pdf, folder.Path("chart.txt")}), 0);
  const std::string words = testing::ReadFile(folder.Path("chart.txt"));
  EXPECT_NE(words.find("200 mm f/6 paraboloid"), std::string::npos);
  for (int day = 1; day <= 10; ++day) {
    // The comma after the number matters: without it "test 1" would also be found inside "test
    // 10". Days below 10 get a leading zero to match the date.
    const std::string label =
        "test " + std::to_string(day) + ", 2026-11-" + (day < 10 ? "0" : "") + std::to_string(day) + " 20:30";
    // Eight of ten are days 3 to 10; for days 1 and 2 the label must be missing.
    EXPECT_EQ(words.find(label) != std::string::npos, day >= 3) << label;
  }
  EXPECT_NE(words.find("mean of tests 8-10"), std::string::npos);
}

// A Couder mask made from a log's test, from the mirror alone and from the
// radii given has the zones the parameters screen suggests.
TEST(MaskOfAMirror, AgreesWithTheProgramsSuggestion) {
  // Needed to turn the PDF pages into pixels; skipped where it is not installed.
  if (const std::string why = testing::MissingTool("pdftoppm", "poppler-utils"); !why.empty()) GTEST_SKIP() << why;
  // The radii the screen offers for a 150 mm f/6 mirror and its suggested
  // number of zones.
  const testing::Session session = testing::RunSession("x150{Enter}900{Enter}{Enter}-1{Enter}{snap radii}");
  // Read off the screen and not written down here, so the test follows the program if its
  // suggestion changes.
  std::vector<float> radii;
  for (const std::string& row : session.Snap("radii").rows) {
    std::smatch m;
    if (std::regex_search(row, m, std::regex(R"(Zone +([0-9]+): +mm\. +([0-9.]+))")))
      radii.push_back(std::strtof(m[2].str().c_str(), nullptr));
  }
  ASSERT_EQ(radii.size(), 4u);
  // The same radii in two spellings: without blanks as the value of --radii, with blanks as the
  // command's own message lists them.
  std::string list, listed;
  for (const float r : radii) {
    list += (list.empty() ? "" : ",") + ShortestText(r);
    listed += (listed.empty() ? "" : ", ") + ShortestText(r);
  }

  TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  // A log of the same mirror with the suggested radii; the readings only have to form a valid
  // test.
  TestInput t{150, 900, -1, 4, radii, {0, 0.2f, 0.5f, 0.9f}, 1};
  testing::WriteFile(log, LogOf({RecordOf(t)}));
  struct Made {
    std::vector<std::string> args;
    std::string pdf;
  };
  // Four ways to ask for one mask. The second leaves the number of zones to the command, which has
  // to arrive at 4 by itself, and the third states it.
  const std::vector<Made> masks = {
      {{"mask", log}, folder.Path("from-log.pdf")},
      {{"mask", "--diameter", "150", "--focal-length", "900"}, folder.Path("suggested.pdf")},
      {{"mask", "--diameter", "150", "--focal-length", "900", "--zones", "4"}, folder.Path("four.pdf")},
      {{"mask", "--diameter", "150", "--focal-length", "900", "--radii", list}, folder.Path("given.pdf")},
  };
  std::vector<testing::Raster> pages;
  for (const Made& m : masks) {
    std::vector<std::string> args = m.args;
    args.insert(args.end(), {"-o", m.pdf});
    const testing::CommandResult r = Report(args, folder);
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole output is compared, so the count and the radii must agree however the zones were
    // given.
    EXPECT_EQ(r.out, m.pdf + ": 4 zones, outer radii " + listed + " mm\n");
    const std::vector<testing::Raster> rendered = testing::RenderPdf(m.pdf, 40);
    ASSERT_EQ(rendered.size(), 1u) << m.pdf;
    pages.push_back(rendered.front());
  }
  // The title's note says where the zones come from; below it the masks
  // are one drawing.
  const int below_title = static_cast<int>(45 / 25.4 * 40);
  // Drops the pixel rows of the title and keeps the rest. 45 mm at 40 dots per inch is 70.9, cut
  // to 70 rows, and a row takes width * 3 bytes.
  auto drawing = [&](const testing::Raster& page) {
    return std::vector<std::uint8_t>(page.rgb.begin() + static_cast<long>(below_title) * page.width * 3,
                                     page.rgb.end());
  };
  // Compared with the first page only, which is enough as equality carries over to the others.
  // EXPECT_TRUE on == keeps a failure from printing the pixels.
  for (std::size_t i = 1; i < pages.size(); ++i)
    EXPECT_TRUE(drawing(pages[i]) == drawing(pages[0])) << masks[i].pdf << " differs from " << masks[0].pdf;
  // Other radii are another drawing: the comparison sees the windows.
  const std::string other = folder.Path("other.pdf");
  // Still a valid mask, with four growing radii that end at 75 mm, the edge of the 150 mm mirror,
  // so only the zones differ.
  ASSERT_EQ(
      Report({"mask", "--diameter", "150", "--focal-length", "900", "--radii", "30,50,65,75", "-o", other}, folder)
          .code,
      0);
  EXPECT_FALSE(drawing(testing::RenderPdf(other, 40).front()) == drawing(pages[0]));
}

}  // namespace
}  // namespace foucault
