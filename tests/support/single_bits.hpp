#pragma once
// A single's bits, and the single of some bits, for tests that compare
// values bit for bit (the web build's library has no std::bit_cast).
#include <cstdint>
#include <cstring>

namespace foucault::testing {

inline std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float SingleOf(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace foucault::testing
