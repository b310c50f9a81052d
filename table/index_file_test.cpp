#include "table/index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace table {
namespace {

using Entry = RecordingSink::Entry;

struct Item {
  std::string key;  // the key text, trailing blanks removed
  int32_t record;
  bool operator==(const Item&) const = default;
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class IndexFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<IndexFile> Create(int key_length, char type = 'C') {
    std::unique_ptr<IndexFile> index =
        IndexFile::Create(files_, "T", "NAME", key_length, type, sink_);
    EXPECT_NE(index, nullptr);
    return index;
  }
  std::unique_ptr<IndexFile> Open() { return IndexFile::Open(files_, "T", sink_); }
  std::vector<uint8_t>& Bytes() { return files_.Bytes("T.NDX"); }
  uint8_t* Page(uint32_t p) { return Bytes().data() + p * 512; }

  // Appends: record `record` is written for the first time.
  void Append(IndexFile& index, const std::string& key, int32_t record) {
    index.Update(key, record, 0);
    EXPECT_EQ(index.current_record(), record);
    EXPECT_EQ(index.CheckInvariants().ToString(), "ok");
  }

  std::vector<Item> Forward(IndexFile& index) {
    std::vector<Item> items;
    for (int32_t r = index.First(); !index.eof(); r = index.Next()) {
      items.push_back({Trimmed(index.current_key()), r});
      if (items.size() > 100000) break;
    }
    return items;
  }
  // Walks from the last entry back; a step that stays on the same record
  // means the first entry was reached.
  std::vector<Item> Backward(IndexFile& index) {
    std::vector<Item> items;
    int32_t r = index.Last();
    while (!index.eof() && items.size() < 100000) {
      items.push_back({Trimmed(index.current_key()), r});
      r = index.Previous();
      if (r == items.back().record) break;
    }
    std::reverse(items.begin(), items.end());
    return items;
  }

  // Height of the tree as the file says, following first children.
  int Height() {
    uint32_t page = GetLE32(Page(0));
    int height = 1;
    while (GetLE32(Page(page) + 4) != 0) {
      page = GetLE32(Page(page) + 4);
      ++height;
    }
    return height;
  }

  // Branch pages without keys reachable from the root, as the file holds them.
  int KeylessBranches(uint32_t page = 0, int level = 0) {
    if (page == 0) page = GetLE32(Page(0));
    if (level > 30 || (page + 1) * 512 > Bytes().size()) return 0;
    uint8_t* p = Page(page);
    if (GetLE32(p + 4) == 0) return 0;  // a leaf
    int keys = GetLE16(p);
    int entry_size = GetLE16(Page(0) + 18);
    int found = keys == 0 ? 1 : 0;
    for (int i = 0; i <= keys; ++i)
      found += KeylessBranches(GetLE32(p + 4 + size_t(i * entry_size)), level + 1);
    return found;
  }

