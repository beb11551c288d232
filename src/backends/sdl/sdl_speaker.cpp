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
  ~DeviceSpeaker() override { Close(); }

  void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) override {
    end_micros_ = now_micros + micros;
    if (!started_) Open();
    // Audio that would not start stays silent until it has closed again, a
    // second after the last tone: a sweep of tones tries once, not at each.
    if (!device_) return;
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
    if (!started_) return std::nullopt;
    return running_ ? end_micros_ + kDrainMicros : end_micros_ + kQuietBeforeClosingMicros;
  }

  void Idle(std::uint64_t now_micros) override {
    if (running_ && now_micros >= end_micros_ + kDrainMicros) {
      SDL_PauseAudioDevice(device_, 1);
      running_ = false;
    }
    // Pausing stops neither SDL's audio thread nor the subsystem's own;
    // closing both does.
    if (started_ && !running_ && now_micros >= end_micros_ + kQuietBeforeClosingMicros) Close();
  }

  [[nodiscard]] bool DeviceOpen() const override { return device_ != 0; }

 private:
  // Starts the audio subsystem and opens the default device; either may
  // fail (no driver works, no card), and the tones are then silent.
  void Open() {
    started_ = true;
    running_ = false;
    // The drivers SDL tries in turn (PulseAudio without a server, ALSA
    // without a card) complain on stderr; a silent tone says enough.
    QuietStderr quiet;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!subsystem_) return;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &DeviceSpeaker::Fill;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_) rate_ = have.freq > 0 ? have.freq : kRate;
  }

  // Closes the device and stops the subsystem with every thread it started.
  void Close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (subsystem_) {
      QuietStderr quiet;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    subsystem_ = false;
    started_ = false;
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

  // Audio has been started for the tones now sounding (device_ is 0 when
  // it failed), and so has the subsystem (when it came up).
  bool started_ = false;
  bool subsystem_ = false;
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
  // Asking for the drivers built in starts nothing.
  if (SDL_GetNumAudioDrivers() <= 0) return nullptr;
  return std::make_unique<DeviceSpeaker>();
}

}  // namespace foucault
