/*
 * Checks the header codec and the writer against one golden header, kGoldenHeader, written out by
 * hand. The codec test encodes to it, decodes it back and then damages copies of it. The writer
 * tests run on a MemoryFileSystem, which lets them compare the file's bytes and make a write fail.
 */
#include "platform/wav_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// clang-format off
// The header of 3 samples at 22050 Hz, byte by byte.
const std::vector<uint8_t> kGoldenHeader = {
    'R', 'I', 'F', 'F', 42, 0, 0, 0,         'W', 'A', 'V', 'E',
    'f', 'm', 't', ' ', 16, 0, 0, 0,         1, 0, 1, 0,
    0x22, 0x56, 0, 0,   0x44, 0xAC, 0, 0,    2, 0, 16, 0,
    'd', 'a', 't', 'a', 6, 0, 0, 0,
};
// clang-format on

TEST(WavFileTest, HeaderGoldenBytesRoundTripAndRefusals) {
  std::vector<uint8_t> bytes(kWavHeaderSize);
  EncodeWavHeader({22050, 6}, bytes.data());
  EXPECT_EQ(bytes, kGoldenHeader);
  WavHeader header;
  ASSERT_TRUE(DecodeWavHeader(bytes, &header).ok());
  EXPECT_EQ(header.sample_rate, 22050u);
  EXPECT_EQ(header.data_bytes, 6u);
  // Every length from 0 to 43 is refused with the same message, before any field is looked at.
  for (size_t size = 0; size < kWavHeaderSize; ++size) {
    EXPECT_EQ(DecodeWavHeader(std::span(bytes.data(), size), &header).message(),
              "WAV header cut short");
  }
  // Each row changes one byte of a good header, and its reason shows which check caught it. Offset
  // 28, for example, turns the byte rate 0xAC44 (44100) into 0xAC00 (44032), which no longer
  // equals 22050 x 2.
  struct Case {
    size_t offset;
    uint8_t value;
    const char* reason;
  } const kCases[] = {
      {0, 'X', "not a RIFF WAVE file"},
      {20, 3, "not 16-bit mono PCM"},  // IEEE float
      {22, 2, "not 16-bit mono PCM"},  // stereo
      {34, 8, "not 16-bit mono PCM"},
      {36, 'L', "data chunk not where expected"},
      {4, 43, "RIFF size does not fit the data size"},
      {28, 0, "byte rate does not fit the sample rate"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reason);
    std::vector<uint8_t> bad = kGoldenHeader;
    bad[c.offset] = c.value;
    Status status = DecodeWavHeader(bad, &header);
    EXPECT_EQ(status.kind(), Status::Kind::kCorruption);
    EXPECT_EQ(status.message(), c.reason);
  }
}

TEST(WavFileTest, WriterAppendsAndKeepsTheHeaderCurrent) {
  MemoryFileSystem files;
  StatusOr<std::unique_ptr<WavWriter>> writer = WavWriter::Create(files, "game.wav", 22050);
  ASSERT_TRUE(writer.ok());
  const std::vector<int16_t> first = {1, -2}, second = {0x1234};
  ASSERT_TRUE((*writer)->Append(first).ok());
  // After each append the file is a whole WAV file.
  WavHeader header;
  // Decoded while the writer is still open: two samples make 4 data bytes.
  ASSERT_TRUE(DecodeWavHeader(files.Bytes("game.wav"), &header).ok());
  EXPECT_EQ(header.data_bytes, 4u);
  ASSERT_TRUE((*writer)->Append(second).ok());
  ASSERT_TRUE((*writer)->Close().ok());
  std::vector<uint8_t> expected = kGoldenHeader;
  // The samples 1, -2 and 0x1234, low byte first; -2 is stored as 0xFFFE.
  for (uint8_t b : {0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12}) expected.push_back(b);
  EXPECT_EQ(files.Bytes("game.wav"), expected);
  EXPECT_FALSE((*writer)->Append(first).ok());
}

TEST(WavFileTest, AFullDiskIsAFailureNamingTheFile) {
  MemoryFileSystem files;
  // Leaves room for the 44-byte header, so Create succeeds, but for only 3 of the 4 bytes the two
  // samples need.
  files.FailWritesAfter(kWavHeaderSize + 3);
  StatusOr<std::unique_ptr<WavWriter>> writer = WavWriter::Create(files, "full.wav", 22050);
  ASSERT_TRUE(writer.ok());
  Status status = (*writer)->Append(std::vector<int16_t>{1, 2});
  EXPECT_EQ(status.kind(), Status::Kind::kIoError);
  EXPECT_EQ(status.message(), "cannot write full.wav");
}

}  // namespace
}  // namespace platform
