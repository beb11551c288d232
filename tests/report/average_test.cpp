#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/average.hpp"
#include "report_cases.hpp"

namespace foucault {
namespace {

using testing::SuggestedMirror;
using testing::WorkedExample;

TEST(Average, IdenticalSetsHaveNoSpread) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets.back().Y = 2;  // the last record's scale is the average's
  const AverageFigures a = Average(sets).value();
  EXPECT_EQ(a.test.setup.Y, 2.0f);
  ASSERT_EQ(a.zones.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a.zones[i].mean, WorkedExample().readings[i]);
    EXPECT_EQ(a.zones[i].sd, 0.0);
    EXPECT_EQ(a.zones[i].count, 3);
  }
  const TestFigures& t = a.test;
  ASSERT_TRUE(t.surface_pv_waves && t.after_focus && t.millies_lacroix && t.conic && t.conic->percent_correction);
  auto same = [](const std::optional<double>& low, const std::optional<double>& high, double figure) {
    ASSERT_TRUE(low && high);
    EXPECT_EQ(*low, figure);
    EXPECT_EQ(*high, figure);
  };
  same(a.p05.surface_pv_waves, a.p95.surface_pv_waves, *t.surface_pv_waves);
  same(a.p05.wavefront_rms_waves, a.p95.wavefront_rms_waves, t.after_focus->rms_waves);
  same(a.p05.strehl, a.p95.strehl, t.after_focus->strehl);
  same(a.p05.rta_max, a.p95.rta_max, t.millies_lacroix->largest);
  same(a.p05.percent_correction, a.p95.percent_correction, *t.conic->percent_correction);
  ASSERT_EQ(a.edges.size(), 5u);
  for (std::size_t j = 0; j < a.edges.size(); ++j) {
    EXPECT_EQ(a.edges[j].radius_mm, t.after_focus->surface[j].radius_mm);
    EXPECT_EQ(a.edges[j].p05_waves, t.after_focus->surface[j].waves);
    EXPECT_EQ(a.edges[j].p95_waves, t.after_focus->surface[j].waves);
  }
}

TEST(Average, MeanAndSampleDeviationPerZone) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets[0].readings[1] = 0.8f;
  sets[1].readings[1] = 0.9f;
  sets[2].readings[1] = 1.0f;
  const AverageFigures a = Average(sets).value();
  const double mean = (0.8 + 0.9 + 1.0) / 3;
  EXPECT_NEAR(a.zones[1].mean, mean, 1e-7);
  EXPECT_NEAR(a.zones[1].sd, 0.1, 1e-7);  // divided by n - 1
  // The mean reading is reduced as one test, stored as a single.
  EXPECT_EQ(a.test.zones[1].Raw(kDro1), static_cast<float>(a.zones[1].mean));
}

// When one zone's reading varies, a figure that is linear in the readings
// (the fitted conic, the profile after focus) varies as g t se, g its change
// per mm of that reading, t Student's with n - 1 degrees, se = sd / sqrt(n):
// the band from the 5th to the 95th percentile is 2 |g| se t(0.95).
struct SpreadCase {
  int sets;
  double t95;  // Student's t, 95th percentile, sets - 1 degrees
};

void PrintTo(const SpreadCase& c, std::ostream* os) { *os << c.sets << " sets"; }

class LinearSpread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(LinearSpread, FollowsStudentsT) {
  const SpreadCase& c = GetParam();
  std::vector<TestInput> sets(static_cast<std::size_t>(c.sets), WorkedExample());
  double sum = 0;
  for (int k = 0; k < c.sets; ++k) {
    float& r = sets[static_cast<std::size_t>(k)].readings[1];
    r = 0.9f + 0.03f * static_cast<float>(k % 3) - 0.01f * static_cast<float>(k);
    sum += r;
  }
  const double mean = sum / c.sets;
  double square = 0;
  for (const TestInput& s : sets) square += (s.readings[1] - mean) * (s.readings[1] - mean);
  const double se = std::sqrt(square / (c.sets - 1)) / std::sqrt(static_cast<double>(c.sets));

  // The change of each figure per mm of zone 2's reading.
  TestInput up = WorkedExample(), down = WorkedExample();
  up.readings[1] = static_cast<float>(mean + 0.25);
  down.readings[1] = static_cast<float>(mean - 0.25);
  const TestFigures fu = FiguresOf(up).value(), fd = FiguresOf(down).value();
  const double step = static_cast<double>(up.readings[1]) - down.readings[1];

