/*
 * Checks the averaging of several records of one mirror: mean and spread per zone, the mean
 * readings reduced as one test, and the 5th and 95th percentiles of its figures. The percentiles
 * come from random draws, each zone's mean plus Student's t times its standard error, reduced like
 * a real test. The expected values are found independently: exact equality where nothing varies, a
 * closed formula where one reading varies, and a replay of the draws in a single loop. The
 * remaining tests cover records that must be refused and the percentile rule on plain numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "numbers/real.hpp"
#include "report/average.hpp"
#include "report/sampler.hpp"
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
  // ASSERT_TRUE returns from the lambda only, so after a missing percentile the test still goes on
  // to compare the next figure.
  auto same = [](const std::optional<double>& low, const std::optional<double>& high, double figure) {
    ASSERT_TRUE(low && high);
    EXPECT_EQ(*low, figure);
    EXPECT_EQ(*high, figure);
  };
  // With no spread the standard error is 0, so each draw is the mean test itself whatever t comes
  // out. Both percentiles must then equal its figure exactly, which is why no tolerance is given.
  same(a.p05.surface_pv_waves, a.p95.surface_pv_waves, *t.surface_pv_waves);
  same(a.p05.wavefront_rms_waves, a.p95.wavefront_rms_waves, t.after_focus->rms_waves);
  same(a.p05.strehl, a.p95.strehl, t.after_focus->strehl);
  same(a.p05.strehl_marechal, a.p95.strehl_marechal, t.after_focus->strehl_marechal);
  same(a.p05.rta_max, a.p95.rta_max, t.millies_lacroix->largest);
  same(a.p05.percent_correction, a.p95.percent_correction, *t.conic->percent_correction);
  // Four zones have five edges: the centre, then each zone's outer radius.
  ASSERT_EQ(a.edges.size(), 5u);
  for (std::size_t j = 0; j < a.edges.size(); ++j) {
    EXPECT_EQ(a.edges[j].radius_mm, t.after_focus->surface[j].radius_mm);
    EXPECT_EQ(a.edges[j].p05_waves, t.after_focus->surface[j].waves);
    EXPECT_EQ(a.edges[j].p95_waves, t.after_focus->surface[j].waves);
  }
}

// Only zone 2 differs between the sets. The tolerances of 1e-7 are there because 0.8f and 0.9f are
// not exactly 0.8 and 0.9.
TEST(Average, MeanAndSampleDeviationPerZone) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets[0].readings[1] = 0.8f;
  sets[1].readings[1] = 0.9f;
  sets[2].readings[1] = 1.0f;
  const AverageFigures a = Average(sets).value();
  const double mean = (0.8 + 0.9 + 1.0) / 3;
  EXPECT_NEAR(a.zones[1].mean, mean, 1e-7);
  // The deviations are -0.1, 0 and 0.1, their squares sum to 0.02, and the root of 0.02 / 2 is
  // 0.1. Dividing by n instead would give 0.082.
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

// Predicts the width of the band from the scatter of the readings and the slope of each figure,
// then compares it with the band the draws give.
TEST_P(LinearSpread, FollowsStudentsT) {
  const SpreadCase& c = GetParam();
  std::vector<TestInput> sets(static_cast<std::size_t>(c.sets), WorkedExample());
  double sum = 0;
  for (int k = 0; k < c.sets; ++k) {
    float& r = sets[static_cast<std::size_t>(k)].readings[1];
    // The readings run 0.90, 0.92, 0.94, 0.87, 0.89 and so on. With three sets the mean is 0.92,
    // the deviation 0.02 and the standard error 0.02 / sqrt(3) = 0.0115 mm.
    r = 0.9f + 0.03f * static_cast<float>(k % 3) - 0.01f * static_cast<float>(k);
    sum += r;
  }
  const double mean = sum / c.sets;
  double square = 0;
  for (const TestInput& s : sets) square += (s.readings[1] - mean) * (s.readings[1] - mean);
  const double se = std::sqrt(square / (c.sets - 1)) / std::sqrt(static_cast<double>(c.sets));

  // The change of each figure per mm of zone 2's reading.
  TestInput up = WorkedExample(), down = WorkedExample();
  // A central difference around the mean. For a figure linear in the readings the size of the step
  // does not matter, so a wide one keeps the rounding of singles small in the slope.
  up.readings[1] = static_cast<float>(mean + 0.25);
  down.readings[1] = static_cast<float>(mean - 0.25);
  const TestFigures fu = FiguresOf(up).value(), fd = FiguresOf(down).value();
  // The distance is taken between the stored singles, since rounding can leave it slightly off
  // 0.5.
  const double step = static_cast<double>(up.readings[1]) - down.readings[1];

  // The percentiles are random themselves. With this many draws the width of the band for three
  // sets scatters by about 1 %, well inside the 4 % allowed below.
  constexpr int kDraws = 50000;
  const AverageFigures a = Average(sets, kDraws).value();
  ASSERT_TRUE(a.p05.percent_correction && a.p95.percent_correction);
  const double g = (*fu.conic->percent_correction - *fd.conic->percent_correction) / step;
  const double band = 2 * std::fabs(g) * se * c.t95;
  EXPECT_NEAR((*a.p95.percent_correction - *a.p05.percent_correction) / band, 1, 0.04);
  // Student's t is symmetric, so the band of a linear figure must be centred on the figure of the
  // mean test.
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

// Three sets leave 2 degrees of freedom and eleven leave 10. A normal deviate, 1.645 at the 95th
// percentile, would make the bands 44 % and 9 % too narrow, so both cases would fail with it.
INSTANTIATE_TEST_SUITE_P(Average, LinearSpread, ::testing::Values(SpreadCase{3, 2.919986}, SpreadCase{11, 1.812461}),
                         [](const auto& info) { return std::to_string(info.param.sets) + "Sets"; });

// The same sets, count and seed must repeat the percentiles exactly, and another seed must move
// them.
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

// The percentage relates the fitted conic to the one wanted, which has no meaning when that is 0.
// The other figures keep their percentiles.
TEST(Average, NoPercentageOfASphere) {
  std::vector<TestInput> sets(2, SuggestedMirror(200, 1600, 0, 4));
  sets[1].readings = {0.01f, 0.02f, 0.0f, -0.01f};
  const AverageFigures a = Average(sets, 200).value();
  EXPECT_FALSE(a.p05.percent_correction || a.p95.percent_correction);
  EXPECT_TRUE(a.p05.wavefront_rms_waves && a.p95.strehl);
}

// The draws as one thread would make them, one after the other: each zone's
// Student's t in turn from the one sampler, each draw reduced with every
// figure. However many threads the average spreads the figures over, it
// gives the very same percentiles.
TEST(Average, SameAsTheDrawsOneByOne) {
  std::vector<TestInput> sets(3, SuggestedMirror(200, 1200, -1, 6));
  const float readings[3][6] = {{0.05f, 0.29f, 0.62f, 1.1f, 1.6f, 2.1f},
                                {0.01f, 0.25f, 0.66f, 1.05f, 1.62f, 2.2f},
                                {0.0f, 0.31f, 0.6f, 1.12f, 1.55f, 2.15f}};
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t i = 0; i < 6; ++i) sets[k].readings[i] = readings[k][i];
  constexpr int kDraws = 900;
  constexpr float kHole = 20;
  const AverageFigures a = Average(sets, kDraws, 99, kHole).value();

  // Copied for the diameter, focal length, conic and radii the sets share; the loop below
  // overwrites every reading.
  TestInput draw = sets[0];
  std::vector<double> mean(6), error(6);
  for (std::size_t i = 0; i < 6; ++i) {
    double sum = 0, square = 0;
    for (const TestInput& t : sets) sum += t.readings[i];
    mean[i] = sum / 3;
    for (const TestInput& t : sets) square += (t.readings[i] - mean[i]) * (t.readings[i] - mean[i]);
    // Sample deviation over the root of the count: 2 is n - 1 and 3 is n.
    error[i] = std::sqrt(square / 2) / std::sqrt(3.0);
  }
  Sampler sampler(99);
  std::vector<double> rms, strehl, marechal, edge;
  for (int d = 0; d < kDraws; ++d) {
    // The order of the loops matters: the sampler is one running sequence, so taking zones outside
    // and draws inside would hand each draw other values and break the exact comparison. StudentT
    // takes the degrees of freedom, n - 1 = 2.
    for (std::size_t i = 0; i < 6; ++i) draw.readings[i] = Store(mean[i] + sampler.StudentT(2) * error[i]);
    const TestFigures f = FiguresOf(draw, kHole).value();
    ASSERT_TRUE(f.after_focus);
    rms.push_back(f.after_focus->rms_waves);
    strehl.push_back(f.after_focus->strehl);
    marechal.push_back(f.after_focus->strehl_marechal);
    edge.push_back(f.after_focus->surface[0].waves);
  }
  for (const double p : {0.05, 0.95}) {
    const SpreadFigures& s = p < 0.5 ? a.p05 : a.p95;
    EXPECT_EQ(s.wavefront_rms_waves, Percentile(rms, p));
    EXPECT_EQ(s.strehl, Percentile(strehl, p));
    EXPECT_EQ(s.strehl_marechal, Percentile(marechal, p));
  }
  // The hole's edge and six outer radii.
  ASSERT_EQ(a.edges.size(), 7u);
  EXPECT_EQ(a.edges[0].radius_mm, kHole);  // the profile starts at the hole
  EXPECT_EQ(a.edges[0].p05_waves, *Percentile(edge, 0.05));
  // The mean test is the ring's too.
  ASSERT_TRUE(a.test.after_focus);
  EXPECT_EQ(a.test.after_focus->surface[0].radius_mm, kHole);
  // A negative hole is refused for an average as it is for a single test.
  EXPECT_FALSE(Average(sets, 10, 99, -5).ok());
}

// ---------------------------------------------------------------------------
// Records that cannot be averaged.

struct MismatchCase {
  std::string name;
  // A plain function pointer, so the lambdas in the cases must not capture anything.
  void (*change)(TestInput&);
  std::string what;
};

void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class Mismatch : public ::testing::TestWithParam<MismatchCase> {};

// Records 2 and 3 carry the same change, so index 2, counted from 0, shows that the earlier one is
// reported. Average must refuse the sets and name the same quantity in its message.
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

// The focal length moves by one single, from 1200 to about 1199.9999, so the comparison has to be
// exact.
INSTANTIATE_TEST_SUITE_P(Average, Mismatch,
                         ::testing::Values(MismatchCase{"Diameter", [](TestInput& t) { t.D = 201; }, "diameter"},
                                           MismatchCase{"FocalLength",
                                                        [](TestInput& t) { t.F = std::nextafter(1200.0f, 0.0f); },
                                                        "focal length"},
                                           MismatchCase{"Conic", [](TestInput& t) { t.b = -0.9f; }, "conic"},
                                           MismatchCase{"ZoneCount",
                                                        [](TestInput& t) {
                                                          // Count, radii and readings change together to keep
                                                          // the record a well-formed test. The radii differ
                                                          // too, so this case also requires the count to be
                                                          // reported ahead of them.
                                                          t.zones = 3;
                                                          t.radii = {40, 65, 100};
                                                          t.readings = {0, 0.9f, 3.1f};
                                                        },
                                                        "zones"},
                                           MismatchCase{"Radius", [](TestInput& t) { t.radii[2] = 86; }, "radii"}),
                         [](const auto& info) { return info.param.name; });

// Readings are what an average is for, and the scale only magnifies the graph. An empty list has
// no differing record either.
TEST(Average, ReadingsAndScaleMayDiffer) {
  std::vector<TestInput> sets(3, WorkedExample());
  sets[1].readings = {0.1f, 1, 2, 3};
  sets[2].Y = 5;
  EXPECT_FALSE(FirstDifferingRecord(sets));
  EXPECT_FALSE(FirstDifferingRecord(std::vector<TestInput>{}));
}

// One record has no sample deviation, as n - 1 would be 0.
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
