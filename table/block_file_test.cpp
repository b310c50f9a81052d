/*
 * Exercises BlockFile against an in-memory file system, with a recording sink standing in for the
 * error reports. Each test gets its own fixture, names a file through FileInit or FileExists,
 * opens it where transfers are needed, and then compares the returned flags with the stored bytes
 * and the recorded entries. Position -1 depends on the transfer before it, so the order of calls
 * within a test matters.
 */
#include "table/block_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace table {
namespace {

class BlockFileTest : public ::testing::Test {
 protected:
  platform::MemoryFileSystem files_;
  RecordingSink sink_;
  // Declared last because it keeps references to files_ and sink_: they are built before it and
  // destroyed after it.
  BlockFile file_{files_, sink_};

  // Fills the file directly, without going through file_. Byte i holds i / 4, so with 4-byte units
  // every byte of unit n equals n, and a read shows which unit it came from.
  void Make(const std::string& name, size_t size) {
    auto& bytes = files_.Bytes(name);
    bytes.resize(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 4);
  }
};

TEST_F(BlockFileTest, ContinuedReadsFollowEachOther) {
  Make("a.bin", 16);
  file_.FileInit("a.bin");
  ASSERT_TRUE(file_.FileReset(4));
  uint8_t unit[4];
  size_t done = 0;
  ASSERT_TRUE(file_.ReadUnits(-1, unit, 1, &done));
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(unit[0], 0);
  ASSERT_TRUE(file_.ReadUnits(-1, unit, 1, &done));
  EXPECT_EQ(unit[0], 1);
  // A read past the end is no failure, and the position still advances by the count.
  uint8_t many[16];
  // Only unit 3 exists of the four asked for, yet the last unit becomes 3 + 4 - 1 = 6. The next
  // continued read therefore starts at unit 7 and gets nothing.
  ASSERT_TRUE(file_.ReadUnits(3, many, 4, &done));
  EXPECT_EQ(done, 1u);
  ASSERT_TRUE(file_.ReadUnits(-1, many, 1, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(sink_.entries().empty());
  EXPECT_EQ(file_.FileUnits(), 4);
}

TEST_F(BlockFileTest, WritesContinueAndTruncateCuts) {
  file_.FileInit("b.bin");
  ASSERT_TRUE(file_.FileRewrite(2));
  size_t done = 0;
  ASSERT_TRUE(file_.WriteUnits(-1, "abcd", 2, &done));
  ASSERT_TRUE(file_.WriteUnits(-1, "ef", 1, &done));
  EXPECT_EQ(std::string(files_.Bytes("b.bin").begin(), files_.Bytes("b.bin").end()), "abcdef");
  ASSERT_TRUE(file_.TruncateAt(1));
  EXPECT_EQ(files_.Bytes("b.bin").size(), 2u);
  // The last unit is now the cut position, so a continued write lands one unit after it.
  ASSERT_TRUE(file_.WriteUnits(-1, "xy", 1, &done));
  // Unit 2 starts at byte 4, so bytes 2 and 3 become a zero-filled gap. The explicit length 6
  // keeps the embedded NULs in the expected string.
  EXPECT_EQ(std::string(files_.Bytes("b.bin").begin(), files_.Bytes("b.bin").end()),
            std::string("ab\0\0xy", 6));
}

TEST_F(BlockFileTest, FailuresReportCodeAndShortenedName) {
  std::string long_name(70, 'n');
  file_.FileInit(long_name);
  EXPECT_FALSE(file_.FileReset(1));
  ASSERT_EQ(sink_.entries().size(), 1u);
  EXPECT_EQ(sink_.entries()[0],
            (RecordingSink::Entry{platform::kIoFileNotFound, std::string(64, 'n')}));
  // The name itself is never shortened.
  EXPECT_EQ(file_.name(), long_name);

  // A name from the system is UTF-8, and so is the report; a long one is
  // cut between its characters.
  sink_.Clear();
  file_.FileInit("Donn\u00E9es.dbf");
  EXPECT_FALSE(file_.FileReset(1));
  EXPECT_EQ(sink_.entries().at(0).detail, "Donn\u00E9es.dbf");
  sink_.Clear();
  std::string long_utf8;
  for (int i = 0; i < 70; ++i) long_utf8 += "ж";
  file_.FileInit(long_utf8);
  EXPECT_FALSE(file_.FileReset(1));
  // Each of these characters takes two bytes in UTF-8, so 64 characters are 128 bytes.
  EXPECT_EQ(sink_.entries().at(0).detail, long_utf8.substr(0, 128));

  sink_.Clear();
  Make("c.bin", 8);
  file_.FileInit("c.bin");
  ASSERT_TRUE(file_.FileReset(1));
  files_.FailWritesAfter(3);
  size_t done = 0;
  EXPECT_FALSE(file_.WriteUnits(0, "12345", 5, &done));
  EXPECT_EQ(done, 3u);
  files_.FailReads(true);
  uint8_t buffer[4];
  EXPECT_FALSE(file_.ReadUnits(0, buffer, 4, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(sink_.entries(),
            (std::vector<RecordingSink::Entry>{{platform::kIoWriteFault, "c.bin"},
                                               {platform::kIoReadFault, "c.bin"}}));
}

TEST_F(BlockFileTest, ExistsRenameErase) {
  EXPECT_FALSE(file_.FileExists(""));
  EXPECT_FALSE(file_.FileExists("none"));
  Make("d.bin", 3);
  EXPECT_TRUE(file_.FileExists("d.bin"));
  EXPECT_TRUE(sink_.entries().empty());
  // No FileInit is needed here: FileExists has already associated "d.bin" and closed it again, as
  // a rename requires.
  ASSERT_TRUE(file_.FileRename("e.bin"));
  EXPECT_FALSE(files_.Has("d.bin"));
  EXPECT_EQ(file_.name(), "e.bin");
  files_.FailRenames(true);
  EXPECT_FALSE(file_.FileRename("f.bin"));
  EXPECT_EQ(sink_.entries().size(), 1u);
  // The failed rename kept the old name, so this deletes "e.bin".
  EXPECT_TRUE(file_.FileErase());
  EXPECT_FALSE(files_.Has("e.bin"));
  // Not open: reads fail with kIoFileNotOpen.
  uint8_t b;
  size_t done;
  EXPECT_FALSE(file_.ReadUnits(0, &b, 1, &done));
  EXPECT_EQ(sink_.entries().back().code, platform::kIoFileNotOpen);
}

TEST_F(BlockFileTest, CreateNewRefusesExistingFile) {
  Make("g.bin", 1);
  file_.FileInit("g.bin");
  // With reporting off, last_result() is the only place the reason shows.
  EXPECT_FALSE(file_.FileCreateNew(1, false));
  EXPECT_EQ(file_.last_result(), platform::kIoFileExists);
  EXPECT_TRUE(sink_.entries().empty());
  file_.FileInit("h.bin");
  EXPECT_TRUE(file_.FileCreateNew(512, true));
  EXPECT_TRUE(files_.Has("h.bin"));
}

}  // namespace
}  // namespace table
