/*
 * Turns the two sides of a contact into Morse sound. Each transmission is built whole in one
 * buffer, after a short silence, and then handed to the output.
 */
#include "contest/game/morse_air.h"

namespace bravik {
namespace {

// A pause before each transmission, so that one does not run into the next.
constexpr double kLeadSeconds = 0.25;
constexpr double kHisLevel = 0.5;
// Half the level of the other station; the pitch differs too, by kSidetoneOffsetHz.
constexpr double kSidetoneLevel = 0.25;
constexpr double kStaticLevel = 0.2;

}  // namespace

MorseAir::MorseAir(std::unique_ptr<platform::SoundOutput> output, platform::MorseTiming timing,
                   double tone_hz)
    : output_(std::move(output)),
      keyer_(timing),
      his_voice_{tone_hz, kHisLevel},
      my_voice_{tone_hz + kSidetoneOffsetHz, kSidetoneLevel} {}

void MorseAir::hisSending(const std::vector<AirPiece>& pieces) {
  platform::SoundSamples sound;
  keyer_.Silence(kLeadSeconds, &sound);
  for (const AirPiece& piece : pieces) {
    // A lost piece becomes static sized by its character count, so a two-letter piece gives two
    // characters of noise.
    if (piece.lost) {
      keyer_.Static(static_cast<int>(piece.text.size()), kStaticLevel, &sound);
    } else {
      keyer_.Send(piece.text, his_voice_, &sound);
    }
  }
  output_->Play(std::move(sound));
}

void MorseAir::mySending(std::string_view text) {
  platform::SoundSamples sound;
  keyer_.Silence(kLeadSeconds, &sound);
  keyer_.Send(text, my_voice_, &sound);
  output_->Play(std::move(sound));
}

// Cuts the sound when a new command comes.
void MorseAir::newCommand() { output_->Cut(); }

}  // namespace bravik