  platform::MemoryFileSystem files_;
  RecordingSink sink_;
};

TEST_F(IndexFileTest, CreateWritesTheHeaderAndAnEmptyRootLeaf) {
  std::unique_ptr<IndexFile> index = Create(10);
  ASSERT_EQ(Bytes().size(), 1024u);
  EXPECT_EQ(GetLE32(Page(0)), 1u);
  EXPECT_EQ(GetLE32(Page(0) + 4), 2u);
  EXPECT_EQ(GetLE16(Page(0) + 14), 25);
  EXPECT_TRUE(std::all_of(Page(1), Page(2), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(index->First(), 0);
  EXPECT_TRUE(index->eof());
  EXPECT_EQ(index->Last(), 0);
  EXPECT_TRUE(index->eof());
  index.reset();
  index = Open();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->expression(), "NAME");
  EXPECT_EQ(index->key_length(), 10);
  EXPECT_FALSE(index->numeric());
  EXPECT_EQ(index->Next(), 0);  // next before any position acts as first
  EXPECT_TRUE(index->eof());
  EXPECT_EQ(index->Find("X"), 0);
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, WalkingStopsAtBothEnds) {
  std::unique_ptr<IndexFile> index = Create(4);
  Append(*index, "B", 1);
  Append(*index, "A", 2);
  Append(*index, "C", 3);
  index->Close();
  index = Open();
  EXPECT_EQ(index->Next(), 2);  // before any position: the first
  EXPECT_FALSE(index->eof());
  EXPECT_EQ(index->Previous(), 2);  // on the first: nothing moves, EOF clear
  EXPECT_FALSE(index->eof());
  EXPECT_EQ(index->current_record(), 2);
  EXPECT_EQ(index->Next(), 1);
  EXPECT_EQ(index->Next(), 3);
  EXPECT_EQ(index->Next(), 3);  // past the last: EOF, and the position stays
  EXPECT_TRUE(index->eof());
  EXPECT_EQ(index->current_record(), 3);
  EXPECT_EQ(index->Previous(), 1);
  EXPECT_FALSE(index->eof());
  EXPECT_EQ(index->Last(), 3);
  EXPECT_EQ(index->Skip(-5), 0);
  EXPECT_EQ(index->Find("B"), 1);
  EXPECT_EQ(index->Find("BB"), 0);  // stands on C, the first key not less
  EXPECT_EQ(Trimmed(index->current_key()), "C");
  EXPECT_EQ(index->Find("Z"), 0);
  EXPECT_EQ(index->Previous(), 3);  // from past the end, a step back is the last
}

TEST_F(IndexFileTest, InsertingOneOverTheMaximumSplitsTheRootLeaf) {
  std::unique_ptr<IndexFile> index = Create(100);  // entry size 108: 4 entries a page
  ASSERT_EQ(index->header().max_entries, 4);
  const char* keys[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) Append(*index, keys[i], i + 1);
  EXPECT_EQ(GetLE32(Page(0)), 3u);      // root
  EXPECT_EQ(GetLE32(Page(0) + 4), 4u);  // next free
  // Page 2, the new page, holds the lower half; page 1 the upper half.
  EXPECT_EQ(GetLE16(Page(2)), 2);
  EXPECT_EQ(Page(2)[4 + 8], 'A');
  EXPECT_EQ(Page(2)[4 + 108 + 8], 'B');
  EXPECT_EQ(GetLE16(Page(1)), 3);
  EXPECT_EQ(Page(1)[4 + 8], 'C');
  EXPECT_EQ(GetLE32(Page(1) + 4 + 2 * 108 + 4), 5u);  // E's record number
  // The new root: one key, the last of the lower half, children 2 and 1.
  EXPECT_EQ(GetLE16(Page(3)), 1);
  EXPECT_EQ(GetLE32(Page(3) + 4), 2u);
  EXPECT_EQ(GetLE32(Page(3) + 8), 0u);
  EXPECT_EQ(Page(3)[4 + 8], 'B');
  EXPECT_EQ(GetLE32(Page(3) + 4 + 108), 1u);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}));
}

TEST_F(IndexFileTest, EqualKeysKeepTheirOrderAndRewritesMoveOnlyChangedKeys) {
  std::unique_ptr<IndexFile> index = Create(6);
  Append(*index, "A", 1);
  Append(*index, "B", 2);
  Append(*index, "A", 3);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 1}, {"A", 3}, {"B", 2}}));
  // A rewrite without a change of key leaves the entry where it is.
  index->Update("A", 1, 1, "A");
  EXPECT_EQ(index->current_record(), 1);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 1}, {"A", 3}, {"B", 2}}));
  // A changed key: the old entry goes, the new one comes after all equal keys.
  index->Update("B", 1, 1, "A");
  EXPECT_EQ(index->current_record(), 1);
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(index->Next(), 1);
  EXPECT_TRUE(index->eof());
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 3}, {"B", 2}, {"B", 1}}));
  // Without the old key text the entry is found by a walk.
  index->Update("0", 2, 2);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"0", 2}, {"A", 3}, {"B", 1}}));
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  // A record number other than the caller's: an append, whatever else the index holds.
  index->Update("A", 4, -1);
  EXPECT_EQ(index->current_record(), 0);  // a bulk insert keeps no position
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"0", 2}, {"A", 3}, {"A", 4}, {"B", 1}}));
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, UpdateLeavesTheIndexOnTheWrittenRecordAndOnDisk) {
  std::unique_ptr<IndexFile> index = Create(20);
  for (int i = 1; i <= 60; ++i) Append(*index, "K" + std::to_string(i % 7), i);
  index->Update("K3", 10, 10, "K3");
  EXPECT_EQ(index->current_record(), 10);
  int32_t next = index->Next();
  EXPECT_EQ(next, 17);  // the next record with key K3
  // Every write is flushed: a second reader sees all of it.
  std::unique_ptr<IndexFile> reader = Open();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(Forward(*reader), Forward(*index));
  EXPECT_EQ(Forward(*reader).size(), 60u);
}

