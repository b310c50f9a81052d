#include "table/table_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "table/index_file.h"
#include "table/table_fixture.h"
#include "table/text_helpers.h"

namespace table {

void PrintTo(const RecordingSink::Entry& e, std::ostream* os) {
  *os << e.code << " \"" << e.detail << "\"";
}

namespace {

using testing::FieldSpec;
using testing::MemoBytes;
using testing::MemoRef;
using testing::TableBytes;
using testing::Text;
using Entry = RecordingSink::Entry;

const std::vector<FieldSpec> kPeople = {
    {"NAME", 'C', 10}, {"QTY", 'N', 6, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};

std::string Person(const std::string& name, const std::string& qty = "  1.00",
                   const std::string& born = "19900105", char flag = ' ') {
  std::string n = name;
  n.resize(10, ' ');
  return std::string(1, flag) + n + qty + born + "T";
}

class TableFileTest : public ::testing::Test {
 protected:
  platform::MemoryFileSystem files_;
  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
  RecordingSink sink_;
  TableFile table_{files_, clock_, sink_};

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    files_.Bytes(name) = bytes;
  }
  void WritePeople(int count, const std::string& name = "PEOPLE.DBF") {
    std::vector<std::string> records;
    for (int i = 1; i <= count; ++i) records.push_back(Person("P" + std::to_string(i)));
    Write(name, TableBytes(kPeople, records));
  }
  bool OpenTable(const std::string& name = "PEOPLE") {
    bool ok = table_.Init(name);
    table_.Open();
    return ok;
  }
  std::string Name() { return table_.FieldGetN(1); }
  const std::vector<Entry>& Reported() { return sink_.entries(); }
};

TEST_F(TableFileTest, OpensHeaderAndFields) {
  WritePeople(3);
  ASSERT_TRUE(OpenTable());
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(table_.record_count(), 3);
  EXPECT_EQ(table_.header_length(), 32 + 4 * 32 + 1);
  EXPECT_EQ(table_.record_length(), 1 + 10 + 6 + 8 + 1);
  ASSERT_EQ(table_.FieldCount(), 4);
  EXPECT_EQ(table_.Field(1), (FieldInfo{"NAME", 'C', 10, 0, 1}));
  EXPECT_EQ(table_.Field(2), (FieldInfo{"QTY", 'N', 6, 2, 11}));
  EXPECT_EQ(table_.Field(4), (FieldInfo{"OK", 'L', 1, 0, 25}));
  EXPECT_EQ(table_.header().year, 1999);
  EXPECT_EQ(table_.state(), TableState::kOpen);
  EXPECT_FALSE(table_.has_memo());
}

TEST_F(TableFileTest, FindsTheFileInAnyCaseWithOrWithoutExtension) {
  WritePeople(1, "dir/People.dbf");
  for (const char* name : {"dir/people", "dir/PEOPLE.DBF", "dir/people.dbf", "dir/People"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(table_.Init(name));
    EXPECT_EQ(table_.path(), "dir/People.dbf");
  }
  EXPECT_TRUE(Reported().empty());
  EXPECT_FALSE(table_.Init("dir/nobody"));
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoFileNotFound, "dir/nobody.DBF"}}));
}

TEST_F(TableFileTest, LongPathsAreNeverShortened) {
  std::string dir(70, 'd');
  WritePeople(1, dir + "/T.DBF");
  WritePeople(2, dir.substr(0, 60) + ".DBF");  // what a cut name would find
  ASSERT_TRUE(OpenTable(dir + "/T"));
  EXPECT_EQ(table_.record_count(), 1);
}

// Headers that must be refused with error 157, and never written to.
TEST_F(TableFileTest, RefusesUnsoundHeaders) {
  std::vector<uint8_t> good = TableBytes(kPeople, {Person("A")});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;  // after "BAD.DBF not a dBase III file: "
  };
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<uint8_t> no_fields = good;
  no_fields[32] = 0x0D;
  const Case kCases[] = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 20),
       "the file has 20 bytes, fewer than the 32 of a table header"},
      {"cut in descriptors", std::vector<uint8_t>(good.begin(), good.begin() + 100),
       "header length 161 is past the end of the file, 100 bytes"},
      {"version", with(0, 0x05),
       "version byte 05h at offset 0 is not one of a dBase, FoxBASE or FoxPro table"},
      {"header length below 65", with(8, 40), "header length 40 is below the smallest, 65"},
      {"header length past the file", with(9, 0x10),
       "header length 4257 is past the end of the file, 188 bytes"},
      {"no fields", no_fields, "no field descriptor before the 0Dh at offset 32"},
      {"fields longer than the record", with(10, 20),
       "record length 20 (offset 10) is less than the fields' 1 + 25 bytes"},
      {"empty file", {}, "the file has 0 bytes, fewer than the 32 of a table header"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    sink_.Clear();
    Write("BAD.DBF", c.bytes);
    EXPECT_FALSE(table_.Init("BAD"));
    EXPECT_EQ(Reported(),
              (std::vector<Entry>{
                  {kErrorNotDbase, std::string("BAD.DBF not a dBase III file: ") + c.reason}}));
    table_.Open();
    table_.PutRecord(0);
    table_.Pack();
    table_.GetRecord(1);
    table_.Close();
    EXPECT_EQ(files_.Bytes("BAD.DBF"), c.bytes);
    EXPECT_EQ(table_.state(), TableState::kClosed);
  }
}

TEST_F(TableFileTest, RecordCountIsLimitedToTheFile) {
  std::vector<uint8_t> bytes = TableBytes(kPeople, {Person("A"), Person("B")});
  bytes[4] = 9;
  Write("PEOPLE.DBF", bytes);
  ASSERT_TRUE(OpenTable());
  EXPECT_EQ(table_.record_count(), 2);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "PEOPLE.DBF holds 2 records, not 9"}}));
  // A smaller count is kept.
  sink_.Clear();
  bytes[4] = 1;
  Write("PEOPLE.DBF", bytes);
  ASSERT_TRUE(OpenTable());
  EXPECT_EQ(table_.record_count(), 1);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TableFileTest, MovesInPhysicalOrder) {
  WritePeople(3);
  ASSERT_TRUE(OpenTable());
  table_.GetRecord(kFirst);
  EXPECT_EQ(Name(), "P1        ");
  table_.GetRecord(kNext);
  table_.GetRecord(kNext);
  EXPECT_EQ(table_.current_record(), 3);
  table_.GetRecord(kNext);  // past the end: EOF, nothing else changes
  EXPECT_TRUE(table_.eof());
  EXPECT_EQ(table_.current_record(), 3);
  EXPECT_EQ(Name(), "P3        ");
  table_.GetRecord(kFirst);
  table_.GetRecord(kPrevious);  // before the start: nothing at all
  EXPECT_FALSE(table_.eof());
  EXPECT_EQ(table_.current_record(), 1);
  table_.GetRecord(kLast);
  EXPECT_EQ(Name(), "P3        ");
  table_.GetRecord(2);
  EXPECT_EQ(Name(), "P2        ");
  table_.GetRecord(7);
  EXPECT_EQ(Reported(),
            (std::vector<Entry>{{kErrorRange, "Record 7 Out of Range for File PEOPLE.DBF"}}));
  EXPECT_EQ(table_.current_record(), 2);
  EXPECT_EQ(Name(), "P2        ");
}

