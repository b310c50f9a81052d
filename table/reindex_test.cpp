/*
 * Compares indexes built in bulk by ReindexFile with ones built by Create and one Update per
 * record, and checks what a rebuild does to the files around it. The fixture holds a memory file
 * system, a sink that records errors and a fake table with character, numeric and date fields. A
 * test adds records, rebuilds an index by name, opens it again and walks it or compares its bytes.
 * The last two tests work on real files, because they look at access rights and symbolic links.
 * Read errors of the fake table go to its own recorder, not to the fixture's sink.
 */
#include "table/reindex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "table/fake_record_fields.h"
#include "table/formula.h"
#include "table/index_file.h"
#include "table/table_fixture.h"

namespace table {
namespace {

using Entry = RecordingSink::Entry;

// One index entry as a walk meets it. Comparing the record number along with the key makes two
// walks equal only when records with equal keys also come in the same order.
struct Item {
  std::string key;
  int32_t record;
  bool operator==(const Item&) const = default;
};

// Moves the index's own position from First to the end, so the index is left at eof. An empty
// index gives an empty list, since eof is tested before the first entry is taken.
std::vector<Item> Walk(IndexFile& index) {
  std::vector<Item> items;
  for (int32_t r = index.First(); !index.eof(); r = index.Next())
    items.push_back({index.current_key(), r});
  return items;
}

class ReindexTest : public ::testing::Test {
 protected:
  ReindexTest()
      : fields_({{"NAME", 'C', 12}, {"CITY", 'C', 6}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}}) {}

  // Draws from small ranges so that keys repeat: 1500 records share 97 names, about 15 to a key,
  // which puts the order of equal keys to the test. Amounts run from -1000.25 to 999.25; the cast
  // to int before subtracting keeps the negative ones from wrapping. Dates run from 19000101 to
  // 20191228 and stop at day 28, so each exists in its month. The same seed gives the same table.
  void AddRandom(int n, uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < n; ++i) {
      fields_.Add({"N" + std::to_string(random() % 97), "C" + std::to_string(random() % 5),
                   std::to_string(int(random() % 2000) - 1000) + ".25",
                   std::to_string(19000101 + (random() % 120) * 10000 + (random() % 12) * 100 +
                                  random() % 28)},
                  i % 9 == 0);
    }
  }
  // The same index built the slow way: Create, then one insert per record.
  std::unique_ptr<IndexFile> BuildByInserts(const std::string& name,
                                            const std::string& expression) {
    KeyShape shape = KeyInfo(fields_, expression);
    std::unique_ptr<IndexFile> index =
        IndexFile::Create(files_, name, expression, shape.length, shape.type, sink_);
    // Ascending record numbers matter here: equal keys have to go in by record order to match what
    // the bulk build promises.
    for (int32_t n = 1; n <= fields_.RecordCount(); ++n) {
      fields_.Load(n);
      index->Update(IndexKeyText(fields_, expression, shape.numeric()), n, -1);
    }
    return index;
  }

  platform::MemoryFileSystem files_;
  RecordingSink sink_;
  FakeRecordFields fields_;
};

