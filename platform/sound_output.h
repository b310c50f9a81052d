// Where the programs' sound goes: the machine's sound system, a WAV file,
// or nowhere.
//
// A SoundOutput takes whole transmissions and never keeps its caller
// waiting: Play queues and returns at once, the sound system is fed from a
// thread of its own, so keys are read while a transmission plays. Cut drops
// what plays and what is queued, as an operator stops listening when he
// starts something new. The live output is PulseAudio's simple API (also
// served by PipeWire's PulseAudio server); opening it fails with a Status
// when there is no sound server or device, and the caller goes on silent.
// A WAV output writes every transmission whole, one after the other, and
// ignores Cut: a recording keeps all that was sent.
#ifndef PLATFORM_SOUND_OUTPUT_H_
#define PLATFORM_SOUND_OUTPUT_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/morse_keyer.h"
#include "platform/status.h"

namespace platform {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Queues `samples` (at kSoundSampleRate) after what is queued; returns
  // at once.
  virtual void Play(SoundSamples samples) = 0;
  // Stops the transmission that plays and drops the queued ones.
  virtual void Cut() = 0;
  // Ends the output: the live one stops, a file is closed. Returns the
  // first failure met since opening (a write that failed, say), ok else.
  virtual Status Finish() = 0;
};

// The machine's sound system, under the name `program` (what a mixer
// shows). Fails with the sound system's reason when it cannot be reached.
StatusOr<std::unique_ptr<SoundOutput>> OpenSoundDevice(std::string_view program);

// A WAV file at `path`, 16-bit mono at kSoundSampleRate, created or
// emptied now. `*files` must outlive the output.
StatusOr<std::unique_ptr<SoundOutput>> OpenWavOutput(FileSystem& files, const std::string& path);

// An output that plays nothing.
std::unique_ptr<SoundOutput> OpenSilentOutput();

}  // namespace platform

#endif  // PLATFORM_SOUND_OUTPUT_H_
