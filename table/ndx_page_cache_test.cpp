#include "table/ndx_page_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace table {
namespace {

using Entry = RecordingSink::Entry;

// A file of `pages` pages; byte 0 of page p is p, the rest p's low byte too,
// but for the child of the first entry (bytes 4-7): 0, a leaf, unless p is
// below `first_leaf`.
class NdxPageCacheTest : public ::testing::Test {
 protected:
  void MakeFile(int pages, int first_leaf = 0) {
    std::vector<uint8_t>& bytes = files_.Bytes("T.NDX");
    bytes.assign(size_t(pages) * ndx::kPageSize, 0);
    for (int p = 0; p < pages; ++p) {
      std::fill(bytes.begin() + p * 512, bytes.begin() + (p + 1) * 512, uint8_t(p));
      if (p >= first_leaf) std::fill(bytes.begin() + p * 512 + 4, bytes.begin() + p * 512 + 8, 0);
    }
    file_.FileInit("T.NDX");
    ASSERT_TRUE(file_.FileReset(1));
  }
  uint8_t OnDisk(int page) { return files_.Bytes("T.NDX")[size_t(page) * 512 + 1]; }
  void Check() { EXPECT_EQ(cache_.CheckInvariants().ToString(), "ok"); }

  platform::MemoryFileSystem files_;
  RecordingSink sink_;
  BlockFile file_{files_, sink_};
  NdxPageCache cache_{file_, sink_};
  std::array<uint8_t, ndx::kPageSize> page_{};
};

TEST_F(NdxPageCacheTest, KeepsThe32MostRecentlyUsedPages) {
  MakeFile(40);
  for (int p = 1; p <= 32; ++p) ASSERT_TRUE(cache_.Get(uint32_t(p), page_.data()));
  EXPECT_EQ(cache_.reads(), 32);
  ASSERT_TRUE(cache_.Get(1, page_.data()));  // a hit, and now the most recent
  EXPECT_EQ(cache_.reads(), 32);
  ASSERT_TRUE(cache_.Get(33, page_.data()));  // evicts page 2, the least recent
  EXPECT_EQ(cache_.reads(), 33);
  ASSERT_TRUE(cache_.Get(1, page_.data()));
  EXPECT_EQ(cache_.reads(), 33);
  ASSERT_TRUE(cache_.Get(2, page_.data()));
  EXPECT_EQ(cache_.reads(), 34);
  EXPECT_EQ(page_[0], 2);
  Check();
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(NdxPageCacheTest, DirtyPagesAreWrittenOnEvictionAndFlush) {
  MakeFile(40);
  std::array<uint8_t, ndx::kPageSize> changed;
  changed.fill(0xAB);
  ASSERT_TRUE(cache_.Get(5, page_.data()));
  ASSERT_TRUE(cache_.Put(5, changed.data()));  // a hit: stays in the cache only
  EXPECT_EQ(OnDisk(5), 5);
  EXPECT_EQ(cache_.writes(), 0);
  Check();
  for (int p = 6; p <= 37; ++p) ASSERT_TRUE(cache_.Get(uint32_t(p), page_.data()));
  EXPECT_EQ(OnDisk(5), 0xAB);  // written before its slot went to another page
  EXPECT_EQ(cache_.writes(), 1);
  ASSERT_TRUE(cache_.Get(6, page_.data()));
  changed.fill(0xCD);
  ASSERT_TRUE(cache_.Put(6, changed.data()));
  EXPECT_TRUE(cache_.Flush());
  EXPECT_EQ(OnDisk(6), 0xCD);
  EXPECT_TRUE(cache_.Flush());  // nothing dirty left: no write
  EXPECT_EQ(cache_.writes(), 2);
  Check();
}

TEST_F(NdxPageCacheTest, PutOnAMissWritesThroughAtOnce) {
  MakeFile(2);
  std::array<uint8_t, ndx::kPageSize> fresh;
  fresh.fill(0x77);
  ASSERT_TRUE(cache_.Put(2, fresh.data()));  // a new page at the end of the file
  EXPECT_EQ(files_.Bytes("T.NDX").size(), 3u * 512);
  EXPECT_EQ(OnDisk(2), 0x77);
  Check();
}

TEST_F(NdxPageCacheTest, AShortReadLeavesNoPageBehind) {
  MakeFile(3);
  ASSERT_TRUE(cache_.Get(2, page_.data()));
  files_.Bytes("T.NDX").resize(3 * 512 + 100);  // page 3 only partly there
  page_.fill(0x55);
  EXPECT_FALSE(cache_.Get(3, page_.data()));
  EXPECT_EQ(page_[0], 0x55);  // the caller's buffer is unchanged
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{100, "Ndx_Get"}}));
  Check();
  // The slot was not left labelled page 3: asking again reads again.
  int reads = cache_.reads();
  EXPECT_FALSE(cache_.Get(3, page_.data()));
  EXPECT_EQ(cache_.reads(), reads + 1);
  EXPECT_EQ(cache_.Fetch(3), nullptr);
  Check();
}

