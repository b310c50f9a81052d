/*
 * Exercises reading, overwriting, appending and compacting memos on files held in memory. Make
 * lays out a raw file image, Open points memo_ at it and decodes the header, Data fetches one
 * memo's text, and the sink collects what was reported. The tests also reach into the raw bytes,
 * to damage a file before opening it or to see what a write left there. File names are reused
 * between cases, so Make replaces the old contents and Open starts from a fresh header.
 */
#include "table/memo_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/byte_order.h"

namespace table {
namespace {

using Entry = RecordingSink::Entry;

// A memo file of each kind, built byte by byte here so that the test does
// not lean on the code it checks.
class MemoFileTest : public ::testing::Test {
 protected:
  // Header of `kind` with `block_size`, next free `next_free` (-1: the end),
  // unused header bytes set to 77h, and `memos` each in its own blocks.
  std::vector<int64_t> Make(const std::string& name, MemoKind kind, uint32_t block_size,
                            const std::vector<std::string>& memos, int64_t next_free = -1) {
    std::vector<uint8_t>& out = files_.Bytes(name);
    // The filler is not zero, so a header byte that a write clears or loses shows up in the
    // comparisons with the old header.
    out.assign(std::max<size_t>(kMemoHeaderSize, block_size), 0x77);
    out.resize(size_t{FirstMemoBlock(block_size)} * block_size, 0x77);
    // dBase IV keeps its block size little-endian at byte 20 and FoxPro big-endian at byte 6. A
    // dBase III header gets none.
    if (kind == MemoKind::kDbase4) PutLE16(&out[20], static_cast<uint16_t>(block_size));
    if (kind == MemoKind::kFoxPro) PutBE16(&out[6], static_cast<uint16_t>(block_size));
    std::vector<int64_t> starts;
    for (const std::string& memo : memos) {
      // `out` is a whole number of blocks here, so its size gives the next memo's block: 512 / 64
      // = 8 for the first one in 64-byte blocks.
      starts.push_back(static_cast<int64_t>(out.size() / block_size));
      std::string bytes;
      if (kind == MemoKind::kDbase3) bytes = memo + "\x1A\x1A";
      if (kind == MemoKind::kDbase4) {
        // The explicit length 4 is needed because the literal holds a zero byte, which would
        // otherwise end the string early.
        bytes = std::string("\xFF\xFF\x08\x00", 4) + std::string(4, '\0') + memo;
        // The dBase IV length counts the 8 leader bytes as well, so "first" is stored as 13; the
        // FoxPro length below counts the data alone, 5.
        PutLE32(reinterpret_cast<uint8_t*>(bytes.data() + 4), uint32_t(memo.size() + 8));
      }
      if (kind == MemoKind::kFoxPro) {
        bytes = std::string(8, '\0') + memo;
        PutBE32(reinterpret_cast<uint8_t*>(bytes.data()), 1);
        PutBE32(reinterpret_cast<uint8_t*>(bytes.data() + 4), uint32_t(memo.size()));
      }
      // Pads to whole blocks: 13 bytes become 64 in 64-byte blocks and stay 13 in 1-byte blocks.
      bytes.resize((bytes.size() + block_size - 1) / block_size * block_size, '\0');
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    uint32_t free = next_free >= 0 ? uint32_t(next_free) : uint32_t(out.size() / block_size);
    PutMemoNextFree(kind, free, out.data());
    return starts;
  }
  bool Open(const std::string& name, MemoKind kind) {
    memo_.Init(name, kind);
    // LoadHeader is called at once so that a header of the wrong kind fails here and not at the
    // first read.
    return memo_.Open(false) && memo_.LoadHeader();
  }
  std::string Data(int64_t start) {
    std::optional<StoredMemo> memo = memo_.Read(start);
    return memo ? memo->data : "(none)";
  }
  const std::vector<Entry>& Reported() const { return sink_.entries(); }

  // memo_ holds references to the two members above it, so they must be declared first: members
  // are built in this order and destroyed in reverse.
  platform::MemoryFileSystem files_;
  RecordingSink sink_;
  MemoFile memo_{files_, sink_};
};

// One file layout to run the general tests on. A block size of 1 is the extreme case: nothing is
// padded, and a memo fills as many blocks as it has bytes with its leader.
struct KindCase {
  MemoKind kind;
  uint32_t block_size;
  const char* name;
};
// clang-format off
constexpr KindCase kKinds[] = {
    {MemoKind::kDbase3, 512,  "M.DBT"},
    {MemoKind::kDbase4, 512,  "M.DBT"},
    {MemoKind::kDbase4, 1024, "M.DBT"},
    {MemoKind::kFoxPro, 64,   "M.FPT"},
    {MemoKind::kFoxPro, 1,    "M.FPT"},
};
// clang-format on

TEST_F(MemoFileTest, ReadsAndWritesEachKindKeepingTheHeader) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(std::string(MemoKindName(c.kind)) + " " + std::to_string(c.block_size));
    sink_.Clear();
    std::vector<int64_t> starts = Make(c.name, c.kind, c.block_size, {"first", "second memo"});
    // A copy, not a reference, because the writes below change the file's own bytes.
    const std::vector<uint8_t> before = files_.Bytes(c.name);
    ASSERT_TRUE(Open(c.name, c.kind));
    EXPECT_EQ(memo_.block_size(), c.block_size);
    EXPECT_EQ(Data(starts[0]), "first");
    std::optional<StoredMemo> second = memo_.Read(starts[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->data, "second memo");
    EXPECT_EQ(second->type, MemoType::kText);
    // A shorter text stays in its blocks; the header is not touched.
    std::optional<int64_t> at = memo_.Write("short", MemoType::kText, starts[1], second->blocks);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, starts[1]);
    EXPECT_EQ(Data(starts[1]), "short");
    EXPECT_EQ(Data(starts[0]), "first");
    const size_t header_bytes = size_t{FirstMemoBlock(c.block_size)} * c.block_size;
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + header_bytes, files_.Bytes(c.name).begin()));
    // A longer one goes to the next free block, which moves past it; every
    // other header byte (the block size among them) stays as it was.
    const int64_t end = memo_.Blocks();
    const std::string big(1500, 'b');
    at = memo_.Write(big, MemoType::kText, starts[1], second->blocks);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, end);
    EXPECT_EQ(Data(end), big);
    EXPECT_EQ(Data(starts[0]), "first");
    std::vector<uint8_t> after = files_.Bytes(c.name);
    // The first four bytes are left out because they hold the next free block, the one header
    // value that has to change.
    EXPECT_TRUE(std::equal(before.begin() + 4, before.begin() + header_bytes, after.begin() + 4));
    EXPECT_EQ(after.size() % c.block_size, 0u);
    memo_.Close();
    // Reopening makes next_free come from the disk, which shows that the header was written and
    // not just updated in memory.
    ASSERT_TRUE(Open(c.name, c.kind));
    EXPECT_EQ(memo_.next_free(), after.size() / c.block_size);
    EXPECT_TRUE(Reported().empty());
  }
}

