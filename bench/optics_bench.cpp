// Timings of the simulated views: a Foucaultgram of 512 x 512 pixels (the
// goal: under 50 ms) and the star test's three images with the search for
// the best focus (the goal: under 200 ms). They run in the screens'
// benchmark program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "optics/knife_views.hpp"
#include "optics/star_test.hpp"

namespace foucault {
namespace {

// A 200 mm f/6 paraboloid figured to 60 %: the sphere's excess over the
// paraboloid, four tenths of it left, at the suggested four zones' edges.
optics::SimulatedMirror Undercorrected() {
  const double R = 2400;
  optics::SimulatedMirror mirror{200, R, -1, 0, {0, 44, 66, 84, 100}, {}};
  for (const double r : mirror.edge_radii_mm) {
    const double sphere = r * r / (R + std::sqrt(R * R - r * r)), paraboloid = r * r / (2 * R);
    mirror.edge_heights_waves.push_back(0.4 * (sphere - paraboloid) / optics::kWaveMm);
  }
  return mirror;
}

void BM_Foucaultgram(benchmark::State& state) {
  const optics::SimulatedMirror mirror = Undercorrected();
  optics::TesterSetup setup;
  setup.knife_mm = 2400.9;
  setup.width = setup.height = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(optics::Foucaultgram(mirror, setup));
}
BENCHMARK(BM_Foucaultgram)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Ronchigram(benchmark::State& state) {
  const optics::SimulatedMirror mirror = Undercorrected();
  optics::TesterSetup setup;
  setup.knife_mm = 2408;
  for (auto _ : state) benchmark::DoNotOptimize(optics::Ronchigram(mirror, setup));
}
BENCHMARK(BM_Ronchigram)->Unit(benchmark::kMillisecond);

// The three images of the undercorrected mirror (128 pupil samples), and of
// a 200 mm f/4 sphere taken for a paraboloid, whose 11 waves of spherical
// aberration ask for a finer pupil.
void BM_StarTest(benchmark::State& state) {
  optics::SimulatedMirror mirror = Undercorrected();
  if (state.range(0) == 1) {
    const double R = 1600;
    mirror = {200, R, -1, 0, {0, 40, 60, 75, 88, 100}, {}};
    for (const double r : mirror.edge_radii_mm)
      mirror.edge_heights_waves.push_back((r * r / (R + std::sqrt(R * R - r * r)) - r * r / (2 * R)) / optics::kWaveMm);
  }
  int samples = 0;
  for (auto _ : state) {
    const optics::StarTest star = optics::SimulateStarTest(mirror);
    samples = star.pupil_samples;
    benchmark::DoNotOptimize(star);
  }
  state.counters["pupil"] = samples;
}
BENCHMARK(BM_StarTest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace foucault
