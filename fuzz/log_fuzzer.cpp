// Feeds arbitrary texts to the log reader. A crash, a sanitizer report, or a
// broken promise of the reader (log_fuzz_check.hpp) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken =
      foucault::fuzzing::BrokenLogPromise(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "log reader: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
