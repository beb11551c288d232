#pragma once
// The mirror's parameters and the scalars the reduction derives from them.
// Every number is a single; all are 0 when the program starts.
namespace foucault {

struct MirrorSetup {
  float D = 0;                   // mirror diameter, mm
  float F = 0;                   // focal length, mm
  float SuggestedZones = 0;      // (D^2 / F)^0.4, at least 2, not rounded
  float N = 0;                   // number of zones, whole, 2..10
  float b = 0;                   // deformation coefficient (-1 parabola, 0 sphere)
  float R = 0;                   // radius of curvature, 2 F, mm
  float Y = 0;                   // scale increase of the error graph; never 0 after the first scale entry
  float WavesPerMm = 0;          // 1785.714 waves of 5600 A per mm
  float RadiusScale = 0;         // graph units per mm: 256 / outer radius of zone N
  float CorrectionConstant = 0;  // added to every zone's observed error, mm
  float ErrorFraction = 0;       // the x of lambda / x

  // N as a loop bound; N is always a whole number 2..10 once entered.
  [[nodiscard]] int Zones() const;
};

}  // namespace foucault
