/*
 * Converts text to samples in two stages. The constructor turns the speeds into sample counts
 * once; the sending methods then only append to the caller's vector and change nothing in the
 * keyer, so they can be called in any order. Send looks up each character's pattern, has Tone
 * render its dots and dashes, and fills the gaps with zeros. Send and Static both end with a word
 * gap, so successive calls stand apart as words.
 */
#include "platform/morse_keyer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

struct MorseEntry {
  char character;
  std::string_view code;
};

// clang-format off
constexpr MorseEntry kMorseCodes[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},
    {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},
    {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},     {'O', "---"},
    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},    {'T', "-"},
    {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},   {'Y', "-.--"},
    {'Z', "--.."},
    {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},  {'4', "....-"},
    {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'/', "-..-."},  {'?', "..--.."}, {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},
    {'+', ".-.-."},  {'-', "-....-"}, {'\'', ".----."}, {'!', "-.-.--"}, {':', "---..."},
};
// clang-format on

// Samples of `seconds`, never below one.
int SamplesOf(double seconds, int sample_rate) {
  // Rounds to the nearest sample. The minimum of one means that even a zero length yields a
  // sample.
  return std::max(1, static_cast<int>(std::lround(seconds * sample_rate)));
}

}  // namespace

std::string_view MorseCode(char c) {
  // Letters are stored as capitals only, so ASCII small letters are folded before the search.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const MorseEntry& entry : kMorseCodes) {
    if (entry.character == c) return entry.code;
  }
  // The blank ends here too, which is why Send tests for it before the lookup.
  return {};
}

MorseKeyer::MorseKeyer(MorseTiming timing, int sample_rate) : sample_rate_(sample_rate) {
  assert(timing.wpm >= kMinMorseSpeed && timing.wpm <= kMaxMorseSpeed);
  assert(timing.effective_wpm == 0 ||
         (timing.effective_wpm >= kMinMorseSpeed && timing.effective_wpm <= timing.wpm));
  assert(sample_rate > 0);
  const double dot_seconds = 1.2 / timing.wpm;
  dot_ = SamplesOf(dot_seconds, sample_rate);
  double character_gap = 3 * dot_seconds;
  double word_gap = 7 * dot_seconds;
  // An effective speed equal to wpm needs no special treatment: the formula would then give 22.8 /
  // c for 19 units, the ordinary 1.2 / c each.
  if (timing.effective_wpm != 0 && timing.effective_wpm < timing.wpm) {
    // PARIS is 50 units: 31 of elements and inner gaps, 19 of gaps between
    // its characters and after the word. At the effective speed the word
    // takes 60 / s seconds; the time beyond the 31 units at the character
    // speed c goes to the 19 gap units in the proportion 3 : 7.
    const double c = timing.wpm;
    const double s = timing.effective_wpm;
    // This is 60 / s - 37.2 / c, where 37.2 is 31 units of 1.2. With c = 20 and s = 10 it is 6 -
    // 1.86 = 4.14 seconds, so the character gap grows from 0.18 to about 0.65 seconds.
    const double spread = (60 * c - 37.2 * s) / (c * s);
    character_gap = 3 * spread / 19;
    word_gap = 7 * spread / 19;
  }
  // Gaps are rounded from seconds, not multiplied up from dot_, so they can differ slightly from
  // whole dots. At 13 words a minute and 22050 Hz a dot is 2035 samples and the word gap 14248,
  // not 14245.
  character_gap_ = SamplesOf(character_gap, sample_rate);
  word_gap_ = SamplesOf(word_gap, sample_rate);
  // The cap at half a dot keeps rise and fall from overlapping in the shortest element. It can
  // reach 0 for a one-sample dot; the envelope code then never divides by it.
  edge_ = std::min(SamplesOf(timing.edge_ms / 1000, sample_rate), dot_ / 2);
}

void MorseKeyer::Tone(int samples, const MorseVoice& voice, SoundSamples* out) const {
  const double step = 2 * std::numbers::pi * voice.tone_hz / sample_rate_;
  const double peak = 32767.0 * std::clamp(voice.level, 0.0, 1.0);
  for (int i = 0; i < samples; ++i) {
    double envelope = 1.0;
    // Distance to the nearer end, so one formula shapes both rise and fall. The first and last
    // samples are 0.
    int from_edge = std::min(i, samples - 1 - i);
    if (from_edge < edge_) envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * from_edge / edge_);
    out->push_back(static_cast<int16_t>(std::lround(peak * envelope * std::sin(step * i))));
  }
}

void MorseKeyer::Silence(double seconds, SoundSamples* out) const {
  out->insert(out->end(), static_cast<size_t>(SamplesOf(seconds, sample_rate_)), 0);
}

void MorseKeyer::Send(std::string_view text, const MorseVoice& voice, SoundSamples* out) const {
  // What follows the last element sent: none, a character or a word.
  enum class Pending { kNone, kCharacterGap, kWordGap } pending = Pending::kNone;
  for (char c : text) {
    if (c == ' ') {
      // Only a blank after a sent character counts, so leading blanks add nothing and a run of
      // blanks is one word gap.
      if (pending == Pending::kCharacterGap) pending = Pending::kWordGap;
      continue;
    }
    std::string_view code = MorseCode(c);
    // Skipping leaves `pending` alone, so an unknown character between two letters adds no second
    // gap.
    if (code.empty()) continue;
    // Gaps go in before a character, once it is known that one follows. The closing word gap thus
    // never adds to a gap already written.
    if (pending == Pending::kCharacterGap) out->insert(out->end(), character_gap_, 0);
    if (pending == Pending::kWordGap) out->insert(out->end(), word_gap_, 0);
    for (size_t k = 0; k < code.size(); ++k) {
      if (k > 0) out->insert(out->end(), dot_, 0);
      Tone(code[k] == '.' ? dot_ : 3 * dot_, voice, out);
    }
    pending = Pending::kCharacterGap;
  }
  out->insert(out->end(), word_gap_, 0);
}

void MorseKeyer::Static(int characters, double level, SoundSamples* out) const {
  // A small linear congruential generator of its own, seeded alike each time.
  uint32_t state = 0x2545F491u;
  // A count below 1 is treated as 1. At 20 words a minute and 22050 Hz one character is 8 * 1323 +
  // 3969 = 14553 samples.
  const int samples = std::max(1, characters) * (8 * dot_ + character_gap_);
  const double peak = 32767.0 * std::clamp(level, 0.0, 1.0);
  for (int i = 0; i < samples; ++i) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits are used, since the low bits of such a generator repeat quickly. They map
    // to -1 up to just under 1.
    double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    int from_edge = std::min(i, samples - 1 - i);
    double envelope = from_edge < edge_ ? static_cast<double>(from_edge) / edge_ : 1.0;
    out->push_back(static_cast<int16_t>(std::lround(peak * envelope * white)));
  }
  out->insert(out->end(), word_gap_, 0);
}

}  // namespace platform
