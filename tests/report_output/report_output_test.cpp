// The parts of foucault-report called in process: the tests a command line
// selects, the forms of its numbers, and what the chart is given.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "report_command_support.hpp"
#include "report_output/csv_output.hpp"
#include "report_output/figure_text.hpp"
#include "report_output/json_output.hpp"
#include "report_output/plot_output.hpp"
#include "report_output/selection.hpp"
#include "report_output/text_output.hpp"
#include "result_text.hpp"

namespace foucault {
namespace {

using testing::RecordOf;
using testing::WorkedExample;

// ---- Which tests ----------------------------------------------------------

struct NumbersCase {
  const char* name;
  std::vector<int> asked;
  // How many tests the log holds, not which ones; the numbers asked for are judged against it.
  int tests;
  std::vector<int> numbers;  // when good
  // An empty text marks a good case, so a case that expects a refusal must give some part of its
  // message.
  std::string problem;       // part of it, when not
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const NumbersCase& c, std::ostream* os) { *os << c.name; }

class TestNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(TestNumbers, SelectTheTests) {
  const NumbersCase& c = GetParam();
  // The result holds either numbers or a message. The ASSERT on ok() comes before either is read,
  // so a wrong outcome ends the test there.
  const Result<std::vector<int>> s = TestsByNumber(c.asked, c.tests);
  if (c.problem.empty()) {
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(*s, c.numbers);
  } else {
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find(c.problem), std::string::npos) << s.message();
  }
}

// Negative numbers count back from the end: of 5 tests, -1 is 5, -2 is 4 and -5 is 1. So 3, -1, 1,
// 3, -3 stand for 3, 5, 1, 3, 3 and come out as 1, 3, 5, sorted and without repeats. Zero is
// refused, as is anything beyond either end. The smallest int has no positive counterpart in an
// int, yet must get the ordinary message.
INSTANTIATE_TEST_SUITE_P(
    Selection, TestNumbers,
    ::testing::Values(NumbersCase{"FirstAndLast", {1, -1}, 5, {1, 5}, ""}, NumbersCase{"FromTheEnd", {-2}, 5, {4}, ""},
                      NumbersCase{"InTheLogsOrderOnce", {3, -1, 1, 3, -3}, 5, {1, 3, 5}, ""},
                      NumbersCase{"AllFromTheEnd", {-5}, 5, {1}, ""}, NumbersCase{"Zero", {0}, 5, {}, "counted from 1"},
                      NumbersCase{"PastTheEnd", {6}, 5, {}, "--test 6: the log holds 5 tests"},
                      NumbersCase{"BeforeTheStart", {-6}, 5, {}, "--test -6: the log holds 5 tests"},
                      NumbersCase{"OneTest", {2}, 1, {}, "the log holds 1 test"},
                      NumbersCase{"NoTests", {1}, 0, {}, "the log holds no tests"},
                      NumbersCase{"Huge", {std::numeric_limits<int>::min()}, 5, {}, "the log holds 5 tests"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
  const char* name;
  std::vector<std::string> items;  // the list split at its commas
  int tests;
  std::vector<int> numbers;
  std::string problem;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AverageList : public ::testing::TestWithParam<ListCase> {};

// The outcome is sorted like that of TestsByNumber, but the rules are stricter: a test named twice
// is an error here rather than merged.
TEST_P(AverageList, NamesTheTestsOrTheProblem) {
  const ListCase& c = GetParam();
  const Result<std::vector<int>> s = AveragedTests(c.items, c.tests);
  if (c.problem.empty()) {
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(*s, c.numbers);
  } else {
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find(c.problem), std::string::npos) << s.message();
  }
}

// Each item is one number or a range with both ends included, so 3-5 and 7 give 3, 4, 5, 7. Blanks
// around the numbers are allowed. A leading minus does not count from the end here: -3 is refused
// as malformed. 4-4 is well formed but names one test, too few for an average. The last case has
// an end too large for a 32-bit int, which must be refused rather than wrapped into some other
// number.
INSTANTIATE_TEST_SUITE_P(
    Selection, AverageList,
    ::testing::Values(
        ListCase{"Range", {"4-6"}, 9, {4, 5, 6}, ""}, ListCase{"RangeAndOne", {"3-5", "7"}, 9, {3, 4, 5, 7}, ""},
        ListCase{"InAnyOrder", {"7", "3-5"}, 9, {3, 4, 5, 7}, ""}, ListCase{"TwoSingles", {"1", "9"}, 9, {1, 9}, ""},
        ListCase{"Blanks", {" 2 - 3 "}, 9, {2, 3}, ""}, ListCase{"OneTest", {"4"}, 9, {}, "at least two tests"},
        ListCase{"OneTestRange", {"4-4"}, 9, {}, "at least two tests"},
        ListCase{"Backwards", {"6-4"}, 9, {}, "the range 6-4 runs backwards"},
        ListCase{"Twice", {"3-5", "4"}, 9, {}, "test 4 is listed twice"},
        ListCase{"PastTheLog", {"8-10"}, 9, {}, "the log holds 9 tests"},
        ListCase{"FromZero", {"0-2"}, 9, {}, "counted from 1"}, ListCase{"Negative", {"-3"}, 9, {}, "\"-3\" is not"},
        ListCase{"OpenRange", {"3-"}, 9, {}, "\"3-\" is not"},
        ListCase{"ThreeEnds", {"3-5-7"}, 9, {}, "\"3-5-7\" is not"}, ListCase{"Word", {"all"}, 9, {}, "\"all\" is not"},
        ListCase{"Empty", {""}, 9, {}, "\"\" is not"}, ListCase{"TooLarge", {"1-99999999999"}, 9, {}, "is not"}),
    [](const auto& info) { return std::string(info.param.name); });

// The way back from numbers to a list: neighbours join into a range, even just two of them, and a
// gap starts a new item. 3, 4, 5, 7 becomes 3-5,7, which AveragedTests reads as the same tests.
TEST(AverageList, WrittenBackAsRanges) {
  EXPECT_EQ(RangesText({3, 4, 5, 7}), "3-5,7");
  EXPECT_EQ(RangesText({1, 2}), "1-2");
  EXPECT_EQ(RangesText({1, 3, 5}), "1,3,5");
  EXPECT_EQ(RangesText({2, 3, 4, 8, 9}), "2-4,8-9");
}

// ---- Numbers and texts ------------------------------------------------------

TEST(FigureText, FourSignificantDigits) {
  // Trailing zeros are kept, so 1 is 1.000. 5600 fits in four digits, while 12346 needs five
  // before the point and turns to an exponent. Zero is a bare 0 and loses its minus sign; a
  // missing value and NaN both give a hyphen.
  const std::pair<std::optional<double>, const char*> cases[] = {
      {0.0329616, "0.03296"}, {103.44, "103.4"},   {5600, "5600"},     {12346, "1.235e+04"},
      {1, "1.000"},           {-1.0344, "-1.034"}, {0, "0"},           {-0.0, "0"},
      {1e-17, "1.000e-17"},   {std::nullopt, "-"}, {std::nan(""), "-"}};
  // The -1 only fills the failure message for the case without a value, which must not be
  // dereferenced.
  for (const auto& [value, text] : cases) EXPECT_EQ(FourDigits(value), text) << (value ? *value : -1);
}

TEST(FigureText, ShortestFormsReadBack) {
  // The comparison is exact, with no tolerance: the text must give back the very same float. The
  // values include one near the top of the range and 2 to the power -23, the gap between 1 and the
  // next float.
  for (const float x : {0.7545469f, 200.0f, 1e-5f, -1.0f, 3e38f, 1.1920929e-07f}) {
    const std::string text = SingleText(x);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), x) << text;
  }
  // Negative zero compares equal to zero, so the loop above could not notice a lost sign. The text
  // and the sign bit are checked instead.
  EXPECT_EQ(SingleText(-0.0f), "-0.0");
  EXPECT_TRUE(std::signbit(std::strtof(SingleText(-0.0f).c_str(), nullptr)));
  // A value that is not finite gives an empty text here, unlike the hyphen of FourDigits.
  EXPECT_EQ(SingleText(std::numeric_limits<float>::infinity()), "");
  // 5e-324 is the smallest double above zero, and 1/3 has no exact decimal form, so both fail if
  // too few digits are written.
  for (const double x : {0.032961637, 1.0 / 3, 1e300, 5e-324}) {
    const std::string text = DoubleText(x);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
  }
  EXPECT_EQ(DoubleText(std::nan("")), "");
}

TEST(FigureText, NotesStayOnTheirLine) {
  // The line break, the tab and the escape character each become one blank. The rest of the
  // terminal sequence stays, now as ordinary text.
  EXPECT_EQ(OneLine("20' W\nnext\tD/3\x1b[2J"), "20' W next D/3 [2J");
  // The literal is split because a hex escape takes every hex digit that follows: 31 would
  // otherwise join 9b. The two blanks expected are the one typed and the one that replaces the
  // control character, which takes two bytes but leaves a single blank.
  EXPECT_EQ(OneLine("λ/4 \xc2\x9b"
                    "31m"),
            "λ/4  31m");  // the C1 CSI, two bytes
  // In UTF-8 these letters also use bytes of 0x80 and above, so the filter cannot simply drop such
  // bytes.
  EXPECT_EQ(OneLine("Å and µ"), "Å and µ");
}

// The report's JSON read back by a JSON reader: a note holds what was
// written, quotes, backslashes, control characters and all, and a figure
// that is not finite is null.
// A note is the user's text, and a log may come from anyone: a cell a
// spreadsheet would run as a formula gets a ' in front, control characters
// become blanks, the line ends stay, and RFC 4180 quotes what it must.
TEST(CsvText, KeepsANoteFromRunningAsAFormula) {
  struct Case {
    const char* note;
    const char* field;
  };
  // Each field is the whole cell as written. In the first, the ' goes in front of the formula, the
  // inner quotes are doubled, and the cell is then quoted, which leaves the ' inside the quotes. A
  // comma, a quote or a line end calls for quoting; a leading ' alone does not. A leading tab is
  // kept behind its ', while escape and delete become blanks.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "'+1"},
      {"-2 waves", "'-2 waves"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tindented", "'\tindented"},
      {"\rback", "\"'\rback\""},
      {"a\x1b[2Jb\x7f", "a [2Jb "},
      {"two\nlines, W", "\"two\nlines, W\""},
      {"polished 20 min", "polished 20 min"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvText(c.note), c.field) << c.note;
}

TEST(JsonText, ReadsBackAsWritten) {
  LogRecord record = RecordOf(WorkedExample(), 1, "a\"b\\c\n\r\t\b\f\x01\x1f λ/4 Å");
  Report report;
  report.log_name = "mirror.foucault";
  report.tests = {ReportTest(1, record)};
  // Set after ReportTest has worked out the figures, so the NaN reaches the writer whatever the
  // readings give. JSON has no NaN, hence the null expected below.
  report.tests[0].figures.surface_pv_waves = std::nan("");
  // The ordered type keeps the keys as they stand in the text, so begin() below is the first key
  // written. The plain json type would sort them and hide the order.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(JsonReport(report));
  EXPECT_EQ(json["tests"][0]["note"], record.note);
  EXPECT_TRUE(json["tests"][0]["surface_pv_waves"].is_null());
  EXPECT_EQ(json["tests"][0]["index"], 1);
  EXPECT_EQ(json.begin().key(), "tests");
}

// ---- Texts of special tests --------------------------------------------------

Report ReportOf(const std::vector<TestInput>& tests) {
  Report report;
  report.log_name = "mirror.foucault";
  // Numbers start at 1. The same number goes to RecordOf, where it sets the day of the record:
  // test 2 is dated 2026-11-02.
  int n = 0;
  for (const TestInput& t : tests) {
    ++n;
    report.tests.push_back(ReportTest(n, RecordOf(t, n)));
  }
  return report;
}

// Where the graph shows no summary the text says so, and figures without a
// meaning are "-".
TEST(TextReport, SaysWhatTheGraphDoesNotShow) {
  TestInput huge = WorkedExample();
  // The readings are finite floats, but the step from 3e38 to -3e38 is 6e38, beyond the largest
  // float of about 3.4e38.
  huge.readings = {0, 3e38f, -3e38f, 3e38f};
  TestInput sphere = WorkedExample();
  sphere.b = 0;
  const std::string text = TextReport(ReportOf({huge, sphere}));
  // The text is cut where test 2 starts, so that a line found in one test cannot satisfy a check
  // meant for the other.
  const std::size_t second = text.find("test 2:");
  ASSERT_NE(second, std::string::npos);
  const std::string first = text.substr(0, second), other = text.substr(second);
  EXPECT_NE(first.find("  peak error            the profile does not close\n"), std::string::npos) << first;
  for (const char* line : {"  surface P-V           -\n", "  wavefront RMS         -\n", "  Strehl ratio          -\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  // The knife readings still tell the criterion.
  EXPECT_EQ(first.find("  Millies-Lacroix       -\n"), std::string::npos);
  // A sphere has no percent correction, but a conic.
  EXPECT_NE(other.find("  correction            -\n"), std::string::npos) << other;
  EXPECT_EQ(other.find("  best-fit conic        -\n"), std::string::npos) << other;
}

// An empty log is no error: both the report and the history name the log and say that it is empty.
TEST(TextReport, EmptyLogSaysSo) {
  Report report;
  report.log_name = "new.foucault";
  EXPECT_EQ(TextReport(report), "new.foucault holds no tests.\n");
  EXPECT_EQ(TextHistory(report), "new.foucault holds no tests.\n");
}

// ---- What the chart is given ---------------------------------------------------

// The chart draws the report's tests, in order, each its surface after
// focus in nm, and the average last with its percentiles as error bars.
TEST(PlotOfReport, DrawsTheTestsAndTheAverageWithItsBars) {
  std::vector<LogRecord> records;
  // The four records must differ, or the error bars would have no length. Reading 2 grows by 0.01
  // a day; reading 3 falls by 0.02, 0.04, 0 and 0.02 on days 1 to 4.
  for (int day = 1; day <= 4; ++day) {
    TestInput t = WorkedExample();
    t.readings[2] += 0.01f * static_cast<float>(day);
    t.readings[3] -= 0.02f * static_cast<float>(day % 3);
    records.push_back(RecordOf(t, day));
  }
  Report report;
  report.log_name = "mirror.foucault";
  // Test numbers start at 1 and the vector at 0, so test 2 is records[1]. The chart shows tests 2
  // and 4 while the average takes 1 to 3, which shows that neither choice depends on the other.
  report.tests = {ReportTest(2, records[1]), ReportTest(4, records[3])};
  Result<ReportedAverage> average = ReportAverage({1, 2, 3}, records);
  ASSERT_TRUE(average.ok()) << average.message();
  report.average = *average;

  const Result<ProfilePlot> charted = PlotOf(report);
  ASSERT_TRUE(charted.ok()) << charted.message();
  const ProfilePlot& plot = *charted;
  EXPECT_EQ(plot.title, ProfilePlotTitle(200, 1200, -1));
  ASSERT_EQ(plot.series.size(), 3u);
  EXPECT_EQ(plot.series[0].label, "test 2, 2026-11-02 20:30");
  EXPECT_EQ(plot.series[1].label, "test 4, 2026-11-04 20:30");
  EXPECT_EQ(plot.series[2].label, "mean of tests 1-3");
  // In the order of the series, the average last. The pointers look into the report, which must
  // not change while they are used.
  const TestFigures* figures[] = {&report.tests[0].figures, &report.tests[1].figures, &report.average->figures.test};
  for (std::size_t k = 0; k < 3; ++k) {
    const ProfileSeries& s = plot.series[k];
    const AfterFocus& a = *figures[k]->after_focus;
    EXPECT_EQ(s.wavefront_rms_waves, a.rms_waves);
    EXPECT_EQ(s.strehl, a.strehl);
    ASSERT_EQ(s.points.size(), a.surface.size());
    for (std::size_t i = 0; i < s.points.size(); ++i) {
      EXPECT_EQ(s.points[i].radius_mm, a.surface[i].radius_mm);
      // Surface heights in nm: waves of 560 nm.
      EXPECT_DOUBLE_EQ(s.points[i].height_nm, a.surface[i].waves * 560);
    }
    // True for the two single tests, which have no spread, and false for the average at index 2.
    EXPECT_EQ(s.error_bars.empty(), k < 2) << k;
  }
  const std::vector<EdgeSpread>& edges = report.average->figures.edges;
  const ProfileSeries& mean = plot.series[2];
  // Both sizes are asserted before the loop indexes the bars by the edges, so a missing bar ends
  // the test instead of being read past the end.
  ASSERT_EQ(mean.error_bars.size(), edges.size());
  ASSERT_EQ(edges.size(), 5u);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // Bar i belongs to point i of the mean line; a bar at another radius would show the spread of
    // the wrong place. The ends are compared exactly, since the edges are in nm already and need
    // no conversion.
    EXPECT_EQ(mean.error_bars[i].radius_mm, mean.points[i].radius_mm);
    EXPECT_EQ(mean.error_bars[i].low_nm, edges[i].p05_nm);
    EXPECT_EQ(mean.error_bars[i].high_nm, edges[i].p95_nm);
    EXPECT_LT(mean.error_bars[i].low_nm, mean.error_bars[i].high_nm) << "the sets differ: the bars have a length";
  }
}

// One chart is one mirror, and every line needs a profile.
TEST(PlotOfReport, RefusesWhatCannotBeDrawnTogether) {
  TestInput other = WorkedExample();
  // Only the focal length changes, so the message must name that as the difference, along with the
  // labels of both tests.
  other.F = 1000;
  EXPECT_NE(testing::MessageOf(PlotOf(ReportOf({WorkedExample(), other})))
                .find("test 2, 2026-11-02 20:30 is of another mirror than "
                      "test 1, 2026-11-01 20:30 (its focal length differs)"),
            std::string::npos);
  TestInput back = WorkedExample();
  // The radii step back from 85 to 65, which leaves no profile to draw. One such test refuses the
  // whole chart rather than being left out of it.
  back.radii = {40, 85, 65, 100};
  EXPECT_NE(
      testing::MessageOf(PlotOf(ReportOf({WorkedExample(), back}))).find("test 2, 2026-11-02 20:30 has no profile"),
      std::string::npos);
  EXPECT_NE(testing::MessageOf(PlotOf(ReportOf({}))).find("mirror.foucault holds no tests"), std::string::npos);
}

// The T becomes a blank, and the seconds with their fraction go. A Z is dropped but another offset
// is kept, so 10:15:30.5+01:00 gives 10:15+01:00. A text that is not a time, such as soon, is
// shown as it stands.
TEST(PlotOfReport, LabelsTheTestsByTheirTime) {
  EXPECT_EQ(TestLabel(3, "2026-12-31T10:15:00Z"), "test 3, 2026-12-31 10:15");
  EXPECT_EQ(TestLabel(3, "2026-12-31T10:15:30.5+01:00"), "test 3, 2026-12-31 10:15+01:00");
  EXPECT_EQ(TestLabel(12, "soon"), "test 12, soon");
}

}  // namespace
}  // namespace foucault
