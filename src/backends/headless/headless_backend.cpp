#include "backends/headless/headless_backend.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace foucault {

namespace {

// The shortest decimal text that reads back as the same float: 500, 2.5,
// 0.1; plain digits for every value a tone can sensibly have.
std::string ToneNumberText(float v) {
  char buf[64];
  const auto format = std::isfinite(v) && std::fabs(v) < 1e15f ? std::chars_format::fixed : std::chars_format::general;
  const auto result = std::to_chars(buf, buf + sizeof buf, v, format);
  if (result.ec != std::errc{}) return "?";
  return std::string(buf, result.ptr);
}

}  // namespace

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, LogSink log, SnapSink snap)
    : script_(std::move(script)), log_(std::move(log)), snap_(std::move(snap)) {}

std::optional<KeyText> HeadlessBackend::PollKey() {
  Count();
  // A barrier at the head hides every key behind it until the program waits.
  if (next_ < script_.size() && script_[next_].kind == ScriptItem::Kind::kKey) {
    last_key_ = &script_[next_++];
    return last_key_->key;
  }
  return std::nullopt;
}

KeyText HeadlessBackend::WaitKey(const ScreenState& screen) {
  Count();
  while (next_ < script_.size() && script_[next_].kind != ScriptItem::Kind::kKey) {
    const ScriptItem& barrier = script_[next_++];
    if (barrier.kind == ScriptItem::Kind::kSnap) {
      const Snapshot snapshot = TakeSnapshot(screen, barrier.name);
      Log("snap " + barrier.name);
      if (snap_) snap_(snapshot);
    }
  }
  if (next_ < script_.size()) {
    last_key_ = &script_[next_++];
    return last_key_->key;
  }
  Log("end of script");
  throw EndOfScript{};
}

std::uint64_t HeadlessBackend::NowMicros() { return clock_micros_; }

void HeadlessBackend::SleepUntil(std::uint64_t micros, const ScreenState&) {
  Count();
  // The virtual clock only moves forward, and only when the program sleeps.
  // Nothing is taken here: the script's barriers stand between keys, so they
  // wait for the next key wait.
  if (micros > clock_micros_) clock_micros_ = micros;
}

void HeadlessBackend::StartTone(float hz, float ticks, std::uint64_t) {
  Count();
  Log("tone " + ToneNumberText(hz) + " " + ToneNumberText(ticks));
}

void HeadlessBackend::ModeChanged(DisplayMode mode) { Log(mode == DisplayMode::kText ? "mode text" : "mode graphics"); }

void HeadlessBackend::Count() {
  ++steps_;
  if (step_limit_ != 0 && steps_ > step_limit_) throw StepLimitExceeded{};
}

}  // namespace foucault
