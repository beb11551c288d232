#include "optics/star_test.hpp"

#include <kissfft.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "numbers/real.hpp"

namespace foucault::optics {
namespace {

using Complex = std::complex<double>;

constexpr double kTwoPi = 2 * std::numbers::pi;
// The pupil's samples across the diameter: the fewest, and the finer ones a
// steep wavefront may need. Twice each is the transform's length, which
// kissfft splits into its radices 2, 3, 4 and 5.
constexpr std::array<int, 7> kPupilSamples = {128, 160, 192, 256, 320, 384, 512};
// The geometric disc of a defocused image may fill this part of the field
// (its diameter of the field's width); the rest is the margin its
// diffraction rings and the sampling of the steepest slope need.
constexpr double kDiscOfField = 0.6;
// The focus scan: its step, and the samples of the wavefront it sums over
// (evenly spaced in rho^2, each holding the same area of the ring).
constexpr double kScanStepWaves = 0.02;
constexpr int kScanSamples = 4096;
constexpr double kMaxScanHalfWidthWaves = 100;
// Cells of the pupil's grid that the ring's edge crosses are weighted by the
// part of them on the glass, counted on this many points each way.
constexpr int kEdgeSubsamples = 16;

struct WavefrontSample {
  double rho2 = 0;
  double waves = 0;  // W, without the focus term
  double slope = 0;  // dW / d rho
};

// The wavefront error of the ring from rho_hole to 1, W = 2 e / lambda.
WavefrontSample WavefrontAt(const MirrorSurface& surface, double rho) {
  const double a = surface.mirror.diameter_mm / 2;
  const SplineValue e = SplineAt(surface.error_mm, rho * a);
  return {rho * rho, 2 * e.value / kWaveMm, 2 * e.slope * a / kWaveMm};
}

// The pupil on a square grid of spacing 2 / samples in rho, centred on a
// sample (so that it is symmetric under rho -> -rho, as the mirror is): the
// weight and the rho^2 of every point, and the same grouped by rho^2 for
// the sums on the axis.
struct Pupil {
  int samples = 0;  // M: the points j = -M/2 .. M/2 each way
  std::vector<double> weight, rho2, waves;
  double weight_sum = 0;
  std::vector<double> ring_weight, ring_rho2, ring_waves;  // by rho^2
};

double CellOnGlass(double cx, double cy, double half, double inner, double outer) {
  const double near_x = std::max(0.0, std::fabs(cx) - half), near_y = std::max(0.0, std::fabs(cy) - half);
  const double far_x = std::fabs(cx) + half, far_y = std::fabs(cy) + half;
  const double near = std::hypot(near_x, near_y), far = std::hypot(far_x, far_y);
  if (near >= inner && far <= outer) return 1;
  if (near > outer || far < inner) return 0;
  int inside = 0;
  for (int a = 0; a < kEdgeSubsamples; ++a) {
    const double x = cx - half + (a + 0.5) * 2 * half / kEdgeSubsamples;
    for (int b = 0; b < kEdgeSubsamples; ++b) {
      const double y = cy - half + (b + 0.5) * 2 * half / kEdgeSubsamples;
      const double r = std::hypot(x, y);
      inside += r >= inner && r <= outer ? 1 : 0;
    }
  }
  return static_cast<double>(inside) / (kEdgeSubsamples * kEdgeSubsamples);
}

Pupil PupilOf(const MirrorSurface& surface, int samples) {
  Pupil p;
  p.samples = samples;
  const int half = samples / 2, side = samples + 1;
  const double step = 2.0 / samples;
  const double inner = surface.mirror.hole_mm / (surface.mirror.diameter_mm / 2);
  const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  p.weight.assign(count, 0);
  p.rho2.assign(count, 0);
  p.waves.assign(count, 0);
  // rho^2 = (j^2 + l^2) step^2: one entry per whole j^2 + l^2.
  const std::size_t keys = 2 * static_cast<std::size_t>(half) * static_cast<std::size_t>(half) + 1;
  std::vector<double> by_key(keys, 0);
  std::vector<double> waves_of_key(keys, 0);
  for (int l = -half; l <= half; ++l) {
    for (int j = -half; j <= half; ++j) {
      const std::size_t at =
          static_cast<std::size_t>(l + half) * static_cast<std::size_t>(side) + static_cast<std::size_t>(j + half);
      const double w = CellOnGlass(j * step, l * step, step / 2, inner, 1);
      if (w == 0) continue;
      const int squared_distance = j * j + l * l;  // cells from the centre, squared
      const auto key = static_cast<std::size_t>(squared_distance);
      const double rho = std::sqrt(static_cast<double>(key)) * step;
      // A cell that the edge crosses takes the phase of the nearest glass.
      const double waves = WavefrontAt(surface, std::clamp(rho, inner, 1.0)).waves;
      p.weight[at] = w;
      p.rho2[at] = rho * rho;
      p.waves[at] = waves;
      p.weight_sum += w;
      by_key[key] += w;
      waves_of_key[key] = waves;
    }
  }
  for (std::size_t key = 0; key < keys; ++key) {
    if (by_key[key] == 0) continue;
    p.ring_weight.push_back(by_key[key]);
    p.ring_rho2.push_back(static_cast<double>(key) * step * step);
    p.ring_waves.push_back(waves_of_key[key]);
  }
  return p;
}

// The intensity on the axis at focus f against the perfect pupil's: the
// transform's value at the origin, summed ring by ring.
double AxisIntensity(const Pupil& p, double f) {
  Complex sum = 0;
  for (std::size_t k = 0; k < p.ring_weight.size(); ++k)
    sum += p.ring_weight[k] * std::polar(1.0, kTwoPi * (p.ring_waves[k] + f * p.ring_rho2[k]));
  return std::norm(sum) / (p.weight_sum * p.weight_sum);
}

// The focus that makes the axis intensity largest, on the fine radial sum
// (independent of the grid): the wavefront's own defocus, the least-squares
// rho^2 term over the ring, +- twice what is left of it plus 3 waves.
double CoarseBestFocus(const std::vector<WavefrontSample>& ring) {
  const double n = static_cast<double>(ring.size());
  double mean_u = 0, mean_w = 0;
  for (const WavefrontSample& s : ring) {
    mean_u += s.rho2 / n;
    mean_w += s.waves / n;
  }
  double suu = 0, suw = 0;
  for (const WavefrontSample& s : ring) {
    suu += (s.rho2 - mean_u) * (s.rho2 - mean_u);
    suw += (s.rho2 - mean_u) * (s.waves - mean_w);
  }
  const double c = suu > 0 ? suw / suu : 0;
  double low = 0, high = 0;
  for (const WavefrontSample& s : ring) {
    const double left = s.waves - mean_w - c * (s.rho2 - mean_u);
    low = std::min(low, left);
    high = std::max(high, left);
  }
  const double half_width = std::min(2 * (high - low) + 3, kMaxScanHalfWidthWaves);
  const int steps = GuardedInt(std::ceil(half_width / kScanStepWaves), 1, 1 << 20);
  const double start = -c - steps * kScanStepWaves;
  // Each sample's phasor turned on by its step at each step of the scan,
  // worked out afresh every so often so that rounding does not build up.
  std::vector<Complex> phasor(ring.size()), turn(ring.size());
  for (std::size_t k = 0; k < ring.size(); ++k) turn[k] = std::polar(1.0, kTwoPi * kScanStepWaves * ring[k].rho2);
  double best_f = start, best = -1;
  for (int i = 0; i <= 2 * steps; ++i) {
    const double f = start + i * kScanStepWaves;
    Complex sum = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      phasor[k] = i % 128 == 0 ? std::polar(1.0, kTwoPi * (ring[k].waves + f * ring[k].rho2)) : phasor[k] * turn[k];
      sum += phasor[k];
    }
    const double intensity = std::norm(sum);
    if (intensity > best) {
      best = intensity;
      best_f = f;
    }
  }
  return best_f;
}

// The largest of the axis intensity in [low, high] by golden sections.
double RefineFocus(const Pupil& p, double low, double high) {
  const double g = (std::sqrt(5.0) - 1) / 2;
  double a = low, b = high;
  double x1 = b - g * (b - a), x2 = a + g * (b - a);
  double i1 = AxisIntensity(p, x1), i2 = AxisIntensity(p, x2);
  while (b - a > 1e-6) {
    if (i1 < i2) {
      a = x1;
      x1 = x2;
      i1 = i2;
      x2 = a + g * (b - a);
      i2 = AxisIntensity(p, x2);
    } else {
      b = x2;
      x2 = x1;
      i2 = i1;
      x1 = b - g * (b - a);
      i1 = AxisIntensity(p, x1);
    }
  }
  return (a + b) / 2;
}

// The image at focus f: the pupil padded to `length` points each way and
// transformed, of which the `crop` x `crop` pixels about the axis are kept.
// Only the pupil's rows hold light and only the kept columns are wanted, so
// the rows are transformed first, then just the kept columns.
StarImage ImageAt(const Pupil& p, double f, int length, int crop) {
  const int half = p.samples / 2, side = p.samples + 1;
  const auto wrap = [length](int index) { return static_cast<std::size_t>(((index % length) + length) % length); };
  const kissfft<double> fft(static_cast<std::size_t>(length), false);
  std::vector<Complex> in(static_cast<std::size_t>(length)), out(static_cast<std::size_t>(length));
  std::vector<Complex> rows(static_cast<std::size_t>(side) * static_cast<std::size_t>(crop));
  for (int l = 0; l < side; ++l) {
    std::fill(in.begin(), in.end(), Complex(0));
    for (int j = 0; j < side; ++j) {
      const std::size_t at = static_cast<std::size_t>(l) * static_cast<std::size_t>(side) + static_cast<std::size_t>(j);
      if (p.weight[at] == 0) continue;
      in[wrap(j - half)] = p.weight[at] * std::polar(1.0, kTwoPi * (p.waves[at] + f * p.rho2[at]));
    }
    fft.transform(in.data(), out.data());
    for (int c = 0; c < crop; ++c)
      rows[static_cast<std::size_t>(l) * static_cast<std::size_t>(crop) + static_cast<std::size_t>(c)] =
          out[wrap(c - crop / 2)];
  }
  StarImage image;
  image.width = image.height = crop;
  image.focus_waves = f;
  image.intensity.assign(static_cast<std::size_t>(crop) * static_cast<std::size_t>(crop), 0);
  const double norm = p.weight_sum * p.weight_sum;
  for (int c = 0; c < crop; ++c) {
    std::fill(in.begin(), in.end(), Complex(0));
    for (int l = 0; l < side; ++l)
      in[wrap(l - half)] =
          rows[static_cast<std::size_t>(l) * static_cast<std::size_t>(crop) + static_cast<std::size_t>(c)];
    fft.transform(in.data(), out.data());
    for (int r = 0; r < crop; ++r)
      image.intensity[static_cast<std::size_t>(r) * static_cast<std::size_t>(crop) + static_cast<std::size_t>(c)] =
          std::norm(out[wrap(r - crop / 2)]) / norm;
  }
  const double largest = *std::max_element(image.intensity.begin(), image.intensity.end());
  image.grey.reserve(image.intensity.size());
  for (const double i : image.intensity) image.grey.push_back(largest > 0 ? std::sqrt(i / largest) : 0);
  return image;
}

}  // namespace

