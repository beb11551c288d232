#pragma once
// The PC speaker as a square wave on the SDL audio device. Only the sound:
// the program keeps a tone's timing through the backend clock, so that a
// machine without sound behaves exactly like one with it.
//
// Audio runs only around tones: SDL's audio subsystem is started and the
// device opened for a tone, the device paused when the tone has played out,
// and device and subsystem closed when no tone has sounded for a second. An
// open device keeps SDL's audio thread waking many times a second, even
// paused, and a started subsystem has threads of its own (ALSA's looks for
// new cards ten times a second, whether a device is open or not); with both
// closed, audio costs nothing while the program waits, and nothing at the
// start of a program that may never sound a tone.
#include <cstdint>
#include <memory>
#include <optional>

namespace foucault {

class SdlSpeaker {
 public:
  virtual ~SdlSpeaker() = default;
  // Sounds `hz` for `micros` from `now_micros` on; replaces any tone
  // sounding. Starts audio when it is closed (a tone that finds no device is
  // silent, and so are the tones that follow it until audio closes again).
  virtual void Start(float hz, std::uint64_t micros, std::uint64_t now_micros) = 0;
  // When Idle has something to do next (pause the device once the tone has
  // played out, close audio after a second without tones); none while audio
  // is closed.
  [[nodiscard]] virtual std::optional<std::uint64_t> NextDeadline() const = 0;
  // Called whenever the program waits: pauses the device or closes audio
  // when their time has come.
  virtual void Idle(std::uint64_t now_micros) = 0;
  // Whether a device is open now (false while audio is closed, and after a
  // tone that found no device).
  [[nodiscard]] virtual bool DeviceOpen() const = 0;
};

// The speaker, or nullptr when this SDL has no audio driver at all (tones
// are then silent). Nothing of audio starts until the first tone.
std::unique_ptr<SdlSpeaker> OpenSdlSpeaker();

}  // namespace foucault
