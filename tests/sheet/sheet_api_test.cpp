// The test sheet's arithmetic, natively: what the page shows is
// foucault-report's own figures of the record it keeps, and the spread and
// the odd readings of its passes are the plain statistics of what was typed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "log/reader.hpp"
#include "numbers/number_text.hpp"
#include "reduction/mirror.hpp"
#include "report_command_support.hpp"
#include "sheet/sheet_api.hpp"

namespace foucault {
namespace {

using Json = nlohmann::ordered_json;

// The worked example typed as three passes whose mean is its readings.
Json WorkedAsThreePasses() {
  return Json{{"mirror", "8 inch f/6"},
              {"diameter", "200"},
              {"focal_length", "1200"},
              {"conic", "-1"},
              {"unit", "mm"},
              {"source", "moving"},
              {"hole", ""},
              {"radii", {"40", "65", "85", "100"}},
              {"scale", "1"},
              {"passes", {{"0", "0.85", "1.9", "3.05"}, {"0", "0.95", "2.0", "3.15"}, {"0", "0.9", "1.95", "3.1"}}},
              {"turned", {false, true, false}},
              {"time", "2026-12-31T20:15:00Z"},
              {"note", "three passes"},
              {"version", "1.0.0"}};
}

Json Parsed(const std::string& text) { return Json::parse(text); }

// The figures the page shows are foucault-report's of the record it keeps,
// to the digit: the same JSON text of the test.
TEST(SheetFigures, AreTheReportsOfTheRecordKept) {
  const Json request = WorkedAsThreePasses();
  const Json figures = Parsed(sheet::Figures(request.dump()));
  ASSERT_FALSE(figures.contains("error")) << figures.dump();
  ASSERT_TRUE(figures.contains("test")) << figures.dump();
  const Json record = Parsed(sheet::Record(request.dump()));
  ASSERT_TRUE(record.contains("text")) << record.dump();
  testing::TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, record["text"].get<std::string>());
  const testing::CommandResult r = testing::Report({"--format", "json", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  Json from_report = Parsed(r.out)["tests"][0];
  Json from_sheet = figures["test"];
  // The uncertainty is the worker's (sheet::Uncertainty): the live figures
  // leave it out, and it is the report's own.
  EXPECT_TRUE(from_sheet["uncertainty"].is_null());
  const Json uncertainty = Parsed(sheet::Uncertainty(request.dump()));
  ASSERT_TRUE(uncertainty.contains("average")) << uncertainty.dump();
  for (const char* key : {"zones", "p05", "p95"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(uncertainty["average"][key].dump(), from_report["uncertainty"][key].dump());
  }
  from_report.erase("uncertainty");
  from_sheet.erase("uncertainty");
  EXPECT_EQ(from_sheet.dump(), from_report.dump());
  // The mean of the passes is the worked example, reduced as the screens do.
  EXPECT_EQ(from_sheet["zones"][1]["dro1"].get<double>(), static_cast<double>(0.9f));
  EXPECT_EQ(from_sheet["error_fraction"].get<double>(), static_cast<double>(3.05f));
}

// Each zone's mean, spread and count are those of the readings typed.
TEST(SheetFigures, GiveEachZonesStatistics) {
  Json request = WorkedAsThreePasses();
  request["passes"][2][3] = "";  // the third pass's last reading not typed yet
  const Json figures = Parsed(sheet::Figures(request.dump()));
  const Json& zone2 = figures["zones"][1];
  EXPECT_NEAR(zone2["mean"].get<double>(), (0.85 + 0.95 + 0.9) / 3, 1e-7);
  EXPECT_NEAR(zone2["sd"].get<double>(), 0.05, 1e-7);
  EXPECT_EQ(zone2["count"].get<int>(), 3);
  EXPECT_EQ(figures["zones"][3]["count"].get<int>(), 2);
  // The two whole passes make the test.
  ASSERT_TRUE(figures.contains("test"));
}

// A reading far from the zone's other passes is marked where it was typed:
// more than three of their standard deviations from their mean, with three
// other passes or more.
TEST(SheetFigures, MarkAReadingFarFromTheOtherPasses) {
  Json request = WorkedAsThreePasses();
  request["passes"].push_back({"0", "0.9", "1.95", "3.5"});
  request["turned"].push_back(false);
  const Json figures = Parsed(sheet::Figures(request.dump()));
  ASSERT_EQ(figures["outliers"].size(), 1u) << figures.dump();
  EXPECT_EQ(figures["outliers"][0]["pass"].get<int>(), 4);
  EXPECT_EQ(figures["outliers"][0]["zone"].get<int>(), 4);
  // With only two other passes nothing is marked.
  request["passes"].erase(request["passes"].begin());
  request["turned"].erase(request["turned"].begin());
  EXPECT_TRUE(Parsed(sheet::Figures(request.dump()))["outliers"].empty());
}

TEST(SheetFigures, SayWhatIsMissingOrWrong) {
  Json request = WorkedAsThreePasses();
  request["diameter"] = "20";
  const Json figures = Parsed(sheet::Figures(request.dump()));
  EXPECT_NE(figures["problem"].get<std::string>().find("diameter 20 is outside 50 to 1000 mm"), std::string::npos)
      << figures.dump();
  request["diameter"] = "2o0";
  EXPECT_EQ(Parsed(sheet::Figures(request.dump()))["error"].get<std::string>(), "the diameter is not a number");
  EXPECT_TRUE(Parsed(sheet::Figures("not json")).contains("error"));
}

// The uncertainty of a test of several passes is foucault-report's average
// of the same passes kept as tests of one pass each.
TEST(SheetUncertainty, IsTheReportsAverageOfThePassesAsTests) {
  const Json request = WorkedAsThreePasses();
  const Json sheet_answer = Parsed(sheet::Uncertainty(request.dump()));
  ASSERT_TRUE(sheet_answer.contains("average")) << sheet_answer.dump();
  // The passes in the order the sheet draws them: the mask as it stood, then turned.
  std::string log;
  for (const int pass : {0, 2, 1}) {
    Json one = request;
    one["passes"] = Json::array({request["passes"][pass]});
    one["turned"] = Json::array({false});
    log += Parsed(sheet::Record(one.dump()))["text"].get<std::string>() + "\n";
  }
  testing::TempFolder folder;
  const std::string path = folder.Path("passes.foucault");
  testing::WriteFile(path, log);
  const testing::CommandResult r = testing::Report({"--format", "json", "--average", "1-3", path}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  const Json from_report = Parsed(r.out)["average"];
  for (const char* key : {"test", "zones", "p05", "p95"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(from_report.contains(key)) << from_report.dump();
    EXPECT_EQ(sheet_answer["average"][key].dump(), from_report[key].dump());
  }
  Json one_pass = request;
  one_pass["passes"] = Json::array({request["passes"][0], Json::array({"0", "", "", ""})});
  EXPECT_EQ(Parsed(sheet::Uncertainty(one_pass.dump()))["error"].get<std::string>(),
            "the uncertainty needs two whole passes or more");
}

// The record appends to a log as the desktop appends one, numbered.
TEST(SheetRecord, AppendsToTheLogAsTheDesktopDoes) {
  const Json request = WorkedAsThreePasses();
  const std::string log = testing::LogOf({testing::RecordOf(testing::WorkedExample(), 1)});
  const Json appended = Parsed(sheet::Append(log, request.dump()));
  ASSERT_TRUE(appended.contains("bytes")) << appended.dump();
  EXPECT_EQ(appended["number"].get<int>(), 2);
  const std::string after = log + appended["bytes"].get<std::string>();
  const LogReading reading = ReadLog(after, "mirror.foucault");
  ASSERT_TRUE(reading.ok()) << reading.message();
  ASSERT_EQ(reading->size(), 2u);
  ASSERT_TRUE(reading->back().taking.has_value());
  EXPECT_EQ(reading->back().taking->PassCount(), 3);
  EXPECT_EQ(reading->back().taking->turned.size(), 1u);
  EXPECT_EQ(reading->back().mirror, "8 inch f/6");
  // A work entry after it.
  const Json work = Parsed(sheet::AppendWork(
      after, Json{{"time", "2026-12-31T21:00:00Z"}, {"minutes", "25"}, {"what", "W strokes"}}.dump()));
  ASSERT_TRUE(work.contains("bytes")) << work.dump();
  EXPECT_TRUE(ReadLog(after + work["bytes"].get<std::string>(), "m").ok());
}

// The history of a log: each test with its figures, and as the page holds
// one, to be opened again.
TEST(SheetLog, ListsTheHistoryAndEachTestAsTyped) {
  const Json request = WorkedAsThreePasses();
  const std::string log = Parsed(sheet::Record(request.dump()))["text"].get<std::string>();
  const Json summary = Parsed(sheet::ReadLogSummary(log, "mirror.foucault"));
  ASSERT_EQ(summary["tests"].size(), 1u) << summary.dump();
  const Json& test = summary["tests"][0];
  EXPECT_EQ(test["note"].get<std::string>(), "three passes");
  EXPECT_EQ(test["sheet"]["passes"].size(), 3u);
  EXPECT_EQ(test["sheet"]["passes"][1][1].get<std::string>(), "0.9");  // the turned pass, after the others
  EXPECT_EQ(test["sheet"]["turned"][2].get<bool>(), true);
  // Read back by the sheet, it is the same record.
  const Json again = Parsed(sheet::Record(test["sheet"].dump()));
  ASSERT_TRUE(again.contains("text")) << again.dump();
  EXPECT_EQ(again["text"].get<std::string>().find("readings_turned"), log.find("readings_turned") - 0);
  EXPECT_TRUE(Parsed(sheet::ReadLogSummary("not a log", "x")).contains("error"));
}

// The pictures of the test typed so far. A perfect sphere, read at its
// centre of curvature: with the knife there every point of the glass is cut
// at the middle of the slit's image and shows the same half light; the star
// test of a perfect mirror peaks at the perfect pupil's peak.
TEST(SheetPicture, ShowsWhatAPerfectSphereShows) {
  Json sphere = WorkedAsThreePasses();
  sphere["conic"] = "0";
  sphere["passes"] = Json::array({Json::array({"0", "0", "0", "0"})});
  sphere["turned"] = Json::array({false});
  std::vector<std::uint8_t> rgba;
  sphere["view"] = "foucault";
  sphere["knife"] = "0";
  sphere["size"] = "64";
  const Json knife = Parsed(sheet::Picture(sphere.dump(), rgba));
  ASSERT_TRUE(knife.contains("images")) << knife.dump();
  ASSERT_EQ(knife["images"][0]["width"].get<int>(), 64);
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  int glass = 0;
  for (std::size_t p = 0; p < rgba.size(); p += 4) {
    if (rgba[p + 3] == 0) continue;
    ++glass;
    ASSERT_NEAR(rgba[p], 127.5, 1) << "pixel " << p / 4;  // half of 255
  }
  // The disc covers pi / 4 of the square it fills.
  EXPECT_NEAR(glass / (64.0 * 64.0), std::acos(-1.0) / 4, 0.01);
  EXPECT_EQ(knife["images"][0]["label"].get<std::string>(), "knife at 0 mm");

  sphere["view"] = "star";
  const Json star = Parsed(sheet::Picture(sphere.dump(), rgba));
  ASSERT_EQ(star["images"].size(), 3u) << star.dump();
  EXPECT_NEAR(star["strehl"].get<double>(), 1.0, 1e-3);
  std::size_t pixels = 0;
  for (const Json& image : star["images"])
    pixels += image["width"].get<std::size_t>() * image["height"].get<std::size_t>();
  EXPECT_EQ(rgba.size(), 4 * pixels);

  sphere["view"] = "shadow";
  EXPECT_EQ(Parsed(sheet::Picture(sphere.dump(), rgba))["error"].get<std::string>(),
            "the view is foucault, ronchi or star");
  sphere["view"] = "foucault";
  sphere.erase("knife");
  sphere["zone"] = "9";
  EXPECT_EQ(Parsed(sheet::Picture(sphere.dump(), rgba))["error"].get<std::string>(),
            "the knife's reading or a zone of the test is needed");
}

// The radii the program suggests, and zones of equal area.
TEST(SheetRadii, AreTheProgramsSuggestionsOrOfEqualArea) {
  const Json radii = Parsed(sheet::SuggestedRadii(Json{{"diameter", "200"}, {"focal_length", "1200"}}.dump()));
  ASSERT_FALSE(radii.contains("error")) << radii.dump();
  const int n = radii["zones"].get<int>();
  EXPECT_EQ(static_cast<float>(n), *ZoneCountFromEntry(0, SuggestedZones(200, 1200)));
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(radii["suggested"][i - 1].get<std::string>(),
              ShortestText(SuggestedRadiusRounded(200, static_cast<float>(n), i)));
    EXPECT_EQ(radii["equal_area"][i - 1].get<std::string>(),
              ShortestText(std::floor(100 * std::sqrt(static_cast<double>(i) / n) + 0.5)));
  }
  const Json six =
      Parsed(sheet::SuggestedRadii(Json{{"diameter", "200"}, {"focal_length", "1200"}, {"zones", "6"}}.dump()));
  EXPECT_EQ(six["zones"].get<int>(), 6);
  EXPECT_TRUE(
      Parsed(sheet::SuggestedRadii(Json{{"diameter", "20"}, {"focal_length", "1200"}}.dump())).contains("error"));
}

}  // namespace
}  // namespace foucault
