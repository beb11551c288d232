// Every tester and unit gives the figures of the same mirror: a mirror's
// exact readings, ray-traced here for a source that moves with the knife
// and for one that stays at the centre of curvature, in millimetres and in
// inches, in one pass or three, reported by foucault-report, against the
// moving-source millimetre record of the same mirror. And what a test of
// several passes and of both diameters adds: the spread of the passes as
// --average gives it, and each diameter on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "conic_rays.hpp"
#include "picture_checks.hpp"
#include "reduction/mirror.hpp"
#include "report_command_support.hpp"

namespace foucault {
namespace {

using Json = nlohmann::json;

// A 250 mm f/5 mirror, figured to 80 % of its paraboloid (b' = -0.8), tested
// against the paraboloid, with the five zones the program suggests for it.
constexpr double kD = 250, kF = 1250, kR = 2 * kF, kFigured = -0.8;
const std::vector<double> kRadii{56, 79, 97, 112, 125};

std::vector<double> MeanRadii() {
  std::vector<double> med;
  double inner = 0;
  for (const double outer : kRadii) {
    med.push_back((inner + outer) / 2);
    inner = outer;
  }
  return med;
}

// Where each zone nulls, from the centre's reading: a moving source stands
// where the zone's normals meet the axis; a fixed one at the centre of
// curvature, the knife where the zone's light crosses the axis again.
std::vector<double> Readings(bool fixed, double b = kFigured) {
  const testing::Conic c{kR, b};
  std::vector<double> out;
  for (const double m : MeanRadii()) {
    out.push_back(fixed ? testing::AxisCrossingZ(m, c.Sag(m), c.Slope(m), kR) - kR : testing::NormalsMeetZ(c, m) - kR);
  }
  return out;
}

std::string List(const std::vector<double>& values, double scale = 1, double offset = 0) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char number[40];
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(static_cast<float>(values[i] / scale + offset)));
    text += (i ? ", " : "") + std::string(number);
  }
  return text + "]";
}

// A record as a maker would write it; `extra` holds the keys of the taking.
std::string Record(double unit_mm, const std::string& readings, const std::string& extra) {
  char lengths[200];
  std::snprintf(lengths, sizeof lengths, "diameter = %.9g\nfocal_length = %.9g\n",
                static_cast<double>(static_cast<float>(kD / unit_mm)),
                static_cast<double>(static_cast<float>(kF / unit_mm)));
  return "[[test]]\ntime = 2026-12-31T20:00:00Z\n" + std::string(lengths) + "conic = -1.0\n" + extra +
         "zones = 5\nradii = " + List(kRadii, unit_mm) + "\nreadings = " + readings +
         "\nscale = 1.0\nversion = \"1.0.0\"\n";
}

Json Reported(const std::string& log_text, const testing::TempFolder& folder,
              const std::vector<std::string>& more = {}) {
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, log_text);
  std::vector<std::string> args{"--format", "json"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(log);
  const testing::CommandResult r = testing::Report(args, folder);
  EXPECT_EQ(r.code, 0) << r.err;
  return Json::parse(r.out, nullptr, false);
}

struct Taking {
  const char* name;
  double unit_mm;
  bool fixed;
  double dial_zero;  // what the dial reads at the centre, in its unit
  int passes;
};
void PrintTo(const Taking& t, std::ostream* os) { *os << t.name; }

class SameMirror : public ::testing::TestWithParam<Taking> {};