TEST_F(IndexFileTest, FindRecordDescendsWithTheKey) {
  std::unique_ptr<IndexFile> index = Create(8);
  for (int i = 1; i <= 200; ++i) Append(*index, "R" + std::to_string(i % 50), i);
  for (int32_t r : {1, 50, 51, 137, 200}) {
    SCOPED_TRACE(r);
    index->First();
    EXPECT_TRUE(index->FindRecord(r, "R" + std::to_string(r % 50)));
    EXPECT_EQ(index->current_record(), r);
    // The same position as a walk from the first entry gives.
    std::vector<Item> all = Forward(*index);
    auto at = std::find_if(all.begin(), all.end(), [&](const Item& it) { return it.record == r; });
    ASSERT_NE(at, all.end());
    index->First();
    ASSERT_TRUE(index->FindRecord(r, "R" + std::to_string(r % 50)));
    if (at + 1 != all.end()) {
      EXPECT_EQ(index->Next(), (at + 1)->record);
    }
    index->First();
    EXPECT_TRUE(index->FindRecord(r));
    EXPECT_EQ(index->current_record(), r);
  }
  // An index out of step with its table: the entry is not under the key the
  // record has now, so a walk finds it.
  index->First();
  EXPECT_TRUE(index->FindRecord(137, "ZZZ"));
  EXPECT_EQ(index->current_record(), 137);
  EXPECT_FALSE(index->FindRecord(999, "R1"));
  EXPECT_TRUE(index->eof());
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, FindRecordInLongRunsOfEqualKeys) {
  // Runs of thousands of equal keys, in record order (appends) and then out
  // of it (rewrites move entries to the end of their run).
  std::unique_ptr<IndexFile> index = Create(8);
  std::vector<std::string> key_of(1);
  for (int32_t n = 1; n <= 3000; ++n) {
    key_of.push_back(n % 3 == 0 ? "B" : "A");
    index->Update(key_of.back(), n, 0);
  }
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<Item> all = Forward(*index);
    for (int32_t n : {1, 2, 3, 299, 1000, 1501, 2998, 2999, 3000}) {
      SCOPED_TRACE(n);
      index->First();
      ASSERT_TRUE(index->FindRecord(n, key_of[size_t(n)]));
      EXPECT_EQ(index->current_record(), n);
      auto at = std::find(all.begin(), all.end(), Item{key_of[size_t(n)], n});
      ASSERT_NE(at, all.end());
      int32_t next = index->Next();
      if (at + 1 == all.end()) {
        EXPECT_TRUE(index->eof());
      } else {
        EXPECT_EQ(next, (at + 1)->record);
      }
    }
    index->First();
    EXPECT_FALSE(index->FindRecord(4000, "A"));
  };
  check("in record order");
  for (int32_t n : {2, 1000, 1501}) {
    index->Update("A", n, n, "A");  // unchanged: stays
    index->Update("B", n, n, key_of[size_t(n)]);
    key_of[size_t(n)] = "B";
    index->Update("A", n, n, "B");  // back into the A run, now at its end
    key_of[size_t(n)] = "A";
  }
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  check("out of record order");
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, NumericAndDateKeysSortByValue) {
  {
    std::unique_ptr<IndexFile> index = Create(10, 'N');
    ASSERT_TRUE(index->numeric());
    EXPECT_EQ(index->key_length(), 8);
    const char* texts[] = {"   100.00", "    -5.00", "     0.50", "    -0.50",
                           "     0.00", "    -0.00", "     1e3",  "          "};
    for (int i = 0; i < 8; ++i) Append(*index, texts[i], i + 1);
    std::vector<int32_t> order;
    for (int32_t r = index->First(); !index->eof(); r = index->Next()) order.push_back(r);
    // -5, -0.5, -0 (and the negative zero of "-0.00"), 0 and blanks, 0.5, 100, 1000.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 6, 5, 8, 3, 1, 7}));
    EXPECT_EQ(index->Find("0.5"), 3);
    EXPECT_TRUE(index->FindRecord(1, "100"));
    EXPECT_TRUE(sink_.entries().empty());
    // A text that is no number: error 501 with the text, and a key made anyway.
    index->Update("12 ", 9, 0);
    EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{501, "12 "}}));
    EXPECT_EQ(index->current_record(), 9);
    EXPECT_EQ(ndx::RealOfKeyBytes(reinterpret_cast<const uint8_t*>(index->current_key().data())),
              12.0);
  }
  ASSERT_TRUE(files_.Remove("T.NDX").ok());
  {
    std::unique_ptr<IndexFile> index = Create(8, 'D');
    ASSERT_TRUE(index->numeric());
    // Day numbers: 1 January 2000, 1 January 1900, 31 December 1999, no date.
    Append(*index, "2451545", 1);
    Append(*index, "2415021", 2);
    Append(*index, "2451544", 3);
    Append(*index, "-1", 4);
    std::vector<int32_t> order;
    for (int32_t r = index->First(); !index->eof(); r = index->Next()) order.push_back(r);
    EXPECT_EQ(order, (std::vector<int32_t>{4, 2, 3, 1}));
    EXPECT_EQ(GetLE16(Page(0) + 16), 1);  // numeric key type in the header
  }
}

