#include "platform/morse_keyer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/test_files.h"
#include "platform/wav_file.h"

namespace platform {
namespace {

TEST(MorseKeyerTest, ParisTimingAndFarnsworthGaps) {
  struct Case {
    int wpm, effective;
    int dot, character_gap, word_gap;  // samples at 22050 Hz
  } const kCases[] = {
      {20, 0, 1323, 3969, 9261},     // 60 ms dot
      {5, 0, 5292, 15876, 37044},    // 240 ms
      {60, 0, 441, 1323, 3087},      // 20 ms
      {20, 20, 1323, 3969, 9261},    // an effective speed equal to the speed: none
      {20, 10, 1323, 14414, 33632},  // (60 x 20 - 37.2 x 10) / 200 s over 19 units
      {25, 15, 1058, 8746, 20407},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.wpm) + "/" + std::to_string(c.effective));
    MorseKeyer keyer({c.wpm, c.effective});
    EXPECT_EQ(keyer.dot_samples(), c.dot);
    EXPECT_EQ(keyer.character_gap_samples(), c.character_gap);
    EXPECT_EQ(keyer.word_gap_samples(), c.word_gap);
    // PARIS and its word gap take 60 / effective speed seconds.
    SoundSamples paris;
    keyer.Send("PARIS", {}, &paris);
    const double seconds = 60.0 / (c.effective != 0 ? c.effective : c.wpm);
    EXPECT_NEAR(paris.size() / double{kSoundSampleRate}, seconds, 0.01);
  }
}

TEST(MorseKeyerTest, ElementsAndGapsOfAText) {
  MorseKeyer keyer({20, 0});
  const size_t dot = keyer.dot_samples(), word = keyer.word_gap_samples();
  // A dot and a dash alone, without the word gap after them.
  SoundSamples e, t;
  keyer.Send("E", {}, &e);
  keyer.Send("T", {}, &t);
  e.resize(e.size() - word);
  t.resize(t.size() - word);
  ASSERT_EQ(e.size(), dot);
  ASSERT_EQ(t.size(), 3 * dot);
  // ".-  -." : blanks run together into one word gap.
  SoundSamples expected;
  auto append = [&](const SoundSamples& tone, size_t gap) {
    expected.insert(expected.end(), tone.begin(), tone.end());
    expected.insert(expected.end(), gap, 0);
  };
  append(e, dot);
  append(t, word);
  append(t, dot);
  append(e, word);
  SoundSamples sound;
  keyer.Send("a  n", {}, &sound);
  EXPECT_EQ(sound, expected);
  // Between characters of a word: the character gap.
  SoundSamples ee;
  keyer.Send("EE", {}, &ee);
  EXPECT_EQ(ee.size(), 2 * dot + keyer.character_gap_samples() + word);
  // Characters without a code are passed over; case does not matter.
  SoundSamples plain, odd;
  keyer.Send("K1ABC", {}, &plain);
  keyer.Send(
      "k1#a\x01"
      "bc",
      {}, &odd);
  EXPECT_EQ(plain, odd);
  EXPECT_EQ(MorseCode('/'), "-..-.");
  EXPECT_EQ(MorseCode('#'), "");
}

TEST(MorseKeyerTest, KeyingIsShapedAndTheVoiceSetsPitchAndLevel) {
  MorseKeyer keyer({20, 0});
  SoundSamples main, side;
  keyer.Send("T", {600, 0.5}, &main);
  keyer.Send("T", {800, 0.25}, &side);
  const int dash = 3 * keyer.dot_samples();
  auto peak = [](const SoundSamples& s, int from, int to) {
    int top = 0;
    for (int i = from; i < to; ++i) top = std::max(top, std::abs(int{s[i]}));
    return top;
  };
  // The first and last half millisecond rise from and fall to silence: no click.
  const int half_ms = kSoundSampleRate / 2000;
  EXPECT_LT(peak(main, 0, half_ms), 0.03 * 16384);
  EXPECT_LT(peak(main, dash - half_ms, dash), 0.03 * 16384);
  EXPECT_NEAR(peak(main, dash / 3, 2 * dash / 3), 16384, 50);
  EXPECT_NEAR(peak(side, dash / 3, 2 * dash / 3), 8192, 50);
  // The pitch, from the sign changes over the dash.
  auto hertz = [&](const SoundSamples& s) {
    int changes = 0;
    for (int i = 1; i < dash; ++i) changes += (s[i - 1] < 0) != (s[i] < 0);
    return changes / 2.0 / (dash / double{kSoundSampleRate});
  };
  EXPECT_NEAR(hertz(main), 600, 10);
  EXPECT_NEAR(hertz(side), 800, 10);
}

TEST(MorseKeyerTest, StaticIsTheSameEveryTimeAndEndsInAWordGap) {
  MorseKeyer keyer({20, 0});
  SoundSamples a, b;
  keyer.Static(3, 0.3, &a);
  keyer.Static(3, 0.3, &b);
  EXPECT_EQ(a, b);
  const size_t noise = a.size() - keyer.word_gap_samples();
  EXPECT_EQ(noise, 3u * (8 * keyer.dot_samples() + keyer.character_gap_samples()));
  int loud = 0;
  for (size_t i = 0; i < noise; ++i) loud += std::abs(int{a[i]}) > 1000;
  EXPECT_GT(loud, static_cast<int>(noise / 2));
  for (size_t i = noise; i < a.size(); ++i) ASSERT_EQ(a[i], 0);
}

// multimon-ng, an independent decoder, copies what the keyer sends: the
// calls and exchanges of a game at the speeds operators practise at. It is
// told the dot length, as an operator settles on a speed.
TEST(MorseKeyerTest, MultimonNgDecodesTheKeyedText) {
  if (std::system("command -v multimon-ng >/dev/null 2>&1 && command -v sox >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "multimon-ng or sox is not installed";
  const std::string pattern = platform::testing::MakeTempDirectory("morse_keyer_test");
  ASSERT_FALSE(pattern.empty());
  const std::filesystem::path dir = pattern;
  const std::string texts[] = {
      "Q9XYZ/3 DE K1ABC",
      "Q9XYZ/3 UR 123 A K1ABC CK 58 NNJ",
      "CQ CQ CQ DE W6XYZ",
      "QRZ DE VE3ABC",
  };
  for (int wpm : {15, 20, 25}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::to_string(wpm) + " wpm: " + text);
      MorseKeyer keyer({wpm, 0});
      SoundSamples sound;
      keyer.Silence(0.3, &sound);
      keyer.Send(text, {}, &sound);
      keyer.Silence(0.3, &sound);
      const std::string path = (dir / "sound.wav").string();
      StatusOr<std::unique_ptr<WavWriter>> writer =
          WavWriter::Create(PosixFiles(), path, kSoundSampleRate);
      ASSERT_TRUE(writer.ok()) << writer.status().ToString();
      ASSERT_TRUE((*writer)->Append(sound).ok());
      ASSERT_TRUE((*writer)->Close().ok());
      const int dot_ms = 1200 / wpm;
      const std::string command = "multimon-ng -q -c -a MORSE_CW -y -d " + std::to_string(dot_ms) +
                                  " -g " + std::to_string(dot_ms) + " -t wav '" + path +
                                  "' 2>/dev/null";
      FILE* pipe = popen(command.c_str(), "r");
      ASSERT_NE(pipe, nullptr);
      std::string decoded;
      char buffer[256];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) decoded.append(buffer, n);
      pclose(pipe);
      while (!decoded.empty() && (decoded.back() == ' ' || decoded.back() == '\n'))
        decoded.pop_back();
      EXPECT_EQ(decoded, text);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
