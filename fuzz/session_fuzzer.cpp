// Feeds arbitrary key scripts through whole sessions of the program on the
// headless backend. Any crash, sanitizer report or runaway loop is a finding:
// a session that outruns the step bound has looped without reading its keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int code = foucault::fuzzing::RunInput(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!foucault::fuzzing::EndedCleanly(code)) {
    std::fprintf(stderr, "session ended with replay code %d (%s)\n", code,
                 code == foucault::fuzzing::kStepLimitCode ? "more steps than its keys can account for"
                                                           : "not an end the program has");
    std::abort();
  }
  return 0;
}
