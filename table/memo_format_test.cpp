/*
 * Checks the header, leader and block arithmetic functions mostly against byte patterns spelled
 * out here, so that a mistake shared by an encoder and its decoder would still show. Each test
 * builds its own buffers and none depends on another. Refusals are matched by their message text,
 * so a reworded message fails here.
 */
#include "table/memo_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace table {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MemoFormatTest, HeadersDecodeEachKindsLayout) {
  std::vector<uint8_t> area(kMemoHeaderSize, 0);
  // Little-endian next free 0x0102, dBase IV block size 1024 at 20, and a
  // big-endian FoxPro reading of the same bytes.
  area[0] = 0x02;
  area[1] = 0x01;
  // Bytes 6 and 7 read big-endian as 0x0040, the FoxPro block size 64; the other two kinds do not
  // look at them.
  area[6] = 0x00;
  area[7] = 0x40;
  area[20] = 0x00;
  area[21] = 0x04;
  struct Case {
    MemoKind kind;
    uint32_t next_free;
    uint32_t block_size;
  } const kCases[] = {
      {MemoKind::kDbase3, 0x0102, 512},
      {MemoKind::kDbase4, 0x0102, 1024},
      {MemoKind::kFoxPro, 0x02010000, 64},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(MemoKindName(c.kind));
    MemoFileHeader header;
    ASSERT_TRUE(DecodeMemoFileHeader(c.kind, area, &header).ok());
    EXPECT_EQ(header.next_free, c.next_free);
    EXPECT_EQ(header.block_size, c.block_size);
    // Every truncation is refused.
    for (size_t size : {size_t{0}, size_t{8}, kMemoHeaderSize - 1}) {
      // Size 8 covers the next free block and the FoxPro block size, yet it is refused too: the
      // whole 512-byte area is required.
      platform::Status status = DecodeMemoFileHeader(c.kind, std::span(area.data(), size), &header);
      EXPECT_EQ(status.message(), "memo file header cut short");
    }
  }
  // A block size of 0: a dBase III file read as another kind, say.
  std::vector<uint8_t> dbase3(kMemoHeaderSize, 0);
  // Only the next free block is set, so both block size fields read as 0.
  dbase3[0] = 5;
  MemoFileHeader header;
  for (MemoKind kind : {MemoKind::kDbase4, MemoKind::kFoxPro}) {
    platform::Status status = DecodeMemoFileHeader(kind, dbase3, &header);
    EXPECT_EQ(status.kind(), platform::Status::Kind::kCorruption);
    EXPECT_EQ(status.message(), "memo block size 0");
  }
  EXPECT_TRUE(DecodeMemoFileHeader(MemoKind::kDbase3, dbase3, &header).ok());
}

TEST(MemoFormatTest, NewHeadersAndNextFreeKeepOtherBytes) {
  // The 0xEE filling shows that the encoder clears what it does not set.
  std::vector<uint8_t> out(kMemoHeaderSize, 0xEE);
  EncodeNewMemoFileHeader(MemoKind::kFoxPro, 64, out.data());
  std::vector<uint8_t> golden(kMemoHeaderSize, 0);
  golden[3] = 8;  // 512 / 64: the first data block
  golden[7] = 64;
  EXPECT_EQ(out, golden);
  EncodeNewMemoFileHeader(MemoKind::kDbase4, 512, out.data());
  golden.assign(kMemoHeaderSize, 0);
  // 512 / 512 makes block 1 the first free one, and the block size 0x0200 puts its high byte 2 at
  // offset 21.
  golden[0] = 1;
  golden[21] = 2;
  EXPECT_EQ(out, golden);
  // Only the next free block changes; the rest stays as it was.
  std::vector<uint8_t> header(kMemoHeaderSize, 0x55);
  PutMemoNextFree(MemoKind::kFoxPro, 0x01020304, header.data());
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 5),
            (std::vector<uint8_t>{1, 2, 3, 4, 0x55}));
  PutMemoNextFree(MemoKind::kDbase3, 0x01020304, header.data());
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 5),
            (std::vector<uint8_t>{4, 3, 2, 1, 0x55}));
}

