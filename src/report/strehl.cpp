#include "report/strehl.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "numbers/real.hpp"
#include "report/focus.hpp"

namespace foucault {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The focus scan's step, waves. The peak over the focus holds frequencies
// of at most a cycle per wave (see Candidates), so 0.05 misses nothing.
constexpr double kFocusStep = 0.05;

// Gauss-Legendre rules of kFewestNodes..kMostNodes points on [-1, 1].
constexpr int kFewestNodes = 3;
constexpr int kMostNodes = 24;

// kReach[n - kFewestNodes] is the largest w for which the n-point rule
// integrates (x + 1.5) exp(i w (x + 1)^2 / 4) over [-1, 1] within 1e-7 (and
// exp(i w x) too): a phase whose rate runs from 0 to w, as a segment's does.
// Found by trying every w in steps of 0.01 against a composite rule of 1000
// points. The Strehl ratio is then good to a few times 1e-7.
constexpr std::array<double, kMostNodes - kFewestNodes + 1> kReach = {
    0.05,  0.28,  0.80,  1.64,  2.71,  3.99,  5.44,  7.03,  8.57,  9.96,  11.38,
    12.84, 14.32, 15.84, 17.37, 18.93, 20.50, 22.10, 23.70, 25.32, 26.96, 28.61};

struct GaussRule {
  std::vector<double> nodes, weights;
};

// The nodes are the roots of the Legendre polynomial P_n, found by Newton's
// method from Tricomi's estimate; the weights 2 / ((1 - x^2) P_n'(x)^2).
GaussRule MakeRule(int n) {
  GaussRule rule;
  for (int i = 0; i < n; ++i) {
    double x = std::cos(std::numbers::pi * (i + 0.75) / (n + 0.5));
    double derivative = 1;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1;
      double p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      derivative = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / derivative;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    rule.nodes.push_back(x);
    rule.weights.push_back(2 / ((1 - x * x) * derivative * derivative));
  }
  return rule;
}

const GaussRule& Rule(int n) {
  static const std::vector<GaussRule> rules = [] {
    std::vector<GaussRule> all(kMostNodes + 1);
    for (int k = kFewestNodes; k <= kMostNodes; ++k) all[static_cast<std::size_t>(k)] = MakeRule(k);
    return all;
  }();
  return rules[static_cast<std::size_t>(n)];
}

// The fewest nodes that reach a phase rate of w over a piece.
int NodesFor(double w) {
  for (int n = kFewestNodes; n < kMostNodes; ++n)
    if (w <= kReach[static_cast<std::size_t>(n - kFewestNodes)]) return n;
  return kMostNodes;
}

int WholeSteps(double span) { return GuardedInt(std::ceil(span / kFocusStep), 0, 1 << 30); }

struct Segment {
  double start, end, value, rise;  // W = value + rise (u - start) on start..end
};

// An upper bound of the image's peak at the focus f, from the segments
// alone. In s = u^2 the area is ds, and on a segment the phase
// W + f s has the rate W'(s) + f, W'(s) = rise / (2 sqrt s), monotonic: where
// that rate keeps away from 0 by m, the segment's integral is at most
// 1 / (pi m) (van der Corput's first lemma), and never more than its area.
// The centre's segment, from s = 0, has a rate that runs off to infinity.
double PeakBound(const std::vector<Segment>& segments, double f) {
  double sum = 0;
  double area = 0;
  for (const Segment& g : segments) {
    const double s_area = g.end * g.end - g.start * g.start;
    area += s_area;
    const double outer = g.rise / (2 * g.end) + f;
    double least = 0;  // the least |rate| on the segment, 0 when it stands still
    if (g.start > 0) {
      const double inner = g.rise / (2 * g.start) + f;
      if (inner * outer > 0) least = std::min(std::fabs(inner), std::fabs(outer));
    } else if (g.rise == 0 || outer * g.rise > 0) {
      // From the centre the rate starts at the rise's infinity.
      least = std::fabs(outer);
    }
    sum += least > 0 ? std::min(s_area, 1 / (std::numbers::pi * least)) : s_area;
  }
  const double bound = std::min(1.0, sum / area);
  return bound * bound;
}

// The points of the integral over the ring, their phases without the focus
// term and their u^2; the sums run two at a time (Sum), the same way for
// the area as for the image at the least-squares focus, so that a perfect
// mirror's peak is exactly 1.
struct Points {
  std::vector<double> weight, phase, s;
  double s_low = 1, s_high = 0;  // the least and largest u^2 of the points
  void Add(double w, double p, double u2) {
    weight.push_back(w);
    phase.push_back(p);
    s.push_back(u2);
    s_low = std::min(s_low, u2);
    s_high = std::max(s_high, u2);
  }
  void Pad() {
    while (weight.size() % 2 != 0) {
      weight.push_back(0);
      phase.push_back(0);
      s.push_back(0);
    }
  }
};

// Nodes enough on each segment for the fastest phase of a scan from
// f_low to f_high: the rate of W + f u^2 over u, rise + 2 f u, is largest at
// a corner of the segment and of the focus range. A segment too fast for one
// rule is cut in equal pieces. Empty when the points would be more than
// `most`.
Points PointsFor(const std::vector<Segment>& segments, double f_low, double f_high, double most) {
  Points points;
  points.weight.reserve(8 * segments.size());
  points.phase.reserve(8 * segments.size());
  points.s.reserve(8 * segments.size());
  double count = 0;
  for (const Segment& g : segments) {
    double rate = 0;
    for (const double f : {f_low, f_high})
      for (const double u : {g.start, g.end}) rate = std::max(rate, std::fabs(g.rise + 2 * f * u));
    const double reach = std::numbers::pi * (g.end - g.start) * rate;
    const double cuts_wanted = std::max(1.0, std::ceil(reach / kReach.back()));
    count += cuts_wanted * kMostNodes;
    if (!(count <= most)) return {};
    const int cuts = GuardedInt(cuts_wanted, 1, 1 << 30);
    const GaussRule& rule = Rule(NodesFor(reach / cuts));
    const double half = (g.end - g.start) / (2 * cuts);
    for (int c = 0; c < cuts; ++c) {
      const double middle = g.start + half * (2 * c + 1);
      for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
        const double u = middle + half * rule.nodes[i];
        // dA = 2 pi u du; the 2 pi goes out with the perfect mirror's area.
        points.Add(half * rule.weights[i] * u, g.value + g.rise * (u - g.start), u * u);
      }
    }
  }
  points.Pad();
  return points;
}

