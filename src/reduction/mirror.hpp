#pragma once
// The mirror's arithmetic around the reduction: the suggestions the entry
// screens offer, the ranges they accept, and the roundings the screens show.
// Each is the one place its formula lives; the screens print what these
// return, and the test log checks its records with the same functions.
//
// Every right-hand side is evaluated in long double from the stored singles
// and rounded to a single once, when it is returned as one.
#include <optional>

#include "numbers/real.hpp"
#include "reduction/mirror_setup.hpp"
#include "reduction/zone_table.hpp"

namespace foucault {

// Waves of 5600 A per millimetre, stored after every readings entry.
inline constexpr float kWavesPerMm = 1785.714f;
// That wave, green light, in nm and in mm, for the figures the screens do
// not show (computed in double).
inline constexpr double kWavelengthNm = 560.0;
inline constexpr double kWavelengthMm = 560e-6;

// The diameters the program takes, in mm.
inline constexpr float kMinDiameter = 50.0f;
inline constexpr float kMaxDiameter = 1000.0f;
bool DiameterAccepted(float D);

// The longest focal length for a diameter, 100 D, as computed: it is
// compared unrounded, so with D = 333.3 it lies just below the 33330 that
// the range message shows.
Wide FocalLengthLimit(float D);
bool FocalLengthAccepted(float D, float F);

// (D^2 / F)^0.4, at least 2; not rounded.
float SuggestedZones(float D, float F);
// The suggestion as the screen shows it: rounded half up.
float ShownZoneSuggestion(float suggested);
// The number of zones an entry gives: 0 takes the suggestion, more than 10
// is 10, and the result is rounded half to even; nullopt (asked again) below
// 2.
inline constexpr float kMaxZones = 10.0f;
std::optional<float> ZoneCountFromEntry(float entered, float suggested);

// The focal ratio F / D cut (not rounded) to two decimals, as the zone
// suggestion and the graph's header show it.
float FocalRatioCut(float D, float F);
// The focal ratio rounded half up to one decimal, as the menu shows it.
float FocalRatioRounded(float D, float F);

// The suggested outer radius of zone i of n, (i / n)^0.6 x D / 2: the zones
// narrow towards the edge. As computed, and as an empty entry stores it,
// rounded half up to a whole millimetre.
Wide SuggestedRadius(float D, float n, int zone);
float SuggestedRadiusRounded(float D, float n, int zone);
// The radius an entry gives: an entry of exactly 0 takes the rounded
// suggestion, anything else stands as typed.
float RadiusFromEntry(float entered, float D, float n, int zone);

// The scale an entry gives: 0 keeps the scale in force; the first time there
// is none, and 1 is taken.
float ScaleFromEntry(float entered, float current);

// Whether the profile closes: it ends within 0.015 wave of where it started
// (and every height is a number), the condition for the graph's summary.
bool ProfileCloses(const MirrorSetup& setup, const ZoneTable& zones);
// The wavefront's x of lambda / x, as the graph's summary shows it: half the
// surface value, cut (floor, also when negative) to two decimals, and shown
// without its sign.
float WavefrontFraction(float error_fraction);

// A value of the results table: rounded half up to three decimals.
float ThreeDecimals(float v);

}  // namespace foucault