TEST_F(IndexFileTest, DeletionsShrinkTheTreeToAnEmptyRootLeaf) {
  std::unique_ptr<IndexFile> index = Create(100);
  const char* keys[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) Append(*index, keys[i], i + 1);
  // Page 2 [A B], page 1 [C D E], root page 3 [B | child-only 1].
  ASSERT_TRUE(index->Remove(2, "B"));
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(Page(3)[4 + 8], 'A');  // the parent takes the leaf's new greatest key
  // Deleting the last entry of the rightmost leaf changes no key above.
  ASSERT_TRUE(index->Remove(5, "E"));
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(Page(3)[4 + 8], 'A');
  // The only entry of page 2: the root entry leading to it goes, leaving a
  // branch without keys, which hands the root to its only child, page 1.
  ASSERT_TRUE(index->Remove(1, "A"));
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(GetLE16(Page(3)), 0);
  EXPECT_EQ(GetLE32(Page(3) + 4), 1u);
  EXPECT_EQ(GetLE32(Page(0)), 1u);      // the root
  EXPECT_EQ(GetLE32(Page(0) + 4), 4u);  // next free as it was
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"C", 3}, {"D", 4}}));
  EXPECT_EQ(Backward(*index), (std::vector<Item>{{"C", 3}, {"D", 4}}));
  EXPECT_EQ(index->Find("C"), 3);
  EXPECT_EQ(index->Previous(), 3);  // before the first: nothing moves
  EXPECT_FALSE(index->eof());
  EXPECT_FALSE(index->Remove(1, "A"));
  ASSERT_TRUE(index->Remove(3, "C"));
  ASSERT_TRUE(index->Remove(4, "D"));
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  // The root is an empty leaf again.
  EXPECT_EQ(GetLE32(Page(1)), 0u);
  EXPECT_EQ(GetLE32(Page(1) + 4), 0u);
  EXPECT_EQ(index->First(), 0);
  EXPECT_TRUE(index->eof());
  Append(*index, "Q", 9);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"Q", 9}}));
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, EmptyingEveryLeafLeavesAnEmptyRootLeaf) {
  // Three levels, then every entry removed from the front: no page is ever
  // left with a key count of -1 and the root ends an empty leaf.
  std::unique_ptr<IndexFile> index = Create(100);
  for (int i = 1; i <= 60; ++i) Append(*index, "K" + std::to_string(100 + i), i);
  ASSERT_GE(Height(), 3);
  for (int i = 1; i <= 60; ++i) {
    ASSERT_TRUE(index->Remove(i, "K" + std::to_string(100 + i)));
    ASSERT_EQ(index->CheckInvariants().ToString(), "ok");
    ASSERT_EQ(KeylessBranches(), 0) << i;
    // The root is never a branch without keys.
    uint8_t* root = Page(GetLE32(Page(0)));
    if (GetLE32(root + 4) != 0) {
      EXPECT_GT(GetLE16(root), 0) << i;
    }
  }
  uint8_t* root = Page(GetLE32(Page(0)));
  EXPECT_EQ(GetLE32(root), 0u);
  EXPECT_EQ(GetLE32(root + 4), 0u);
  EXPECT_EQ(index->First(), 0);
  EXPECT_TRUE(index->eof());
  Append(*index, "Z", 99);
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"Z", 99}}));
  EXPECT_TRUE(sink_.entries().empty());
}

