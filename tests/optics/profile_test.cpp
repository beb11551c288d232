// The smoothed profile against splines known in closed form, the mirrors
// the layer refuses, and the reflected rays of the conics whose foci are
// known: every ray from one focus passes through the other.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "optics/mirror_model.hpp"

namespace foucault {
namespace {

using optics::CubicSpline;
using optics::SimulatedMirror;
using optics::SplineAt;
using optics::SplineValue;

struct SplineCase {
  const char* name;
  std::vector<double> knots, values;
  // The spline's value, slope and curvature where it is known.
  std::vector<std::pair<double, SplineValue>> expected;
};

std::ostream& operator<<(std::ostream& os, const SplineCase& c) { return os << c.name; }

// Samples of p at the points, with p' and p''.
std::vector<std::pair<double, SplineValue>> Sampled(const std::vector<double>& at,
                                                    const std::function<SplineValue(double)>& p) {
  std::vector<std::pair<double, SplineValue>> samples;
  samples.reserve(at.size());
  for (const double r : at) samples.emplace_back(r, p(r));
  return samples;
}

std::vector<double> ValuesAt(const std::vector<double>& knots, const std::function<SplineValue(double)>& p) {
  std::vector<double> values;
  values.reserve(knots.size());
  for (const double r : knots) values.push_back(p(r).value);
  return values;
}

// p = 2 + c r^2 + d r^3 with c = -3 d r_N: no slope at 0 and no curvature at
// r_N = 100, so the spline through its samples is p itself, continued
// beyond the last knot by the last piece.
SplineValue CentredCubic(double r) {
  const double d = -3e-7, c = -3 * d * 100;
  return {2 + c * r * r + d * r * r * r, 2 * c * r + 3 * d * r * r, 2 * c + 6 * d * r};
}

// A straight line is its own natural spline, from a hole's edge on.
SplineValue Line(double r) { return {0.5 - 0.01 * r, -0.01, 0}; }

SplineCase Cubic() {
  const std::vector<double> knots{0, 13, 31, 52, 70, 100};
  return {"CubicClampedAtTheCentreNaturalAtTheEdge", knots, ValuesAt(knots, CentredCubic),
          Sampled({0, 5, 13, 20.5, 31, 44, 52, 61, 70, 85, 99.9, 100, 102.5}, CentredCubic)};
}

SplineCase LineFromAHole() {
  const std::vector<double> knots{20, 35, 60, 100};
  return {"LineNaturalAtBothEnds", knots, ValuesAt(knots, Line), Sampled({20, 27, 35, 50, 60, 80, 100}, Line)};
}

// Worked by hand: knots 10, 20, 40 with values 0, 1, 0 and both ends
// natural. The middle knot's curvature M solves 10 * 0 + 2 (10 + 20) M + 20
// * 0 = 6 (-1/20 - 1/10), so M = -0.015; the first piece is then 0.125 t -
// 0.00025 t^3 (t = r - 10), the second 1 + 0.05 t - 0.0075 t^2 + 0.000125
// t^3 (t = r - 20).
SplineCase ThreeKnots() {
  return {"ThreeKnotsWorkedByHand",
          {10, 20, 40},
          {0, 1, 0},
          {{10, {0, 0.125, 0}},
           {15, {0.59375, 0.10625, -0.0075}},
           {20, {1, 0.05, -0.015}},
           {30, {0.875, -0.0625, -0.0075}},
           {40, {0, -0.1, 0}}}};
}

// Two knots from the centre: c r^2 + d r^3 with p(50) = 1, p'(0) = 0,
// p''(50) = 0, so d = -4e-6 and c = 6e-4.
SplineCase TwoKnots() {
  const auto p = [](double r) {
    return SplineValue{6e-4 * r * r - 4e-6 * r * r * r, 1.2e-3 * r - 1.2e-5 * r * r, 1.2e-3 - 2.4e-5 * r};
  };
  return {"TwoKnotsFromTheCentre", {0, 50}, {0, 1}, Sampled({0, 25, 50}, p)};
}

class SmoothProfileOf : public ::testing::TestWithParam<SplineCase> {};

TEST_P(SmoothProfileOf, IsTheSplineKnownInClosedForm) {
  const SplineCase& c = GetParam();
  const CubicSpline spline = optics::SmoothProfile(c.knots, c.values);
  ASSERT_EQ(spline.pieces.size(), c.knots.size() - 1);
  for (const auto& [r, want] : c.expected) {
    const SplineValue got = SplineAt(spline, r);
    EXPECT_NEAR(got.value, want.value, 1e-12) << "at " << r;
    EXPECT_NEAR(got.slope, want.slope, 1e-13) << "at " << r;
    EXPECT_NEAR(got.curvature, want.curvature, 1e-14) << "at " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, SmoothProfileOf,
                         ::testing::Values(Cubic(), LineFromAHole(), ThreeKnots(), TwoKnots()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothProfile, PassesThroughEveryKnotWithItsEndConditions) {
  const std::vector<double> knots{0, 44, 66, 84, 100}, values{0, 0.3, -0.2, 0.1, 0.4};
  const CubicSpline spline = optics::SmoothProfile(knots, values);
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(SplineAt(spline, knots[i]).value, values[i], 1e-14);
  EXPECT_NEAR(SplineAt(spline, 0).slope, 0, 1e-15);
  EXPECT_NEAR(SplineAt(spline, 100).curvature, 0, 1e-15);
  // Continuous to the second derivative across every inner knot.
  for (std::size_t i = 1; i + 1 < knots.size(); ++i) {
    const SplineValue below = SplineAt(spline, knots[i] - 1e-9), above = SplineAt(spline, knots[i] + 1e-9);
    EXPECT_NEAR(below.slope, above.slope, 1e-10);
    EXPECT_NEAR(below.curvature, above.curvature, 1e-10);
  }
  // From a hole's edge the curvature is zero at the start instead.
  const CubicSpline ring = optics::SmoothProfile({20, 44, 66, 100}, {0, 0.3, -0.2, 0.4});
  EXPECT_NEAR(SplineAt(ring, 20).curvature, 0, 1e-15);
  EXPECT_GT(std::fabs(SplineAt(ring, 20).slope), 1e-3);
}

// ---- The mirrors refused ---------------------------------------------------

struct ProblemCase {
  const char* name;
  SimulatedMirror mirror;
  bool refused;
};

std::ostream& operator<<(std::ostream& os, const ProblemCase& c) { return os << c.name; }

SimulatedMirror Good() { return {200, 2400, -1, 0, {0, 44, 66, 84, 100}, {0, 0.1, 0, -0.1, 0}}; }

template <typename Change>
SimulatedMirror Changed(Change change) {
  SimulatedMirror m = Good();
  change(m);
  return m;
}

class MirrorProblemOf : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(MirrorProblemOf, RefusesWhatCannotBeSimulated) {
  const std::string problem = optics::MirrorProblem(GetParam().mirror);
  if (GetParam().refused) {
    EXPECT_NE(problem, "");
    EXPECT_EQ(problem.find('\n'), std::string::npos);
  } else {
    EXPECT_EQ(problem, "");
  }
}

const double kNan = std::nan("");

INSTANTIATE_TEST_SUITE_P(
    Mirrors, MirrorProblemOf,
    ::testing::Values(
        ProblemCase{"Paraboloid", Good(), false},
        ProblemCase{"WithAHole", Changed([](SimulatedMirror& m) {
                      m.hole_mm = 30;
                      m.edge_radii_mm = {30, 66, 84, 100};
                      m.edge_heights_waves = {0, 0.1, 0, 0};
                    }),
                    false},
        ProblemCase{"HoleInsideTheFirstZone", Changed([](SimulatedMirror& m) { m.hole_mm = 20; }), false},
        ProblemCase{"LastEdgeShortOfTheRim", Changed([](SimulatedMirror& m) { m.edge_radii_mm.back() = 99.5; }), false},
        ProblemCase{"Hyperboloid", Changed([](SimulatedMirror& m) { m.conic = -4; }), false},
        ProblemCase{"NoDiameter", Changed([](SimulatedMirror& m) { m.diameter_mm = 0; }), true},
        ProblemCase{"RadiusNotANumber", Changed([](SimulatedMirror& m) { m.curvature_radius_mm = kNan; }), true},
        ProblemCase{"ConicNotANumber", Changed([](SimulatedMirror& m) { m.conic = kNan; }), true},
        ProblemCase{"HoleAsWideAsTheMirror", Changed([](SimulatedMirror& m) { m.hole_mm = 100; }), true},
        ProblemCase{"OneEdge", Changed([](SimulatedMirror& m) {
                      m.edge_radii_mm = {0};
                      m.edge_heights_waves = {0};
                    }),
                    true},
        ProblemCase{"AHeightMissing", Changed([](SimulatedMirror& m) { m.edge_heights_waves.pop_back(); }), true},
        ProblemCase{"RadiiSteppingBack", Changed([](SimulatedMirror& m) { m.edge_radii_mm[2] = 40; }), true},
        ProblemCase{"TwoEqualRadii", Changed([](SimulatedMirror& m) { m.edge_radii_mm[2] = 44; }), true},
        ProblemCase{"StartingOutOnTheGlass", Changed([](SimulatedMirror& m) { m.edge_radii_mm[0] = 10; }), true},
        ProblemCase{"EndingInTheHole", Changed([](SimulatedMirror& m) {
                      m.hole_mm = 60;
                      m.edge_radii_mm = {0, 44};
                      m.edge_heights_waves = {0, 0};
                    }),
                    true},
        ProblemCase{"HeightNotANumber", Changed([](SimulatedMirror& m) { m.edge_heights_waves[1] = kNan; }), true},
        ProblemCase{"EllipsoidWithNoSurfaceAtTheRim", Changed([](SimulatedMirror& m) {
                      m.conic = 3;
                      m.curvature_radius_mm = 150;
                    }),
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The reflected rays --------------------------------------------------

// A conic of eccentricity e (b = -e^2) images one focus, at R / (1 + e), on
// the other, at R / (1 - e): the sphere's centre on itself, the
// paraboloid's focus at infinity (the rays leave parallel to the axis), the
// hyperboloid's real focus on the virtual one behind the mirror.
struct FocusCase {
  const char* name;
  double b;
  double plane_z;  // where the crossing is looked at
};

std::ostream& operator<<(std::ostream& os, const FocusCase& c) { return os << c.name; }

class ReflectedRayOf : public ::testing::TestWithParam<FocusCase> {};

TEST_P(ReflectedRayOf, AConicPassesThroughItsOtherFocus) {
  const double R = 1000, b = GetParam().b, e = std::sqrt(-b);
  const SimulatedMirror conic{250, R, b, 0, {0, 125}, {0, 0}};
  const optics::MirrorSurface surface = optics::SurfaceOf(conic);
  const double source = R / (1 + e), plane = GetParam().plane_z;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {0, -50}, {-70, 80}, {88, 88}}) {
    const optics::Intercept hit = optics::ReflectedRay(surface, x, y, source, plane);
    ASSERT_TRUE(hit.reaches);
    const double r = std::hypot(x, y), z = optics::SurfaceAt(surface, r).z_mm;
    // Through the other focus: the crossing on the line from it to the glass.
    double scale = 1;
    if (e != 1) {
      const double other = R / (1 - e);
      scale = (plane - other) / (z - other);
    }
    EXPECT_NEAR(hit.x_mm, x * scale, 1e-9 * R) << x << ", " << y;
    EXPECT_NEAR(hit.y_mm, y * scale, 1e-9 * R) << x << ", " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Conics, ReflectedRayOf,
                         ::testing::Values(FocusCase{"SphereAtItsCentre", 0, 1000}, FocusCase{"SphereBeyond", 0, 1300},
                                           FocusCase{"Ellipsoid", -0.36, 1800}, FocusCase{"Paraboloid", -1, 700},
                                           FocusCase{"Hyperboloid", -4, 900}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceAt, IsTheSphereAndTheParaboloidWithTheErrorAdded) {
  const double R = 2400;
  const SimulatedMirror sphere{200, R, 0, 0, {0, 100}, {0, 0}};
  const optics::MirrorSurface s = optics::SurfaceOf(sphere);
  for (const double r : {0.0, 30.0, 99.0}) {
    EXPECT_NEAR(optics::SurfaceAt(s, r).z_mm, R - std::sqrt(R * R - r * r), 1e-12);
    EXPECT_NEAR(optics::SurfaceAt(s, r).slope, r / std::sqrt(R * R - r * r), 1e-15);
  }
  // One wave of excess glass at the edge: the two-knot spline from the
  // centre, 3 (r / 100)^2 / 2 - (r / 100)^3 / 2 waves, on the paraboloid.
  const SimulatedMirror raised{200, R, -1, 0, {0, 100}, {0, 1}};
  const optics::MirrorSurface p = optics::SurfaceOf(raised);
  for (const double r : {0.0, 50.0, 100.0}) {
    const double t = r / 100, e = (1.5 * t * t - 0.5 * t * t * t) * optics::kWaveMm;
    EXPECT_NEAR(optics::SurfaceAt(p, r).z_mm, r * r / (2 * R) + e, 1e-13);
  }
}

}  // namespace
}  // namespace foucault