// A page of records for the grid: ListRecords names the records beyond the
// current one in the table's order without moving it, ReadRecords reads
// them in one request, TakeRecord stands on one of them; a move afterwards
// goes on from the current record, in physical and in index order.
TEST_F(TableFileTest, ListsReadsAndTakesAPageOfRecordsInEitherOrder) {
  std::vector<std::string> records;
  std::mt19937 random(5);
  std::vector<int> names(30);
  for (int i = 0; i < 30; ++i) names[size_t(i)] = i;
  std::shuffle(names.begin(), names.end(), random);
  for (int i = 0; i < 30; ++i)
    records.push_back(Person("P" + std::to_string(100 + names[size_t(i)])));
  Write("PEOPLE.DBF", TableBytes(kPeople, records));
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index order" : "physical order");
    ASSERT_TRUE(OpenTable());
    if (indexed) {
      ASSERT_TRUE(table_.Reindex("NAME", "NAME"));
    }
    std::vector<int32_t> order;
    for (table_.GetRecord(kFirst); !table_.eof(); table_.GetRecord(kNext))
      order.push_back(table_.current_record());
    ASSERT_EQ(order.size(), 30u);
    // What the order gives from place `at`, `count` places with `step`.
    auto expected = [&](int at, int32_t step, int count) {
      std::vector<int32_t> want;
      for (int k = at + (step == kNext ? 1 : -1); k >= 0 && k < 30 && int(want.size()) < count;
           k += step == kNext ? 1 : -1)
        want.push_back(order[size_t(k)]);
      return want;
    };
    struct Case {
      int at;
      int32_t step;
      int count;
    } const kCases[] = {{0, kNext, 5},      {10, kNext, 20},    {25, kNext, 20},  {29, kNext, 3},
                        {29, kPrevious, 4}, {3, kPrevious, 20}, {0, kPrevious, 2}};
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::to_string(c.at) + (c.step == kNext ? " next " : " previous ") +
                   std::to_string(c.count));
      const int32_t at = order[size_t(c.at)];
      table_.GetRecord(at);
      const std::string buffer = table_.record();
      const std::vector<int32_t> listed = table_.ListRecords(c.step, c.count);
      EXPECT_EQ(listed, expected(c.at, c.step, c.count));
      std::string bytes;
      ASSERT_TRUE(table_.ReadRecords(listed, &bytes));
      std::string want;
      for (int32_t n : listed) want += records[size_t(n - 1)];
      EXPECT_EQ(bytes, want);
      EXPECT_EQ(table_.current_record(), at);
      EXPECT_EQ(table_.record(), buffer);
      // A move goes on from the current record, even with its key changed
      // in the buffer and not written.
      table_.FieldPutN(1, "ZZZZ");
      table_.GetRecord(c.step);
      const std::vector<int32_t> next = expected(c.at, c.step, 1);
      EXPECT_EQ(table_.current_record(), next.empty() ? at : next[0]);
      // Standing on a record of the page: the next move goes on from it.
      if (!listed.empty()) {
        table_.TakeRecord(listed.back(), std::string_view(bytes).substr(bytes.size() - 26));
        EXPECT_EQ(table_.record(), records[size_t(listed.back() - 1)]);
        const int place = int(std::find(order.begin(), order.end(), listed.back()) - order.begin());
        const std::vector<int32_t> after = expected(place, c.step, 1);
        table_.GetRecord(c.step);
        EXPECT_EQ(table_.current_record(), after.empty() ? listed.back() : after[0]);
      }
    }
    // From either end of the order, wherever the table stands.
    EXPECT_EQ(table_.ListRecords(kFirst, 3), expected(-1, kNext, 3));
    EXPECT_EQ(table_.ListRecords(kLast, 40), expected(30, kPrevious, 40));
    EXPECT_TRUE(Reported().empty());
    // Physical neighbours make one piece; out of range is reported.
    std::string bytes;
    const int32_t run[] = {4, 5, 6, 2, 30};
    ASSERT_TRUE(table_.ReadRecords(run, &bytes));
    EXPECT_EQ(bytes, records[3] + records[4] + records[5] + records[1] + records[29]);
    const int32_t beyond[] = {3, 31};
    EXPECT_FALSE(table_.ReadRecords(beyond, &bytes));
    EXPECT_EQ(Reported(),
              (std::vector<Entry>{{kErrorRange, "Record 31 Out of Range for File PEOPLE.DBF"}}));
    sink_.Clear();
    table_.Close();
  }
}

TEST_F(TableFileTest, EmptyTableSetsEofAndReadsNothing) {
  WritePeople(0);
  ASSERT_TRUE(OpenTable());
  table_.record()[1] = 'X';
  table_.GetRecord(kFirst);
  EXPECT_TRUE(table_.eof());
  EXPECT_EQ(table_.record()[1], 'X');
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TableFileTest, AppendsKeepTheHeaderCurrentAndCloseWritesDate) {
  WritePeople(2);
  ASSERT_TRUE(OpenTable());
  const size_t header = 32 + 4 * 32 + 1, length = 26;
  int expected = 2;
  for (int32_t n : {0, -1, 2 + 5}) {
    SCOPED_TRACE(n);
    table_.BlankRecord();
    table_.FieldPutN(1, "NEW" + std::to_string(n));
    table_.PutRecord(n);
    ++expected;
    EXPECT_EQ(table_.record_count(), expected);
    EXPECT_EQ(table_.current_record(), expected);
    // Count and closing 1Ah are on disk at once, before Close.
    const auto& bytes = files_.Bytes("PEOPLE.DBF");
    EXPECT_EQ(bytes[4], expected);
    ASSERT_EQ(bytes.size(), header + length * size_t(expected) + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    EXPECT_EQ(bytes[1], 99);  // the date waits for Close
  }
  table_.GetRecord(4);
  EXPECT_EQ(Name(), "NEW-1     ");
  // A rewrite in place.
  table_.FieldPutN(1, "CHANGED");
  table_.PutRecord(1);
  EXPECT_EQ(table_.record_count(), 5);
  EXPECT_EQ(table_.state(), TableState::kChanged);
  table_.Close();
  const auto& bytes = files_.Bytes("PEOPLE.DBF");
  EXPECT_EQ(bytes[1], 126);
  EXPECT_EQ(bytes[2], 12);
  EXPECT_EQ(bytes[3], 22);
  EXPECT_EQ(bytes[4], 5);
  EXPECT_EQ(Text(bytes).substr(header + 1, 10), "CHANGED   ");
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TableFileTest, UnchangedTableIsNotRewrittenAtClose) {
  WritePeople(2);
  std::vector<uint8_t> before = files_.Bytes("PEOPLE.DBF");
  ASSERT_TRUE(OpenTable());
  table_.GetRecord(kFirst);
  table_.Close();
  EXPECT_EQ(files_.Bytes("PEOPLE.DBF"), before);
}

TEST_F(TableFileTest, ShortReadsAndWritesAreReported) {
  WritePeople(3);
  ASSERT_TRUE(OpenTable());
  auto& bytes = files_.Bytes("PEOPLE.DBF");
  bytes.resize(bytes.size() - 20);  // record 3 cut short while the table is open
  table_.GetRecord(2);
  ASSERT_EQ(Name(), "P2        ");
  table_.GetRecord(3);
  EXPECT_EQ(Reported(),
            (std::vector<Entry>{{platform::kIoReadFault, "Record 3 cut short in PEOPLE.DBF"}}));
  EXPECT_EQ(table_.current_record(), 2);
  EXPECT_EQ(Name(), "P2        ");

  // Disk full: an append that does not get through is reported and not counted.
  sink_.Clear();
  WritePeople(1);
  ASSERT_TRUE(OpenTable());
  files_.FailWritesAfter(5);
  table_.PutRecord(0);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoWriteFault, "PEOPLE.DBF"}}));
  EXPECT_EQ(table_.record_count(), 1);
  EXPECT_EQ(files_.Bytes("PEOPLE.DBF")[4], 1);
}

TEST_F(TableFileTest, ReadFailuresKeepTheBuffer) {
  WritePeople(2);
  ASSERT_TRUE(OpenTable());
  table_.GetRecord(2);
  files_.FailReads(true);
  table_.GetRecord(1);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoReadFault, "PEOPLE.DBF"}}));
  EXPECT_EQ(table_.current_record(), 2);
  EXPECT_EQ(Name(), "P2        ");
}

TEST_F(TableFileTest, ReadAheadIsDroppedOnWrite) {
  WritePeople(50);
  ASSERT_TRUE(OpenTable());
  table_.GetRecord(kFirst);
  table_.GetRecord(kNext);  // the scan has read ahead past record 3
  table_.GetRecord(3);
  table_.FieldPutN(1, "THREE");
  table_.PutRecord(3);
  table_.GetRecord(2);
  table_.GetRecord(kNext);
  EXPECT_EQ(Name(), "THREE     ");
  for (int i = 4; i <= 50; ++i) {
    table_.GetRecord(kNext);
    ASSERT_EQ(TrimRight(Name()), "P" + std::to_string(i));
  }
}

TEST_F(TableFileTest, DeleteAndUndeleteWriteAtOnce) {
  WritePeople(2);
  ASSERT_TRUE(OpenTable());
  table_.GetRecord(2);
  table_.DeleteRecord();
  EXPECT_TRUE(table_.deleted());
  const size_t second = 32 + 4 * 32 + 1 + 26;
  EXPECT_EQ(files_.Bytes("PEOPLE.DBF")[second], '*');
  table_.GetRecord(1);
  EXPECT_FALSE(table_.deleted());
  table_.GetRecord(2);
  EXPECT_TRUE(table_.deleted());
  table_.UndeleteRecord();
  EXPECT_EQ(files_.Bytes("PEOPLE.DBF")[second], ' ');
}

TEST_F(TableFileTest, UnknownFieldTypesKeepTheirBytes) {
  Write("F.DBF",
        TableBytes({{"NAME", 'C', 4}, {"RATE", 'F', 5}, {"X", 'B', 3}}, {" abcd1.250xyz"}));
  ASSERT_TRUE(OpenTable("F"));
  table_.GetRecord(1);
  EXPECT_EQ(table_.FieldGetN(2), "1.250");
  EXPECT_EQ(table_.current_field().type, 'F');
  EXPECT_EQ(table_.FieldGetN(3), "xyz");
  table_.FieldPutN(1, "efgh");
  table_.PutRecord(1);
  EXPECT_EQ(Text(files_.Bytes("F.DBF")).substr(32 * 4 + 1, 13), " efgh1.250xyz");
}

TEST_F(TableFileTest, RecordBytesPastTheFieldsAreKept) {
  Write("R.DBF", TableBytes({{"A", 'C', 2}}, {" abXY"}, false, 2));
  ASSERT_TRUE(OpenTable("R"));
  EXPECT_EQ(table_.record_length(), 5);
  table_.GetRecord(1);
  EXPECT_EQ(table_.FieldGetN(1), "ab");
  table_.FieldPutN(1, "cd");
  table_.PutRecord(1);
  EXPECT_EQ(Text(files_.Bytes("R.DBF")).substr(32 + 32 + 1, 5), " cdXY");
}