TEST_F(ReindexTest, HoldsTheSameEntriesInTheSameOrderAsInsertingEachRecord) {
  AddRandom(1500, 7);
  // The four expressions cover a single character field, a sum of two, a numeric key and a date
  // key.
  for (const char* expression : {"NAME", "CITY+NAME", "AMOUNT", "BORN"}) {
    SCOPED_TRACE(expression);
    ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "BULK", expression));
    std::unique_ptr<IndexFile> bulk = IndexFile::Open(files_, "BULK", sink_);
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->CheckInvariants().ToString(), "ok");
    std::unique_ptr<IndexFile> slow = BuildByInserts("SLOW", expression);
    EXPECT_EQ(Walk(*bulk), Walk(*slow));
    EXPECT_EQ(Walk(*bulk).size(), 1500u);
    // The same header apart from root and next free.
    for (size_t at : {12, 14, 16, 18})
      EXPECT_EQ(files_.Bytes("BULK.NDX")[at], files_.Bytes("SLOW.NDX")[at]) << at;
    // Later rewrites and appends work on it as on the other.
    const bool numeric = bulk->numeric();
    // Slot 0 stays empty so that current[n] belongs to record n.
    std::vector<std::string> current(1);  // the key text of each record
    for (int32_t n = 1; n <= 1500; ++n) {
      fields_.Load(n);
      current.push_back(IndexKeyText(fields_, expression, numeric));
    }
    std::mt19937 random(99);
    // Numeric and date keys get whole numbers from -1500 to 1499, character keys N0 to N49.
    auto random_key = [&]() {
      return numeric ? std::to_string(int(random() % 3000) - 1500)
                     : "N" + std::to_string(random() % 50);
    };
    // Each step rewrites one record and appends another, in both indexes alike. Every third
    // rewrite passes the key the record already has, which covers an update that changes nothing.
    // The old key text goes along with the new one, so current may change only after both indexes
    // are updated.
    for (int step = 0; step < 200; ++step) {
      int32_t n = int32_t(random() % (current.size() - 1)) + 1;
      std::string key = step % 3 == 0 ? current[size_t(n)] : random_key();
      for (IndexFile* index : {bulk.get(), slow.get()})
        index->Update(key, n, n, current[size_t(n)]);
      current[size_t(n)] = key;
      key = random_key();
      // With slot 0 unused, the size is the next free record number: 1501 in the first step.
      int32_t appended = int32_t(current.size());
      for (IndexFile* index : {bulk.get(), slow.get()}) index->Update(key, appended, 0);
      current.push_back(key);
    }
    EXPECT_EQ(bulk->CheckInvariants().ToString(), "ok");
    EXPECT_EQ(Walk(*bulk), Walk(*slow));
    fields_.records().resize(1500);
    // Both indexes are let go before SLOW.NDX is removed and the next round rebuilds BULK.NDX.
    bulk.reset();
    slow.reset();
    ASSERT_TRUE(files_.Remove("SLOW.NDX").ok());
  }
  EXPECT_TRUE(sink_.entries().empty());
  EXPECT_TRUE(fields_.recorder().entries().empty());
}

TEST_F(ReindexTest, KeyShapesFollowTheExpression) {
  AddRandom(10, 3);
  // An entry is the key plus 8 bytes for a page and a record number, rounded up to a multiple of
  // four: 18 + 8 = 26 becomes 28. A 512-byte page starts with a 4-byte count, so 508 / 28 leaves
  // room for 18 entries, and 508 / 16 for 31.
  struct Case {
    const char* expression;
    int key_length, key_type, entry_size, max_entries;
  } const kCases[] = {
      {"NAME", 12, 0, 20, 25},
      {"NAME+CITY", 18, 0, 28, 18},
      {"AMOUNT", 8, 1, 16, 31},
      {"BORN", 8, 1, 16, 31},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expression);
    ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "K.NDX", c.expression));
    std::unique_ptr<IndexFile> index = IndexFile::Open(files_, "K", sink_);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->key_length(), c.key_length);
    EXPECT_EQ(index->header().key_type, c.key_type);
    EXPECT_EQ(index->header().entry_size, c.entry_size);
    EXPECT_EQ(index->header().max_entries, c.max_entries);
    EXPECT_EQ(index->expression(), c.expression);
  }
  // Date keys are day numbers.
  fields_.records().clear();
  // The records go in from the latest date to the blank one, so the walk has to turn them round.
  // The blank date has the key -1 and sorts first; 1 January 1900 and 2000 are day numbers 2415021
  // and 2451545, which lie 36524 days apart.
  fields_.Add({"A", "", "", "20000101"});
  fields_.Add({"B", "", "", "19000101"});
  fields_.Add({"C", "", "", ""});
  ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "K", "BORN"));
  std::unique_ptr<IndexFile> index = IndexFile::Open(files_, "K", sink_);
  std::vector<Item> items = Walk(*index);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].record, 3);
  EXPECT_EQ(ndx::RealOfKeyBytes(reinterpret_cast<const uint8_t*>(items[0].key.data())), -1.0);
  EXPECT_EQ(ndx::RealOfKeyBytes(reinterpret_cast<const uint8_t*>(items[1].key.data())), 2415021.0);
  EXPECT_EQ(ndx::RealOfKeyBytes(reinterpret_cast<const uint8_t*>(items[2].key.data())), 2451545.0);
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(ReindexTest, AnEmptyTableGivesWhatCreateWrites) {
  ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "E", "NAME"));
  { ASSERT_NE(IndexFile::Create(files_, "C", "NAME", 12, 'C', sink_), nullptr); }
  // Length 12 and type C are what NAME gives, so the two files can match in every byte, header
  // included.
  EXPECT_EQ(files_.Bytes("E.NDX"), files_.Bytes("C.NDX"));
  std::unique_ptr<IndexFile> index = IndexFile::Open(files_, "E", sink_);
  EXPECT_EQ(index->First(), 0);
  EXPECT_TRUE(index->eof());
}

