#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "graphics_helpers.hpp"

namespace foucault::testing {
namespace {

// An arc from a to b and the arc from b to a share the outline of the whole
// ellipse between them: together they cover all of it, each keeps to it
// (apart from the short joins at its ends), and they overlap only at the
// two ends. Arcs skip the angle of outline pixels far from their ends, so
// these hold on every kind of outline: clipped, huge, flat, tiny.
struct ArcPair {
  std::string name;
  float x, y, r;
  std::optional<float> aspect;
  float a, b;  // the ends, radians
};
void PrintTo(const ArcPair& c, std::ostream* os) { *os << c.name; }

class GraphicsArcPieces : public ::testing::TestWithParam<ArcPair> {};

// Pixels of `of` that are not in `in` and lie further than 3 pixels from
// both `ends`.
std::vector<Pixel> Outside(const std::set<Pixel>& of, const std::set<Pixel>& in, const std::vector<Pixel>& ends) {
  std::vector<Pixel> out;
  for (const Pixel& p : of) {
    if (in.count(p)) continue;
    bool near_end = false;
    for (const Pixel& e : ends)
      near_end = near_end || (std::abs(p.first - e.first) <= 3 && std::abs(p.second - e.second) <= 3);
    if (!near_end) out.push_back(p);
  }
  return out;
}

TEST_P(GraphicsArcPieces, TwoArcsBetweenTheSameEndsShareTheOutline) {
  const ArcPair& c = GetParam();
  GraphicsScreen whole, first, second;
  whole.gfx().DrawCircle(At(c.x, c.y), c.r, 15, std::nullopt, std::nullopt, c.aspect);
  first.gfx().DrawCircle(At(c.x, c.y), c.r, 15, c.a, c.b, c.aspect);
  second.gfx().DrawCircle(At(c.x, c.y), c.r, 15, c.b, c.a, c.aspect);
  const auto full = PixelsOf(whole.state(), 15);
  const auto one = PixelsOf(first.state(), 15);
  const auto two = PixelsOf(second.state(), 15);
  ASSERT_FALSE(full.empty());

  const double ratio = c.aspect.value_or(1.0f);
  const double rx = std::round(ratio <= 1 ? c.r : c.r / ratio), ry = std::round(ratio <= 1 ? c.r * ratio : c.r);
  std::vector<Pixel> ends;
  for (const float t : {c.a, c.b}) {
    ends.push_back({static_cast<int>(c.x + std::floor(rx * std::cos(t) + 0.5)),
                    static_cast<int>(c.y - std::floor(ry * std::sin(t) + 0.5))});
  }

  std::set<Pixel> both = one;
  both.insert(two.begin(), two.end());
  for (const Pixel& p : full) EXPECT_TRUE(both.count(p)) << "missing " << p.first << "," << p.second;
  for (const Pixel& p : Outside(one, full, ends))
    ADD_FAILURE() << "first off the outline " << p.first << "," << p.second;
  for (const Pixel& p : Outside(two, full, ends))
    ADD_FAILURE() << "second off the outline " << p.first << "," << p.second;
  std::set<Pixel> shared;
  for (const Pixel& p : one) {
    if (two.count(p)) shared.insert(p);
  }
  for (const Pixel& p : Outside(shared, {}, ends)) ADD_FAILURE() << "in both " << p.first << "," << p.second;
}

INSTANTIATE_TEST_SUITE_P(Graphics, GraphicsArcPieces,
                         ::testing::Values(ArcPair{"EmblemOuterCircle", 320, 200, 150, std::nullopt, 0.0f, 0.34f},
                                           ArcPair{"EndsInEveryQuarter", 320, 240, 150, std::nullopt, 0.7f, 4.0f},
                                           ArcPair{"EndsInOneQuarter", 320, 240, 120, std::nullopt, 0.2f, 1.3f},
                                           ArcPair{"EndsOnTheAxes", 320, 240, 100, std::nullopt, 0.0f, 3.14159265f},
                                           ArcPair{"EndsAtTheDiagonals", 320, 240, 90, std::nullopt, 0.78539816f,
                                                   3.92699082f},
                                           ArcPair{"FlatEllipse", 320, 240, 300, 0.2f, 2.5f, 5.5f},
                                           ArcPair{"TallEllipse", 320, 240, 230, 4.0f, 1.0f, 2.0f},
                                           ArcPair{"ClippedOnTheLeft", 30, 200, 180, std::nullopt, 1.0f, 5.0f},
                                           ArcPair{"ClippedBothSides", 320, 470, 400, std::nullopt, 0.3f, 2.2f},
                                           ArcPair{"OneEndOffTheScreen", 600, 100, 250, std::nullopt, 0.1f, 3.5f},
                                           ArcPair{"HugeCentreOffTheScreen", 320, 2240, 2100, std::nullopt, 1.4f, 1.7f},
                                           ArcPair{"TinyRadius", 100, 100, 3, std::nullopt, 0.5f, 2.5f},
                                           ArcPair{"NearlyWholeTurn", 320, 240, 140, std::nullopt, 0.001f, 6.28f}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace foucault::testing
