// The air as Morse: what the other station sends keyed at the chosen speed
// and pitch, words lost in the interference as static, the operator's own
// sending as a quieter sidetone 200 Hz higher, each transmission played
// through a platform::SoundOutput (the sound device or a WAV file). A new
// command cuts what plays.
#ifndef CONTEST_GAME_MORSE_AIR_H_
#define CONTEST_GAME_MORSE_AIR_H_

#include <memory>

#include "contest/model/on_air.h"
#include "platform/morse_keyer.h"
#include "platform/sound_output.h"

namespace bravik {

// The sidetone stands this much above his pitch.
constexpr double kSidetoneOffsetHz = 200;

class MorseAir : public OnAir {
 public:
  // `output` takes the sound. REQUIRES: a timing MorseKeyer accepts.
  MorseAir(std::unique_ptr<platform::SoundOutput> output, platform::MorseTiming timing,
           double tone_hz);

  void hisSending(const std::vector<AirPiece>& pieces) override;
  void mySending(std::string_view text) override;
  void newCommand() override;

  // Ends the output (see SoundOutput::Finish).
  platform::Status finish() { return output_->Finish(); }

 private:
  std::unique_ptr<platform::SoundOutput> output_;
  platform::MorseKeyer keyer_;
  platform::MorseVoice his_voice_;
  platform::MorseVoice my_voice_;
};

}  // namespace bravik

#endif  // CONTEST_GAME_MORSE_AIR_H_