TEST_P(SameMirror, GivesTheFiguresOfItsMovingSourceMillimetreRecord) {
  const Taking& t = GetParam();
  testing::TempFolder folder;
  const Json moving = Reported(Record(1, List(Readings(false)), ""), folder)["tests"][0];
  // The figured conic is found: the readings are exact.
  EXPECT_NEAR(moving["percent_correction"].get<double>(), 80, 0.05);

  const std::vector<double> own = Readings(t.fixed);
  std::string readings = List(own, t.unit_mm, t.dial_zero);
  if (t.passes == 3) {
    // Three passes a few hundredths apart whose mean is the exact readings.
    std::vector<double> low = own, high = own;
    for (std::size_t i = 0; i < own.size(); ++i) {
      low[i] -= 0.02 * t.unit_mm * ((i % 2) ? 1 : -1);
      high[i] += 0.02 * t.unit_mm * ((i % 2) ? 1 : -1);
    }
    readings =
        "[" + List(low, t.unit_mm, t.dial_zero) + ", " + readings + ", " + List(high, t.unit_mm, t.dial_zero) + "]";
  }
  const std::string keys = std::string("unit = \"") + (t.unit_mm == 1 ? "mm" : "in") + "\"\nsource = \"" +
                           (t.fixed ? "fixed" : "moving") + "\"\n";
  const Json taken = Reported(Record(t.unit_mm, readings, keys), folder)["tests"][0];
  ASSERT_TRUE(taken.is_object());
  for (const char* figure : {"percent_correction", "best_fit_conic", "wavefront_rms_waves", "wavefront_pv_waves",
                             "surface_pv_waves", "strehl", "rta_max"}) {
    SCOPED_TRACE(figure);
    const double expected = moving[figure].get<double>();
    EXPECT_NEAR(taken[figure].get<double>(), expected, 1e-4 * std::fabs(expected));
  }
  EXPECT_EQ(taken["source"].get<std::string>(), t.fixed ? "fixed" : "moving");
  EXPECT_EQ(taken["passes"].get<int>(), t.passes);
  EXPECT_EQ(taken["uncertainty"].is_null(), t.passes == 1);
  // The bands of tolerance, on the test's own dial: inches are millimetres
  // over 25.4; a fixed source's readings move twice as fast as a moving
  // one's, so its bands are twice as wide.
  for (std::size_t z = 0; z < kRadii.size(); ++z) {
    SCOPED_TRACE("zone " + std::to_string(z + 1));
    const Json& band = taken["zones"][z]["tolerance"];
    const Json& reference = moving["zones"][z]["tolerance"];
    ASSERT_TRUE(band.is_object());
    const double width = band["high"].get<double>() - band["low"].get<double>();
    const double moving_width = reference["high"].get<double>() - reference["low"].get<double>();
    // A fixed-source reading r of a moving one m: m = r / 2 - u^2 / R with
    // u = (r - r0) / 2, so dr / dm = 2 / (1 - 2u / R), u about m.
    const double middle = (reference["high"].get<double>() + reference["low"].get<double>()) / 2;
    const double stretch = t.fixed ? 2 / (1 - 2 * middle / kR) : 1;
    EXPECT_NEAR(width * t.unit_mm / (moving_width * stretch), 1, 2e-4);
    EXPECT_EQ(band["outside"].get<bool>(), reference["outside"].get<bool>());
  }
}