  constexpr int kDraws = 50000;
  const AverageFigures a = Average(sets, kDraws).value();
  ASSERT_TRUE(a.p05.percent_correction && a.p95.percent_correction);
  const double g = (*fu.conic->percent_correction - *fd.conic->percent_correction) / step;
  const double band = 2 * std::fabs(g) * se * c.t95;
  EXPECT_NEAR((*a.p95.percent_correction - *a.p05.percent_correction) / band, 1, 0.04);
  EXPECT_NEAR((*a.p95.percent_correction + *a.p05.percent_correction) / 2, *a.test.conic->percent_correction,
              0.03 * band);
  ASSERT_EQ(a.edges.size(), 5u);
  for (std::size_t j = 0; j < a.edges.size(); ++j) {
    SCOPED_TRACE("edge " + std::to_string(j));
    const double gj = (fu.after_focus->surface[j].waves - fd.after_focus->surface[j].waves) / step;
    const double bandj = 2 * std::fabs(gj) * se * c.t95;
    EXPECT_NEAR((a.edges[j].p95_waves - a.edges[j].p05_waves) / bandj, 1, 0.04);
    EXPECT_NEAR(a.edges[j].p95_nm - a.edges[j].p05_nm, (a.edges[j].p95_waves - a.edges[j].p05_waves) * 560, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Average, LinearSpread, ::testing::Values(SpreadCase{3, 2.919986}, SpreadCase{11, 1.812461}),
                         [](const auto& info) { return std::to_string(info.param.sets) + "Sets"; });

TEST(Average, DrawsFollowFromTheSeed) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets[1].readings[2] = 2.0f;
  sets[2].readings[3] = 3.0f;
  const AverageFigures a = Average(sets).value();
  const AverageFigures b = Average(sets).value();
  const AverageFigures c = Average(sets, kAverageDraws, kAverageSeed + 1).value();
  ASSERT_TRUE(a.p95.wavefront_rms_waves && c.p95.wavefront_rms_waves);
  EXPECT_EQ(a.p95.wavefront_rms_waves, b.p95.wavefront_rms_waves);
  EXPECT_EQ(a.p05.rta_max, b.p05.rta_max);
  EXPECT_NE(a.p95.wavefront_rms_waves, c.p95.wavefront_rms_waves);
  EXPECT_LT(*a.p05.wavefront_rms_waves, *a.p95.wavefront_rms_waves);
}

TEST(Average, NoPercentageOfASphere) {
  std::vector<TestInput> sets(2, SuggestedMirror(200, 1600, 0, 4));
  sets[1].readings = {0.01f, 0.02f, 0.0f, -0.01f};
  const AverageFigures a = Average(sets, 200).value();
  EXPECT_FALSE(a.p05.percent_correction || a.p95.percent_correction);
  EXPECT_TRUE(a.p05.wavefront_rms_waves && a.p95.strehl);
}

// ---------------------------------------------------------------------------
// Records that cannot be averaged.

struct MismatchCase {
  std::string name;
  void (*change)(TestInput&);
  std::string what;
};

void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class Mismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(Mismatch, NamesTheFirstRecordThatDiffers) {
  std::vector<TestInput> sets(4, WorkedExample());
  GetParam().change(sets[2]);
  GetParam().change(sets[3]);
  const std::optional<RecordMismatch> m = FirstDifferingRecord(sets);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->index, 2u);
  EXPECT_EQ(m->what, GetParam().what);
  const Result<AverageFigures> refused = Average(sets);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find(GetParam().what), std::string::npos) << refused.message();
}

INSTANTIATE_TEST_SUITE_P(Average, Mismatch,
                         ::testing::Values(MismatchCase{"Diameter", [](TestInput& t) { t.D = 201; }, "diameter"},
                                           MismatchCase{"FocalLength",
                                                        [](TestInput& t) { t.F = std::nextafter(1200.0f, 0.0f); },
                                                        "focal length"},
                                           MismatchCase{"Conic", [](TestInput& t) { t.b = -0.9f; }, "conic"},
                                           MismatchCase{"ZoneCount",
                                                        [](TestInput& t) {
                                                          t.zones = 3;
                                                          t.radii = {40, 65, 100};
                                                          t.readings = {0, 0.9f, 3.1f};
                                                        },
                                                        "zones"},
                                           MismatchCase{"Radius", [](TestInput& t) { t.radii[2] = 86; }, "radii"}),
                         [](const auto& info) { return info.param.name; });

TEST(Average, ReadingsAndScaleMayDiffer) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets[1].readings = {0.1f, 1, 2, 3};
  sets[2].Y = 5;
  EXPECT_FALSE(FirstDifferingRecord(sets));
  EXPECT_FALSE(FirstDifferingRecord(std::vector<TestInput>{}));
}

TEST(Average, NeedsTwoRecords) {
  EXPECT_FALSE(Average(std::vector<TestInput>{WorkedExample()}).ok());
  EXPECT_FALSE(Average(std::vector<TestInput>{}).ok());
}

// ---------------------------------------------------------------------------
// Percentiles: linear between the order statistics, at (n - 1) p.

struct PercentileCase {
  std::string name;
  std::vector<double> values;
  double p;
  double expected;
};

void PrintTo(const PercentileCase& c, std::ostream* os) { *os << c.name; }

class PercentileOf : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(PercentileOf, InterpolatesTheSortedValues) {
  const std::optional<double> v = Percentile(GetParam().values, GetParam().p);
  ASSERT_TRUE(v);
  EXPECT_NEAR(*v, GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Average, PercentileOf,
    ::testing::Values(
        PercentileCase{"Lowest", {4, 1, 3, 2}, 0, 1}, PercentileCase{"Highest", {4, 1, 3, 2}, 1, 4},
        PercentileCase{"Median", {4, 1, 3, 2}, 0.5, 2.5}, PercentileCase{"FifthOfFour", {4, 1, 3, 2}, 0.05, 1.15},
        PercentileCase{"NinetyFifthOfFour", {4, 1, 3, 2}, 0.95, 3.85},
        PercentileCase{
            "FifthOfTwentyOne", {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0.05, 1},
        PercentileCase{"OneValue", {7}, 0.95, 7}),
    [](const auto& info) { return info.param.name; });

TEST(Average, NoPercentileOfNothing) { EXPECT_FALSE(Percentile({}, 0.5)); }

}  // namespace
}  // namespace foucault