// ---------------------------------------------------------------------------
// Field values.

TEST_F(TableFileTest, FieldsByNameAndNumber) {
  WritePeople(0);
  ASSERT_TRUE(OpenTable());
  table_.FieldPutN(1, "ABC");
  EXPECT_EQ(table_.FieldGetN(1), "ABC       ");
  EXPECT_EQ(table_.current_field(), (CurrentField{'C', 0, 10, "NAME", 1}));
  table_.FieldPutN(1, "ABCDEFGHIJKL");
  EXPECT_EQ(table_.FieldGet("name "), "ABCDEFGHIJ");
  EXPECT_EQ(table_.FindField(" name "), 0);
  EXPECT_EQ(table_.FindField("qty"), 2);
  EXPECT_EQ(table_.current_field().decimals, 2);
  EXPECT_TRUE(Reported().empty());

  EXPECT_EQ(table_.FieldGet("missing"), "");
  EXPECT_EQ(table_.current_field(), CurrentField{});
  EXPECT_EQ(table_.FieldGetN(5), "");
  EXPECT_EQ(table_.FieldGetN(0), "");
  std::string before = table_.record();
  table_.FieldPutN(9, "x");
  EXPECT_EQ(table_.record(), before);
  table_.NumberPutN(9, 1);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorFieldGet, "missing"},
                                            {kErrorFieldGetN, "5"},
                                            {kErrorFieldGetN, "0"},
                                            {kErrorFieldPutN, "9"},
                                            {kErrorNumberPutN, "Field number out of range"}}));
}

TEST_F(TableFileTest, Numbers) {
  WritePeople(0);
  ASSERT_TRUE(OpenTable());
  struct Case {
    const char* stored;
    double value;
    bool error;
  } const kCases[] = {
      {"      ", 0, false},    {" 12.50", 12.5, false}, {"-3", -3, false}, {"1e3", 1000, false},
      {"1.5E-1", 0.15, false}, {"+7", 7, false},        {"12a", 0, true},  {"1 2", 0, true},
      {"-", 0, true},          {".5", 0.5, false},      {"1e", 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    sink_.Clear();
    table_.FieldPutN(2, c.stored);
    EXPECT_DOUBLE_EQ(table_.NumberGetN(2), c.value);
    if (c.error) {
      EXPECT_EQ(
          Reported(),
          (std::vector<Entry>{{kErrorNumberGetN, "Not a valid numeric field in NumberGetN - " +
                                                     TrimRight(table_.FieldGetN(2))}}));
    } else {
      EXPECT_TRUE(Reported().empty());
    }
  }
  table_.NumberPutN(2, 3.14159);
  EXPECT_EQ(table_.FieldGetN(2), "  3.14");
  table_.NumberPutN(2, 1234.5);
  EXPECT_EQ(table_.FieldGetN(2), "1234.5");
  table_.NumberPutN(2, -2.005);
  EXPECT_EQ(table_.FieldGetN(2), " -2.00");
  // A whole part too long for the field is never cut to another number.
  struct Put {
    double value;
    const char* stored;
  } const kPuts[] = {
      {123456, "123456"}, {-12345, "-12345"},   {1234567, "******"}, {-123456, "******"},
      {1e300, "******"},  {99999.99, "99999."}, {-0.001, "  0.00"},  // rounds to zero: stored as
                                                                     // zero, without a sign
  };
  for (const Put& p : kPuts) {
    SCOPED_TRACE(p.value);
    table_.NumberPutN(2, p.value);
    EXPECT_EQ(table_.FieldGetN(2), p.stored);
  }
}

// ---------------------------------------------------------------------------
// Memo texts.

class MemoTest : public TableFileTest {
 protected:
  std::vector<uint8_t> memo_bytes_;
  // A table with one memo field and the given memo file.
  void MakeMemoTable(const std::vector<uint8_t>& memo, const std::vector<std::string>& refs) {
    std::vector<std::string> records;
    for (const std::string& ref : refs) records.push_back(" AB" + ref);
    Write("M.DBF", TableBytes({{"NAME", 'C', 2}, {"NOTES", 'M', 10}}, records, true));
    Write("M.DBT", memo);
    ASSERT_TRUE(OpenTable("M"));
  }
  std::vector<MemoLine> Lines() { return table_.memo_lines().lines; }
  std::string Block(int b) { return Text(files_.Bytes("M.DBT")).substr(size_t(b) * 512, 512); }
};

TEST_F(MemoTest, ReadsHardAndSoftLines) {
  struct Case {
    std::string text;
    std::vector<MemoLine> lines;
  } const kCases[] = {
      {"abc\r\ndef", {{"abc", kHardLineEnd}, {"def", kHardLineEnd}}},
      {"abc\x8D\ndef", {{"abc def", kHardLineEnd}}},
      {"abc \x8D\ndef", {{"abc def", kHardLineEnd}}},
      {"abc-\x8D\ndef", {{"abc-def", kHardLineEnd}}},
      {"abc\r\n", {{"abc", kHardLineEnd}}},
      {"", {}},
      // A soft line end is the pair 8Dh 0Ah; an 8Dh alone is the letter i
      // grave, kept wherever it stands.
      {"cos\x8D\r\nok", {{"cos\x8D", kHardLineEnd}, {"ok", kHardLineEnd}}},
      {"cos\x8D fine", {{"cos\x8D fine", kHardLineEnd}}},
      {"ab\x8D\x8D\ncd", {{"ab\x8D cd", kHardLineEnd}}},
      {"abc\x8D", {{"abc\x8D", kHardLineEnd}}},
      // Lines ended by 0Ah alone, as Unix tools write them, stay lines.
      {"abc\ndef\n\nxyz",
       {{"abc", kHardLineEnd}, {"def", kHardLineEnd}, {"", kHardLineEnd}, {"xyz", kHardLineEnd}}},
      {"abc\r\n\ndef", {{"abc", kHardLineEnd}, {"", kHardLineEnd}, {"def", kHardLineEnd}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<int> starts;
    memo_bytes_ = MemoBytes({c.text}, &starts);
    MakeMemoTable(memo_bytes_, {MemoRef(starts[0])});
    table_.GetRecord(1);
    table_.ReadMemo(table_.FieldGetN(2));
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(table_.memo_block_count(), 1);
  }
  EXPECT_TRUE(Reported().empty());
  // The same across a block boundary: the 8Dh ends block 1, the next byte
  // starts block 2.
  std::string words;
  while (words.size() < 511) words += "word ";
  words.resize(511);  // its last line "word word w"
  for (const std::string next : {"\nnext", "next"}) {
    SCOPED_TRACE(next);
    memo_bytes_ = MemoBytes({words + "\x8D" + next});
    MakeMemoTable(memo_bytes_, {MemoRef(1)});
    table_.ReadMemo(MemoRef(1));
    EXPECT_EQ(table_.memo_block_count(), 2);
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back().text, next == "next" ? "word word w\x8Dnext" : "word word w next");
  }
  EXPECT_TRUE(Reported().empty());
  for (const char* ref : {"          ", "         0", "  garbage "}) {
    table_.ReadMemo(ref);
    EXPECT_TRUE(Lines().empty());
  }
}

TEST_F(MemoTest, WrapsLongLines) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "word ";  // 60 characters
  std::vector<int> starts;
  memo_bytes_ = MemoBytes({words}, &starts);
  MakeMemoTable(memo_bytes_, {MemoRef(starts[0])});
  table_.ReadMemo(MemoRef(starts[0]));
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], (MemoLine{words.substr(0, 50), kSoftLineEnd}));
  EXPECT_EQ(Lines()[1].text, words.substr(50));
  // No blank at all: the line breaks one before the width is passed.
  std::string solid(60, 'x');
  memo_bytes_ = MemoBytes({solid}, &starts);
  MakeMemoTable(memo_bytes_, {MemoRef(starts.back())});
  table_.SetMemoWidth(20);
  table_.ReadMemo(MemoRef(starts.back()));
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], (MemoLine{std::string(20, 'x'), kSoftLineEnd}));
  EXPECT_EQ(Lines()[2], (MemoLine{std::string(20, 'x'), kHardLineEnd}));
  // No character is lost where a line breaks. A hyphen just past the width
  // is kept, its word moving to the next line (dropped like a blank, it came
  // back as a blank once written and read); so is a blank there after a line
  // that already ends in a blank or hyphen (its soft line end stands for no
  // blank). Written back, a blank dropped at the break is written before the
  // soft line end, for readers that drop soft line ends.
  struct Case {
    std::string text;
    std::vector<MemoLine> lines;
    std::string stored = "";  // the text written back (cases starting with "a")
  } const kHyphens[] = {
      {"aaaa bbbbb-ccc",
       {{"aaaa ", kSoftLineEnd}, {"bbbbb-ccc", kHardLineEnd}},
       "aaaa \x8D\nbbbbb-ccc"},
      {"aaaa-bbbbb-ccc",
       {{"aaaa-", kSoftLineEnd}, {"bbbbb-ccc", kHardLineEnd}},
       "aaaa-\x8D\nbbbbb-ccc"},
      {"aaaa bbbbb ccc",
       {{"aaaa bbbbb", kSoftLineEnd}, {"ccc", kHardLineEnd}},
       "aaaa bbbbb \x8D\nccc"},
      {"aaaa bbbb  ccc",
       {{"aaaa bbbb ", kSoftLineEnd}, {" ccc", kHardLineEnd}},
       "aaaa bbbb \x8D\n ccc"},
      {"aaaa bbbb--ccc",
       {{"aaaa bbbb-", kSoftLineEnd}, {"-ccc", kHardLineEnd}},
       "aaaa bbbb-\x8D\n-ccc"},
      {"aaaa bbbb -ccc",
       {{"aaaa bbbb ", kSoftLineEnd}, {"-ccc", kHardLineEnd}},
       "aaaa bbbb \x8D\n-ccc"},
      {"bbbbbbbbbb-ccc", {{"bbbbbbbbbb", kSoftLineEnd}, {"-ccc", kHardLineEnd}}},
  };
  table_.SetMemoWidth(10);
  for (const Case& c : kHyphens) {
    SCOPED_TRACE(c.text);
    memo_bytes_ = MemoBytes({c.text}, &starts);
    MakeMemoTable(memo_bytes_, {MemoRef(starts.back())});
    table_.SetMemoWidth(10);
    table_.ReadMemo(MemoRef(starts.back()));
    EXPECT_EQ(Lines(), c.lines);
    if (c.text[0] == 'a') {
      // Written back and read again, the text is as it was.
      std::string ref = table_.WriteMemo();
      EXPECT_EQ(table_.StoredMemoText(ref), c.stored);
      table_.ReadMemo(ref);
      EXPECT_EQ(Lines(), c.lines);
    }
  }
  // In UTF-8 the width counts screen columns (a CJK character takes two)
  // and a line holds at most 255 bytes; a line never breaks inside a
  // character. Written back, the text holds no soft line ends (no 8Dh,
  // which is no UTF-8): a wrapped line is joined to the next by its blank,
  // and after a wide character by nothing, as CJK text has no blanks.
  std::string euros;
  for (int i = 0; i < 90; ++i) euros += "\xE2\x82\xAC";
  struct Utf8Case {
    std::string text;
    int width;
    std::vector<MemoLine> lines;
    std::string stored;  // as written back
  } const kUtf8[] = {
      {"\xC3\xA9\xC3\xA9\xC3\xA9 "
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC z",
       10,
       {{"\xC3\xA9\xC3\xA9\xC3\xA9 "
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         kSoftLineEnd},
        {"z", kHardLineEnd}},
       "\xC3\xA9\xC3\xA9\xC3\xA9 "
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC z"},
      {"\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6"
       "\xD0\xB6\r\nnext\x8D\nline",
       10,
       {{"\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6",
         kSoftLineEnd},
        {"\xD0\xB6\xD0\xB6", kHardLineEnd},
        {"next line", kHardLineEnd}},  // a soft line end read stays one
       "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6 "
       "\xD0\xB6\xD0\xB6\r\nnext line"},
      // 東京大阪神戸: five of them fill 10 columns.
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E\xE6\x88\xB8",
       10,
       {{"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E", kSoftLineEnd},
        {"\xE6\x88\xB8", kHardLineEnd}},
       "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E\xE6\x88\xB8"},
      // A blank just past the width after a wide character goes on.
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E \xE6\x88\xB8",
       10,
       {{"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E", kSoftLineEnd},
        {" \xE6\x88\xB8", kHardLineEnd}},
       "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE7\xA5\x9E \xE6\x88\xB8"},
      // 東 would take columns 4 and 5 of 4; the line broken at the blank is
      // still too wide and breaks again.
      {"ab\xE6\x9D\xB1\xE4\xBA\xAC",
       5,
       {{"ab\xE6\x9D\xB1", kSoftLineEnd}, {"\xE4\xBA\xAC", kHardLineEnd}},
       "ab\xE6\x9D\xB1\xE4\xBA\xAC"},
      {" aaa\xE6\x9D\xB1",
       4,
       {{" ", kSoftLineEnd}, {"aaa", kSoftLineEnd}, {"\xE6\x9D\xB1", kHardLineEnd}},
       " aaa \xE6\x9D\xB1"},
      // 85 euro signs fill 255 bytes, far before the width.
      {euros,
       252,
       {{euros.substr(0, 255), kSoftLineEnd}, {euros.substr(255), kHardLineEnd}},
       euros.substr(0, 255) + " " + euros.substr(255)},
  };
  for (const Utf8Case& c : kUtf8) {
    SCOPED_TRACE(c.text);
    memo_bytes_ = MemoBytes({c.text}, &starts);
    MakeMemoTable(memo_bytes_, {MemoRef(starts.back())});
    table_.SwitchCodePage(*CodePage::Named("utf-8"));
    table_.SetMemoWidth(c.width);
    table_.ReadMemo(MemoRef(starts.back()));
    EXPECT_EQ(Lines(), c.lines);
    const std::string ref = table_.WriteMemo();
    EXPECT_EQ(table_.StoredMemoText(ref), c.stored);
  }
  table_.SetMemoWidth(0);
  EXPECT_EQ(table_.memo_lines().line_width, 1);
  table_.SetMemoWidth(1000);
  EXPECT_EQ(table_.memo_lines().line_width, 252);
}

