#include "backends/sdl/sdl_speaker.hpp"

#include <SDL.h>

#include <cmath>

namespace foucault {

namespace {

constexpr int kRate = 44100;
constexpr float kAmplitude = 0.15f;

class DeviceSpeaker final : public SdlSpeaker {
 public:
  DeviceSpeaker() = default;
  ~DeviceSpeaker() override {
    if (device_) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &DeviceSpeaker::Fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    rate_ = have.freq > 0 ? have.freq : kRate;
    return true;
  }

  void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) override {
    SDL_LockAudioDevice(device_);
    // Frequencies no speaker could make are kept as silence of the same length.
    half_period_ = std::isfinite(hz) && hz >= 20.0f && hz <= 20000.0f ? rate_ / (2.0 * hz) : 0.0;
    remaining_ = micros * static_cast<std::uint64_t>(rate_) / 1000000;
    phase_ = 0.0;
    SDL_UnlockAudioDevice(device_);
    end_micros_ = now_micros + micros;
    if (!running_) SDL_PauseAudioDevice(device_, 0);
    running_ = true;
  }

  bool Sounding() const override { return running_; }
  std::uint64_t EndMicros() const override { return end_micros_ + kDrainMicros; }

  void Idle(std::uint64_t now_micros) override {
    // The device keeps running a little past the end, so that the last
    // buffer of the tone is played out before it stops.
    if (running_ && now_micros >= end_micros_ + kDrainMicros) {
      SDL_PauseAudioDevice(device_, 1);
      running_ = false;
    }
  }

 private:
  static constexpr std::uint64_t kDrainMicros = 100000;

  static void SDLCALL Fill(void* self, Uint8* stream, int len) {
    static_cast<DeviceSpeaker*>(self)->Generate(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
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
  auto speaker = std::make_unique<DeviceSpeaker>();
  if (!speaker->Open()) return nullptr;
  return speaker;
}

}  // namespace foucault