TEST_F(MemoFileTest, FoxProMemosKeepTheirTypeAndBinaryBytes) {
  Make("B.FPT", MemoKind::kFoxPro, 64, {});
  ASSERT_TRUE(Open("B.FPT", MemoKind::kFoxPro));
  // Holds a zero byte and a 1Ah, neither of which may end a FoxPro memo; the length 5 keeps the
  // literal from stopping at its first byte.
  const std::string binary("\x00\x1A\xFF\x0D\x0A", 5);
  std::optional<int64_t> at = memo_.Write(binary, MemoType::kPicture, 0, 0);
  ASSERT_TRUE(at);
  // Block 8 is the first data block, as 8 * 64 = 512. The leader takes 8 bytes and the data 5,
  // hence the range 512 to 525 below.
  EXPECT_EQ(*at, 8);
  // The leader: type 0 and length 5, big-endian.
  EXPECT_EQ(std::string(files_.Bytes("B.FPT").begin() + 512, files_.Bytes("B.FPT").begin() + 525),
            std::string("\0\0\0\0\0\0\0\x05", 8) + binary);
  std::optional<StoredMemo> back = memo_.Read(8);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type, MemoType::kPicture);
  EXPECT_EQ(back->data, binary);
  EXPECT_EQ(back->blocks, 1);
  // An empty memo is a leader alone.
  at = memo_.Write("", MemoType::kObject, 0, 0);
  ASSERT_TRUE(at);
  back = memo_.Read(*at);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type, MemoType::kObject);
  EXPECT_EQ(back->data, "");
}