struct Complex {
  double re = 0, im = 0;
};

double Norm(Complex z) { return z.re * z.re + z.im * z.im; }

Complex Sum(const std::vector<double>& re, const std::vector<double>& im) {
  double r0 = 0, r1 = 0, i0 = 0, i1 = 0;
  for (std::size_t k = 0; k < re.size(); k += 2) {
    r0 += re[k];
    r1 += re[k + 1];
    i0 += im[k];
    i1 += im[k + 1];
  }
  return {r0 + r1, i0 + i1};
}

// The phasors weight exp(2 pi i (phase + f s)) of every point at the focus f.
void PhasorsAt(const Points& p, double f, std::vector<double>& re, std::vector<double>& im) {
  re.resize(p.weight.size());
  im.resize(p.weight.size());
  for (std::size_t k = 0; k < p.weight.size(); ++k) {
    const double angle = kTwoPi * (p.phase[k] + f * p.s[k]);
    re[k] = p.weight[k] * std::cos(angle);
    im[k] = p.weight[k] * std::sin(angle);
  }
}

// The turn of each phasor for a step of the focus up, exp(2 pi i step s),
// and down, its conjugate: the same at every step, so the scan goes by
// recurrence.
struct Turns {
  std::vector<double> re, im, down_im;
};

Turns TurnsFor(const Points& p, double step) {
  Turns t;
  for (const double s : p.s) {
    t.re.push_back(std::cos(kTwoPi * step * s));
    t.im.push_back(std::sin(kTwoPi * step * s));
    t.down_im.push_back(-t.im.back());
  }
  return t;
}

// The image's peak at `peaks.size()` steps on from the phasors given, which
// it turns: each step turns every phasor by (turn_re, turn_im), two points
// at a time.
void March(const std::vector<double>& turn_re, const std::vector<double>& turn_im, std::vector<double>& re,
           std::vector<double>& im, double area2, std::span<double> peaks) {
  const std::size_t n = re.size();
  for (double& peak : peaks) {
    double r0 = 0, r1 = 0, i0 = 0, i1 = 0;
    for (std::size_t k = 0; k < n; k += 2) {
      const double zr0 = re[k] * turn_re[k] - im[k] * turn_im[k];
      const double zi0 = re[k] * turn_im[k] + im[k] * turn_re[k];
      const double zr1 = re[k + 1] * turn_re[k + 1] - im[k + 1] * turn_im[k + 1];
      const double zi1 = re[k + 1] * turn_im[k + 1] + im[k + 1] * turn_re[k + 1];
      re[k] = zr0;
      im[k] = zi0;
      re[k + 1] = zr1;
      im[k + 1] = zi1;
      r0 += zr0;
      r1 += zr1;
      i0 += zi0;
      i1 += zi1;
    }
    peak = Norm({r0 + r1, i0 + i1}) / area2;
  }
}

