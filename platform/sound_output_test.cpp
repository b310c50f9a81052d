/*
 * Checks the sound outputs through their shared interface: a live device that fails to open, and
 * WAV recordings made in an in-memory file system. The recording tests queue samples with Play and
 * then call Finish before judging the result, since Finish closes the file and hands back the
 * first failure.
 */
#include "platform/sound_output.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/test_files.h"
#include "platform/wav_file.h"

namespace platform {
namespace {

TEST(SoundOutputTest, WithoutASoundServerOpeningFailsWithTheReason) {
  // A server address where nothing listens: the machine's own sound, if
  // any, is left alone.
  const std::string pattern = platform::testing::MakeTempDirectory("sound_output_test");
  ASSERT_FALSE(pattern.empty());
  const std::string server = std::string("unix:") + pattern + "/none";
  setenv("PULSE_SERVER", server.c_str(), 1);
  StatusOr<std::unique_ptr<SoundOutput>> output = OpenSoundDevice("sound_output_test");
  // Comes before the assertions on the result: a failed ASSERT returns at once and would leave the
  // variable set for later tests.
  unsetenv("PULSE_SERVER");
  rmdir(pattern.c_str());
  ASSERT_FALSE(output.ok());
  EXPECT_EQ(output.status().kind(), Status::Kind::kNotFound);
  EXPECT_FALSE(output.status().message().empty());
}

TEST(SoundOutputTest, AWavOutputKeepsEveryTransmissionWhole) {
  MemoryFileSystem files;
  StatusOr<std::unique_ptr<SoundOutput>> output = OpenWavOutput(files, "game.wav");
  ASSERT_TRUE(output.ok());
  (*output)->Play({1, 2, 3});
  (*output)->Cut();  // a recording keeps what was cut short on the air
  (*output)->Play({4});
  ASSERT_TRUE((*output)->Finish().ok());
  const std::vector<uint8_t>& bytes = files.Bytes("game.wav");
  WavHeader header;
  ASSERT_TRUE(DecodeWavHeader(bytes, &header).ok());
  EXPECT_EQ(header.sample_rate, static_cast<uint32_t>(kSoundSampleRate));
  // Three samples and then one, 16 bits each: 4 * 2 = 8 bytes.
  EXPECT_EQ(header.data_bytes, 8u);
  EXPECT_EQ(bytes.back(), 0);
  EXPECT_EQ(bytes[bytes.size() - 2], 4);
}

TEST(SoundOutputTest, AWavOutputThatCannotWriteSaysSoAtTheEnd) {
  MemoryFileSystem files;
  // The limit equals the header's size, so opening still succeeds; Play returns nothing, which
  // leaves Finish to report the failure.
  files.FailWritesAfter(kWavHeaderSize);
  StatusOr<std::unique_ptr<SoundOutput>> output = OpenWavOutput(files, "full.wav");
  ASSERT_TRUE(output.ok());
  (*output)->Play({1, 2, 3});
  (*output)->Play({4});
  EXPECT_EQ((*output)->Finish().message(), "cannot write full.wav");
}

}  // namespace
}  // namespace platform