TEST_F(MemoTest, SavingAMemoKeepsItsText) {
  // Texts of words shorter than the width (the letter 8Dh among them),
  // blanks and hyphens in any run, hard line ends, wrapped at several
  // widths: read, written back and read again, a memo has the lines it had,
  // and its stored text gives back the original (the soft line ends standing
  // for one blank or none).
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 200; ++round) {
    const int width = 4 + pick(20);
    std::string text;
    int word = 0;  // letters since the last blank or hyphen
    for (int i = 0, n = pick(400); i < n; ++i) {
      int k = pick(20);
      if (k < 12 && word < width - 1) {
        text += k == 0 ? '\x8D' : static_cast<char>('a' + pick(3));  // also i grave
        ++word;
        continue;
      }
      word = 0;
      if (k < 16) {
        text += ' ';
      } else if (k < 19) {
        text += '-';
      } else {
        text += "\r\n";
      }
    }
    // Line ends and blanks at the very end are not kept (no end is stored
    // after the last line).
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    SCOPED_TRACE("width " + std::to_string(width) + ": " + text);
    std::vector<int> starts;
    MakeMemoTable(MemoBytes({text}, &starts), {MemoRef(1)});
    table_.SetMemoWidth(width);
    table_.ReadMemo(MemoRef(1));
    std::vector<MemoLine> lines = Lines();
    for (const MemoLine& line : lines) ASSERT_LE(static_cast<int>(line.text.size()), width);
    if (!lines.empty()) lines.back().end_mark = kHardLineEnd;
    std::string ref = table_.WriteMemo();
    std::string stored = table_.StoredMemoText(ref);
    std::string joined;  // the stored text with its soft line ends taken out
    for (size_t i = 0; i < stored.size(); ++i) {
      if (static_cast<uint8_t>(stored[i]) != kSoftLineEnd || i + 1 == stored.size() ||
          stored[i + 1] != '\n') {
        joined += stored[i];
        continue;
      }
      if (!joined.empty() && joined.back() != ' ' && joined.back() != '-') joined += ' ';
      ++i;  // its line feed
    }
    EXPECT_EQ(joined, text);
    table_.ReadMemo(ref);
    EXPECT_EQ(Lines(), lines);
  }
  EXPECT_TRUE(Reported().empty());
}

TEST_F(MemoTest, WritesBackInPlaceOrAtTheEnd) {
  std::vector<int> starts;
  memo_bytes_ = MemoBytes({"abc\r\ndef", "second"}, &starts);
  MakeMemoTable(memo_bytes_, {MemoRef(starts[0])});
  table_.ReadMemo(MemoRef(1));
  EXPECT_EQ(table_.WriteMemo(), MemoRef(1));
  EXPECT_EQ(Block(1), std::string("abc\r\ndef\x1A\x1A") + std::string(502, '\0'));
  EXPECT_EQ(Block(2).substr(0, 8), "second\x1A\x1A");  // the neighbour is untouched
  // A memo that grows past its block goes to the next free block.
  table_.memo_lines().lines.push_back(MemoLine{std::string(250, 'y'), kHardLineEnd});
  table_.memo_lines().lines.push_back(MemoLine{std::string(250, 'z'), kHardLineEnd});
  EXPECT_EQ(table_.WriteMemo(), MemoRef(3));
  EXPECT_EQ(files_.Bytes("M.DBT").size(), 5u * 512);
  EXPECT_EQ(files_.Bytes("M.DBT")[0], 5);
  // Shrinking rewrites in place.
  table_.memo_lines().lines.resize(1);
  EXPECT_EQ(table_.WriteMemo(), MemoRef(3));
  EXPECT_EQ(Block(3).substr(0, 6), std::string("abc\x1A\x1A\0", 6));
  EXPECT_TRUE(Reported().empty());
}

