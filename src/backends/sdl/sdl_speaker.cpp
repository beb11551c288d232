#include "backends/sdl/sdl_speaker.hpp"

#include <SDL.h>

#include <cmath>

#include "backends/sdl/quiet_stderr.hpp"

namespace foucault {

namespace {

constexpr int kRate = 44100;
constexpr float kAmplitude = 0.15f;
// The device keeps running this long past a tone's end, so that the last
// buffer of the tone is played out before it pauses.
constexpr std::uint64_t kDrainMicros = 100000;
// And it stays open this long after a tone, for the tones that follow one
// another (the graph's sweep, a user trying the menu's keys).
constexpr std::uint64_t kQuietBeforeClosingMicros = 1000000;

class DeviceSpeaker final : public SdlSpeaker {
 public:
  DeviceSpeaker() = default;
  ~DeviceSpeaker() override {
    Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) override {
    end_micros_ = now_micros + micros;
    if (!device_ && !Open()) return;
    SDL_LockAudioDevice(device_);
    // Frequencies no speaker could make are kept as silence of the same length.
    half_period_ = std::isfinite(hz) && hz >= 20.0f && hz <= 20000.0f ? rate_ / (2.0 * hz) : 0.0;
    remaining_ = micros * static_cast<std::uint64_t>(rate_) / 1000000;
    phase_ = 0.0;
    SDL_UnlockAudioDevice(device_);
    if (!running_) SDL_PauseAudioDevice(device_, 0);
    running_ = true;
  }

  [[nodiscard]] std::optional<std::uint64_t> NextDeadline() const override {
    if (!device_) return std::nullopt;
    return running_ ? end_micros_ + kDrainMicros : end_micros_ + kQuietBeforeClosingMicros;
  }

  void Idle(std::uint64_t now_micros) override {
    if (running_ && now_micros >= end_micros_ + kDrainMicros) {
      SDL_PauseAudioDevice(device_, 1);
      running_ = false;
    }
    // Pausing does not stop SDL's audio thread; closing does.
    if (device_ && !running_ && now_micros >= end_micros_ + kQuietBeforeClosingMicros) Close();
  }

 private:
  bool Open() {
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &DeviceSpeaker::Fill;
    want.userdata = this;
    {
      QuietStderr quiet;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (!device_) return false;
    rate_ = have.freq > 0 ? have.freq : kRate;
    running_ = false;
    return true;
  }

  void Close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    running_ = false;
  }

  static void SDLCALL Fill(void* self, Uint8* stream, int len) {
    static_cast<DeviceSpeaker*>(self)->Generate(reinterpret_cast<float*>(stream),
                                                len / static_cast<int>(sizeof(float)));
  }

  void Generate(float* out, int count) {
    for (int i = 0; i < count; ++i) {
      if (remaining_ == 0 || half_period_ <= 0.0) {
        out[i] = 0.0f;
        if (remaining_ > 0) --remaining_;
        continue;
      }
      --remaining_;
      out[i] = phase_ < half_period_ ? kAmplitude : -kAmplitude;
      phase_ += 1.0;
      if (phase_ >= 2.0 * half_period_) phase_ -= 2.0 * half_period_;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  int rate_ = kRate;
  bool running_ = false;
  std::uint64_t end_micros_ = 0;
  // Shared with the audio thread: only touched under the device lock.
  double half_period_ = 0.0;
  std::uint64_t remaining_ = 0;
  double phase_ = 0.0;
};

}  // namespace

std::unique_ptr<SdlSpeaker> OpenSdlSpeaker() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  return std::make_unique<DeviceSpeaker>();
}

}  // namespace foucault
