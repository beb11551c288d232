// What the speaker's way of keeping audio closed between tones costs a
// tone: the first tone after a quiet second starts SDL's audio subsystem and
// opens the device (the delay before it sounds, to be kept under 5 ms), the
// tones of a sweep find it open. SDL_AUDIODRIVER chooses the driver (SDL's
// own choice when unset; the dummy driver stands in for a sound card); the
// label names the driver the first tone got, and "no device" when it
// opened none (a silent tone).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "backends/sdl/sdl_speaker.hpp"

namespace foucault {
namespace {

constexpr std::uint64_t kLongAfter = 10'000'000;  // well past the quiet second

void BM_FirstToneOpensTheDevice(benchmark::State& state) {
  const std::unique_ptr<SdlSpeaker> speaker = OpenSdlSpeaker();
  if (!speaker) {
    state.SkipWithError("no audio");
    return;
  }
  std::uint64_t now = 0;
  std::string label;
  for (auto _ : state) {
    speaker->Start(1000, 55000, now);
    state.PauseTiming();
    if (label.empty()) {
      const char* driver = SDL_GetCurrentAudioDriver();
      label = driver ? std::string("driver ") + driver : std::string("no driver");
      if (!speaker->DeviceOpen()) label += ", no device";
    }
    now += kLongAfter;
    speaker->Idle(now);  // paused and closed again
    if (speaker->NextDeadline()) state.SkipWithError("audio stayed open");
    if (SDL_WasInit(SDL_INIT_AUDIO)) state.SkipWithError("the audio subsystem is still running");
    state.ResumeTiming();
  }
  state.SetLabel(label);
}
BENCHMARK(BM_FirstToneOpensTheDevice)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ToneOnTheOpenDevice(benchmark::State& state) {
  const std::unique_ptr<SdlSpeaker> speaker = OpenSdlSpeaker();
  if (!speaker) {
    state.SkipWithError("no audio");
    return;
  }
  speaker->Start(1000, 55000, 0);
  for (auto _ : state) speaker->Start(1500, 55000, 0);
  if (!speaker->DeviceOpen()) state.SetLabel("no device: the tones are silent");
}
BENCHMARK(BM_ToneOnTheOpenDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace foucault
BENCHMARK_MAIN();