TEST_F(MemoTest, TextOfExactlyOneBlock) {
  std::vector<int> starts;
  memo_bytes_ = MemoBytes({"x"}, &starts);
  MakeMemoTable(memo_bytes_, {MemoRef(1)});
  table_.ReadMemo(MemoRef(1));
  // 510 characters and a line end make 512 bytes.
  table_.memo_lines().lines = {{std::string(255, 'a'), kHardLineEnd},
                               {std::string(255, 'b'), kHardLineEnd}};
  ASSERT_EQ(table_.WriteMemo(), MemoRef(2));
  EXPECT_EQ(Block(2), std::string(255, 'a') + "\r\n" + std::string(255, 'b'));
  EXPECT_EQ(Block(3), "\x1A\x1A" + std::string(510, '\0'));
  table_.SetMemoWidth(252);
  table_.ReadMemo(MemoRef(2));
  EXPECT_EQ(table_.memo_block_count(), 2);
  EXPECT_EQ(Lines(), (std::vector<MemoLine>{{std::string(252, 'a'), kSoftLineEnd},
                                            {"aaa", kHardLineEnd},
                                            {std::string(252, 'b'), kSoftLineEnd},
                                            {"bbb", kHardLineEnd}}));
}

TEST_F(MemoTest, UnsoundMemoFiles) {
  // No 1Ah before the end of the file: the text ends there, reported once.
  std::vector<int> starts;
  memo_bytes_ = MemoBytes({std::string(700, 'q')}, &starts, "");
  MakeMemoTable(memo_bytes_, {MemoRef(1)});
  table_.SetMemoWidth(252);
  table_.ReadMemo(MemoRef(1));
  EXPECT_EQ(table_.memo_block_count(), 2);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "No end of memo text in M.DBT"}}));
  // Block numbers outside the file count as no memo.
  for (int block : {0 + 3, 99, -1}) {
    sink_.Clear();
    table_.ReadMemo(MemoRef(block));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "Memo block " + std::to_string(block) +
                                                                " Out of Range for File M.DBT"}}));
  }
  // A next-free number of 0 must not overwrite block 0 or other memos.
  sink_.Clear();
  memo_bytes_ = MemoBytes({"first"}, &starts, "\x1A", 0);
  MakeMemoTable(memo_bytes_, {MemoRef(1)});
  table_.ReadMemo("");
  table_.memo_lines().lines = {{"new", kHardLineEnd}};
  EXPECT_EQ(table_.WriteMemo(), MemoRef(2));
  EXPECT_EQ(Block(1).substr(0, 6), "first\x1A");
  EXPECT_EQ(files_.Bytes("M.DBT")[0], 3);
  // A memo file that is not a whole number of blocks long.
  auto& memo = files_.Bytes("M.DBT");
  memo.resize(2 * 512 + 4);
  table_.ReadMemo(MemoRef(2));
  EXPECT_EQ(Lines(), (std::vector<MemoLine>{{"new", kHardLineEnd}}));
  EXPECT_TRUE(Reported().empty());
}

TEST_F(MemoTest, MissingMemoFileIsReported) {
  MakeMemoTable({}, {MemoRef(1)});
  ASSERT_TRUE(files_.Remove("M.DBT").ok());
  sink_.Clear();
  ASSERT_TRUE(table_.Init("M"));
  table_.Open();
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoFileNotFound, "M.DBT"}}));
  table_.ReadMemo(MemoRef(1));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(table_.WriteMemo(), MemoRef(1));
  EXPECT_FALSE(files_.Has("M.DBT"));
}

TEST_F(MemoTest, FindsTheMemoFileInTheTablesCase) {
  Write("lower.dbf", TableBytes({{"N", 'M', 10}}, {" " + MemoRef(1)}, true));
  Write("lower.dbt", MemoBytes({"hi"}));
  ASSERT_TRUE(OpenTable("LOWER"));
  EXPECT_EQ(table_.memo_path(), "lower.dbt");
  table_.GetRecord(1);
  table_.ReadMemo(table_.FieldGetN(1));
  EXPECT_EQ(Lines(), (std::vector<MemoLine>{{"hi", kHardLineEnd}}));
}

// Files the user may read but not write, as the system gives them: an open
// for writing is refused, and a write through a file opened for reading
// fails as a write fault.
class ReadOnlyFiles : public platform::FileSystem {
 public:
  explicit ReadOnlyFiles(platform::MemoryFileSystem& files) : files_(files) {}
  platform::StatusOr<std::unique_ptr<platform::File>> Open(const std::string& path,
                                                           platform::OpenMode mode) override {
    if (mode != platform::OpenMode::kRead) return platform::IoStatus(platform::kIoAccessDenied);
    platform::StatusOr<std::unique_ptr<platform::File>> inner = files_.Open(path, mode);
    if (!inner.ok()) return inner;
    return std::unique_ptr<platform::File>(std::make_unique<Reader>(std::move(inner).value()));
  }
  platform::Status Rename(const std::string&, const std::string&) override {
    return platform::IoStatus(platform::kIoAccessDenied);
  }
  platform::Status Remove(const std::string&) override {
    return platform::IoStatus(platform::kIoAccessDenied);
  }
  bool Exists(const std::string& path) override { return files_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return files_.IsDirectory(path); }
  platform::StatusOr<std::vector<platform::DirEntry>> ListDirectory(
      const std::string& path) override {
    return files_.ListDirectory(path);
  }
  std::string CurrentDirectory() override { return files_.CurrentDirectory(); }

 private:
  class Reader : public platform::File {
   public:
    explicit Reader(std::unique_ptr<platform::File> inner) : inner_(std::move(inner)) {}
    platform::StatusOr<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) override {
      return inner_->ReadAt(offset, buffer, count);
    }
    platform::Status WriteAt(uint64_t, const void*, size_t, size_t* done) override {
      if (done != nullptr) *done = 0;
      return platform::IoStatus(platform::kIoWriteFault);
    }
    platform::StatusOr<uint64_t> Size() override { return inner_->Size(); }
    platform::Status Truncate(uint64_t) override {
      return platform::IoStatus(platform::kIoWriteFault);
    }
    platform::Status Sync() override { return inner_->Sync(); }
    platform::Status Close() override { return inner_->Close(); }

   private:
    std::unique_ptr<platform::File> inner_;
  };
  platform::MemoryFileSystem& files_;
};

TEST_F(MemoTest, ReadOnlyTablesAreReadButNeverWritten) {
  Write("M.DBF", TableBytes({{"NAME", 'C', 2}, {"NOTES", 'M', 10}}, {" AB" + MemoRef(1)}, true));
  Write("M.DBT", MemoBytes({"memo"}));
  const std::vector<uint8_t> dbf = files_.Bytes("M.DBF"), dbt = files_.Bytes("M.DBT");
  ReadOnlyFiles locked(files_);
  TableFile table(locked, clock_, sink_);
  ASSERT_TRUE(table.Init("M"));
  table.Open();
  EXPECT_TRUE(table.read_only());
  table.GetRecord(1);
  table.ReadMemo(table.FieldGetN(2));
  EXPECT_EQ(table.memo_lines().lines, (std::vector<MemoLine>{{"memo", kHardLineEnd}}));
  EXPECT_TRUE(Reported().empty());
  // Every write says the file may not be written (not a disk fault), and
  // changes nothing.
  table.memo_lines().lines.push_back({"more", kHardLineEnd});
  EXPECT_EQ(table.WriteMemo(), MemoRef(1));
  table.FieldPutN(1, "XY");
  table.PutRecord(1);
  table.AppendRecord();
  table.DeleteRecord();
  table.Pack();
  EXPECT_EQ(table.record_count(), 1);
  EXPECT_EQ(table.state(), TableState::kOpen);
  table.Close();
  const Entry table_denied{platform::kIoAccessDenied, "M.DBF"};
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoAccessDenied, "M.DBT"},
                                            table_denied,
                                            table_denied,
                                            table_denied,
                                            table_denied}));
  EXPECT_EQ(files_.Bytes("M.DBF"), dbf);
  EXPECT_EQ(files_.Bytes("M.DBT"), dbt);
}

// ---------------------------------------------------------------------------
// Pack.

TEST_F(MemoTest, PackDropsDeletedRecordsAndCompactsMemos) {
  std::vector<int> starts;
  std::vector<uint8_t> memo = MemoBytes({"gone", std::string(600, 'k'), "kept two"}, &starts);
  std::vector<std::string> records = {"*A" + MemoRef(starts[0]), " B" + MemoRef(starts[1]),
                                      " C          ", " D" + MemoRef(starts[2])};
  Write("M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, records, true));
  Write("M.DBT", memo);
  struct Recorder : Progress {
    std::vector<std::string> calls;
    void Start(ProgressKind kind, int64_t total) override {
      calls.push_back((kind == ProgressKind::kPack ? "pack " : "index ") + std::to_string(total));
    }
    void Step(int64_t record) override { calls.push_back(std::to_string(record)); }
    void End() override { calls.push_back("end"); }
  } progress;
  TableFile table(files_, clock_, sink_);
  table.set_progress(&progress);
  ASSERT_TRUE(table.Init("M"));
  table.Open();
  EXPECT_TRUE(table.Pack());
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"pack 4", "1", "2", "3", "4", "end"}));
  EXPECT_EQ(table.record_count(), 3);
  EXPECT_EQ(table.current_record(), 0);
  table.Close();
  std::string dbf = Text(files_.Bytes("M.DBF"));
  const size_t header = 32 + 64 + 1;
  EXPECT_EQ(dbf.size(), header + 3 * 12 + 1);
  EXPECT_EQ(dbf.substr(header), " B" + MemoRef(1) + " C          " + " D" + MemoRef(3) + "\x1A");
  EXPECT_EQ(dbf[4], 3);
  EXPECT_EQ(dbf[1], 126);
  std::string dbt = Text(files_.Bytes("M.DBT"));
  ASSERT_EQ(dbt.size(), 4u * 512);
  EXPECT_EQ(dbt[0], 4);
  EXPECT_EQ(dbt.substr(512, 600), std::string(600, 'k'));
  EXPECT_EQ(dbt.substr(1112, 3), std::string("\x1A\x1A\0", 3));  // what followed is not copied
  EXPECT_EQ(dbt.substr(3 * 512, 11), std::string("kept two\x1A\x1A\0", 11));
  // Nothing is left behind.
  std::vector<platform::DirEntry> entries = files_.ListDirectory(".").value();
  EXPECT_EQ(entries.size(), 2u);
}