TEST(MemoFormatTest, LeadersRoundTripAndRefuseWhatIsNoLeader) {
  uint8_t out[kMemoLeaderSize];
  // The stored length is 5 + 8 = 13, or 0x0D; the explicit size 8 below keeps the string from
  // ending at its first NUL.
  EncodeMemoLeader(MemoKind::kDbase4, {MemoType::kText, 5}, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
            Bytes(std::string("\xFF\xFF\x08\x00\x0D\0\0\0", 8)));
  EncodeMemoLeader(MemoKind::kFoxPro, {MemoType::kPicture, 0x010203}, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), Bytes(std::string("\0\0\0\0\0\x01\x02\x03", 8)));
  for (MemoKind kind : {MemoKind::kDbase4, MemoKind::kFoxPro}) {
    for (MemoType type : {MemoType::kText, MemoType::kObject}) {
      // A decoded dBase IV leader is text whatever was encoded, so only text can round-trip for
      // that kind.
      MemoLeader leader{kind == MemoKind::kDbase4 ? MemoType::kText : type, 1000};
      EncodeMemoLeader(kind, leader, out);
      MemoLeader back;
      ASSERT_TRUE(DecodeMemoLeader(kind, out, &back).ok());
      EXPECT_EQ(back.type, leader.type);
      EXPECT_EQ(back.data_length, 1000u);
      for (size_t size = 0; size < kMemoLeaderSize; ++size)
        EXPECT_EQ(DecodeMemoLeader(kind, std::span(out, size), &back).message(),
                  "memo leader cut short");
    }
  }
  struct Case {
    std::string bytes;
    std::string_view problem;
  } const kBad[] = {
      {std::string("abcdefgh"), "not a dBase IV memo block"},
      {std::string("\xFF\xFF\x08\x00\x07\0\0\0", 8), "memo length shorter than its leader"},
  };
  // Both inputs have 8 bytes, so they get past the size test; the second also has the right
  // signature and fails on its length 7 alone.
  for (const Case& c : kBad) {
    MemoLeader back;
    EXPECT_EQ(DecodeMemoLeader(MemoKind::kDbase4, Bytes(c.bytes), &back).message(), c.problem);
  }
}

TEST(MemoFormatTest, BlocksAMemoFills) {
  struct Case {
    MemoKind kind;
    uint32_t block_size;
    uint64_t length;
    uint64_t blocks;
  } const kCases[] = {
      {MemoKind::kDbase3, 512, 510, 1},  // the two end bytes just fit
      {MemoKind::kDbase3, 512, 511, 2}, {MemoKind::kDbase4, 512, 504, 1},  // the leader is 8 bytes
      {MemoKind::kDbase4, 512, 505, 2}, {MemoKind::kFoxPro, 64, 56, 1},
      {MemoKind::kFoxPro, 64, 0, 1},    {MemoKind::kFoxPro, 1, 3, 11},
  };
  // Pairs such as 510 and 511 sit on both sides of a block boundary; with 1-byte blocks the count
  // is the stored size itself, 3 + 8 = 11.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(MemoKindName(c.kind)) + " " + std::to_string(c.length));
    EXPECT_EQ(MemoBlocksFor(c.kind, c.block_size, c.length), c.blocks);
  }
  EXPECT_EQ(FirstMemoBlock(512), 1u);
  EXPECT_EQ(FirstMemoBlock(64), 8u);
  // 512 / 100 leaves a remainder, so the header also takes part of block 5 and the first whole
  // free one is 6.
  EXPECT_EQ(FirstMemoBlock(100), 6u);
  EXPECT_EQ(FirstMemoBlock(4096), 1u);
}

}  // namespace
}  // namespace table