// Since 7919 and 20000 have no common factor, the record loop yields each key from K0 to K19999
// once, in scattered order, and the sort has real work to do.
TEST_F(ReindexTest, BigTreesKeepEveryRule) {
  // Enough records for three levels with 25 entries a page.
  for (int i = 0; i < 20000; ++i) fields_.Add({"K" + std::to_string(i * 7919 % 20000)});
  ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "BIG", "NAME"));
  std::unique_ptr<IndexFile> index = IndexFile::Open(files_, "BIG", sink_);
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(Walk(*index).size(), 20000u);
  // Every page is used: next free is the file's page count.
  EXPECT_EQ(files_.Bytes("BIG.NDX").size(), size_t(index->header().next_free) * 512);
  // Keys are padded with blanks and a blank sorts before a digit, so K00 falls right after K0 and
  // before K1.
  index->Update("K00", 20001, 0);
  EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  EXPECT_EQ(index->current_record(), 20001);
  EXPECT_EQ(index->Previous(), 1);  // K0, record 1
}

// Each failing call is followed by a comparison with the bytes saved here at the start, so even a
// change that left a readable index would show.
TEST_F(ReindexTest, FailuresLeaveTheOldIndexAsItWas) {
  AddRandom(50, 5);
  ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "T", "NAME"));
  const std::vector<uint8_t> old = files_.Bytes("T.NDX");
  // Lists the whole directory, to show that a failed build leaves no half-written file beside the
  // index.
  auto only_the_index = [&]() {
    std::vector<platform::DirEntry> entries = files_.ListDirectory("").value();
    std::vector<std::string> names;
    for (const platform::DirEntry& e : entries) names.push_back(e.name);
    return names;
  };
  // An unknown field, a literal and a function call: none is a plain sum of field names, and the
  // report carries the expression as given.
  struct Case {
    const char* expression;
    std::vector<Entry> reports;
  } const kCases[] = {
      {"NAME+NOSUCH", {{601, "NAME+NOSUCH"}}},
      {"NAME+\"x\"", {{601, "NAME+\"x\""}}},
      {"UPPER(NAME)", {{601, "UPPER(NAME)"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expression);
    sink_.Clear();
    EXPECT_FALSE(ReindexFile(files_, sink_, fields_, "T", c.expression));
    EXPECT_EQ(sink_.entries(), c.reports);
    EXPECT_EQ(files_.Bytes("T.NDX"), old);
  }
  // A key longer than 100 bytes.
  FakeRecordFields wide({{"A", 'C', 60}, {"B", 'C', 60}});
  // The two fields make 60 + 60 = 120 bytes.
  sink_.Clear();
  EXPECT_FALSE(ReindexFile(files_, sink_, wide, "T", "A+B"));
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{601, "A+B"}}));
  EXPECT_EQ(files_.Bytes("T.NDX"), old);
  // An expression longer than the header holds (it came back cut, here to
  // the first nine fields: a shorter key than the one the index was built on).
  std::vector<FakeRecordFields::Column> columns;
  // Twelve names of 10 characters and 11 plus signs make 131 characters, while the key is only 12
  // bytes long, so the refusal can come from the text length alone. Nine names with 8 plus signs
  // make 98, which still fits.
  std::string expression;
  for (int i = 1; i <= 12; ++i) {
    std::string name = "LONGNAME" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    columns.push_back({name, 'C', 1});
    expression += (i > 1 ? "+" : "") + name;
  }
  FakeRecordFields many(columns);
  sink_.Clear();
  EXPECT_FALSE(ReindexFile(files_, sink_, many, "T", expression));
  EXPECT_EQ(sink_.entries(), (std::vector<Entry>{{601, expression}}));
  EXPECT_EQ(files_.Bytes("T.NDX"), old);
  ASSERT_TRUE(ReindexFile(files_, sink_, many, "L", expression.substr(0, 98)));  // nine fields
  EXPECT_EQ(IndexFile::Open(files_, "L", sink_)->expression(), expression.substr(0, 98));
  ASSERT_TRUE(files_.Remove("L.NDX").ok());
  // A record that cannot be read.
  sink_.Clear();
  fields_.FailReadsFrom(30);
  EXPECT_FALSE(ReindexFile(files_, sink_, fields_, "T", "CITY"));
  EXPECT_EQ(fields_.recorder().entries(), (std::vector<Entry>{{100, "T.DBF"}}));
  EXPECT_EQ(files_.Bytes("T.NDX"), old);
  fields_.FailReadsFrom(0);
  // A disk that fills up while the new index is written.
  files_.FailWritesAfter(1000);
  EXPECT_FALSE(ReindexFile(files_, sink_, fields_, "T", "CITY"));
  EXPECT_FALSE(sink_.entries().empty());
  EXPECT_EQ(files_.Bytes("T.NDX"), old);
  EXPECT_EQ(only_the_index(), (std::vector<std::string>{"T.NDX"}));
}

