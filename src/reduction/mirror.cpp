/*
 * Computes the limits, suggestions and rounded figures the screens use, each from its arguments
 * alone and without stored state. In the entry functions a 0 stands for the suggestion or the
 * value in force. Shown figures are cut or rounded by a floor on a scaled value. ProfileCloses
 * reads the sums that Reduce stores, so it must run after it.
 */
#include "reduction/mirror.hpp"

#include <cmath>

namespace foucault {

bool DiameterAccepted(float D) { return D >= kMinDiameter && D <= kMaxDiameter; }

Wide FocalLengthLimit(float D) { return 100 * static_cast<Wide>(D); }

bool FocalLengthAccepted(float D, float F) { return F >= D && static_cast<Wide>(F) <= FocalLengthLimit(D); }

float SuggestedZones(float D, float F) {
  const float suggested = Store(Power(static_cast<Wide>(D) * D / F, Wide{0.4f}));
  return suggested < 2 ? 2.0f : suggested;
}

float ShownZoneSuggestion(float suggested) { return Store(Floor((static_cast<Wide>(suggested) * 100 + 50) / 100)); }

// The cap and the limit of 2 come before the rounding: 1.9 is refused although it would round to
// 2, while 2.5 gives 2 and 3.5 gives 4.
std::optional<float> ZoneCountFromEntry(float entered, float suggested) {
  float n = entered;
  if (n == 0) n = suggested;
  if (n > kMaxZones) n = kMaxZones;
  // "Not below 2" as a test that a NaN fails too: it is asked again.
  if (!(n >= 2)) return std::nullopt;
  return Store(RoundHalfEven(n));
}

float FocalRatioCut(float D, float F) { return Store(Floor(static_cast<Wide>(F) * 100 / D) / 100); }

float FocalRatioRounded(float D, float F) { return Store(Floor(static_cast<Wide>(F) * 10 / D + 0.5L) / 10); }

Wide SuggestedRadius(float D, float n, int zone) { return Power(static_cast<Wide>(zone) / n, Wide{0.6f}) * D / 2; }

float SuggestedRadiusRounded(float D, float n, int zone) { return Store(Floor(SuggestedRadius(D, n, zone) + 0.5L)); }

float RadiusFromEntry(float entered, float D, float n, int zone) {
  return entered == 0 ? SuggestedRadiusRounded(D, n, zone) : entered;
}

float ScaleFromEntry(float entered, float current) {
  const float scale = entered != 0 ? entered : current;
  return scale == 0 ? 1.0f : scale;
}

bool ProfileCloses(const MirrorSetup& setup, const ZoneTable& zones) {
  const int n = setup.Zones();
  if (n < 1 || setup.Y == 0 || !std::isfinite(setup.ErrorFraction)) return false;
  for (int i = 1; i <= n; ++i)
    if (!std::isfinite(zones(i, kSumDh))) return false;
  // The stored heights carry the factor Y, so dividing by it gives waves; Y = 0 was turned away
  // above.
  return std::fabs(static_cast<Wide>(zones(n, kSumDh)) / setup.Y) < 0.015f;
}

// The floor comes before the sign is dropped, so 4.55 gives 2.27 but -4.55 gives 2.28.
float WavefrontFraction(float error_fraction) {
  return Store(std::fabs(Floor(static_cast<Wide>(error_fraction) * 100 / 2) / 100));
}

float ThreeDecimals(float v) { return Store(Floor(Wide(v) * 1000.0f + 0.5f) / 1000.0f); }

}  // namespace foucault
