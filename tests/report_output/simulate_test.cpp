// foucault-report simulate: the knife stands where the test's own reading
// puts it, against the zones' centres of curvature a ray trace in the test
// finds, and the command draws the three views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conic_rays.hpp"
#include "reduction/mirror.hpp"
#include "reduction/taking.hpp"
#include "report_command_support.hpp"
#include "report_output/simulate_output.hpp"

namespace foucault {
namespace {

namespace fs = std::filesystem;

// A paraboloid read as it should be, its readings those of its zones' mean
// radii (with an arbitrary zero of the dial), from either tester.
LogRecord ParaboloidRecord(TesterSource source) {
  const float D = 250, F = 1250;
  const double R = 2.0 * F;
  const testing::Conic c{R, -1};
  TestTaking t;
  t.source = source;
  t.D = D;
  t.F = F;
  t.b = -1;
  for (int i = 1; i <= 6; ++i) t.radii.push_back(SuggestedRadiusRounded(D, 6, i));
  std::vector<float> pass;
  for (const double med : MeanRadii(t.radii, 0)) {
    const double z = source == TesterSource::kMoving ? testing::NormalsMeetZ(c, med)
                                                     : testing::AxisCrossingZ(med, c.Sag(med), c.Slope(med), R);
    pass.push_back(static_cast<float>(z - R + 3.0));
  }
  t.passes = {pass};
  return RecordOf(t, "2026-12-31T20:00:00Z", "1.0.0").value();
}

struct PlaceCase {
  const char* name;
  TesterSource source;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class KnifePlaces : public ::testing::TestWithParam<PlaceCase> {};

// At each zone's own reading the knife stands where that zone's light
// crosses the axis: its normals' meeting point for a moving source, the
// reflected rays' crossing for a source fixed at the centre of curvature.
TEST_P(KnifePlaces, AtEachZonesReadingTheKnifeStandsWhereItsLightCrosses) {
  const LogRecord record = ParaboloidRecord(GetParam().source);
  const ReducedTest reduced = ReduceTest(record.test, HoleOf(record)).value();
  const double R = reduced.setup.R;
  const testing::Conic c{R, -1};
  const std::vector<double> own = OwnReadings(record, reduced);
  const std::vector<double> med = MeanRadii(record.test.radii, 0);
  ASSERT_EQ(own.size(), med.size());
  for (std::size_t i = 0; i < med.size(); ++i) {
    const double want = GetParam().source == TesterSource::kMoving
                            ? testing::NormalsMeetZ(c, med[i])
                            : testing::AxisCrossingZ(med[i], c.Sag(med[i]), c.Slope(med[i]), R);
    // The reading given back is the one typed, and it puts the knife there.
    EXPECT_NEAR(own[i], record.taking ? record.taking->passes[0][i] : record.test.readings[i], 2e-4) << i;
    const KnifePlace place = PlaceOfReading(record, reduced, own[i]);
    EXPECT_NEAR(place.knife_z_mm, want, 2e-3) << "zone " << i + 1;
    if (GetParam().source == TesterSource::kFixed) {
      EXPECT_NEAR(place.source_z_mm, R, 2e-3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Simulate, KnifePlaces,
                         ::testing::Values(PlaceCase{"MovingSource", TesterSource::kMoving},
                                           PlaceCase{"FixedSource", TesterSource::kFixed}),
                         [](const auto& info) { return std::string(info.param.name); });

// The command: each view as a PNG of the size its page has, from the
// worked example's log; and its refusals, one line each.
TEST(SimulateCommand, DrawsTheThreeViews) {
  testing::TempFolder folder;
  const std::string log = folder.Path("mirror.foucault");
  testing::WriteFile(log, testing::LogOf({testing::RecordOf(testing::WorkedExample(), 1)}));
  for (const char* view : {"foucault", "ronchi", "star"}) {
    const std::string png = folder.Path(std::string(view) + ".png");
    const testing::CommandResult r = testing::Report({"simulate", log, "--view", view, "-o", png}, folder);
    ASSERT_EQ(r.code, 0) << view << ": " << r.err;
    const testing::Raster picture = testing::ReadPng(png);
    EXPECT_GT(picture.width, 400) << view;
    EXPECT_GT(picture.height, 300) << view;
  }
  const testing::CommandResult knife =
      testing::Report({"simulate", log, "--view", "foucault", "--knife", "1.0", "-o", folder.Path("k.pdf")}, folder);
  EXPECT_EQ(knife.code, 0) << knife.err;
  EXPECT_TRUE(fs::exists(folder.Path("k.pdf")));

  fs::create_symlink(log, folder.Path("log.png"));
  struct Refusal {
    std::vector<std::string> args;
    int code;
    std::string says;
  };
  const Refusal refusals[] = {
      {{"simulate", log, "-o", folder.Path("x.png")}, 2, "--view is required"},
      {{"simulate", log, "--view", "ronchi", "--knife", "1", "-o", folder.Path("x.png")}, 2, "--knife goes with"},
      {{"simulate", log, "--view", "star", "-o", folder.Path("x.jpg")}, 2, ".png, .pdf or .svg"},
      {{"simulate", log, "--view", "star", "-o", folder.Path("log.png")}, 2, "would be written over the test log"},
      {{"simulate", log, "--view", "star", "--test", "2", "-o", folder.Path("x.png")}, 2, "the log holds 1 test"},
      {{"simulate", folder.Path("none.foucault"), "--view", "star", "-o", folder.Path("x.png")}, 1, "cannot be read"},
  };
  for (const Refusal& c : refusals) {
    const testing::CommandResult r = testing::Report(c.args, folder);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(folder.Path("x.png")));
  }
}

}  // namespace
}  // namespace foucault