// A tree grown to several levels by appends and rewrites and shrunk by
// deletions, checked against a sorted list after every step.
TEST_F(IndexFileTest, RandomSequenceMatchesASortedList) {
  std::unique_ptr<IndexFile> index = Create(100);  // 4 entries a page: a deep tree
  std::mt19937 random(20240611);
  struct ModelEntry {
    std::string key;
    int32_t record;
    int64_t seq;  // when it was inserted: equal keys stand in this order
  };
  std::vector<ModelEntry> model;
  int64_t seq = 0;
  int32_t next_record = 1;
  int max_height = 0;
  auto key_of = [&]() { return "K" + std::to_string(random() % 40); };
  auto sorted = [&]() {
    std::vector<ModelEntry> m = model;
    std::stable_sort(m.begin(), m.end(), [](const ModelEntry& a, const ModelEntry& b) {
      return a.key != b.key ? a.key < b.key : a.seq < b.seq;
    });
    std::vector<Item> items;
    for (const ModelEntry& e : m) items.push_back({e.key, e.record});
    return items;
  };
  const int kSteps = 700;
  for (int step = 0; step < kSteps; ++step) {
    SCOPED_TRACE(step);
    bool growing = step < kSteps / 2;
    int choice = int(random() % 10);
    if (model.empty() || (growing ? choice < 6 : choice < 1)) {
      std::string key = key_of();
      index->Update(key, next_record, 0);
      ASSERT_EQ(index->current_record(), next_record);
      model.push_back({key, next_record, seq++});
      ++next_record;
    } else if (growing ? choice < 8 : choice < 3) {
      ModelEntry& e = model[random() % model.size()];
      std::string key = key_of();
      index->Update(key, e.record, e.record, e.key);
      ASSERT_EQ(index->current_record(), e.record);
      if (key != e.key) {
        e.key = key;
        e.seq = seq++;
      }
    } else {
      size_t at = random() % model.size();
      ASSERT_TRUE(index->Remove(model[at].record, model[at].key));
      model.erase(model.begin() + long(at));
    }
    ASSERT_EQ(index->CheckInvariants().ToString(), "ok");
    ASSERT_EQ(KeylessBranches(), 0);
    std::vector<Item> expected = sorted();
    ASSERT_EQ(Forward(*index), expected);
    ASSERT_EQ(Backward(*index), expected);
    if (!model.empty()) {
      const ModelEntry& e = model[random() % model.size()];
      ASSERT_TRUE(index->FindRecord(e.record, e.key));
      auto at = std::find(expected.begin(), expected.end(), Item{e.key, e.record});
      int32_t next = index->Next();
      if (at + 1 == expected.end()) {
        EXPECT_TRUE(index->eof());
      } else {
        EXPECT_EQ(next, (at + 1)->record);
      }
    }
    max_height = std::max(max_height, Height());
  }
  EXPECT_GE(max_height, 4);
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexFileTest, NamesAreFoundWithOrWithoutExtensionInAnyCase) {
  files_.Bytes("dir/people.ndx");
  { ASSERT_NE(IndexFile::Create(files_, "dir/people.ndx", "NAME", 5, 'C', sink_), nullptr); }
  EXPECT_NE(IndexFile::Open(files_, "dir/PEOPLE", sink_), nullptr);
  EXPECT_NE(IndexFile::Open(files_, "dir/people.NDX", sink_), nullptr);
  EXPECT_NE(IndexFile::Open(files_, "dir/People", sink_), nullptr);
  EXPECT_TRUE(sink_.entries().empty());
  EXPECT_EQ(IndexFile::Open(files_, "dir/nobody", sink_), nullptr);
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{2, "dir/nobody.NDX"}}));
  EXPECT_FALSE(files_.Has("dir/nobody.NDX"));
}

