#pragma once
// The PC speaker as a square wave on the SDL audio device. Only the sound:
// the program keeps a tone's timing through the backend clock, so that a
// machine without sound behaves exactly like one with it.
//
// The device is open only around tones: it is opened for a tone, paused
// when the tone has played out, and closed when no tone has sounded for a
// second. An open device keeps SDL's audio thread waking many times a
// second, even paused; a closed one costs nothing while the program waits.
#include <cstdint>
#include <memory>
#include <optional>

namespace foucault {

class SdlSpeaker {
 public:
  virtual ~SdlSpeaker() = default;
  // Sounds `hz` for `micros` from `now_micros` on; replaces any tone
  // sounding. Opens the device when it is closed (a tone that finds no
  // device is silent).
  virtual void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) = 0;
  // When Idle has something to do next (pause the device once the tone has
  // played out, close it after a second without tones); none while the
  // device is closed.
  [[nodiscard]] virtual std::optional<std::uint64_t> NextDeadline() const = 0;
  // Called whenever the program waits: pauses or closes the device when
  // their time has come.
  virtual void Idle(std::uint64_t now_micros) = 0;
};

// The speaker, or nullptr when there is no audio at all (tones are then
// silent). No device is open until the first tone.
std::unique_ptr<SdlSpeaker> OpenSdlSpeaker();

}  // namespace foucault