INSTANTIATE_TEST_SUITE_P(Takings, SameMirror,
                         ::testing::Values(Taking{"fixed_source_mm", 1, true, 0, 1},
                                           Taking{"fixed_source_from_another_zero", 1, true, 12.5, 1},
                                           Taking{"inches", 25.4, false, 0, 1},
                                           Taking{"fixed_source_inches", 25.4, true, 0.5, 1},
                                           Taking{"three_passes", 1, false, 0, 3},
                                           Taking{"three_fixed_source_passes_in_inches", 25.4, true, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spread of a test's passes is the average of the same passes kept as
// tests of one pass each.
TEST(Passes, GiveTheUncertaintyOfTheirAverage) {
  testing::TempFolder folder;
  const std::vector<double> exact = Readings(false);
  std::vector<std::string> passes;
  for (const double shift : {-0.03, 0.0, 0.05}) {
    std::vector<double> pass = exact;
    for (std::size_t i = 1; i < pass.size(); ++i) pass[i] += shift * static_cast<double>(i % 3);
    passes.push_back(List(pass));
  }
  const Json one = Reported(Record(1, "[" + passes[0] + ", " + passes[1] + ", " + passes[2] + "]", ""), folder);
  const Json separate =
      Reported(Record(1, passes[0], "") + "\n" + Record(1, passes[1], "") + "\n" + Record(1, passes[2], ""), folder,
               {"--average", "1-3", "--test", "1"});
  const Json& uncertainty = one["tests"][0]["uncertainty"];
  ASSERT_TRUE(uncertainty.is_object()) << one.dump();
  for (const char* key : {"zones", "p05", "p95"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(uncertainty[key].dump(), separate["average"][key].dump());
  }
  // The test's readings are their mean, as the average's.
  for (std::size_t z = 0; z < kRadii.size(); ++z)
    EXPECT_EQ(one["tests"][0]["zones"][z]["dro1"], separate["average"]["test"]["zones"][z]["dro1"]);
}

// Both diameters: passes of an 80 % mirror with the mask as it stood and
// of a 100 % one turned (an astigmatic mirror in the extreme), each reduced
// on its own.
TEST(BothDiameters, AreReducedEachOnItsOwn) {
  testing::TempFolder folder;
  const std::string first = List(Readings(false, kFigured)), turned = List(Readings(false, -1.0));
  const Json test =
      Reported(Record(1, "[" + first + ", " + first + "]", "readings_turned = [" + turned + "]\n"), folder)["tests"][0];
  const Json& d = test["diameters"];
  ASSERT_TRUE(d.is_object()) << test.dump();
  EXPECT_EQ(d["first"]["passes"].get<int>(), 2);
  EXPECT_EQ(d["turned"]["passes"].get<int>(), 1);
  EXPECT_NEAR(d["first"]["percent_correction"].get<double>(), 80, 0.05);
  EXPECT_NEAR(d["turned"]["percent_correction"].get<double>(), 100, 0.05);
  EXPECT_NEAR(d["correction_difference"].get<double>(), 20, 0.1);
  // The turned diameter is the paraboloid itself: the difference of the
  // profiles is the first's own profile turned over, whose least P-V on the
  // glass is half the first diameter's wavefront P-V.
  const Json first_alone = Reported(Record(1, first, ""), folder)["tests"][0];
  EXPECT_NEAR(d["profile_difference_pv_waves"].get<double>(), first_alone["wavefront_pv_waves"].get<double>() / 2,
              1e-3 * first_alone["wavefront_pv_waves"].get<double>());
}

// A hole: zone 1 runs from it, and its mean radius and width follow.
TEST(Hole, StartsZoneOne) {
  testing::TempFolder folder;
  const Json test = Reported(Record(1, List(Readings(false)), "hole = 20.0\n"), folder)["tests"][0];
  EXPECT_EQ(test["hole"].get<double>(), 20.0);
  EXPECT_EQ(test["zones"][0]["med_rad"].get<double>(), 38.0);
  EXPECT_EQ(test["zones"][0]["z_width"].get<double>(), 36.0);
}

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// --plot-tolerance draws one test: the last, or the one --test names.
TEST(PlotTolerance, DrawsOneTest) {
  testing::TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, Record(1, List(Readings(false)), "") + "\n" + Record(1, List(Readings(true)), ""));
  const std::string png = folder.Path("tolerance.png");
  testing::CommandResult r = testing::Report({"--plot-tolerance", png, log}, folder);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "") << "a chart alone prints nothing";
  EXPECT_GT(testing::ReadPng(png).width, 0);
  r = testing::Report({"--plot-tolerance", png, "--test", "1", "--test", "2", log}, folder);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--plot-tolerance draws one test: give one --test"), std::string::npos) << r.err;
  r = testing::Report({"--plot-tolerance", folder.Path("tolerance.jpg"), log}, folder);
  EXPECT_EQ(r.code, 2) << r.err;
}

}  // namespace
}  // namespace foucault

namespace foucault {
namespace {

// The work done since the last test stands under it in the history, as the
// work between two tests stands above the later one; a history that ends
// before the last test does not show it.
TEST(WorkEntries, StandBetweenTheTestsAndAfterTheLast) {
  testing::TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  const std::string work = "\n[[work]]\ntime = 2027-01-10T18:00:00Z\nminutes = 20\nwhat = \"W strokes\"\n";
  const std::string later = "\n[[work]]\ntime = 2027-01-12T18:00:00Z\nminutes = 35\nwhat = \"polished the edge\"\n";
  testing::WriteFile(log,
                     Record(1, List(Readings(false)), "") + work + "\n" + Record(1, List(Readings(true)), "") + later);
  testing::CommandResult r = testing::Report({"--history", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = testing::Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[2], "       work 2027-01-10T18:00:00Z, 20 min: W strokes");
  EXPECT_EQ(lines[3].substr(0, 5), "    2");
  EXPECT_EQ(lines[4], "       work 2027-01-12T18:00:00Z, 35 min: polished the edge");

  r = testing::Report({"--history", "--test", "1", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("polished the edge"), std::string::npos) << r.out;

  r = testing::Report({"--history", "--format", "json", log}, folder);
  ASSERT_EQ(r.code, 0) << r.err;
  const Json json = Json::parse(r.out);
  ASSERT_EQ(json["work_after"].size(), 1u);
  EXPECT_EQ(json["work_after"][0]["what"], "polished the edge");
  EXPECT_EQ(json["work_after"][0]["minutes"].get<double>(), 35.0);
  ASSERT_EQ(json["tests"][1]["work_before"].size(), 1u);
  EXPECT_EQ(json["tests"][1]["work_before"][0]["what"], "W strokes");
}

}  // namespace
}  // namespace foucault
