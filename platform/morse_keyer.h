// The Morse keyer: text into audio samples, as a hand or a keyer sends it.
//
// Timing is the PARIS standard: at W words a minute a dot lasts 1.2 / W
// seconds, a dash three dots, the gap inside a character one dot, between
// characters three and between words seven. With a lower effective speed
// (Farnsworth spacing) the characters keep their own speed and only the
// gaps between characters and words grow, so that the word PARIS with its
// word gap takes 60 / effective seconds. Every element rises and falls
// along a raised cosine of a few milliseconds, so the keying does not click.
//
// Pure computation: no I/O, no failures. A character without a Morse code
// (other than the blank, a word gap) is skipped.
#ifndef PLATFORM_MORSE_KEYER_H_
#define PLATFORM_MORSE_KEYER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The samples of a transmission: 16-bit signed, mono.
using SoundSamples = std::vector<int16_t>;

// The sample rate of everything the programs play or write.
constexpr int kSoundSampleRate = 22050;

// Speeds a keyer takes, in words a minute.
constexpr int kMinMorseSpeed = 5;
constexpr int kMaxMorseSpeed = 60;

struct MorseTiming {
  int wpm = 20;           // character speed, kMinMorseSpeed..kMaxMorseSpeed
  int effective_wpm = 0;  // Farnsworth speed, <= wpm; 0 or wpm: none
  double edge_ms = 5.0;   // rise and fall time of each element
};

struct MorseVoice {
  double tone_hz = 600.0;  // pitch of the tone
  double level = 0.5;      // peak amplitude, 0..1 of full scale
};

// The dot and dash pattern of `c` (".-" for A), case ignored; empty when
// it has none.
std::string_view MorseCode(char c);

class MorseKeyer {
 public:
  // REQUIRES: timing.wpm in kMinMorseSpeed..kMaxMorseSpeed, effective_wpm
  // 0 or in kMinMorseSpeed..wpm, sample_rate > 0.
  explicit MorseKeyer(MorseTiming timing, int sample_rate = kSoundSampleRate);

  // Appends `text` keyed with `voice` to *out, followed by a word gap.
  void Send(std::string_view text, const MorseVoice& voice, SoundSamples* out) const;
  // Appends a burst of static of the length of `characters` characters
  // (for a word lost in interference), followed by a word gap. The noise is
  // the same on every call: the keyer draws on no shared random source.
  void Static(int characters, double level, SoundSamples* out) const;
  // Appends `seconds` of silence.
  void Silence(double seconds, SoundSamples* out) const;

  // The lengths the keyer uses, in samples.
  int dot_samples() const { return dot_; }
  int character_gap_samples() const { return character_gap_; }
  int word_gap_samples() const { return word_gap_; }

 private:
  void Tone(int samples, const MorseVoice& voice, SoundSamples* out) const;

  int sample_rate_;
  int dot_;            // one element unit
  int character_gap_;  // between characters (3 dots without Farnsworth)
  int word_gap_;       // between words (7 dots without Farnsworth)
  int edge_;           // rise and fall
};

}  // namespace platform

#endif  // PLATFORM_MORSE_KEYER_H_