// Near a focus f0 the integral is a power series in the focus change t:
//   I(f0 + t) = sum_n M_n (2 pi i t)^n / n!,  M_n = sum_k z_k s_k^n,
// which within a step (2 pi t s at most 0.32) meets the sum within 1e-11
// of its size by its eleventh term: the refinement then costs no more
// cosines.
constexpr int kMoments = 11;

struct Series {
  std::array<Complex, kMoments> terms;  // M_n (2 pi i)^n / n!
  [[nodiscard]] Complex At(double t) const {
    Complex sum = terms[kMoments - 1];
    for (int n = kMoments - 2; n >= 0; --n) {
      const Complex& m = terms[static_cast<std::size_t>(n)];
      sum = {sum.re * t + m.re, sum.im * t + m.im};
    }
    return sum;
  }
};

Series SeriesAt(const Points& p, double f) {
  std::vector<double> re, im;
  PhasorsAt(p, f, re, im);
  std::array<Complex, kMoments> moments{};
  for (std::size_t k = 0; k < re.size(); ++k) {
    double power = 1;
    for (Complex& m : moments) {
      m.re += re[k] * power;
      m.im += im[k] * power;
      power *= p.s[k];
    }
  }
  Series series;
  // (2 pi i)^n / n!, built term by term: times 2 pi / n and a quarter turn.
  Complex factor{1, 0};
  for (int n = 0; n < kMoments; ++n) {
    if (n > 0) factor = {-factor.im * kTwoPi / n, factor.re * kTwoPi / n};
    const Complex& m = moments[static_cast<std::size_t>(n)];
    series.terms[static_cast<std::size_t>(n)] = {m.re * factor.re - m.im * factor.im,
                                                 m.re * factor.im + m.im * factor.re};
  }
  return series;
}

// The largest peak within a step of f0, a step of the scan that is higher
// than its neighbours, by golden sections of the series: within so short a
// reach the peak over the focus has one maximum.
StarPeak Refine(const Points& p, double f0, double area2) {
  const Series series = SeriesAt(p, f0);
  StarPeak best{Norm(series.At(0)) / area2, f0};
  auto at = [&](double t) {
    const double peak = Norm(series.At(t)) / area2;
    if (peak > best.strehl) best = {peak, f0 + t};
    return peak;
  };
  // 32 sections leave the focus within 1e-8 wave of the peak's, where the
  // peak is within 1e-14 of its top.
  GoldenSections([&](double t) { return -at(t); }, -kFocusStep, kFocusStep, 32);
  return best;
}

}  // namespace

std::optional<StarPeak> BestFocusStrehl(std::span<const double> radii, std::span<const double> wavefront) {
  const std::optional<FocusRemoved> fit = RemoveFocus(radii, wavefront);
  if (!fit) return std::nullopt;
  return BestFocusStrehl(radii, wavefront, *fit);
}