// Files in memory that refuse to be opened for writing, as on a read-only medium.
class ReadOnlyFiles : public platform::MemoryFileSystem {
 public:
  platform::StatusOr<std::unique_ptr<platform::File>> Open(const std::string& path,
                                                           platform::OpenMode mode) override {
    if (mode != platform::OpenMode::kRead) return platform::IoStatus(platform::kIoAccessDenied);
    return MemoryFileSystem::Open(path, mode);
  }
};

TEST_F(IndexFileTest, AReadOnlyIndexIsWalkedAndRefusesWrites) {
  {
    std::unique_ptr<IndexFile> index = Create(4);
    Append(*index, "B", 1);
    Append(*index, "A", 2);
  }
  ReadOnlyFiles read_only;
  read_only.Bytes("T.NDX") = Bytes();
  std::unique_ptr<IndexFile> index = IndexFile::Open(read_only, "T", sink_);
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->read_only());
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 2}, {"B", 1}}));
  EXPECT_TRUE(index->FindRecord(1, "B"));
  EXPECT_TRUE(sink_.entries().empty());
  index->Update("C", 3, 0);
  EXPECT_FALSE(index->Remove(1, "B"));
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{5, "T.NDX"}, {5, "T.NDX"}}));
  index.reset();
  EXPECT_EQ(read_only.Bytes("T.NDX"), Bytes());
}

// ---------------------------------------------------------------------------
// Malformed index files: reported, nothing crashes, hangs or changes.

class MalformedIndexTest : public IndexFileTest {
 protected:
  // A sound index of the keys A..E, records 1..5, one leaf.
  void MakeSound(int key_length = 10) {
    std::unique_ptr<IndexFile> index = Create(key_length);
    for (int i = 0; i < 5; ++i) Append(*index, std::string(1, char('A' + i)), i + 1);
  }
  // Opens the (patched) file and tries everything a table does with it.
  void ExerciseAll() {
    before_ = Bytes();
    std::unique_ptr<IndexFile> index = Open();
    if (index == nullptr) return;
    index->First();
    for (int i = 0; i < 10 && !index->eof(); ++i) index->Next();
    index->Last();
    for (int i = 0; i < 10; ++i) index->Previous();
    index->Find("C");
    index->FindRecord(3, "C");
    index->FindRecord(3);
    opened_ = true;
  }
  std::vector<uint8_t> before_;
  bool opened_ = false;
};

