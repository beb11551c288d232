// The error profile graph: the surface profile of the latest reduction from
// the centre (left) to the edge (right), with its grid, zone lines, radius
// labels, the comb of bars under the profile and the summary line.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "program/prompts.hpp"
#include "program/screens/graph_steps.hpp"
#include "program/screens/screens.hpp"
#include "reduction/mirror.hpp"

namespace foucault {

namespace {

// The font has no lambda: this small turtle drawing stands in for one, over
// blank cells of text printed before it. Always run behind a blind move.
constexpr std::string_view kLambdaGlyph = "c14 r1 d1 l2 bd1 br2 r1 d3 l1 g3 d1 br6 r1 u1 l1 u2 g1 u3 h2 d1";

void DrawLambda(GraphicsSurface& gfx, std::string_view blind_move) {
  std::string commands(blind_move);
  commands += kLambdaGlyph;
  gfx.RunTurtle(commands);
}

// The spacing of the bars, in plot units.
constexpr float kBarStep = 1.998f;
// A bar left of this x lies wholly left of the screen (pixel column -3 or
// less), so it can be passed over without drawing.
constexpr Wide kLeftOfScreen = -1;
constexpr float kRightEdge = 255.0f;

bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

float StepSum(float value, Wide increment) { return Store(static_cast<Wide>(value) + increment); }

// How many steps, starting with value -> next, are sure to add the same
// amount as that first one. Inside one power of two (binade) the singles are
// evenly spaced by u, and the rounding of value + increment depends only on
// where the sum falls between grid points, which is the same for every start
// point whose sums stay in the binade, except where it falls exactly half
// way: then ties to even make it depend on the parity of the start point. So
// the first step is compared with the step from the next grid point; where
// they differ, only steps that keep the parity (an even multiple of u) are
// taken together. Anything near a binade's ends, subnormal or non-finite is
// stepped one at a time.
std::uint64_t UniformSteps(float value, float next, Wide increment) {
  if (!std::isfinite(value) || !std::isfinite(next) || !std::isfinite(increment)) return 1;
  if (std::fabs(value) < FLT_MIN || std::signbit(value) != std::signbit(next)) return 1;
  const int e = std::ilogb(value);
  const Wide lo = std::ldexp(Wide{1}, e);
  const Wide hi = std::ldexp(Wide{1}, e + 1);
  const Wide u = std::ldexp(Wide{1}, e - (FLT_MANT_DIG - 1));
  const Wide magnitude = std::fabs(static_cast<Wide>(value));
  const Wide d = static_cast<Wide>(next) - static_cast<Wide>(value);
  const Wide step = std::fabs(d);
  if (step == 0) return 1;
  const Wide reach = std::max(step, std::fabs(increment));
  const bool outward = (d > 0) == (value > 0);
  // Room left for the sums of later start points, keeping a grid unit clear
  // of the binade's ends.
  const Wide room = outward ? (hi - u) - (magnitude + reach) : (magnitude - reach) - (lo + u);
  if (room < u) return 1;
  const float neighbour = Store(static_cast<Wide>(value) + std::copysign(u, d));
  const Wide neighbour_step = static_cast<Wide>(StepSum(neighbour, increment)) - static_cast<Wide>(neighbour);
  if (neighbour_step != d && std::fmod(step / u, Wide{2}) != 0) return 1;
  const Wide runs = std::floor(room / step) + 1;
  return GuardedWhole<std::uint64_t>(runs, 1, std::uint64_t{1} << 62);
}

}  // namespace

SumWalk WalkSum(float value, Wide increment, std::uint64_t max_steps, std::optional<Wide> below) {
  SumWalk walk{value, 0, false};
  while (walk.steps < max_steps) {
    const float next = StepSum(walk.value, increment);
    if (SameValue(next, walk.value)) {
      walk.stalled = true;
      return walk;
    }
    if (below && !(next < *below)) return walk;
    std::uint64_t run = std::min(UniformSteps(walk.value, next, increment), max_steps - walk.steps);
    const Wide d = static_cast<Wide>(next) - static_cast<Wide>(walk.value);
    if (run > 1 && below && d > 0) {
      // Only the steps whose result stays below the limit.
      const Wide start = walk.value;
      Wide fit = std::ceil((*below - start) / d) - 1;
      fit = std::clamp(fit, Wide{1}, static_cast<Wide>(run));
      auto result = [&](Wide k) { return start + k * d; };
      while (fit > 1 && !(result(fit) < *below)) fit -= 1;
      while (fit < static_cast<Wide>(run) && result(fit + 1) < *below) fit += 1;
      run = GuardedWhole<std::uint64_t>(fit, 1, run);
    }
    // Within the run the sum stays on the binade's grid, so this is exact.
    walk.value = run == 1 ? next : Store(static_cast<Wide>(walk.value) + static_cast<Wide>(run) * d);
    walk.steps += run;
  }
  return walk;
}

void ProfileBars(Run& run) {
  MirrorSetup& s = run.setup;
  ZoneTable& z = run.zones;
  const Wide scale = s.RadiusScale;
  run.text.SetColour(kLightBlue);
  const int zones = s.Zones();
  for (int i = 1; i <= zones; ++i) {
    float& height = z(i, kPlotH);
    height = i == 1 ? kPlotZeroLevel : Store(static_cast<Wide>(z(i - 1, kSumDh)) + kPlotZeroLevel);
    const Wide edge = z(i, kExtRad) * scale;
    const Wide width = z(i, kZWidth) * scale;
    float x = Store(edge - width);
    // A zone of no width gets its one bar at its inner edge; there is no
    // rise to spread over it.
    const Wide rise = width == 0 ? Wide{0} : static_cast<Wide>(kBarStep) * z(i, kDh) / width;
    bool finished = false;
    for (;;) {
      if (x < kLeftOfScreen) {
        // Pass over the bars left of the screen, up to the last one before
        // the screen or the zone's edge; its step is then taken below.
        const SumWalk skip =
            WalkSum(x, kBarStep, std::numeric_limits<std::uint64_t>::max(), std::min(kLeftOfScreen, edge));
        if (skip.stalled) break;  // far left, a step no longer moves the bar
        x = skip.value;
        height = WalkSum(height, rise, skip.steps).value;
      }
      run.gfx.DrawLine(At(x, 0), Step(0, Store(Floor(height))), kLightBlue);
      const float next = Store(static_cast<Wide>(x) + kBarStep);
      if (!(next > x)) break;  // no headway (not a number, or too far out)
      x = next;
      height = Store(static_cast<Wide>(height) + rise);
      if (x >= edge) break;
      if (x >= kRightEdge) {
        finished = true;
        break;
      }
    }
    if (finished) break;
  }
}

std::string TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

namespace {

// The run's data, top left.
void Header(TextConsole& text, const MirrorSetup& s) {
  text.SetColour(kYellow);
  text.Locate(3, 5);
  text.PrintText("D = mm.");
  text.PrintNumber(s.D, true);
  text.Locate(4, 5);
  text.PrintText("F = mm.");
  text.PrintNumber(s.F, true);
  text.Locate(5, 5);
  text.PrintText("(F/" + TrimBlanks(NumberText(FocalRatioCut(s.D, s.F))) + ")", true);
  text.Locate(6, 5);
  text.PrintText("Y =");
  text.PrintNumber(s.Y, true);
  text.Locate(7, 5);
  text.PrintText("b = ");
  text.PrintNumber(s.b, true);
  text.Locate(8, 1);
  text.PrintText("      = 5600 \x8F", true);
}

// One grid step, marked by the double arrow, is lambda / (Y / 10).
void Legend(TextConsole& text, GraphicsSurface& gfx, const MirrorSetup& s) {
  DrawLambda(gfx, "BM 35,114");
  gfx.RunTurtle("c14 BM 35,178  E2 L4 F2 U18 G2 R4 H1");
  DrawLambda(gfx, "BM 50,162");
  text.Locate(11, 9);
  text.PrintText("/");
  text.PrintNumber(Store(static_cast<Wide>(s.Y) / 10), true);
}

// Grid, zero line, axis and zone lines; lines without a colour of their own
// take the text colour.
void Grid(TextConsole& text, GraphicsSurface& gfx, const MirrorSetup& s, const ZoneTable& z) {
  const Wide scale = s.RadiusScale;
  const int zones = s.Zones();
  text.SetColour(kLightGrey);
  for (int k = 12; k >= 0; --k) {
    const float y = static_cast<float>(10 * k);
    gfx.DrawLine(At(0, y), Step(256, 0));
  }
  gfx.DrawLine(At(0, kPlotZeroLevel), At(255, kPlotZeroLevel), kYellow);
  gfx.DrawLine(At(0, 0), At(0, 160), kLightGrey);
  for (int i = 1; i <= zones; ++i) {
    gfx.DrawLine(At(Store(z(i, kExtRad) * scale - 1), 0), Step(0, 160), kLightGrey);
  }
}

// Radius labels on row 2, each ending about in the column of its zone line
// (a text column is 3.2 plot units).
void RadiusLabels(TextConsole& text, const MirrorSetup& s, const ZoneTable& z) {
  const Wide scale = s.RadiusScale;
  const int zones = s.Zones();
  text.SetColour(kYellow);
  text.Locate(2, 1);
  text.PrintText("0", true);
  for (int i = 1; i <= zones; ++i) {
    const float radius = z(i, kExtRad);
    const std::string label = NumberText(radius);
    const int length = static_cast<int>(label.size());
    const Wide column = radius * scale / 3.2f - length + 2;
    // A label that would start left of the screen starts in column 1; one
    // that would run past column 80 (only for radii that step back, or a
    // scale out of range) ends in column 80 instead of wrapping onto the
    // header below. The label is printed without a leading blank.
    const int printed = length - (label.front() == ' ' ? 1 : 0);
    const int last_start = std::max(1, kColumns + 1 - printed);
    text.Locate(2, RoundToInt(column, 1, last_start));
    text.PrintBare(radius);
  }
}

// The profile line through the heights at the zones' outer edges.
void ProfileLine(TextConsole& text, GraphicsSurface& gfx, const MirrorSetup& s, const ZoneTable& z) {
  const Wide scale = s.RadiusScale;
  const int zones = s.Zones();
  gfx.PlotPoint(At(0, kPlotZeroLevel));
  text.SetColour(kLightGreen);
  for (int i = 1; i <= zones; ++i) {
    gfx.DrawLine(std::nullopt, At(Store(z(i, kExtRad) * scale - 0.3f), z(i, kPlotH)), kLightGreen);
  }
}

// The peak error on the glass and on the wavefront on the prompt row, shown
// (with a sweep of tones) only when the profile closes: when it ends within
// 0.015 wave of where it started.
void Summary(Run& run) {
  TextConsole& text = run.text;
  const MirrorSetup& s = run.setup;
  text.SetColour(kLightGrey);
  InputLine(run);
  text.SetColour(kYellow);
  if (!ProfileCloses(s, run.zones)) return;
  text.PrintText("Max.");
  text.SetColour(kWhite);
  text.PrintText(" surface");
  text.SetColour(kYellow);
  text.PrintText(" error for   = 5600 \x8F:   /");
  text.PrintNumber(std::fabs(s.ErrorFraction));
  text.Tab(48);
  text.PrintText("(");
  text.SetColour(kWhite);
  text.PrintText(" wavefront");
  text.SetColour(kYellow);
  text.PrintText(" error:   /");
  text.PrintNumber(WavefrontFraction(s.ErrorFraction));
  text.PrintText(")", true);
  DrawLambda(run.gfx, "BM 190,434");
  DrawLambda(run.gfx, "BM 285,434");
  DrawLambda(run.gfx, "BM 533,434");
  for (int pass = 0; pass < 2; ++pass) {
    for (float hz : {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f}) run.speaker.Tone(hz, 1);
  }
}

}  // namespace

void ErrorGraph(Run& run) {
  run.text.ClearScreen();
  run.GraphShown = true;
  Header(run.text, run.setup);
  Legend(run.text, run.gfx, run.setup);
  Grid(run.text, run.gfx, run.setup, run.zones);
  RadiusLabels(run.text, run.setup, run.zones);
  ProfileLine(run.text, run.gfx, run.setup, run.zones);
  ProfileBars(run);
  Summary(run);
  run.text.WaitKey();
}

}  // namespace foucault
