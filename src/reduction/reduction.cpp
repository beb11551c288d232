#include "reduction/reduction.hpp"

#include "numbers/real.hpp"

namespace foucault {

// The tests are strict and made on the stored single, so exactly 10 and
// exactly 15 both keep one decimal. A NaN fails both tests and takes the
// whole-number step; the floor, taken on the long double, keeps a NaN a NaN
// and an infinity an infinity, so no conversion to an integer ever happens.
float RoundErrorFraction(float fraction) {
  float s = 1.0f;
  if (fraction < 10.0f) {
    s = 100.0f;
  } else if (fraction <= 15.0f) {
    s = 10.0f;
  }
  return Store(Floor((Wide(0.5f) / s + fraction) * s) / s);
}

// Every right-hand side below is evaluated in long double from the stored
// singles and rounded to a single once, when it is stored: the running sums
// are rounded after every zone and PLOT.H after 80 is added, which is what
// makes, for instance, a profile that stays within half an ulp of 80 have a
// peak-to-valley of exactly 0. The order of the operations matters for the
// last bits and is kept as the reduction has always done it.
//
// Nothing here converts a real to an integer, so radii, readings or scales
// that drive the sums out of the single range (or a weight sum that vanishes)
// only leave infinities or NaNs in the table, never undefined behaviour.
float Reduce(MirrorSetup& setup, ZoneTable& zones, float inner_radius) {
  const int n = setup.Zones();
  float s1 = 0;  // weighted sum of the observed errors
  float s2 = 0;  // sum of the weights

  setup.R = Store(Wide(2.0f) * setup.F);
  // Data entry admits 2..10 zones; with no zone at all there is no outer
  // radius to read and nothing to reduce.
  if (n < 1) return 0.0f;
  setup.RadiusScale = Store(Wide(256.0f) / zones(n, kExtRad));

  // With no hole these are EXT.RAD. and EXT.RAD. / 2, exactly: adding 0 or
  // taking it away changes no bit of a single.
  zones(1, kZWidth) = Store(Wide(zones(1, kExtRad)) - inner_radius);
  zones(1, kMedRad) = Store((Wide(zones(1, kExtRad)) + inner_radius) / 2.0f);
  for (int i = 2; i <= n; ++i) {
    zones(i, kZWidth) = Store(Wide(zones(i, kExtRad)) - zones(i - 1, kExtRad));
    zones(i, kMedRad) = Store((Wide(zones(i, kExtRad)) + zones(i - 1, kExtRad)) / 2.0f);
  }

  // The profile starts at the zero level, and both extremes start there too.
  float highest = kPlotZeroLevel;
  float lowest = kPlotZeroLevel;
  float h = 0;  // running height of the profile

  const Wide r = setup.R;
  for (int i = 1; i <= n; ++i) {
    const Wide med = zones(i, kMedRad);
    zones(i, kDrt0) = Store((-Wide(setup.b) * (med * med)) / (r * 2.0f));
    // DRT(0) of zone 1 is stored when i = 1, before it is read, so DRT(1)
    // of zone 1 is exactly 0.
    zones(i, kDrt1) = Store(Wide(zones(i, kDrt0)) - zones(1, kDrt0));
    zones(i, kObsErr) = Store(Wide(zones(i, kDrt1)) - zones(i, kDro1));
    zones(i, kKn) = Store(med / (r * r) * setup.WavesPerMm * setup.Y);
    s1 = Store(Wide(zones(i, kObsErr)) * zones(i, kKn) * zones(i, kZWidth) + s1);
    s2 = Store(Wide(zones(i, kKn)) * zones(i, kZWidth) + s2);
  }

  // The negated area-weighted mean of the observed errors: adding it makes
  // the profile end at the edge at the height it starts from.
  setup.CorrectionConstant = Store(-Wide(s1) / s2);

  for (int i = 1; i <= n; ++i) {
    zones(i, kCorrErr) = Store(Wide(zones(i, kObsErr)) + setup.CorrectionConstant);
    zones(i, kSlope) = Store(Wide(zones(i, kCorrErr)) * zones(i, kKn));
    zones(i, kDh) = Store(Wide(zones(i, kSlope)) * zones(i, kZWidth));
    h = Store(Wide(zones(i, kDh)) + h);
    zones(i, kSumDh) = h;
    zones(i, kPlotH) = Store(Wide(zones(i, kSumDh)) + kPlotZeroLevel);
    if (zones(i, kPlotH) > highest) highest = zones(i, kPlotH);
    if (zones(i, kPlotH) < lowest) lowest = zones(i, kPlotH);
  }

  const float p = Store(Wide(highest) - lowest);
  // Y / P is the reciprocal of the peak-to-valley in waves (P carries the
  // factor Y too); a flat profile leaves the fraction at 0.
  setup.ErrorFraction = p;
  if (p != 0.0f) setup.ErrorFraction = Store(Wide(setup.Y) / p);
  setup.ErrorFraction = RoundErrorFraction(setup.ErrorFraction);
  return p;
}

}  // namespace foucault
