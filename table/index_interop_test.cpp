// Indexes written here, walked by an independent reader: XBase::Index (the
// Debian package libdbd-xbase-perl, run with the system perl) must find
// every entry in the same key order as IndexFile does. The reader cannot
// write .NDX files, so only this direction is checked. Exits 77 (skipped)
// when the reader is not installed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/test_files.h"
#include "platform/test_shell.h"
#include "table/fake_record_fields.h"
#include "table/formula.h"
#include "table/index_file.h"
#include "table/reindex.h"

namespace table {
namespace {

// Without the variable the script is looked for under the current directory, so the test must then
// be started from the source root.
std::string SourceDir() {
  const char* dir = std::getenv("RADIO_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string RunReader(const std::string& path) {
  int status = 0;
  // The single quotes keep a path holding spaces as one shell argument.
  return platform::testing::RunShell(
      "perl '" + SourceDir() + "/table/testdata/ndx_walk.pl' '" + path + "'", &status);
}

// The same listing from IndexFile's own walk.
std::string OwnWalk(IndexFile& index) {
  std::string out;
  char line[128];
  for (int32_t r = index.First(); !index.eof(); r = index.Next()) {
    const std::string& key = index.current_key();
    if (index.numeric()) {
      // Seventeen significant digits tell any two doubles apart, so comparing the two listings as
      // text compares the key values exactly.
      std::snprintf(line, sizeof line, "%d\t%.17g\n", r,
                    ndx::RealOfKeyBytes(reinterpret_cast<const uint8_t*>(key.data())));
      out += line;
    } else {
      out += std::to_string(r) + "\t";
      // The bytes are taken as unsigned: a signed char of 80h or more would be sign-extended and
      // print as ffffff80 instead of 80.
      for (unsigned char c : key) {
        std::snprintf(line, sizeof line, "%02x", c);
        out += line;
      }
      out += "\n";
    }
  }
  return out;
}

// Each test gets its own scratch directory. The index files in it are named without extension for
// IndexFile and with .NDX for the reader.
class IndexInteropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("ndx_interop");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  // Checks the tree's own rules first, then compares both walks as text. The size check matters
  // because two empty listings would also be equal.
  void ExpectSameWalk(const std::string& name) {
    std::unique_ptr<IndexFile> index = IndexFile::Open(files_, Path(name), sink_);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->CheckInvariants().ToString(), "ok");
    std::string own = OwnWalk(*index);
    EXPECT_GT(own.size(), 0u);
    EXPECT_EQ(RunReader(Path(name + ".NDX")), own);
  }

  // The fixed seed makes every run build the same records. Names come from 700 choices, so 3000
  // records must hold duplicate keys. Amounts run from -1000.00 to 999.99, which covers negative
  // keys, and dates from 19000101 to 20491228; the day never passes 28, so every date exists.
  FakeRecordFields MakeTable(int n, uint32_t seed) {
    FakeRecordFields fields(
        {{"NAME", 'C', 20}, {"CITY", 'C', 10}, {"AMOUNT", 'N', 10, 2}, {"BORN", 'D', 8}});
    std::mt19937 random(seed);
    for (int i = 0; i < n; ++i) {
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", (int(random() % 200000) - 100000) / 100.0);
      fields.Add({"Name " + std::to_string(random() % 700), "City" + std::to_string(random() % 9),
                  amount,
                  std::to_string(19000101 + (random() % 150) * 10000 + (random() % 12) * 100 +
                                 random() % 28)});
    }
    return fields;
  }

