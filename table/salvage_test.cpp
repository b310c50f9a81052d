/*
 * Damages a small sound table case by case, salvages it through the batch command line and
 * compares the findings, character for character, with the expected text, then reads the new table
 * back as CSV. SetUp builds the undamaged table and memo bytes, and the cases alter copies of
 * them. Salvage puts the bytes into the file system and runs --salvage; NewCsv has to come after
 * it, as it exports the table that run wrote. A second test covers input that is refused with exit
 * status 1.
 */
#include "table/salvage.h"

#include <gtest/gtest.h>

#include <functional>

#include "table/data_io_fixture.h"

namespace table {
namespace {

using testing::MemoBytes;
using testing::MemoRef;
using testing::TableBytes;

// CALL C(6), AGE N(3), NOTE M: header 129 bytes, records of 20.
constexpr size_t kHeader = 129;
// The header is 32 bytes, three descriptors of 32 and the 0Dh: 32 + 96 + 1 = 129. A record is the
// deletion flag and the fields: 1 + 6 + 3 + 10 = 20. Record n starts at 129 + 20 x (n - 1), which
// gives the offsets 149 and 169 in the findings.
constexpr size_t kRecord = 20;

class SalvageTest : public ::testing::Test, protected testing::BatchRunner {
 protected:
  // MemoBytes reports in `starts` the block where each memo begins, here 1 and 2, and MemoRef
  // makes the 10 bytes of a NOTE field from such a number. Record 2 is deleted and its reference
  // is blank, which must bring no finding.
  void SetUp() override {
    std::vector<int> starts;
    memo_ = MemoBytes({"first memo", "second\r\nmemo"}, &starts);
    table_ = TableBytes({{"CALL", 'C', 6}, {"AGE", 'N', 3}, {"NOTE", 'M', 10}},
                        {" W1AW   30" + MemoRef(starts[0]), "*K3LR   12          ",
                         " N0XX    7" + MemoRef(starts[1])},
                        true);
  }
  // Salvages `dbf` (and `dbt`, unless empty) into NEW; the findings.
  std::string Salvage(const std::vector<uint8_t>& dbf, const std::vector<uint8_t>& dbt,
                      int status = 0) {
    files.Bytes("BAD.DBF") = dbf;
    // With an empty `dbt` no memo file is created at all; the case of the missing memo file relies
    // on this.
    if (!dbt.empty()) files.Bytes("BAD.DBT") = dbt;
    EXPECT_EQ(Batch({"--salvage", "bad", "new"}), status) << err.str();
    EXPECT_EQ(files.Bytes("BAD.DBF"), dbf);  // never touched
    return err.str();
  }
  std::string NewCsv() {
    EXPECT_EQ(Batch({"--csv", "new"}), 0) << err.str();
    // Holds only because `err` has the text of the last Batch run, without the findings of the
    // salvage before it.
    EXPECT_EQ(err.str(), "");
    return out.str();
  }
  std::vector<uint8_t> table_, memo_;
};

// The CSV when nothing is lost. The CR LF inside the second memo comes out as a single line feed.
constexpr const char* kAllThree =
    "_recno,_deleted,CALL,AGE,NOTE\r\n"
    "1, ,W1AW,30,first memo\r\n"
    "2,*,K3LR,12,\r\n"
    "3, ,N0XX,7,\"second\nmemo\"\r\n";

TEST_F(SalvageTest, DamagedTables) {
  struct Case {
    const char* what;
    // Alters the copies of the table and the memo file in place. Cutting the memo file to 1024 + 6
    // bytes, for example, keeps blocks 0 and 1 whole and ends block 2 right after "second".
    std::function<void(std::vector<uint8_t>&, std::vector<uint8_t>&)> damage;
    const char* findings;
    const char* csv;  // nullptr: kAllThree
  } const kCases[] = {
      {"sound", [](auto&, auto&) {}, "tablepen: salvage: no damage found\n", nullptr},
      {"count and a cut record",
       [](auto& dbf, auto&) {
         dbf[4] = 0xE8, dbf[5] = 0x03;  // 1000
         // Leaves 129 + 40 + 13 = 182 bytes, so the third record has 13 of its 20 bytes and is
         // dropped.
         dbf.resize(kHeader + 2 * kRecord + 13);
       },
       "tablepen: salvage: header says 1000 records, the file holds 2 whole records and 13 bytes "
       "of a 3rd at offset 169: kept 2\n",
       "_recno,_deleted,CALL,AGE,NOTE\r\n1, ,W1AW,30,first memo\r\n2,*,K3LR,12,\r\n"},
      {"header length past the end", [](auto& dbf, auto&) { dbf[8] = 0xF1, dbf[9] = 0xFF; },
       "tablepen: salvage: header length 65521 (offset 8) is past the end of the file, 190 bytes: "
       "taken as 129, after the 0Dh at offset 128\n",
       nullptr},
      {"header length not 32 x n + 33", [](auto& dbf, auto&) { dbf[8] = 140; },
       "tablepen: salvage: header length 140 (offset 8) is not 32 x 3 + 33 or 34: taken as 129, "
       "after the 0Dh at offset 128\n",
       nullptr},
      {"no 0Dh", [](auto& dbf, auto&) { dbf[kHeader - 1] = 'X'; },
       "tablepen: salvage: no 0Dh at offset 128 ends the field descriptors: 3 fields kept, the "
       "records taken to start at offset 129\n",
       nullptr},
      {"record length", [](auto& dbf, auto&) { dbf[10] = 21; },
       "tablepen: salvage: record length 21 (offset 10) disagrees with the fields, which take 1 + "
       "19 bytes: taken as 20\n",
       nullptr},
      {"version and flag",
       [](auto& dbf, auto&) {
         dbf[0] = 0x30;
         // Record 2 had a "*" here, so the record that was deleted is live in the expected CSV.
         dbf[kHeader + kRecord] = 0;
       },
       "tablepen: salvage: version byte 30h at offset 0 is neither 03h nor 83h: written as 83h\n"
       "tablepen: salvage: record 2 (offset 149) has the deletion flag 00h, neither blank nor *: "
       "kept as live\n",
       "_recno,_deleted,CALL,AGE,NOTE\r\n1, ,W1AW,30,first memo\r\n2, ,K3LR,12,\r\n"
       "3, ,N0XX,7,\"second\nmemo\"\r\n"},
      {"memo references",
       [](auto& dbf, auto&) {
         // Two references of 10 bytes each: a well-formed number past the end of the memo file,
         // and a text that is no number. NOTE starts 10 bytes into a record, so they land at 129 +
         // 10 = 139 and 129 + 40 + 10 = 179.
         std::string bad = MemoRef(999) + "    x     ";
         std::copy(bad.begin(), bad.begin() + 10, dbf.begin() + kHeader + 10);
         std::copy(bad.begin() + 10, bad.end(), dbf.begin() + kHeader + 2 * kRecord + 10);
       },
       "tablepen: salvage: record 1 field NOTE (offset 139): memo block 999 is past the memo "
       "file's 3 blocks: cleared\n"
       "tablepen: salvage: record 3 field NOTE (offset 179): \"x\" is no block number: cleared\n",
       "_recno,_deleted,CALL,AGE,NOTE\r\n1, ,W1AW,30,\r\n2,*,K3LR,12,\r\n3, ,N0XX,7,\r\n"},
      {"memo without its end", [](auto&, auto& dbt) { dbt.resize(1024 + 6); },
       "tablepen: salvage: memo at block 2 of BAD.DBT has no 1Ah end: kept up to the end of the "
       "file\n",
       "_recno,_deleted,CALL,AGE,NOTE\r\n1, ,W1AW,30,first memo\r\n2,*,K3LR,12,\r\n"
       "3, ,N0XX,7,second\r\n"},
      {"memo file missing", [](auto&, auto& dbt) { dbt.clear(); },
       "tablepen: salvage: memo file BAD.DBT is missing: every memo reference cleared\n"
       "tablepen: salvage: record 1 field NOTE (offset 139): memo block 1 is in the missing memo "
       "file: cleared\n"
       "tablepen: salvage: record 3 field NOTE (offset 179): memo block 2 is in the missing memo "
       "file: cleared\n",
       "_recno,_deleted,CALL,AGE,NOTE\r\n1, ,W1AW,30,\r\n2,*,K3LR,12,\r\n3, ,N0XX,7,\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh file system for each case: the new table of the case before would make the salvage
    // fail with error 80, and its BAD.DBT would hide that the memo file is missing.
    files = platform::MemoryFileSystem();
    std::vector<uint8_t> dbf = table_, dbt = memo_;
    c.damage(dbf, dbt);
    EXPECT_EQ(Salvage(dbf, dbt), c.findings);
    EXPECT_EQ(NewCsv(), c.csv != nullptr ? c.csv : kAllThree);
  }
}

TEST_F(SalvageTest, WhatCannotBeSalvaged) {
  struct Case {
    const char* what;
    std::vector<uint8_t> dbf;
    const char* err;
  } const kCases[] = {
      {"short",
       {3, 1, 2},
       "tablepen: error 930: BAD.DBF: the file has 3 bytes, fewer than the 32 "
       "of a table header: nothing to salvage\n"},
      {"no descriptors", std::vector<uint8_t>(64, 0),
       "tablepen: error 930: BAD.DBF: no field descriptor at offset 32: nothing to salvage\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The 3 bytes fail the size check; the 64 zero bytes pass it, but a zero at offset 32 begins
    // no printable name.
    EXPECT_EQ(Salvage(c.dbf, {}, 1), c.err);
    EXPECT_FALSE(files.Has("new.DBF"));
  }
  // Sound headers of other dialects, whose fields and memos are laid out
  // otherwise: refused whole, nothing written, rather than copied as dBase
  // III. (30h on this header is damage: a Visual FoxPro header needs its
  // backlink, and DamagedTables mends it.)
  const struct {
    uint8_t version;
    const char* err;
  } kDialects[] = {
      {0x8B,
       "tablepen: error 931: BAD.DBF: a dBase IV with memo table (version 8Bh): salvage reads "
       "dBase III tables only; open it and export it with --csv\n"},
      {0xF5,
       "tablepen: error 931: BAD.DBF: a FoxPro 2 with memo table (version F5h): salvage reads "
       "dBase III tables only; open it and export it with --csv\n"},
      {0xFB,
       "tablepen: error 931: BAD.DBF: a FoxBASE with memo table (version FBh): salvage reads "
       "dBase III tables only; open it and export it with --csv\n"},
  };
  for (const auto& d : kDialects) {
    std::vector<uint8_t> dbf = table_;
    // Only the version byte differs from the table that salvages without a finding, so that byte
    // alone causes the refusal.
    dbf[0] = d.version;
    EXPECT_EQ(Salvage(dbf, memo_, 1), d.err);
    EXPECT_FALSE(files.Has("new.DBF"));
    EXPECT_FALSE(files.Has("new.DBT"));
  }
  EXPECT_EQ(Batch({"--salvage", "none", "new"}), 1);
  EXPECT_EQ(err.str(), "tablepen: error 2: none: No such file or directory\n");
  // The new table is never written over, nor the old one.
  files.Bytes("new.DBF") = {7};
  // The source is sound here, so the error comes from the target alone, and its single byte must
  // survive.
  EXPECT_EQ(Salvage(table_, memo_, 1), "tablepen: error 80: new.DBF: File exists\n");
  EXPECT_EQ(files.Bytes("new.DBF"), std::vector<uint8_t>{7});
  // The target is the source itself; the same check for an existing file stops it.
  EXPECT_EQ(Batch({"--salvage", "bad", "BAD.DBF"}), 1);
  EXPECT_EQ(err.str(), "tablepen: error 80: BAD.DBF: File exists\n");
}

}  // namespace
}  // namespace table