TEST_F(MemoTest, PackOfOnlyDeletedRecords) {
  std::vector<int> starts;
  Write("M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}},
                            {"*A" + MemoRef(1), "*B          "}, true));
  Write("M.DBT", MemoBytes({"gone"}));
  ASSERT_TRUE(OpenTable("M"));
  table_.GetRecord(2);
  table_.Pack();
  EXPECT_EQ(table_.record_count(), 0);
  EXPECT_EQ(table_.current_record(), 0);
  EXPECT_EQ(table_.record(), std::string(12, ' '));
  table_.GetRecord(kFirst);
  EXPECT_TRUE(table_.eof());
  table_.Close();
  EXPECT_EQ(files_.Bytes("M.DBF").size(), 32u + 64 + 1 + 1);
  EXPECT_EQ(files_.Bytes("M.DBT"), MemoBytes({}));
}

TEST_F(MemoTest, PackWorksInTheTablesDirectoryAndKeepsFilesOnFailure) {
  std::vector<std::string> records = {" A" + MemoRef(1), "*B          "};
  Write("dir/M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, records, true));
  Write("dir/M.DBT", MemoBytes({"memo"}));
  std::vector<uint8_t> dbf = files_.Bytes("dir/M.DBF"), dbt = files_.Bytes("dir/M.DBT");
  auto names = [&] {
    std::vector<platform::DirEntry> entries = files_.ListDirectory("dir").value();
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.name);
    return out;
  };
  const std::vector<std::string> kTableFiles = {"M.DBF", "M.DBT"};
  ASSERT_TRUE(OpenTable("dir/M"));
  // Each way of failing leaves the files as they were, and nothing beside them.
  struct Case {
    const char* name;
    std::function<void()> fault;
  } const kCases[] = {
      {"renames fail", [&] { files_.FailRenames(true); }},
      {"syncs fail", [&] { files_.FailSyncs(true); }},
      {"disk full", [&] { files_.FailWritesAfter(100); }},
      {"memo unreadable", [&] { files_.FailReadsOf("dir/M.DBT"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    sink_.Clear();
    c.fault();
    EXPECT_FALSE(table_.Pack());
    files_.FailRenames(false);
    files_.FailSyncs(false);
    files_.FailWritesAfter(SIZE_MAX);
    files_.FailReadsOf("");
    EXPECT_FALSE(Reported().empty());
    EXPECT_EQ(files_.Bytes("dir/M.DBF"), dbf);
    EXPECT_EQ(files_.Bytes("dir/M.DBT"), dbt);
    EXPECT_EQ(names(), kTableFiles);
    EXPECT_EQ(table_.record_count(), 2);
    table_.GetRecord(2);
    EXPECT_EQ(table_.FieldGetN(1), "B");
  }
  // Now it goes through (over a leftover new file of a crashed run), and
  // the records read back.
  Write("dir/M.DBF-new", {1});
  sink_.Clear();
  EXPECT_TRUE(table_.Pack());
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(names(), kTableFiles);
  table_.GetRecord(1);
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_EQ(Lines(), (std::vector<MemoLine>{{"memo", kHardLineEnd}}));
  table_.Close();
  EXPECT_EQ(files_.Bytes("dir/M.DBF").size(), 32u + 64 + 1 + 12 + 1);
}

// The program dies at each change a pack makes in turn (the memory files
// stay as they stand at that moment); the next open finds the old table,
// memos and index whole, or the new ones, and no other file.
TEST_F(MemoTest, PackCrashedAtAnyMomentIsFinishedOrUndoneByTheNextOpen) {
  Write("M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}},
                            {" C" + MemoRef(1), "*B" + MemoRef(2), " A" + MemoRef(3)}, true));
  Write("M.DBT", MemoBytes({"three", "two", "one"}));
  ASSERT_TRUE(OpenTable("M"));
  ASSERT_TRUE(table_.Reindex("NAME", "NAME"));
  table_.Close();
  std::map<std::string, std::vector<uint8_t>> before;
  for (const char* name : {"M.DBF", "M.DBT", "NAME.NDX"}) before[name] = files_.Bytes(name);
  auto restore = [&] {
    std::vector<platform::DirEntry> entries = files_.ListDirectory(".").value();
    for (const auto& entry : entries) (void)files_.Remove(entry.name);
    for (const auto& [name, bytes] : before) files_.Bytes(name) = bytes;
  };
  auto pack = [&] {
    RecordingSink sink;
    TableFile table(files_, clock_, sink);
    table.Init("M");
    table.Open();
    table.SetIndexes("NAME");
    table.Pack();
  };
  const size_t start = files_.changes();
  pack();
  const size_t changes = files_.changes() - start;
  ASSERT_GT(changes, 8u);
  for (size_t k = 0; k <= changes; ++k) {
    SCOPED_TRACE("crash after change " + std::to_string(k));
    restore();
    files_.CrashAfter(k);
    pack();
    files_.CrashAfter(std::nullopt);
    RecordingSink sink;
    TableFile table(files_, clock_, sink);
    ASSERT_TRUE(table.Init("M"));
    table.Open();
    table.SetIndexes("NAME");
    // Names and memos in index order.
    std::string seen;
    for (table.GetRecord(kFirst); !table.eof(); table.GetRecord(kNext))
      seen += table.FieldGetN(1) + "=" + table.StoredMemoText(table.FieldGetN(2)) + " ";
    if (table.record_count() == 3) {
      EXPECT_EQ(seen, "A=one B=two C=three ");
    } else {
      EXPECT_EQ(table.record_count(), 2);
      EXPECT_EQ(seen, "A=one C=three ");
    }
    for (const auto& entry : sink.entries()) ADD_FAILURE() << entry.code << " " << entry.detail;
    std::vector<platform::DirEntry> entries = files_.ListDirectory(".").value();
    std::string listed;
    for (const auto& entry : entries) listed += entry.name + " ";
    EXPECT_EQ(listed, "M.DBF M.DBT NAME.NDX ");
  }
}

// Programs that share a table: readers beside readers; a write, a pack or
// a reindex waits for no one and changes nothing while another holds the
// table, and names the other process.
TEST_F(MemoTest, LocksBetweenPrograms) {
  Write("M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, {" A" + MemoRef(0)}, true));
  Write("M.DBT", MemoBytes({}));
  files_.set_lock_holder(4242);
  ASSERT_TRUE(OpenTable("M"));
  const std::vector<uint8_t> dbf = files_.Bytes("M.DBF");
  RecordingSink sink;
  TableFile other(files_, clock_, sink);
  ASSERT_TRUE(other.Init("M"));
  other.Open();
  other.GetRecord(1);
  EXPECT_EQ(other.FieldGetN(1), "A");
  const Entry busy{platform::kIoLocked, "M.DBF is in use by process 4242"};
  other.PutRecord(1);
  EXPECT_FALSE(other.Pack());
  EXPECT_FALSE(other.Reindex("NAME", "NAME"));
  other.memo_lines().lines = {{"text", kHardLineEnd}};
  EXPECT_EQ(other.WriteMemo(), "");
  other.DeleteRecord();
  EXPECT_FALSE(other.deleted());  // the form shows what the disk has
  EXPECT_EQ(sink.entries(), (std::vector<Entry>{busy, busy, busy, busy, busy}));
  EXPECT_EQ(files_.Bytes("M.DBF"), dbf);
  EXPECT_FALSE(files_.Has("NAME.NDX"));
  // Once the first program has closed the table, the other may write.
  table_.Close();
  sink.Clear();
  EXPECT_TRUE(other.Pack());
  // And while it packs, nobody else may even open the table.
  EXPECT_TRUE(sink.entries().empty());
  other.Close();
}

// Record numbers are 32-bit signed: a table holding more records is
// refused whole, never read in part or with a count that overflows.
TEST_F(TableFileTest, RefusesTablesBeyondTwoToTheThirtyOneRecords) {
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("big-table");
  ASSERT_FALSE(dir.empty());
  const std::string path = dir + "/BIG.DBF";
  const uint64_t count = uint64_t{1} << 31;
  std::vector<uint8_t> bytes = TableBytes({{"F", 'C', 1}}, {});
  bytes.pop_back();  // the closing 1Ah goes after the records
  for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(count >> (8 * i));
  std::ofstream(path, std::ios::binary) << Text(bytes);
  // A sparse file of 4 GiB: the records' room is never written.
  std::error_code error;
  fs::resize_file(path, bytes.size() + count * 2 + 1, error);
  if (error) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no room for a sparse file of 4 GiB: " << error.message();
  }
  TableFile table(platform::PosixFiles(), clock_, sink_);
  EXPECT_FALSE(table.Init(path));
  ASSERT_EQ(Reported().size(), 1u);
  EXPECT_EQ(Reported()[0].code, kErrorRange);
  const std::string tail =
      "BIG.DBF holds 2147483648 records, more than the 2147483647 this program can handle";
  const std::string& detail = Reported()[0].detail;
  ASSERT_GE(detail.size(), tail.size());
  EXPECT_EQ(detail.substr(detail.size() - tail.size()), tail);
  EXPECT_EQ(table.record_count(), 0);
  fs::remove_all(dir);
}

TEST_F(MemoTest, PackKeepsTheAccessRightsOfTheFilesItReplaces) {
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("pack-rights");
  ASSERT_FALSE(dir.empty());
  const fs::path dbf_path = fs::path(dir) / "M.DBF", dbt_path = fs::path(dir) / "M.DBT";
  std::ofstream(dbf_path, std::ios::binary) << Text(TableBytes(
      {{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, {" A" + MemoRef(1), "*B          "}, true));
  std::ofstream(dbt_path, std::ios::binary) << Text(MemoBytes({"memo"}));
  ASSERT_EQ(chmod(dbf_path.c_str(), 0640), 0);
  ASSERT_EQ(chmod(dbt_path.c_str(), 0600), 0);
  {
    TableFile table(platform::PosixFiles(), clock_, sink_);
    ASSERT_TRUE(table.Init(dbf_path.string()));
    table.Open();
    table.Pack();
    EXPECT_EQ(table.record_count(), 1);
    table.Close();
  }
  EXPECT_TRUE(Reported().empty());
  struct stat info;
  ASSERT_EQ(stat(dbf_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(dbt_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  fs::remove_all(dir);
}

TEST_F(MemoTest, PackThroughSymbolicLinksPacksTheFilesTheyLeadTo) {
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("pack-links");
  ASSERT_FALSE(dir.empty());
  fs::create_directory(fs::path(dir) / "data");
  const fs::path dbf_path = fs::path(dir) / "M.DBF", dbt_path = fs::path(dir) / "M.DBT";
  std::ofstream(fs::path(dir) / "data" / "M.DBF", std::ios::binary) << Text(TableBytes(
      {{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, {"*A" + MemoRef(1), " B" + MemoRef(2)}, true));
  std::ofstream(fs::path(dir) / "data" / "M.DBT", std::ios::binary)
      << Text(MemoBytes({"gone", "kept"}));
  fs::create_symlink("data/M.DBF", dbf_path);  // relative to the link's directory
  fs::create_symlink(fs::path(dir) / "data" / "M.DBT", dbt_path);
  {
    TableFile table(platform::PosixFiles(), clock_, sink_);
    ASSERT_TRUE(table.Init(dbf_path.string()));
    table.Open();
    table.Pack();
    table.Close();
  }
  EXPECT_TRUE(Reported().empty());
  EXPECT_TRUE(fs::is_symlink(dbf_path));
  EXPECT_TRUE(fs::is_symlink(dbt_path));
  TableFile table(platform::PosixFiles(), clock_, sink_);
  ASSERT_TRUE(table.Init((fs::path(dir) / "data" / "M.DBF").string()));
  table.Open();
  EXPECT_EQ(table.record_count(), 1);
  table.GetRecord(1);
  EXPECT_EQ(table.FieldGetN(1), "B");
  table.ReadMemo(table.FieldGetN(2));
  ASSERT_EQ(table.memo_lines().lines.size(), 1u);
  EXPECT_EQ(table.memo_lines().lines[0].text, "kept");
  table.Close();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(dir) / "data"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"M.DBF", "M.DBT"}));
  fs::remove_all(dir);
}

TEST_F(MemoTest, SetIndexesOpensAFileOnceUnderAnyOfItsNames) {
  // Two objects on one index file would each add every new record.
  namespace fs = std::filesystem;
  const std::string dir = testing::MakeScratchDirectory("index-aliases");
  ASSERT_FALSE(dir.empty());
  const fs::path dbf_path = fs::path(dir) / "M.DBF";
  std::ofstream(dbf_path, std::ios::binary) << Text(TableBytes({{"NAME", 'C', 1}}, {" B", " A"}));
  TableFile table(platform::PosixFiles(), clock_, sink_);
  ASSERT_TRUE(table.Init(dbf_path.string()));
  table.Open();
  table.Reindex(dir + "/NAME", "NAME");
  fs::create_symlink("NAME.NDX", fs::path(dir) / "ALIAS.NDX");
  table.SetIndexes(dir + "/NAME " + dir + "/./NAME," + dir + "/ALIAS");
  EXPECT_EQ(table.index_count(), 1);
  table.BlankRecord();
  table.FieldPutN(1, "C");
  table.AppendRecord();
  table.Close();
  std::unique_ptr<IndexFile> index = IndexFile::Open(platform::PosixFiles(), dir + "/NAME", sink_);
  ASSERT_NE(index, nullptr);
  std::vector<int32_t> order;
  for (int32_t r = index->First(); !index->eof() && order.size() < 10; r = index->Next())
    order.push_back(r);
  EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 3}));
  EXPECT_TRUE(Reported().empty());
  fs::remove_all(dir);
}

TEST_F(MemoTest, PackCopesWithBrokenMemos) {
  // A memo running off the end of the file and ones pointing outside it.
  std::vector<std::string> records = {" A" + MemoRef(1), " B" + MemoRef(40), " C   9.9e307"};
  Write("M.DBF", TableBytes({{"NAME", 'C', 1}, {"NOTES", 'M', 10}}, records, true));
  Write("M.DBT", MemoBytes({std::string(520, 'r')}, nullptr, ""));
  ASSERT_TRUE(OpenTable("M"));
  table_.Pack();
  EXPECT_EQ(Reported(),
            (std::vector<Entry>{{kErrorRange, "No end of memo text in M.DBT"},
                                {kErrorRange, "Memo block 40 Out of Range for File M.DBT"},
                                {kErrorRange, "Memo block -1 Out of Range for File M.DBT"}}));
  for (int32_t r : {2, 3}) {
    table_.GetRecord(r);
    EXPECT_EQ(table_.FieldGetN(2), std::string(10, ' '));
  }
  table_.GetRecord(1);
  sink_.Clear();
  table_.SetMemoWidth(252);
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(table_.memo_block_count(), 3);
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// ---------------------------------------------------------------------------
// Indexes.

class IndexedTableTest : public TableFileTest {
 protected:
  void SetUp() override {
    Write("PEOPLE.DBF",
          TableBytes(kPeople,
                     {Person("Carl", "  3.00", "20050305"), Person("Anna", "  1.00", "19900105"),
                      Person("Bert", " -2.00", "        "), Person("Anna", "  9.00", "19700101")}));
    ASSERT_TRUE(OpenTable());
  }
  // The record numbers in the order of the master index.
  std::vector<int32_t> Walk() {
    std::vector<int32_t> order;
    table_.GetRecord(kFirst);
    while (!table_.eof() && order.size() < 10000) {
      order.push_back(table_.current_record());
      table_.GetRecord(kNext);
    }
    return order;
  }
  std::vector<int32_t> WalkBack() {
    std::vector<int32_t> order;
    table_.GetRecord(kLast);
    for (int i = 0; i < 10000; ++i) {
      order.push_back(table_.current_record());
      int32_t before = table_.current_record();
      table_.GetRecord(kPrevious);
      if (table_.current_record() == before) break;
    }
    return order;
  }
};

TEST_F(IndexedTableTest, ReindexGivesKeyOrderForEveryKeyType) {
  struct Case {
    const char* expression;
    std::vector<int32_t> order;
  } const kCases[] = {
      {"NAME", {2, 4, 3, 1}},       // equal keys in record order
      {"qty", {3, 2, 1, 4}},        // numeric
      {"BORN", {3, 4, 2, 1}},       // day numbers; the blank date (-1) first
      {"NAME+BORN", {4, 2, 3, 1}},  // a character key ending in a date keeps its text
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expression);
    table_.Reindex("ORDER", c.expression);
    ASSERT_EQ(table_.index_count(), 1);
    EXPECT_EQ(table_.current_record(), c.order.front());
    EXPECT_EQ(Walk(), c.order);
    std::vector<int32_t> back(c.order.rbegin(), c.order.rend());
    EXPECT_EQ(WalkBack(), back);
  }
  EXPECT_TRUE(Reported().empty());
  EXPECT_TRUE(files_.Has("ORDER.NDX"));
  // An expression that is no key leaves no index at all.
  table_.Reindex("ORDER", "NAME+NOPE");
  EXPECT_EQ(table_.index_count(), 0);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorFormula, "NAME+NOPE"}}));
}

