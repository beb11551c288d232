// What the speaker's way of keeping the audio device closed between tones
// costs a tone: the first tone after a quiet second opens the device, the
// tones of a sweep find it open. SDL_AUDIODRIVER chooses the device (the
// dummy driver where there is no sound card).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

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
  for (auto _ : state) {
    speaker->Start(1000, 55000, now);
    state.PauseTiming();
    now += kLongAfter;
    speaker->Idle(now);  // paused and closed again
    if (speaker->NextDeadline()) state.SkipWithError("the device stayed open");
    state.ResumeTiming();
  }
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
}
BENCHMARK(BM_ToneOnTheOpenDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace foucault
BENCHMARK_MAIN();