  platform::FileSystem& files_ = platform::PosixFiles();
  RecordingSink sink_;
  std::string dir_;
};

// The expressions cover a plain character key, a joined one, a number and a date, each built in
// bulk over the same file name.
TEST_F(IndexInteropTest, IndexesBuiltByReindex) {
  FakeRecordFields fields = MakeTable(3000, 11);
  for (const char* expression : {"NAME", "CITY+NAME", "AMOUNT", "BORN"}) {
    SCOPED_TRACE(expression);
    ASSERT_TRUE(ReindexFile(files_, sink_, fields, Path("BULK"), expression));
    ExpectSameWalk("BULK");
  }
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexInteropTest, IndexesGrownByRecordWrites) {
  FakeRecordFields fields = MakeTable(2000, 12);
  for (const char* expression : {"NAME", "AMOUNT", "BORN"}) {
    SCOPED_TRACE(expression);
    KeyShape shape = KeyInfo(fields, expression);
    {
      // The inner block destroys the index object before ExpectSameWalk opens the file again, so
      // the walk starts from the file and not from this object's pages.
      std::unique_ptr<IndexFile> index =
          IndexFile::Create(files_, Path("GROWN"), expression, shape.length, shape.type, sink_);
      ASSERT_NE(index, nullptr);
      // Slot 0 is a filler, so that keys[n] is the key of record n; record numbers start at 1.
      std::vector<std::string> keys(1);
      for (int32_t n = 1; n <= fields.RecordCount(); ++n) {
        fields.Load(n);
        keys.push_back(IndexKeyText(fields, expression, shape.numeric()));
        index->Update(keys.back(), n, 0);
      }
      // Rewrites that move entries.
      std::mt19937 random(5);
      for (int i = 0; i < 300; ++i) {
        int32_t n = int32_t(random() % 2000) + 1;
        // Numeric keys are replaced by whole numbers from -2500 to 2499, for the date index too,
        // as its keys are plain numbers by now.
        std::string key = shape.numeric() ? std::to_string(int(random() % 5000) - 2500)
                                          : "Name " + std::to_string(random() % 700);
        index->Update(key, n, n, keys[size_t(n)]);
        // The same record may be drawn again, and its next Update must name the key that is in the
        // index at that time.
        keys[size_t(n)] = key;
      }
    }
    ExpectSameWalk("GROWN");
    std::filesystem::remove(Path("GROWN.NDX"));
  }
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexInteropTest, IndexesShrunkByDeletions) {
  // Long keys (4 entries a page) make a deep tree; removing most entries,
  // from the front, the back and at random, empties many pages.
  FakeRecordFields wide({{"A", 'C', 90}, {"B", 'C', 10}});
  // 7 and 600 share no factor, so the numbers 0 to 599 each occur once, in scrambled order: 0, 7,
  // 14, and after 595 comes 2.
  for (int i = 0; i < 600; ++i) wide.Add({"key " + std::to_string(i * 7 % 600), "x"});
  KeyShape shape = KeyInfo(wide, "A+B");
  for (int pattern = 0; pattern < 3; ++pattern) {
    SCOPED_TRACE(pattern);
    {
      std::unique_ptr<IndexFile> index =
          IndexFile::Create(files_, Path("SHRUNK"), "A+B", shape.length, shape.type, sink_);
      std::vector<std::string> keys(1);
      for (int32_t n = 1; n <= wide.RecordCount(); ++n) {
        wide.Load(n);
        keys.push_back(IndexKeyText(wide, "A+B", false));
        index->Update(keys.back(), n, 0);
      }
      std::mt19937 random(static_cast<uint32_t>(pattern));
      for (int i = 0; i < 560; ++i) {
        // Pattern 0 removes records 1 to 560 and pattern 1 removes 600 down to 41, so 40 entries
        // stay in both. The random pattern draws some records twice and leaves at least 40.
        int32_t n = pattern == 0 ? i + 1 : pattern == 1 ? 600 - i : int32_t(random() % 600) + 1;
        // An empty string marks an entry already removed. No real key is empty, as they all begin
        // with "key ".
        if (!keys[size_t(n)].empty()) index->Remove(n, keys[size_t(n)]);
        keys[size_t(n)].clear();
      }
    }
    ExpectSameWalk("SHRUNK");
    std::filesystem::remove(Path("SHRUNK.NDX"));
  }
  EXPECT_TRUE(sink_.entries().empty());
}

TEST_F(IndexInteropTest, TheSmallestIndexes) {
  FakeRecordFields fields = MakeTable(1, 13);
  ASSERT_TRUE(ReindexFile(files_, sink_, fields, Path("ONE"), "NAME"));
  ExpectSameWalk("ONE");
  // A split root with the longest keys: 4 entries a page.
  FakeRecordFields wide({{"A", 'C', 50}, {"B", 'C', 50}});
  // 40 entries at 4 a page cannot fit in one page, so the root has to split. 37 shares no factor
  // with 40, so every key is different.
  for (int i = 0; i < 40; ++i) wide.Add({"key " + std::to_string(i * 37 % 40), "x"});
  ASSERT_TRUE(ReindexFile(files_, sink_, wide, Path("WIDE"), "A+B"));
  ExpectSameWalk("WIDE");
}

}  // namespace
}  // namespace table

int main(int argc, char** argv) {
  // The probe runs before GoogleTest sees the arguments, so without the reader even a request to
  // list the tests ends with 77.
  if (std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") != 0) {
    std::puts("SKIP: XBase::Index (libdbd-xbase-perl) is not installed");
    return 77;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