TEST_F(IndexedTableTest, RecordNumbersPositionTheMasterIndex) {
  table_.Reindex("NAME", "NAME");
  table_.GetRecord(4);  // the second "Anna"
  EXPECT_EQ(TrimRight(Name()), "Anna");
  table_.GetRecord(kNext);
  EXPECT_EQ(table_.current_record(), 3);
  table_.GetRecord(kPrevious);
  table_.GetRecord(kPrevious);
  EXPECT_EQ(table_.current_record(), 2);
  table_.GetRecord(kPrevious);  // at the first entry nothing moves
  EXPECT_EQ(table_.current_record(), 2);
  EXPECT_FALSE(table_.eof());
  table_.GetRecord(1);
  table_.GetRecord(kNext);  // past the last entry: EOF, record 1 stays
  EXPECT_TRUE(table_.eof());
  EXPECT_EQ(table_.current_record(), 1);
}

TEST_F(IndexedTableTest, ARecordTheIndexLacksIsReadByItsPosition) {
  table_.Reindex("NAME", "NAME");
  table_.SetIndexes("");
  table_.BlankRecord();
  table_.FieldPutN(1, "Dora");
  table_.AppendRecord();
  table_.SetIndexes("NAME");
  table_.GetRecord(5);
  EXPECT_EQ(table_.current_record(), 5);
  EXPECT_EQ(TrimRight(Name()), "Dora");
  EXPECT_TRUE(Reported().empty());
}