std::optional<StarPeak> BestFocusStrehl(std::span<const double> radii, std::span<const double> wavefront,
                                        const FocusRemoved& fit) {
  if (radii.size() < 2 || wavefront.size() != radii.size() || !(radii.front() >= 0) || !(radii.back() > radii.front()))
    return std::nullopt;
  const double outer = radii.back();
  std::vector<Segment> segments;
  for (std::size_t i = 1; i < radii.size(); ++i) {
    const double start = radii[i - 1] / outer;
    const double end = radii[i] / outer;
    if (end > start)
      segments.push_back({start, end, wavefront[i - 1], (wavefront[i] - wavefront[i - 1]) / (end - start)});
  }

  // The reach of the scan: around the least-squares focus by the P-V left
  // there and a wave, and over every focus where some zone's light crosses
  // the axis. W + f u^2 stands still across a zone of slope W' where
  // f = -W' / (2 u): a strongly aberrated mirror's image peaks near the
  // focus of some bright zone, not at the least-squares focus (a sphere
  // tested as a paraboloid, some waves out, peaks near its centre's focus).
  // The centre's cone focuses all along the axis; its outer half stands for
  // it.
  const double centre = -fit.defocus * outer * outer;
  double lowest = centre - (fit.peak_to_valley + 1);
  double highest = centre + (fit.peak_to_valley + 1);
  for (const Segment& g : segments) {
    for (const double u : {g.start > 0 ? g.start : g.end / 2, g.end}) {
      const double f = -g.rise / (2 * u);
      lowest = std::min(lowest, f - 1);
      highest = std::max(highest, f + 1);
    }
  }
  if (!std::isfinite(lowest) || !std::isfinite(highest) || !std::isfinite(centre)) return std::nullopt;

  const int below = WholeSteps(centre - lowest);
  const int above = WholeSteps(highest - centre);
  // A reach of thousands of waves of focus is a wavefront thousands of waves
  // from flat: refused before it is weighed step by step.
  constexpr double kLongestReach = kStrehlScanLimit / 200;
  if (!(static_cast<double>(below) + above < kLongestReach)) return std::nullopt;

  // Beyond the window round the least-squares focus, only the foci where
  // the peak may still beat the peak there need the scan (PeakBound), judged
  // at every step and half-way to its neighbours: from the first such step
  // to the last.
  const double window = fit.peak_to_valley + 1;
  const bool beyond = lowest < centre - window || highest > centre + window;
  const double at_centre = !beyond ? 0.0 : [&] {
    const Points points = PointsFor(segments, centre, centre, kLongestReach);
    if (points.weight.empty()) return 0.0;
    std::vector<double> re, im;
    PhasorsAt(points, centre, re, im);
    const double area = Sum(points.weight, std::vector<double>(points.weight.size(), 0.0)).re;
    return Norm(Sum(re, im)) / (area * area);
  }();
  auto focus = [&](int j) { return centre + kFocusStep * j; };  // the focus of step j as the scan takes it
  auto may_hold = [&](int j) {
    const double f = focus(j);
    if (std::fabs(f - centre) <= window) return true;
    for (const double x : {f - kFocusStep / 2, f, f + kFocusStep / 2})
      if (PeakBound(segments, x) >= at_centre * (1 - 1e-9)) return true;
    return false;
  };
  int first = -below;
  int last = above;
  while (first < 0 && !may_hold(first)) ++first;
  while (last > 0 && !may_hold(last)) --last;

  const int steps = last - first + 1;
  const Points points = PointsFor(segments, focus(first), focus(last), kStrehlScanLimit / steps);
  if (points.weight.empty()) return std::nullopt;
  const double area = Sum(points.weight, std::vector<double>(points.weight.size(), 0.0)).re;
  if (!(area > 0)) return std::nullopt;
  const double area2 = area * area;

  // The scan, both ways from the least-squares focus.
  std::vector<double> re, im;
  PhasorsAt(points, centre, re, im);
  std::vector<double> peaks(static_cast<std::size_t>(steps));
  const auto middle = static_cast<std::size_t>(-first);
  peaks[middle] = Norm(Sum(re, im)) / area2;
  std::vector<double> down(middle);
  const Turns turns = TurnsFor(points, kFocusStep);
  std::vector<double> down_re = re, down_im = im;
  March(turns.re, turns.im, re, im, area2, std::span(peaks).subspan(middle + 1));
  March(turns.re, turns.down_im, down_re, down_im, area2, down);
  std::reverse_copy(down.begin(), down.end(), peaks.begin());

  // The peak over the focus, |I(f)|^2, holds frequencies up to
  // sigma = 2 pi (largest - smallest u^2) per wave, so (Bernstein) its second
  // derivative is at most sigma^2 times its highest value: the step nearest
  // the best focus, half a step from it at most, lies within
  // sigma^2 (step / 2)^2 / 2 of it, relatively. Every step that is so close
  // to the best of the scan and not below its neighbours is refined: the
  // best focus lies within a step of one of them.
  const double sigma = kTwoPi * (points.s_high - points.s_low);
  const double margin = sigma * sigma * (kFocusStep / 2) * (kFocusStep / 2) / 2;
  const auto highest_step = std::max_element(peaks.begin(), peaks.end());
  const double threshold = *highest_step * (1 - margin);
  StarPeak best{*highest_step, focus(first + static_cast<int>(highest_step - peaks.begin()))};
  std::vector<std::size_t> tops;
  for (std::size_t j = 0; j < peaks.size(); ++j) {
    const bool top = (j == 0 || peaks[j - 1] <= peaks[j]) && (j + 1 == peaks.size() || peaks[j + 1] <= peaks[j]);
    if (top && peaks[j] >= threshold) tops.push_back(j);
  }
  // Should a flat stretch give many, the highest sixteen are refined: the
  // result is then still within the margin.
  constexpr std::size_t kMostRefined = 16;
  if (tops.size() > kMostRefined) {
    std::partial_sort(tops.begin(), tops.begin() + kMostRefined, tops.end(),
                      [&](std::size_t a, std::size_t b) { return peaks[a] > peaks[b]; });
    tops.resize(kMostRefined);
  }
  for (const std::size_t j : tops) {
    const StarPeak refined = Refine(points, focus(first + static_cast<int>(j)), area2);
    if (refined.strehl > best.strehl) best = refined;
  }
  best.strehl = std::min(best.strehl, 1.0);
  if (!std::isfinite(best.strehl) || !std::isfinite(best.focus)) return std::nullopt;
  return best;
}

}  // namespace foucault