TEST_F(MemoFileTest, UnsoundFilesAreReportedNeverLooped) {
  // A header of the wrong kind: a dBase III file read as FoxPro or dBase IV
  // has a block size of 0.
  for (MemoKind kind : {MemoKind::kDbase4, MemoKind::kFoxPro}) {
    sink_.Clear();
    std::vector<uint8_t>& w = files_.Bytes("W.DBT");
    // The zeros cover the places where dBase IV and FoxPro keep their block size, which is why
    // both read it as 0.
    w.assign(2 * 512, 0);
    w[0] = 2;
    std::copy_n("text\x1A\x1A", 6, w.begin() + 512);
    EXPECT_FALSE(Open("W.DBT", kind));
    EXPECT_FALSE(memo_.is_open());
    EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "W.DBT: memo block size 0"}}));
  }
  sink_.Clear();
  files_.Bytes("S.FPT").assign(100, 0);
  // Open is called directly, without the helper, to show that opening succeeds and the short
  // header is found only at the first read.
  memo_.Init("S.FPT", MemoKind::kFoxPro);
  ASSERT_TRUE(memo_.Open(true));
  EXPECT_EQ(Data(1), "(none)");
  EXPECT_FALSE(memo_.is_open());
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "S.FPT: memo file header cut short"}}));

  // A dBase IV memo file whose blocks are not dBase IV memos.
  sink_.Clear();
  Make("D.DBT", MemoKind::kDbase4, 512, {"ok"});
  std::vector<uint8_t>& d = files_.Bytes("D.DBT");
  // Make produced the header block and one memo block; this adds block 2, filled with bytes that
  // do not form a leader.
  d.resize(3 * 512, 'x');
  ASSERT_TRUE(Open("D.DBT", MemoKind::kDbase4));
  EXPECT_EQ(Data(2), "(none)");
  // A bad memo block, unlike a bad header, leaves the file open, so its neighbour can still be
  // read.
  EXPECT_EQ(Data(1), "ok");
  EXPECT_EQ(
      Reported(),
      (std::vector<Entry>{{kErrorRange, "Memo block 2 of D.DBT: not a dBase IV memo block"}}));

  // Lengths beyond the end of the file give what there is, reported; block
  // numbers outside the file and inside the header give nothing.
  sink_.Clear();
  Make("L.FPT", MemoKind::kFoxPro, 64, {"abc"});
  std::vector<uint8_t>& l = files_.Bytes("L.FPT");
  // Overwrites the big-endian length at byte 4 of the leader with a value just below 2^32, which
  // would wrap if the end were computed in 32 bits.
  PutBE32(&l[512 + 4], 0xFFFFFFF0);
  ASSERT_TRUE(Open("L.FPT", MemoKind::kFoxPro));
  std::optional<StoredMemo> cut = memo_.Read(8);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->cut_short);
  EXPECT_EQ(cut->data.substr(0, 3), "abc");
  // The file is 576 bytes and the data starts at 520, so 56 bytes are left: "abc" and the zero
  // padding after it.
  EXPECT_EQ(cut->data.size(), 64u - 8);
  // Blocks 0 and 7 are in the header, 9 is the first one past the end, and -1 is negative.
  for (int64_t block : {0, 7, 9, -1}) EXPECT_EQ(Data(block), "(none)");
  EXPECT_EQ(Reported(),
            (std::vector<Entry>{{kErrorRange, "No end of memo text in L.FPT"},
                                {kErrorRange, "Memo block 0 Out of Range for File L.FPT"},
                                {kErrorRange, "Memo block 7 Out of Range for File L.FPT"},
                                {kErrorRange, "Memo block 9 Out of Range for File L.FPT"},
                                {kErrorRange, "Memo block -1 Out of Range for File L.FPT"}}));
}

