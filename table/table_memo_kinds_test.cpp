// Memos of dBase IV, FoxPro 2 and Visual FoxPro tables through the table
// engine: reading, rewriting in place and at the end, Pack's compaction
// with the memo file's header kept, binary memos left alone, and memo
// files of the wrong kind reported; and Visual FoxPro's appends (blank
// records, autoincrement counters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/byte_order.h"
#include "table/table_file.h"
#include "table/table_fixture.h"

namespace table {
namespace {

using Entry = RecordingSink::Entry;
using testing::FieldSpec;

struct Memo {
  MemoType type;
  std::string data;
};

// A memo file of `kind` built byte by byte: header bytes not owned by this
// program set to 77h, each memo in its own blocks. *starts gets their first
// blocks.
std::vector<uint8_t> MemoFileBytes(MemoKind kind, uint32_t block_size,
                                   const std::vector<Memo>& memos, std::vector<int64_t>* starts) {
  std::vector<uint8_t> out(size_t{FirstMemoBlock(block_size)} * block_size, 0x77);
  if (kind == MemoKind::kDbase4) PutLE16(&out[20], static_cast<uint16_t>(block_size));
  if (kind == MemoKind::kFoxPro) PutBE16(&out[6], static_cast<uint16_t>(block_size));
  for (const Memo& memo : memos) {
    starts->push_back(static_cast<int64_t>(out.size() / block_size));
    const size_t stored = 8 + memo.data.size();
    std::vector<uint8_t> bytes((stored + block_size - 1) / block_size * block_size, 0);
    if (kind == MemoKind::kDbase4) {
      std::copy_n(kDbase4Signature, 4, bytes.begin());
      PutLE32(&bytes[4], static_cast<uint32_t>(stored));
    } else {
      PutBE32(&bytes[0], static_cast<uint32_t>(memo.type));
      PutBE32(&bytes[4], static_cast<uint32_t>(memo.data.size()));
    }
    std::copy(memo.data.begin(), memo.data.end(), bytes.begin() + 8);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  PutMemoNextFree(kind, static_cast<uint32_t>(out.size() / block_size), out.data());
  return out;
}

struct Dialect {
  const char* name;
  uint8_t version;
  MemoKind kind;
  uint32_t block_size;
  const char* memo_name;
  bool binary_references;  // Visual FoxPro: four bytes, with the backlink
};
// clang-format off
constexpr Dialect kDialects[] = {
    {"dBase IV",      0x8B, MemoKind::kDbase4, 512,  "M.DBT", false},
    {"dBase IV 1024", 0x8B, MemoKind::kDbase4, 1024, "M.DBT", false},
    {"FoxPro 2",      0xF5, MemoKind::kFoxPro, 64,   "M.FPT", false},
    {"Visual FoxPro", 0x30, MemoKind::kFoxPro, 64,   "M.FPT", true},
};
// clang-format on

class TableMemoKindsTest : public ::testing::Test {
 protected:
  // A table M.DBF of `dialect` with a text field and a memo field, one
  // record a memo reference (0: none), and its memo file.
  void Make(const Dialect& d, const std::vector<Memo>& memos, const std::vector<bool>& deleted) {
    starts_.clear();
    std::vector<uint8_t> memo = MemoFileBytes(d.kind, d.block_size, memos, &starts_);
    const int ref_length = d.binary_references ? 4 : 10;
    std::vector<FieldSpec> fields = {{"NAME", 'C', 2}, {"NOTES", 'M', ref_length}};
    std::vector<std::string> records;
    for (size_t i = 0; i < starts_.size(); ++i)
      records.push_back(std::string(deleted[i] ? "*" : " ") + "AB" + Ref(d, starts_[i]));
    std::vector<uint8_t> table = testing::TableBytes(fields, records, true);
    table[0] = d.version;
    if (d.binary_references) {
      // The backlink after the descriptors' 0Dh, here not zeros.
      const size_t end = 32 + 32 * fields.size() + 1;
      table.insert(table.begin() + static_cast<int64_t>(end), 263, 'L');
      PutLE16(&table[8], static_cast<uint16_t>(end + 263));
    }
    files_.Bytes("M.DBF") = table;
    files_.Bytes(d.memo_name) = memo;
    ASSERT_TRUE(table_.Init("M"));
    table_.Open();
    ASSERT_EQ(table_.memo_kind(), d.kind);
  }
  static std::string Ref(const Dialect& d, int64_t block) {
    if (d.binary_references) {
      std::string bytes(4, '\0');
      PutLE32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(block));
      return bytes;
    }
    std::string text = std::to_string(block);
    return std::string(10 - text.size(), ' ') + text;
  }
  std::string Notes(int32_t record) {
    table_.GetRecord(record);
    return table_.StoredMemoText(table_.FieldGetN(2));
  }
  std::vector<MemoLine> Lines() { return table_.memo_lines().lines; }
  const std::vector<Entry>& Reported() { return sink_.entries(); }

  platform::MemoryFileSystem files_;
  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
  RecordingSink sink_;
  TableFile table_{files_, clock_, sink_};
  std::vector<int64_t> starts_;
};

TEST_F(TableMemoKindsTest, MemosReadAndWriteInTheirFilesWay) {
  for (const Dialect& d : kDialects) {
    SCOPED_TRACE(d.name);
    sink_.Clear();
    Make(d, {{MemoType::kText, "one\r\ntwo"}, {MemoType::kText, "neighbour"}}, {false, false});
    EXPECT_EQ(table_.memo_block_size(), d.block_size);
    table_.GetRecord(1);
    table_.ReadMemo(table_.FieldGetN(2));
    EXPECT_EQ(Lines(), (std::vector<MemoLine>{{"one", kHardLineEnd}, {"two", kHardLineEnd}}));
    // A text that fits stays in its blocks.
    table_.memo_lines().lines = {{"short", kHardLineEnd}};
    std::string ref = table_.WriteMemo();
    EXPECT_EQ(ref, Ref(d, starts_[0]));
    // One that does not goes to the next free block, past the neighbour.
    const size_t size_before = files_.Bytes(d.memo_name).size();
    table_.memo_lines().lines.assign(10, MemoLine{std::string(200, 'x'), kHardLineEnd});
    ref = table_.WriteMemo();
    EXPECT_EQ(ref, Ref(d, static_cast<int64_t>(size_before / d.block_size)));
    table_.FieldPutN(2, ref);
    table_.PutRecord(1);
    EXPECT_EQ(Notes(1).size(), 10u * 202 - 2);
    EXPECT_EQ(Notes(2), "neighbour");
    // The header kept every byte but its next free block.
    const std::vector<uint8_t>& memo = files_.Bytes(d.memo_name);
    EXPECT_EQ(std::count(memo.begin() + 4, memo.begin() + 512, 0x77), 512 - 4 - 2);
    table_.Close();
    EXPECT_TRUE(Reported().empty());
  }
}

TEST_F(TableMemoKindsTest, WrappedLinesAreStoredAsTheirFilesReadersExpect) {
  // dBase memos keep the editor's soft line ends (8Dh 0Ah, a blank before
  // it); FoxPro memos join the wrapped lines by their blank.
  const std::vector<MemoLine> lines = {{"river", kSoftLineEnd},
                                       {"bank ", kSoftLineEnd},
                                       {"end", kHardLineEnd},
                                       {"next", kHardLineEnd}};
  for (const Dialect& d : kDialects) {
    SCOPED_TRACE(d.name);
    Make(d, {{MemoType::kText, "old"}}, {false});
    table_.GetRecord(1);
    table_.memo_lines().lines = lines;
    table_.FieldPutN(2, table_.WriteMemo());
    table_.PutRecord(1);
    EXPECT_EQ(Notes(1), d.kind == MemoKind::kFoxPro ? "river bank end\r\nnext"
                                                    : "river \x8D\nbank \x8D\nend\r\nnext");
    table_.Close();
  }
}

TEST_F(TableMemoKindsTest, PackCompactsKeepingBlockSizeAndHeader) {
  for (const Dialect& d : kDialects) {
    SCOPED_TRACE(d.name);
    sink_.Clear();
    Make(d,
         {{MemoType::kText, "gone"},
          {MemoType::kText, std::string(700, 'k')},
          {MemoType::kPicture, std::string("\0\x1A\xFF", 3)}},
         {true, false, false});
    const std::vector<uint8_t> header_before(files_.Bytes(d.memo_name).begin(),
                                             files_.Bytes(d.memo_name).begin() + 512);
    const std::vector<uint8_t> table_before = files_.Bytes("M.DBF");
    ASSERT_TRUE(table_.Pack());
    table_.Close();
    ASSERT_TRUE(table_.Init("M"));
    table_.Open();
    EXPECT_EQ(table_.record_count(), 2);
    EXPECT_EQ(Notes(1), std::string(700, 'k'));
    table_.GetRecord(2);
    std::optional<StoredMemo> binary = table_.ReadStoredMemo(table_.FieldGetN(2));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->data, std::string("\0\x1A\xFF", 3));
    EXPECT_EQ(binary->type, d.kind == MemoKind::kFoxPro ? MemoType::kPicture : MemoType::kText);
    // The memos moved up to the first data block; the header is as it was
    // but for the next free block.
    table_.GetRecord(1);
    EXPECT_EQ(table_.FieldGetN(2), Ref(d, FirstMemoBlock(d.block_size)));
    const std::vector<uint8_t>& memo = files_.Bytes(d.memo_name);
    EXPECT_TRUE(std::equal(header_before.begin() + 4, header_before.end(), memo.begin() + 4));
    EXPECT_EQ(memo.size() % d.block_size, 0u);
    EXPECT_LT(memo.size(), 512u + 3 * 1024);
    // The table header too, but for its count (and date): the backlink stays.
    const std::vector<uint8_t>& table = files_.Bytes("M.DBF");
    const size_t header_length = GetLE16(&table[8]);
    for (size_t i = 8; i < header_length; ++i) EXPECT_EQ(table[i], table_before[i]) << i;
    EXPECT_TRUE(Reported().empty());
  }
}

// The program dies at each change a pack makes in turn; the next open
// finds the old table and memo file whole, or the new ones.
TEST_F(TableMemoKindsTest, PackCrashedAtAnyMomentLeavesOldOrNewMemos) {
  for (const Dialect& d : {kDialects[0], kDialects[3]}) {
    SCOPED_TRACE(d.name);
    Make(d, {{MemoType::kText, "one"}, {MemoType::kText, "two"}, {MemoType::kText, "three"}},
         {false, true, false});
    table_.Close();
    const std::vector<uint8_t> table_before = files_.Bytes("M.DBF");
    const std::vector<uint8_t> memo_before = files_.Bytes(d.memo_name);
    auto pack = [&] {
      RecordingSink sink;
      TableFile table(files_, clock_, sink);
      table.Init("M");
      table.Open();
      table.Pack();
    };
    const size_t start = files_.changes();
    pack();
    const size_t changes = files_.changes() - start;
    ASSERT_GT(changes, 4u);
    for (size_t k = 0; k <= changes; ++k) {
      SCOPED_TRACE("crash after change " + std::to_string(k));
      const std::vector<platform::DirEntry> entries = files_.ListDirectory(".").value();
      for (const auto& entry : entries) (void)files_.Remove(entry.name);
      files_.Bytes("M.DBF") = table_before;
      files_.Bytes(d.memo_name) = memo_before;
      files_.CrashAfter(k);
      pack();
      files_.CrashAfter(std::nullopt);
      RecordingSink sink;
      TableFile table(files_, clock_, sink);
      ASSERT_TRUE(table.Init("M"));
      table.Open();
      std::string seen;
      for (table.GetRecord(kFirst); !table.eof(); table.GetRecord(kNext))
        seen += table.StoredMemoText(table.FieldGetN(2)) + " ";
      EXPECT_EQ(seen, table.record_count() == 3 ? "one two three " : "one three ");
      for (const auto& entry : sink.entries()) ADD_FAILURE() << entry.code << " " << entry.detail;
      table.Close();
    }
  }
}

TEST_F(TableMemoKindsTest, DbaseFourTextsEndAtAnEndMarkInsideTheirLength) {
  Make(kDialects[0], {{MemoType::kText, std::string("text\x1A\x1Ajunk")}}, {false});
  table_.GetRecord(1);
  EXPECT_EQ(table_.StoredMemoText(table_.FieldGetN(2)), "text");
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_EQ(Lines(), (std::vector<MemoLine>{{"text", kHardLineEnd}}));
  // The bytes themselves stay whole, for a pack to copy.
  EXPECT_EQ(table_.ReadStoredMemo(table_.FieldGetN(2))->data, "text\x1A\x1Ajunk");
}

TEST_F(TableMemoKindsTest, BinaryMemosAreNeverRewrittenAsText) {
  const Dialect& d = kDialects[2];
  Make(d, {{MemoType::kPicture, "\x89PNG"}}, {false});
  const std::vector<uint8_t> before = files_.Bytes(d.memo_name);
  table_.GetRecord(1);
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_EQ(table_.memo_type(), MemoType::kPicture);
  EXPECT_TRUE(Lines().empty());
  table_.memo_lines().lines = {{"typed over", kHardLineEnd}};
  EXPECT_EQ(table_.WriteMemo(), table_.FieldGetN(2));
  EXPECT_EQ(files_.Bytes(d.memo_name), before);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TableMemoKindsTest, MemoFilesOfTheWrongKindAreReported) {
  // A FoxPro table beside a memo file laid out the dBase III way, and a
  // dBase IV table whose memo blocks have no leader.
  const Dialect& fox = kDialects[2];
  Make(fox, {{MemoType::kText, "x"}}, {false});
  std::vector<uint8_t> dbase3(1024, 0);
  dbase3[0] = 2;
  std::copy_n("text\x1A\x1A", 6, dbase3.begin() + 512);
  files_.Bytes("M.FPT") = dbase3;
  table_.Close();
  ASSERT_TRUE(table_.Init("M"));
  table_.Open();
  table_.GetRecord(1);
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_TRUE(Lines().empty());
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_FALSE(table_.Pack());
  EXPECT_EQ(Reported(), (std::vector<Entry>{{kErrorRange, "M.FPT: memo block size 0"},
                                            {platform::kIoFileNotOpen, "M.FPT"},
                                            {platform::kIoFileNotOpen, "M.FPT"}}));

  sink_.Clear();
  const Dialect& four = kDialects[0];
  Make(four, {{MemoType::kText, "x"}}, {false});
  std::fill(files_.Bytes("M.DBT").begin() + 512, files_.Bytes("M.DBT").end(), 'q');
  table_.GetRecord(1);
  table_.ReadMemo(table_.FieldGetN(2));
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(table_.Pack());
  EXPECT_EQ(Reported(), (std::vector<Entry>{
                            {kErrorRange, "Memo block 1 of M.DBT: not a dBase IV memo block"},
                            {kErrorRange, "Memo block 1 of M.DBT: not a dBase IV memo block"}}));
}

TEST_F(TableMemoKindsTest, AppendedVisualFoxProRecordsAreBlankInTheirTypesWay) {
  std::vector<FieldSpec> fields = {
      {"NAME", 'C', 3}, {"N", 'I', 4}, {"NOTES", 'M', 4}, {"T", 'T', 8}, {"Q", 'N', 3, 1}};
  std::vector<uint8_t> table = testing::TableBytes(fields, {}, true);
  table[0] = 0x30;
  const size_t end = 32 + 32 * fields.size() + 1;
  table.insert(table.begin() + static_cast<int64_t>(end), 263, 0);
  PutLE16(&table[8], static_cast<uint16_t>(end + 263));
  files_.Bytes("V.DBF") = table;
  std::vector<int64_t> starts;
  files_.Bytes("V.FPT") = MemoFileBytes(MemoKind::kFoxPro, 64, {}, &starts);
  ASSERT_TRUE(table_.Init("V"));
  table_.Open();
  table_.BlankRecord();
  table_.AppendRecord();
  EXPECT_EQ(table_.record(), std::string("    ") + std::string(4 + 4 + 8, '\0') + "   ");
  EXPECT_TRUE(Reported().empty());
}

TEST_F(TableMemoKindsTest, AppendsNumberAutoincrementFieldsAndAdvanceTheirCounters) {
  std::vector<FieldSpec> fields = {{"NAME", 'C', 3}, {"ID", 'I', 4}};
  std::vector<uint8_t> table = testing::TableBytes(fields, {}, false);
  table[0] = 0x31;
  const size_t id = 32 + 32;  // the ID descriptor
  table[id + 18] = 0x0C;      // autoincrement
  PutLE32(&table[id + 19], 41);
  table[id + 23] = 2;     // step
  table[id + 28] = 0x5A;  // a reserved byte, kept
  const size_t end = 32 + 32 * fields.size() + 1;
  table.insert(table.begin() + static_cast<int64_t>(end), 263, 'L');
  PutLE16(&table[8], static_cast<uint16_t>(end + 263));
  files_.Bytes("A.DBF") = table;
  ASSERT_TRUE(table_.Init("A"));
  table_.Open();
  auto id_of = [&](int32_t record) {
    table_.GetRecord(record);
    return GetLE32(reinterpret_cast<const uint8_t*>(table_.RawField(2).data()));
  };
  table_.BlankRecord();
  table_.AppendRecord();
  EXPECT_EQ(GetLE32(reinterpret_cast<const uint8_t*>(table_.RawField(2).data())), 41u);
  table_.BlankRecord();
  table_.FieldPutN(2, std::string("\x09\0\0\0", 4));  // a typed value gives way
  table_.AppendRecord();
  std::string two = table_.BlankRecordBytes() + table_.BlankRecordBytes();
  table_.AppendRecords(two);
  EXPECT_EQ((std::vector<uint32_t>{id_of(1), id_of(2), id_of(3), id_of(4)}),
            (std::vector<uint32_t>{41, 43, 45, 47}));
  // A failed counter write appends nothing and uses no number.
  files_.FailWritesAfter(0);
  table_.BlankRecord();
  table_.AppendRecord();
  files_.FailWritesAfter(SIZE_MAX);
  EXPECT_EQ(table_.record_count(), 4);
  table_.Close();
  const std::vector<uint8_t>& after = files_.Bytes("A.DBF");
  EXPECT_EQ(GetLE32(&after[id + 19]), 49u);
  for (size_t i = 8; i < end + 263; ++i) {
    if (i < id + 19 || i >= id + 23) {
      EXPECT_EQ(after[i], table[i]) << i;
    }
  }
  ASSERT_TRUE(table_.Init("A"));
  EXPECT_EQ(table_.Field(2).autoincrement_next, 49u);
  EXPECT_EQ(Reported().size(), 1u);
}

}  // namespace
}  // namespace table
