#pragma once
// Keys as the program reads them: one character (CP437), or two for special
// keys, a 0 followed by the key's scan code.
#include <cstdint>
#include <string>

namespace foucault {

using KeyText = std::string;

namespace keys {
inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
// Scan codes sent after a 0.
inline constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81;
inline constexpr std::uint8_t kIns = 82, kDel = 83;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;

inline KeyText Special(std::uint8_t scan) { return KeyText{'\0', static_cast<char>(scan)}; }
inline KeyText Plain(char c) { return KeyText(1, c); }
}  // namespace keys

}  // namespace foucault