TEST_F(ReindexTest, BuildsBesideTheOldIndexInItsDirectory) {
  AddRandom(20, 1);
  // Three bytes are no index, so the rebuild cannot depend on reading the old file. The name on
  // disk keeps its lower case although the call asks for upper case.
  files_.Bytes("data/people.ndx") = {1, 2, 3};  // an old, broken index of another case
  ASSERT_TRUE(ReindexFile(files_, sink_, fields_, "data/PEOPLE", "NAME"));
  std::vector<platform::DirEntry> entries = files_.ListDirectory("data").value();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "people.ndx");
  EXPECT_NE(IndexFile::Open(files_, "data/people", sink_), nullptr);
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(ReindexTest, KeepsTheAccessRightsOfTheIndexItReplaces) {
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("reindex-rights");
  ASSERT_FALSE(dir.empty());
  const fs::path path = fs::path(dir) / "PEOPLE.NDX";
  AddRandom(20, 1);
  ASSERT_TRUE(ReindexFile(platform::PosixFiles(), sink_, fields_, path.string(), "NAME"));
  // The rights are narrowed after the first build; the second build writes a new file, which would
  // get default rights if the old ones were not carried over.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(ReindexFile(platform::PosixFiles(), sink_, fields_, path.string(), "CITY"));
  EXPECT_TRUE(sink_.entries().empty());
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  fs::remove_all(dir);
}

TEST_F(ReindexTest, AnIndexReachedThroughASymbolicLinkIsRebuiltWhereItLies) {
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("reindex-link");
  ASSERT_FALSE(dir.empty());
  fs::create_directory(fs::path(dir) / "data");
  AddRandom(20, 1);
  const fs::path real = fs::path(dir) / "data" / "PEOPLE.NDX", link = fs::path(dir) / "PEOPLE.NDX";
  ASSERT_TRUE(ReindexFile(platform::PosixFiles(), sink_, fields_, real.string(), "NAME"));
  // The link's target is relative to the directory the link lies in. Putting the new file in place
  // at the link's own path would turn the link into a plain file and leave the old NAME index in
  // data.
  fs::create_symlink("data/PEOPLE.NDX", link);
  ASSERT_TRUE(ReindexFile(platform::PosixFiles(), sink_, fields_, link.string(), "CITY"));
  EXPECT_TRUE(sink_.entries().empty());
  EXPECT_TRUE(fs::is_symlink(link));
  std::unique_ptr<IndexFile> index = IndexFile::Open(platform::PosixFiles(), real.string(), sink_);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->expression(), "CITY");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace table
