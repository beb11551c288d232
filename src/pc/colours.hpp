#pragma once
// The sixteen attribute numbers by the names of the colours they show in the
// standard palette. The program's screens name their colours with these; a
// palette change (the emblem's greys) gives a number another colour but not
// another name.
namespace foucault {

inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;  // the text mode's normal colour
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;  // the graphics mode's normal colour

}  // namespace foucault
