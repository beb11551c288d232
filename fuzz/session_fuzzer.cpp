// Feeds arbitrary key scripts through whole sessions of the program on the
// headless backend. Any crash, sanitizer report or runaway loop is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/replay.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A bound on the keys: longer inputs add nothing the dictionary can't reach.
  constexpr std::size_t kMaxScript = 6000;
  if (size > kMaxScript) size = kMaxScript;
  std::vector<foucault::ScriptItem> script;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!foucault::ParseScript(text, script, error)) {
    // Not a valid script: read the bytes as plain keys instead, so that every
    // input still drives the program.
    script.clear();
    for (std::size_t i = 0; i < size; ++i) {
      foucault::ScriptItem item;
      item.key = foucault::KeyText(1, static_cast<char>(data[i]));
      script.push_back(item);
    }
  }
  foucault::ReplayOptions options;
  options.step_limit = 200000;
  foucault::Replay(script, options);
  return 0;
}
