#pragma once
// A minimal backend for unit tests of the console and the surface: keys from
// a queue, the null backend's virtual clock, tones, sleeps and mode changes
// recorded.
#include <deque>
#include <string>
#include <vector>

#include "pc/null_backend.hpp"
#include "pc/screen.hpp"

namespace foucault::testing {

// Thrown when the code under test waits for a key and none is queued.
struct OutOfKeys {};

class FakeBackend : public NullBackend {
 public:
  std::deque<KeyText> keys;
  std::vector<std::string> events;  // "mode text", "tone 500 4", "sleep 123"
  int presents = 0;                 // screens shown: one at every wait

  void Type(const std::string& chars) {
    for (char c : chars) keys.push_back(KeyText(1, c));
  }
  std::optional<KeyText> PollKey() override {
    if (keys.empty()) return std::nullopt;
    KeyText k = keys.front();
    keys.pop_front();
    return k;
  }
  KeyText WaitKey(const ScreenState& screen) override {
    Shown(screen);
    if (keys.empty()) throw OutOfKeys{};
    return *PollKey();
  }
  void SleepUntil(std::uint64_t micros, const ScreenState& screen) override {
    Shown(screen);
    events.push_back("sleep " + std::to_string(micros));
    NullBackend::SleepUntil(micros, screen);
  }
  void StartTone(float hz, float ticks, std::uint64_t) override {
    events.push_back("tone " + Num(hz) + " " + Num(ticks));
  }
  void ModeChanged(DisplayMode mode) override {
    events.push_back(mode == DisplayMode::kText ? "mode text" : "mode graphics");
  }

 protected:
  // The screen a wait shows; tests that look at it override this.
  virtual void Shown(const ScreenState&) { ++presents; }

 private:
  static std::string Num(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

// How many of the recorded events or log lines are tones.
inline int ToneCount(const std::vector<std::string>& lines) {
  int n = 0;
  for (const auto& line : lines) n += line.rfind("tone ", 0) == 0;
  return n;
}

// Row r of the text grid as its 80 CP437 bytes, cells never printed as blanks.
inline std::string RowText(const ScreenState& s, int r) {
  std::string row;
  for (int c = 1; c <= kColumns; ++c) row += s.Cell(r, c) == 0 ? ' ' : static_cast<char>(s.Cell(r, c));
  return row;
}

// `text` (CP437 bytes) padded with blanks to a whole row of 80.
inline std::string Padded(const std::string& text) { return text + std::string(kColumns - text.size(), ' '); }

// A screen over a fake backend.
struct FakeScreen {
  FakeBackend backend;
  Screen screen{backend};
};

}  // namespace foucault::testing