TEST_F(MemoFileTest, NewMemosNeverGoInsideTheFile) {
  // Next free numbers behind the end, or far beyond it, are not believed.
  for (int64_t next_free : {0, 2, 5000}) {
    SCOPED_TRACE(next_free);
    std::vector<int64_t> starts = Make("N.FPT", MemoKind::kFoxPro, 64, {"a", "b", "c"}, next_free);
    ASSERT_TRUE(Open("N.FPT", MemoKind::kFoxPro));
    std::optional<int64_t> at = memo_.Write("new", MemoType::kText, 0, 0);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, 11);
    // The old memos are read again to show that none was overwritten.
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(Data(starts[i]), std::string(1, 'a' + i));
    EXPECT_EQ(GetBE32(files_.Bytes("N.FPT").data()), 12u);
  }
  // A next free number a little beyond the end is followed.
  Make("G.DBT", MemoKind::kDbase4, 512, {"a"}, 4);
  ASSERT_TRUE(Open("G.DBT", MemoKind::kDbase4));
  EXPECT_EQ(memo_.Write("new", MemoType::kText, 0, 0), std::optional<int64_t>(4));
  EXPECT_EQ(GetLE32(files_.Bytes("G.DBT").data()), 5u);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(MemoFileTest, ACompactedCopyKeepsTheHeaderAndBlockSize) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(std::string(MemoKindName(c.kind)) + " " + std::to_string(c.block_size));
    // The source's next free number, 90, must not carry over: CreateLike sets the copy's to its
    // first data block.
    std::vector<int64_t> starts = Make(c.name, c.kind, c.block_size, {"one", "two", "three"}, 90);
    ASSERT_TRUE(Open(c.name, c.kind));
    MemoFile copy(files_, sink_);
    copy.Init("NEW", c.kind);
    ASSERT_TRUE(copy.CreateLike(memo_));
    const int64_t first = FirstMemoBlock(c.block_size);
    // Leaves out the second memo and swaps the others, so their places in the copy cannot simply
    // match the source.
    for (int64_t start : {starts[2], starts[0]}) {
      std::optional<StoredMemo> memo = memo_.Read(start);
      ASSERT_TRUE(memo);
      ASSERT_TRUE(copy.Append(memo->data, memo->type));
    }
    // The appends moved the next free block only in memory; this call puts it in the file.
    ASSERT_TRUE(copy.WriteHeader());
    copy.Close();
    const std::vector<uint8_t>& old_bytes = files_.Bytes(c.name);
    const std::vector<uint8_t>& new_bytes = files_.Bytes("NEW");
    const size_t header_bytes = size_t(first) * c.block_size;
    EXPECT_TRUE(
        std::equal(old_bytes.begin() + 4, old_bytes.begin() + header_bytes, new_bytes.begin() + 4));
    ASSERT_TRUE(copy.Open(true) && copy.LoadHeader());
    EXPECT_EQ(copy.block_size(), c.block_size);
    // 5 and 3 are the lengths of "three" and "one". In 64-byte blocks the memos start at 8 and 9,
    // and the next free block is 10.
    const int64_t second = first + int64_t(MemoBlocksFor(c.kind, c.block_size, 5));
    EXPECT_EQ(copy.next_free(), second + int64_t(MemoBlocksFor(c.kind, c.block_size, 3)));
    EXPECT_EQ(copy.Read(first)->data, "three");
    EXPECT_EQ(copy.Read(second)->data, "one");
    EXPECT_TRUE(Reported().empty());
  }
}

}  // namespace
}  // namespace table
