/*
 * Plays a backend without real time or keys: the clock is a stored number that SleepUntil sets,
 * and waiting for a key ends the run by throwing EndOfScript.
 */
#include "screen/headless_backend.hpp"

namespace foucault {

bool ParseScript(std::string_view, std::vector<ScriptItem>&, std::string& error) {
  error = "not built yet";
  return false;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, LogSink log, SnapSink snap)
    : script_(std::move(script)), log_(std::move(log)), snap_(std::move(snap)) {}
// Keeps the address and no copy, so the screen must outlive every use of presented_.
void HeadlessBackend::Present(const ScreenState& screen) { presented_ = &screen; }
std::optional<KeyText> HeadlessBackend::PollKey() { return std::nullopt; }
KeyText HeadlessBackend::WaitKey() {
  Log("end of script");
  throw EndOfScript{};
}
std::uint64_t HeadlessBackend::NowMicros() { return clock_micros_; }
void HeadlessBackend::SleepUntil(std::uint64_t micros) { clock_micros_ = micros; }
void HeadlessBackend::StartTone(float, float, std::uint64_t) {}
void HeadlessBackend::ModeChanged(DisplayMode) {}
void HeadlessBackend::Count() {}

}  // namespace foucault