TEST_F(MalformedIndexTest, UnsoundHeadersAreRefused) {
  using Patch = void (*)(uint8_t * header, std::vector<uint8_t> & file);
  struct Case {
    const char* name;
    Patch patch;
  } const kCases[] = {
      {"key length 0", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 12, 0); }},
      {"key length 101",
       [](uint8_t* h, std::vector<uint8_t>&) {
         PutLE16(h + 12, 101);
         PutLE16(h + 18, 112);
         PutLE16(h + 14, 4);
       }},
      {"numeric key of 10", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 16, 1); }},
      {"key type 7", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 16, 7); }},
      {"entry size", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 18, 24); }},
      {"maximum entries 0", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 14, 0); }},
      {"maximum entries too large", [](uint8_t* h, std::vector<uint8_t>&) { PutLE16(h + 14, 30); }},
      {"root 0", [](uint8_t* h, std::vector<uint8_t>&) { PutLE32(h, 0); }},
      {"root past next free", [](uint8_t* h, std::vector<uint8_t>&) { PutLE32(h, 7); }},
      {"next free past the file", [](uint8_t* h, std::vector<uint8_t>&) { PutLE32(h + 4, 3); }},
      {"no NUL in the expression",
       [](uint8_t* h, std::vector<uint8_t>&) { std::fill(h + 24, h + 124, 'X'); }},
      {"file shorter than a page", [](uint8_t*, std::vector<uint8_t>& f) { f.resize(300); }},
      {"empty file", [](uint8_t*, std::vector<uint8_t>& f) { f.clear(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)files_.Remove("T.NDX");
    MakeSound();
    sink_.Clear();
    c.patch(Page(0), Bytes());
    std::vector<uint8_t> before = Bytes();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{100, "T.NDX"}}));
    EXPECT_EQ(Bytes(), before);
  }
}

TEST_F(MalformedIndexTest, BadPagesStopTheDescentWithAReport) {
  using Patch = void (*)(IndexFileTest & t, std::vector<uint8_t> & file);
  struct Case {
    const char* name;
    Patch patch;
  } const kCases[] = {
      {"child outside the file",
       [](IndexFileTest&, std::vector<uint8_t>& f) {
         PutLE32(&f[512 + 4], 9);  // entry 1 of the root now points at page 9
       }},
      {"child 0 further on",
       [](IndexFileTest&, std::vector<uint8_t>& f) {
         // Page 2 takes the leaf; page 1 becomes a branch whose second entry has no child.
         f.resize(3 * 512, 0);
         std::copy(f.begin() + 512, f.begin() + 1024, f.begin() + 1024);
         PutLE32(&f[4], 3);
         std::fill(f.begin() + 512, f.begin() + 1024, 0);
         PutLE16(&f[512], 1);
         PutLE32(&f[512 + 4], 2);
         f[512 + 4 + 8] = 'E';
         PutLE32(&f[512 + 4 + 20], 0);
       }},
      {"key count above the maximum",
       [](IndexFileTest&, std::vector<uint8_t>& f) { PutLE16(&f[512], 26); }},
      {"key count beyond the page for a branch",
       [](IndexFileTest&, std::vector<uint8_t>& f) {
         PutLE16(&f[512], 25);
         PutLE32(&f[512 + 4], 1);
       }},
      {"a page that is its own child",
       [](IndexFileTest&, std::vector<uint8_t>& f) {
         for (int e = 0; e < 6; ++e) PutLE32(&f[512 + 4 + 20 * size_t(e)], 1);
       }},
      {"two pages in a loop",
       [](IndexFileTest&, std::vector<uint8_t>& f) {
         f.resize(3 * 512, 0);
         PutLE32(&f[4], 3);  // next free
         for (int e = 0; e < 6; ++e) PutLE32(&f[512 + 4 + 20 * size_t(e)], 2);
         PutLE16(&f[2 * 512], 1);
         PutLE32(&f[2 * 512 + 4], 1);
         PutLE32(&f[2 * 512 + 24], 1);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    (void)files_.Remove("T.NDX");
    MakeSound();
    sink_.Clear();
    c.patch(*this, Bytes());
    ExerciseAll();
    EXPECT_TRUE(opened_);
    ASSERT_FALSE(sink_.entries().empty());
    for (const Entry& e : sink_.entries()) EXPECT_EQ(e, (Entry{100, "Ndx_Get"}));
    EXPECT_EQ(Bytes(), before_);
    // A write through such a page is refused without touching the file.
    std::unique_ptr<IndexFile> index = Open();
    ASSERT_NE(index, nullptr);
    index->Update("C", 3, 3, "C");
    index->Update("F", 6, 0);
    index.reset();
    EXPECT_EQ(Bytes(), before_);
  }
}

TEST_F(MalformedIndexTest, ABranchWithoutKeysLeadsThroughItsOnlyChild) {
  // Page 1: a branch with no keys whose child-only entry leads to page 2, a
  // leaf with A and B; as another program may leave it after deletions.
  std::unique_ptr<IndexFile> made = Create(4);
  made.reset();
  std::vector<uint8_t>& f = Bytes();
  f.resize(3 * 512, 0);
  PutLE32(&f[4], 3);
  PutLE32(&f[512], 0);
  PutLE32(&f[512 + 4], 2);
  PutLE16(&f[1024], 2);
  PutLE32(&f[1024 + 4 + 4], 7);
  std::memcpy(&f[1024 + 4 + 8], "A   ", 4);
  PutLE32(&f[1024 + 4 + 12 + 4], 8);
  std::memcpy(&f[1024 + 4 + 12 + 8], "B   ", 4);
  std::vector<uint8_t> before = f;
  std::unique_ptr<IndexFile> index = Open();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 7}, {"B", 8}}));
  EXPECT_EQ(Backward(*index), (std::vector<Item>{{"A", 7}, {"B", 8}}));
  EXPECT_EQ(index->Find("A"), 7);
  EXPECT_EQ(index->Previous(), 7);
  EXPECT_EQ(index->Find(" "), 0);
  EXPECT_EQ(index->Previous(), 7);
  EXPECT_EQ(index->Find("B"), 8);
  EXPECT_EQ(index->Previous(), 7);
  index.reset();
  EXPECT_EQ(Bytes(), before);
  EXPECT_TRUE(sink_.entries().empty());
  // And it takes new entries.
  index = Open();
  index->Update("AA", 9, 0);
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(Forward(*index), (std::vector<Item>{{"A", 7}, {"AA", 9}, {"B", 8}}));
}