TEST_F(IndexedTableTest, WritesKeepEveryIndexInStepOnDisk) {
  table_.Reindex("QTY", "QTY");
  table_.Reindex("NAME", "NAME");
  table_.SetIndexes("NAME QTY");
  ASSERT_EQ(table_.index_count(), 2);
  table_.GetRecord(1);
  table_.FieldPutN(1, "Aaron");
  table_.NumberPutN(2, 5);
  table_.PutRecord(1);
  table_.BlankRecord();
  table_.FieldPutN(1, "Zoe");
  table_.NumberPutN(2, -7);
  table_.AppendRecord();
  EXPECT_EQ(table_.current_record(), 5);
  table_.GetRecord(kPrevious);  // the index stands on the written record
  EXPECT_EQ(table_.current_record(), 3);
  EXPECT_EQ(Walk(), (std::vector<int32_t>{1, 2, 4, 3, 5}));
  // Another table object, opened afresh, sees the same on disk.
  RecordingSink sink;
  TableFile other(files_, clock_, sink);
  ASSERT_TRUE(other.Init("people"));
  other.Open();
  other.SetIndexes("qty");
  std::vector<int32_t> order;
  for (other.GetRecord(kFirst); !other.eof(); other.GetRecord(kNext))
    order.push_back(other.current_record());
  EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 2, 1, 4}));
  EXPECT_TRUE(sink.entries().empty());
  EXPECT_TRUE(Reported().empty());
}

// Random appends and rewrites through PutRecord, checked after every step
// against a model of the index: entries in key order, a new entry after all
// equal keys, an unchanged key left where it is.
TEST_F(IndexedTableTest, RandomWritesKeepTheIndexInKeyOrder) {
  table_.Reindex("NAME", "NAME");
  std::vector<std::pair<std::string, int32_t>> model;  // (key, record) in index order
  auto insert = [&](const std::string& key, int32_t record) {
    auto at = std::upper_bound(model.begin(), model.end(), key,
                               [](const std::string& k, const auto& e) { return k < e.first; });
    model.insert(at, {key, record});
  };
  for (int32_t r = 1; r <= 4; ++r) {
    table_.GetRecord(r);
    insert(Name(), r);
  }
  // The model's order for the fixture's records (built by the sort) first.
  std::stable_sort(model.begin(), model.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  uint32_t seed = 2026;
  auto random = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    std::string key(1, static_cast<char>('A' + random(6)));
    key.resize(10, ' ');
    if (random(3) == 0) {
      table_.BlankRecord();
      table_.FieldPutN(1, key);
      table_.AppendRecord();
      insert(key, table_.record_count());
    } else {
      int32_t r = static_cast<int32_t>(random(uint32_t(table_.record_count()))) + 1;
      table_.GetRecord(r);
      auto it =
          std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.second == r; });
      ASSERT_NE(it, model.end());
      if (it->first != key) {
        model.erase(it);
        insert(key, r);
      }
      table_.FieldPutN(1, key);
      table_.PutRecord(r);
    }
    std::vector<int32_t> expected;
    for (const auto& e : model) expected.push_back(e.second);
    ASSERT_EQ(Walk(), expected);
    if (step % 50 == 0) {
      std::vector<int32_t> back(expected.rbegin(), expected.rend());
      ASSERT_EQ(WalkBack(), back);
    }
  }
  EXPECT_TRUE(Reported().empty());
}

TEST_F(IndexedTableTest, SetIndexesTakesAListAndRefusesWhatItCannotUse) {
  for (const char* name : {"NAME", "CITY", "ZIP"}) table_.Reindex(name, "NAME");
  table_.SetIndexes("NAME,CITY ZIP");
  ASSERT_EQ(table_.index_count(), 3);
  EXPECT_EQ(table_.master_index()->path(), "NAME.NDX");
  table_.SetIndexes("");
  EXPECT_EQ(table_.index_count(), 0);
  table_.GetRecord(kFirst);
  EXPECT_EQ(table_.current_record(), 1);

  // A missing index takes no slot; names past the fifteenth are refused.
  std::string names = "NOWHERE";
  for (int i = 1; i <= 16; ++i) {
    std::string name = "I" + std::to_string(i);
    table_.Reindex(name, "NAME");
    names += i % 2 ? " " + name : "," + name + ".ndx";
  }
  table_.SetIndexes(names);
  EXPECT_EQ(table_.index_count(), 15);
  EXPECT_EQ(Reported(), (std::vector<Entry>{{platform::kIoFileNotFound, "NOWHERE.NDX"},
                                            {kErrorIndexFile, "I16.ndx"}}));

  // A file named more than once is open once (two objects on it would each
  // add every new record); the fifteen slots count files, not names.
  sink_.Clear();
  table_.SetIndexes("NAME,name.ndx Name.NDX city NAME");
  ASSERT_EQ(table_.index_count(), 2);
  EXPECT_EQ(table_.master_index()->path(), "NAME.NDX");
  names = "";
  for (int i = 1; i <= 15; ++i) names += " I" + std::to_string(i) + " i" + std::to_string(i);
  table_.SetIndexes(names);
  EXPECT_EQ(table_.index_count(), 15);
  EXPECT_TRUE(Reported().empty());
  table_.SetIndexes("NAME name");
  table_.BlankRecord();
  table_.FieldPutN(1, "Dora");
  table_.AppendRecord();
  EXPECT_EQ(Walk(), (std::vector<int32_t>{2, 4, 3, 1, 5}));
  table_.SetIndexes("");
  {
    std::unique_ptr<IndexFile> index = IndexFile::Open(files_, "NAME", sink_);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->CheckInvariants().ToString(), "ok");
  }
  sink_.Clear();

  // An index whose expression the engine cannot evaluate is not attached,
  // and its file is not touched.
  sink_.Clear();
  auto& ndx = files_.Bytes("ZIP.NDX");
  const std::string expression = "UPPER(NAME)";
  std::copy(expression.begin(), expression.end(), ndx.begin() + 24);
  ndx[24 + expression.size()] = 0;
  std::vector<uint8_t> before = ndx;
  table_.SetIndexes("zip name");
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorFormula, "UPPER(NAME)"}}));
  EXPECT_EQ(table_.index_count(), 1);
  EXPECT_EQ(table_.master_index()->path(), "NAME.NDX");
  table_.GetRecord(1);
  table_.PutRecord(1);
  EXPECT_EQ(files_.Bytes("ZIP.NDX"), before);
}

TEST_F(IndexedTableTest, PackRebuildsTheOpenIndexes) {
  table_.Reindex("QTY", "QTY");
  table_.Reindex("NAME", "NAME");
  table_.SetIndexes("NAME QTY");
  table_.GetRecord(2);
  table_.DeleteRecord();
  // A damaged tree does not matter: the index is built from its key
  // expression alone. Here the root leaf's first entry is made a branch
  // entry whose child is the root itself: a loop.
  std::vector<uint8_t>& ndx = files_.Bytes("NAME.NDX");
  const uint32_t root = uint32_t(ndx[0]) | uint32_t(ndx[1]) << 8;
  ndx[root * 512 + 4] = uint8_t(root);
  ndx[root * 512 + 5] = uint8_t(root >> 8);
  table_.SetIndexes("NAME QTY");
  ASSERT_EQ(table_.index_count(), 2);
  EXPECT_TRUE(table_.Pack());
  EXPECT_EQ(table_.record_count(), 3);
  ASSERT_EQ(table_.index_count(), 2);
  EXPECT_EQ(table_.master_index()->path(), "NAME.NDX");
  EXPECT_EQ(Walk(), (std::vector<int32_t>{3, 2, 1}));
  table_.SetIndexes("QTY");
  EXPECT_EQ(Walk(), (std::vector<int32_t>{2, 1, 3}));
  EXPECT_TRUE(Reported().empty());
  ASSERT_EQ(sink_.notices().size(), 1u);
  EXPECT_EQ(sink_.notices()[0].substr(0, 22), "NAME.NDX was damaged (");
  EXPECT_EQ(sink_.notices()[0].substr(sink_.notices()[0].size() - 38),
            "; rebuilt from its key expression NAME");
}

}  // namespace
}  // namespace table