std::string StarTestProblem(const SimulatedMirror& mirror, const StarTestSetup& setup) {
  if (std::string problem = MirrorProblem(mirror); !problem.empty()) return problem;
  if (!std::isfinite(setup.defocus_waves) || setup.defocus_waves < 0 || setup.defocus_waves > 100)
    return "the defocus must be 0 to 100 waves";
  if (setup.focus_magnification < 1 || setup.focus_magnification > 8)
    return "the in-focus image is enlarged 1 to 8 times";
  return "";
}

StarTest SimulateStarTest(const SimulatedMirror& mirror, const StarTestSetup& setup) {
  StarTest test;
  if (!StarTestProblem(mirror, setup).empty()) return test;
  const MirrorSurface surface = SurfaceOf(mirror);
  const double inner = mirror.hole_mm / (mirror.diameter_mm / 2);
  std::vector<WavefrontSample> ring;
  ring.reserve(kScanSamples);
  const double u0 = inner * inner;
  for (int k = 0; k < kScanSamples; ++k)
    ring.push_back(WavefrontAt(surface, std::sqrt(u0 + (k + 0.5) * (1 - u0) / kScanSamples)));
  const double coarse = CoarseBestFocus(ring);

  // The finest sampling the defocused wavefronts need: the disc's radius is
  // 2 |dW/d rho| lambda / D at the steepest point, the field M lambda / D.
  const double d = setup.defocus_waves;
  double steepest = 0;
  for (const WavefrontSample& s : ring) {
    const double rho = std::sqrt(s.rho2);
    for (const double f : {coarse - d, coarse + d}) steepest = std::max(steepest, std::fabs(s.slope + 2 * f * rho));
  }
  const double wanted = 2 * 2 * steepest / kDiscOfField;
  const auto fits = std::find_if(kPupilSamples.begin(), kPupilSamples.end(), [wanted](int m) { return m >= wanted; });
  test.holds_defocus = fits != kPupilSamples.end();
  const int samples = test.holds_defocus ? *fits : kPupilSamples.back();
  const Pupil pupil = PupilOf(surface, samples);

  test.best_focus_waves = RefineFocus(pupil, coarse - kScanStepWaves, coarse + kScanStepWaves);
  test.defocus_waves = d;
  test.pupil_samples = samples;
  const int crop = 2 * samples;
  test.inside = ImageAt(pupil, test.best_focus_waves - d, crop, crop);
  test.outside = ImageAt(pupil, test.best_focus_waves + d, crop, crop);
  test.focus = ImageAt(pupil, test.best_focus_waves, crop * setup.focus_magnification, crop);
  test.inside.pixel_lambda_over_d = test.outside.pixel_lambda_over_d = 0.5;
  test.focus.pixel_lambda_over_d = 0.5 / setup.focus_magnification;
  test.strehl = test.focus.Intensity(crop / 2, crop / 2);
  return test;
}

}  // namespace foucault::optics
