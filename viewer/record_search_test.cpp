#include "viewer/record_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "table/error_sink.h"
#include "table/table_fixture.h"

namespace viewer {
namespace {

// In-memory files that count the reads of index files.
class CountingFiles : public platform::MemoryFileSystem {
 public:
  platform::StatusOr<std::unique_ptr<platform::File>> Open(const std::string& path,
                                                           platform::OpenMode mode) override {
    platform::StatusOr<std::unique_ptr<platform::File>> file = MemoryFileSystem::Open(path, mode);
    if (!file.ok() || !path.ends_with(".NDX")) return file;
    return std::unique_ptr<platform::File>(
        std::make_unique<Counted>(std::move(file).value(), &index_reads_));
  }
  int index_reads() const { return index_reads_; }

 private:
  class Counted : public platform::File {
   public:
    Counted(std::unique_ptr<platform::File> file, int* reads)
        : file_(std::move(file)), reads_(reads) {}
    platform::StatusOr<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) override {
      ++*reads_;
      return file_->ReadAt(offset, buffer, count);
    }
    platform::Status WriteAt(uint64_t offset, const void* buffer, size_t count,
                             size_t* done) override {
      return file_->WriteAt(offset, buffer, count, done);
    }
    platform::StatusOr<uint64_t> Size() override { return file_->Size(); }
    platform::Status Truncate(uint64_t size) override { return file_->Truncate(size); }
    platform::Status Sync() override { return file_->Sync(); }
    platform::Status Close() override { return file_->Close(); }

   private:
    std::unique_ptr<platform::File> file_;
    int* reads_;
  };
  int index_reads_ = 0;
};

// Seek is one descent of the index: on 3,000 keys of 10 characters (at
// most 25 a page: over 120 leaves under a level of branches under the
// root, three levels) it reads at most levels + 1 pages from a cold cache.
TEST(RecordSearchTest, SeekReadsAtMostOnePagePerLevelAndOne) {
  CountingFiles files;
  std::vector<std::string> records;
  for (int i = 0; i < 3000; ++i) {
    std::string name = std::to_string(100000 + (i * 7919) % 3000);
    records.push_back(" K" + name + std::string(10 - 1 - name.size(), ' '));
  }
  files.Bytes("T.DBF") = table::testing::TableBytes({{"NAME", 'C', 10}}, records);
  table::RecordingSink sink;
  platform::FixedClock clock(0, {2024, 1, 2});
  table::TableFile t(files, clock, sink);
  ASSERT_TRUE(t.Init("T.DBF"));
  t.Open();
  t.Reindex("T.NDX", "NAME");
  ASSERT_TRUE(sink.entries().empty());
  t.Close();
  ASSERT_TRUE(t.Init("T.DBF"));
  t.Open();
  t.SetIndexes("T.NDX");
  t.GetRecord(table::kFirst);
  struct Case {
    std::string typed;
    SeekOutcome outcome;
    std::string name;
  } const kCases[] = {
      {"K102999", SeekOutcome::kEqual, "K102999"},
      {"K101500", SeekOutcome::kEqual, "K101500"},
      {"K1015001", SeekOutcome::kNearest, "K101501"},
      {"K0", SeekOutcome::kNearest, "K100000"},
      {"K2", SeekOutcome::kNotFound, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    // The index opened again has none of its pages in memory.
    t.SetIndexes("T.NDX");
    const int before = files.index_reads();
    SeekResult result = Seek(t, c.typed);
    EXPECT_GE(files.index_reads() - before, 3);
    EXPECT_LE(files.index_reads() - before, 4);
    EXPECT_EQ(result.outcome, c.outcome);
    if (c.outcome != SeekOutcome::kNotFound) {
      EXPECT_EQ(t.FieldGetN(1).substr(0, 7), c.name);
    }
  }
  EXPECT_TRUE(sink.entries().empty());

  // SeekPage lists the page from the record found, reading none of them,
  // and the table goes on from its own current record afterwards.
  struct PageCase {
    std::string typed;
    std::string first;
    size_t count;
  } const kPages[] = {
      {"K101500", "K101500", 20},
      {"K1015001", "K101501", 20},
      {"K102990", "K102990", 10},  // the last ten keys
      {"K2", "", 0},
  };
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.typed);
    t.GetRecord(7);
    const std::string buffer = t.record();
    std::vector<int32_t> page;
    const SeekResult result = SeekPage(t, c.typed, 20, &page);
    ASSERT_EQ(page.size(), c.count);
    EXPECT_EQ(t.current_record(), 7);
    EXPECT_EQ(t.record(), buffer);
    if (c.count == 0) {
      EXPECT_EQ(result.outcome, SeekOutcome::kNotFound);
      continue;
    }
    EXPECT_EQ(result.record, page.front());
    std::string bytes;
    ASSERT_TRUE(t.ReadRecords(page, &bytes));
    for (size_t i = 0; i < page.size(); ++i) {
      const int expected = std::stoi(c.first.substr(1)) + static_cast<int>(i);
      EXPECT_EQ(bytes.substr(i * 11 + 1, 7), "K" + std::to_string(expected)) << i;
    }
    // Record 7 is K102514: the next move goes on from it, not from the page.
    t.GetRecord(table::kNext);
    EXPECT_EQ(t.FieldGetN(1).substr(0, 7), "K102515");
  }
  EXPECT_TRUE(sink.entries().empty());
  t.Close();
}

// Find ignores letter case as the table's code page gives it: in UTF-8
// (named by a .cpg) for Cyrillic, Polish and German letters too, in code
// page 437 for its accented letters.
TEST(RecordSearchTest, FindFoldsLettersOfTheCodePage) {
  struct Case {
    bool utf8;
    std::string text;  // in the table's code page
    int32_t record;    // 0: not found
  } const kCases[] = {
      {true, "иванов", 1},
      {true, "MÜLLER", 2},
      {true, "łukasz", 3},
      {true, "ZOË", 4},
      {true, "zoe", 0},
      {true, "o\xC3\xAB", 4},
      {false,
       "\x9A"
       "BER",
       1},  // ÜBER finds über
      {false,
       "\x81"
       "ber",
       1},  // and über itself
      {false, "UBER", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    platform::MemoryFileSystem files;
    const std::vector<std::string> records =
        c.utf8 ? std::vector<std::string>{" Иванов 7 ", " Müller 3 ", " Łukasz   ", " Zoë      "}
               : std::vector<std::string>{
                     " \x81"
                     "ber    ",
                     " plain   "};
    files.Bytes("T.DBF") = table::testing::TableBytes({{"NAME", 'C', 20}}, records);
    if (c.utf8) files.Bytes("T.CPG") = {'U', 'T', 'F', '-', '8'};
    table::RecordingSink sink;
    platform::FixedClock clock(0, {2024, 1, 2});
    table::TableFile t(files, clock, sink);
    ASSERT_TRUE(t.Init("T.DBF"));
    t.Open();
    const FindResult result = Find(t, c.text, 0, false, {});
    EXPECT_EQ(result.outcome, c.record != 0 ? FindOutcome::kFound : FindOutcome::kNotFound);
    EXPECT_EQ(result.record, c.record);
  }
}

}  // namespace
}  // namespace viewer
