#pragma once
// The PC speaker as a square wave on the SDL audio device. Only the sound:
// the program keeps a tone's timing through the backend clock, so that a
// machine without sound behaves exactly like one with it.
#include <cstdint>
#include <memory>

namespace foucault {

class SdlSpeaker {
 public:
  virtual ~SdlSpeaker() = default;
  // Sounds `hz` for `micros` from `now_micros` on; replaces any tone sounding.
  virtual void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) = 0;
  // True while the device runs: from a Start until Idle has seen its end.
  virtual bool Sounding() const = 0;
  virtual std::uint64_t EndMicros() const = 0;
  // Called when the program waits; stops the device once the tone is over.
  virtual void Idle(std::uint64_t now_micros) = 0;
};

// The audio device, or nullptr when there is none (tones are then silent).
std::unique_ptr<SdlSpeaker> OpenSdlSpeaker();

}  // namespace foucault