TEST_F(MalformedIndexTest, ATreeAsDeepAsThePathStackGrowsNoFurther) {
  // 24 full branches (2 entries a page, both leading to the next page) over
  // a full leaf: 25 levels, the most the path stack holds.
  { ASSERT_NE(Create(100), nullptr); }
  std::vector<uint8_t>& f = Bytes();
  f.assign(26 * 512, 0);
  PutLE32(&f[0], 1);
  PutLE32(&f[4], 26);
  PutLE16(&f[12], 100);
  PutLE16(&f[14], 2);
  PutLE16(&f[18], 108);
  f[24] = 'A';
  auto entry = [&](uint32_t page, int i, uint32_t child, uint32_t record, char key) {
    uint8_t* e = &f[page * 512 + 4 + 108 * size_t(i - 1)];
    PutLE32(e, child);
    PutLE32(e + 4, record);
    std::fill(e + 8, e + 108, ' ');
    e[8] = uint8_t(key);
  };
  for (uint32_t p = 1; p <= 24; ++p) {
    PutLE16(&f[p * 512], 1);
    entry(p, 1, p + 1, 0, 'M');
    entry(p, 2, p + 1, 0, ' ');
  }
  PutLE16(&f[25 * 512], 2);
  entry(25, 1, 0, 1, 'B');
  entry(25, 2, 0, 2, 'M');
  const std::vector<uint8_t> before = f;
  std::unique_ptr<IndexFile> index = Open();
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->Find("M"), 2);
  EXPECT_TRUE(sink_.entries().empty());
  index->Update("C", 3, 0);
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{100, "Ndx_Put"}}));
  index.reset();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(MalformedIndexTest, AnIndexTruncatedUnderneathReportsShortReads) {
  std::unique_ptr<IndexFile> index = Create(100);
  for (int i = 0; i < 40; ++i) Append(*index, "K" + std::to_string(i), i + 1);
  index.reset();
  index = Open();
  ASSERT_NE(index, nullptr);
  Bytes().resize(600);  // every node page but the first is gone
  sink_.Clear();
  int steps = 0;
  for (index->First(); !index->eof() && steps < 100; index->Next()) ++steps;
  EXPECT_LT(steps, 100);
  ASSERT_FALSE(sink_.entries().empty());
  EXPECT_EQ(sink_.entries().back(), (Entry{100, "Ndx_Get"}));
}

}  // namespace
}  // namespace table
