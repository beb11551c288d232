#pragma once
// How the fuzzer turns its bytes into keys: a valid replay script is read as
// one; anything else token by token where a token reads, else as plain keys,
// one per byte, so every input drives the program. Shared with the tests that
// replay the fuzzer's findings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/replay.hpp"
#include "program/flow.hpp"

namespace foucault::fuzzing {

// A bound on the keys: longer inputs add nothing the dictionary can't reach.
inline constexpr std::size_t kMaxScriptBytes = 6000;
// A bound on the program's steps (key polls, waits, sleeps, tones). Every
// key costs the program a handful of steps (a wrong menu key: the wait, the
// tone and the sleep behind the previous tone; a graph: ten tones), so a
// session of kMaxScriptBytes keys stays far below it; one that reaches it has
// looped without reading its keys.
inline constexpr std::uint64_t kStepLimit = 200000;

// The replay's code for a session stopped at the step bound.
inline constexpr int kStepLimitCode = 4;

// 0: the program ended by itself (menu choice 5); 3: the keys ran out while
// it waited for one. Anything else is a fault.
inline bool EndedCleanly(int code) { return code == 0 || code == 3; }

inline std::vector<ScriptItem> ScriptFromBytes(std::string_view bytes) {
  if (bytes.size() > kMaxScriptBytes) bytes = bytes.substr(0, kMaxScriptBytes);
  if (Result<std::vector<ScriptItem>> whole = ParseScript(bytes); whole.ok()) return *whole;
  std::vector<ScriptItem> script;
  // Read leniently: every token that reads as one stays a token, so that a
  // mutation elsewhere in the input keeps its {Enter}s; every other byte is
  // a key as typed.
  script.clear();
  constexpr std::size_t kLongestToken = 40;  // {snap NAME} with a long name
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '{') {
      const std::size_t close = bytes.find('}', i + 1);
      Result<std::vector<ScriptItem>> token = Error("");
      if (close != std::string_view::npos && close - i < kLongestToken)
        token = ParseScript(bytes.substr(i, close - i + 1));
      if (token.ok() && !token->empty()) {
        script.insert(script.end(), token->begin(), token->end());
        i = close + 1;
        continue;
      }
    }
    ScriptItem item;
    item.key = KeyText(1, bytes[i]);
    script.push_back(item);
    ++i;
  }
  return script;
}

// Replays one input; returns the replay's exit code.
inline int RunInput(std::string_view bytes) {
  ReplayOptions options;
  options.step_limit = kStepLimit;
  return Replay(ScriptFromBytes(bytes), options, RunProgram);
}

}  // namespace foucault::fuzzing
