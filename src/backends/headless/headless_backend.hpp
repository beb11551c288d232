#pragma once
// The headless backend: keys from a replay script, a virtual clock, and
// snapshots at the script's barriers. Used by foucault-replay, the tests, the
// fuzzer and the benchmarks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "pc/backend.hpp"
#include "snapshot/snapshot.hpp"

namespace foucault {

struct ScriptItem {
  enum class Kind { kKey, kWait, kSnap };
  Kind kind = Kind::kKey;
  KeyText key;             // Kind::kKey
  std::string name;        // Kind::kSnap
  std::size_t offset = 0;  // where it is written in the script, in bytes
};

// Parses a replay script (UTF-8): every character one key (mapped to CP437),
// line breaks ignored, {Token}s for special keys, {{ for "{", {wait} and
// {snap NAME}; token names in any letter case. Refused with a one-line
// reason that says where.
Result<std::vector<ScriptItem>> ParseScript(std::string_view text);

// "line L, column C" of a byte offset of a script, columns in characters.
std::string ScriptPosition(std::string_view text, std::size_t offset);

// A key as a script writes it: the character, or its {Token}.
std::string ScriptKeyName(const KeyText& key);

// Thrown by WaitKey when the program waits for a key and the script has none
// left; "end of script" has been logged.
struct EndOfScript {};
// Thrown when the step limit set for the fuzzer is exceeded.
struct StepLimitExceeded {};

class HeadlessBackend : public Backend {
 public:
  using LogSink = std::function<void(const std::string& line)>;
  using SnapSink = std::function<void(const Snapshot& snapshot)>;

  HeadlessBackend(std::vector<ScriptItem> script, LogSink log, SnapSink snap);

  // The script item of the key last handed to the program (by a wait or a
  // poll); nullptr before the first.
  [[nodiscard]] const ScriptItem* LastKey() const { return last_key_; }

  // Bounds the number of key polls, key waits and sleeps (0: no bound).
  void SetStepLimit(std::uint64_t steps) { step_limit_ = steps; }
  void Log(const std::string& line) {
    if (log_) log_(line);
  }

  std::optional<KeyText> PollKey() override;
  // Takes the snapshots of the barriers before the next key, of `screen`.
  KeyText WaitKey(const ScreenState& screen) override;
  std::uint64_t NowMicros() override;
  void SleepUntil(std::uint64_t micros, const ScreenState& screen) override;
  void StartTone(float hz, float ticks, std::uint64_t micros) override;
  void ModeChanged(DisplayMode mode) override;

 private:
  void Count();

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  LogSink log_;
  SnapSink snap_;
  std::uint64_t clock_micros_ = 0;
  std::uint64_t steps_ = 0;
  const ScriptItem* last_key_ = nullptr;
  std::uint64_t step_limit_ = 0;
};

}  // namespace foucault
