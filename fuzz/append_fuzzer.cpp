// Feeds arbitrary texts to the appender's judge: a log the program accepts
// at its start takes one more test and reads with it. A crash, a sanitizer
// report, or a broken promise (log_fuzz_check.hpp) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log_fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken =
      foucault::fuzzing::BrokenAppendPromise(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "log appender: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
