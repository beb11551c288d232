// Feeds arbitrary key scripts through whole sessions of the program on the
// headless backend. Any crash, sanitizer report or runaway loop is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  foucault::fuzzing::RunInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