TEST_F(NdxPageCacheTest, WriteFailuresAreReportedWithTheirTexts) {
  MakeFile(40);
  std::array<uint8_t, ndx::kPageSize> changed;
  changed.fill(1);
  ASSERT_TRUE(cache_.Get(1, page_.data()));
  ASSERT_TRUE(cache_.Put(1, changed.data()));
  files_.FailWritesAfter(0);
  EXPECT_FALSE(cache_.Flush());
  ASSERT_FALSE(sink_.entries().empty());
  EXPECT_EQ(sink_.entries().back(), (Entry{100, "Ndx_Get/Put"}));
  sink_.Clear();
  EXPECT_FALSE(cache_.Put(45, changed.data()));  // a miss: written through, and that fails
  EXPECT_EQ(sink_.entries().back(), (Entry{100, "Ndx_Put/New"}));
  Check();
}

TEST_F(NdxPageCacheTest, PinnedPagesAreNeverEvicted) {
  MakeFile(40);
  uint8_t* pinned = cache_.Fetch(1);
  ASSERT_NE(pinned, nullptr);
  for (int p = 2; p <= 39; ++p) ASSERT_TRUE(cache_.Get(uint32_t(p), page_.data()));
  Check();
  EXPECT_EQ(pinned[0], 1);
  pinned[0] = 0x99;
  cache_.MarkDirty(1);
  cache_.Release(1);
  ASSERT_TRUE(cache_.Get(1, page_.data()));
  EXPECT_EQ(page_[0], 0x99);
  EXPECT_TRUE(cache_.Flush());
  EXPECT_EQ(files_.Bytes("T.NDX")[512], 0x99);
  Check();
}

// Pages 1-10 are branches, the rest leaves.
TEST_F(NdxPageCacheTest, BranchPagesThatLeaveTheSlotsAreKept) {
  MakeFile(90, 11);
  auto read_all = [&](int first, int last) {
    for (int p = first; p <= last; ++p) ASSERT_TRUE(cache_.Get(uint32_t(p), page_.data()));
  };
  read_all(1, 10);
  read_all(11, 42);  // the ten branches leave the slots
  EXPECT_EQ(cache_.stored_branches(), 10u);
  EXPECT_EQ(cache_.reads(), 42);
  read_all(1, 10);
  EXPECT_EQ(cache_.reads(), 42);
  EXPECT_EQ(cache_.stored_branches(), 0u);  // back in the slots
  read_all(11, 11);                         // a leaf that left is read again
  EXPECT_EQ(cache_.reads(), 43);
  Check();

  // Changed pages: what is stored is what was put last, never an older copy.
  std::array<uint8_t, ndx::kPageSize> changed;
  changed.fill(0xAB);
  ASSERT_TRUE(cache_.Put(3, changed.data()));  // a hit, dirty
  std::array<uint8_t, ndx::kPageSize> leaf{};
  ASSERT_TRUE(cache_.Put(4, leaf.data()));  // a branch become a leaf
  read_all(43, 80);
  EXPECT_EQ(OnDisk(3), 0xAB);
  EXPECT_EQ(cache_.stored_branches(), 9u);  // page 4 is no branch now
  changed.fill(0xCD);
  ASSERT_TRUE(cache_.Put(5, changed.data()));  // a miss of a stored page
  const int reads = cache_.reads();
  ASSERT_TRUE(cache_.Get(3, page_.data()));
  EXPECT_EQ(page_[0], 0xAB);
  read_all(43, 80);
  ASSERT_TRUE(cache_.Get(5, page_.data()));
  EXPECT_EQ(page_[0], 0xCD);
  EXPECT_EQ(cache_.reads(), reads + 38);  // the leaves only
  Check();

  // A dirty branch whose write fails is not kept: the file has the old bytes.
  ASSERT_TRUE(cache_.Get(6, page_.data()));
  ASSERT_TRUE(cache_.Put(6, changed.data()));  // a hit: in the slot only
  files_.FailWritesAfter(0);
  read_all(43, 80);
  files_.FailWritesAfter(1 << 30);
  ASSERT_TRUE(cache_.Get(6, page_.data()));
  EXPECT_EQ(page_[0], 6);
  Check();

  cache_.Clear();
  EXPECT_EQ(cache_.stored_branches(), 0u);
  Check();
}

TEST_F(NdxPageCacheTest, TheBranchStoreIsBounded) {
  MakeFile(50, 11);
  NdxPageCache small(file_, sink_, 4);
  for (int p = 1; p <= 45; ++p) ASSERT_TRUE(small.Get(uint32_t(p), page_.data()));
  EXPECT_EQ(small.stored_branches(), 4u);
  EXPECT_EQ(small.CheckInvariants().ToString(), "ok");
}

}  // namespace
}  // namespace table
