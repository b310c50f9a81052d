/*
 * Runs the batch commands through RunBatch on files held in memory and compares exit status,
 * output, error text and file bytes with expected values. The fixture builds a three-record table
 * with a memo file, and its Run starts each command with empty output, so a test can chain
 * commands that build on one another's files, such as --reindex before --csv. Tables in the Visual
 * FoxPro and dBase 7 formats are put together byte by byte. Several tests patch the fixture's
 * table at fixed offsets, such as 193 for record 1, so a change of its fields moves those offsets
 * too.
 */
#include "table/batch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>

#include "table/field_types.h"
#include "table/table_file.h"
#include "table/table_fixture.h"

namespace table {
namespace {

using testing::FieldSpec;
using testing::MemoBytes;
using testing::MemoRef;
using testing::TableBytes;

// The system's words for a missing file, in the locale of the run.
const std::string kNoSuchFile = std::strerror(ENOENT);

// GoogleTest makes a new fixture object for each test, so files changed by one test do not reach
// the next. Within a test all commands share files_, which is what lets one command read what an
// earlier one wrote.
class BatchTest : public ::testing::Test {
 protected:
  platform::MemoryFileSystem files_;
  // A fixed day keeps the --info text the same on every run: PackAndInfo finds it as the last
  // update after a pack.
  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
  std::ostringstream out_, err_;

  // The status test also calls this by hand between its cases, so it has to assign whole files and
  // not add to what is there.
  void SetUp() override {
    std::vector<int> starts;
    // A record takes 30 bytes: the deletion flag, then CALL 6, AGE 4, SINCE 8, OK 1 and NOTE 10.
    // The header takes 32 + 5 * 32 + 1 = 193 bytes, so record 1 starts at offset 193. Record 1 has
    // a blank inside its date where a zero belongs; record 2 is deleted and has a blank date, an
    // undecided logical value and no memo; record 3 has a comma in its text.
    files_.Bytes("t/CLUB.DBF") = TableBytes(
        {{"CALL", 'C', 6}, {"AGE", 'N', 4}, {"SINCE", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}},
        {" W1AW    12199001 5T" + MemoRef(1), "*K3\x84X     7        ?          ",
         " AB,C  -3.520050305f" + MemoRef(2)},
        true);
    // Each text fits in one block of 512 bytes, so the memos start at blocks 1 and 2, the numbers
    // the records refer to.
    files_.Bytes("t/CLUB.DBT") = MemoBytes({"line one\r\nsaid \"hi\"", "soft\x8D\nwrap"});
  }
  // Clears both streams first, so out_ and err_ hold the text of the latest command alone. No
  // input stream and no progress meter are passed, so no progress line can mix with the compared
  // text.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_, files_, clock_);
  }
};

// The first export fixes how each type is written: code page byte 84h becomes UTF-8, the blank in
// the date of record 1 reads as 0, a lower-case f becomes F, and text with commas, quotes or line
// ends is quoted with its quotes doubled.
TEST_F(BatchTest, CsvInPhysicalAndIndexOrder) {
  ASSERT_EQ(Run({"--csv", "t/club"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,CALL,AGE,SINCE,OK,NOTE\r\n"
            "1, ,W1AW,12,1990-01-05,T,\"line one\nsaid \"\"hi\"\"\"\r\n"
            "2,*,K3\xC3\xA4X,7,,?,\r\n"
            "3, ,\"AB,C\",-3.5,2005-03-05,F,soft wrap\r\n");
  EXPECT_EQ(err_.str(), "");
  ASSERT_EQ(Run({"--reindex", "t/club", "t/byage", "AGE"}), 0) << err_.str();
  EXPECT_TRUE(files_.Has("t/byage.NDX"));
  ASSERT_EQ(Run({"--csv", "t/CLUB.DBF", "t/BYAGE"}), 0) << err_.str();
  std::string csv = out_.str();
  // The ages are 12, 7 and -3.5 for records 1, 2 and 3, so the index order is 3, 2, 1. Sorted as
  // text, the blank-padded values would not show that negative numbers come first.
  EXPECT_LT(csv.find("\r\n3,"), csv.find("\r\n2,"));
  EXPECT_LT(csv.find("\r\n2,"), csv.find("\r\n1,"));
}

TEST_F(BatchTest, CsvMemosAreWhole) {
  // Long paragraphs as other programs write them, with no line ends: no
  // blank may be lost where a screen line would break.
  std::string words;
  // Gives 60 words of ten letters with 59 blanks between them, 659 characters without a line end.
  for (int i = 0; i < 60; ++i) words += (i ? " " : "") + std::string("abcdefghij");
  // The first memo is longer than one block, so the memos after it do not start at consecutive
  // blocks. MemoBytes fills in where each one starts, and the records take their references from
  // there.
  std::vector<int> starts;
  files_.Bytes("LONG.DBT") =
      MemoBytes({words + "\r\n\r\n" + words + "\r\n", "a\x8D\nb-\x8D\nc \x8D\n\x8D\nd",
                 "cos\x8D cos\x8D\r\n", "unix\nlines\n\nend\n"},
                &starts);
  files_.Bytes("LONG.DBF") = TableBytes({{"NOTE", 'M', 10}},
                                        {" " + MemoRef(starts[0]), " " + MemoRef(starts[1]),
                                         " " + MemoRef(starts[2]), " " + MemoRef(starts[3])},
                                        true);
  // Line ends inside a memo become a single 0Ah and those at its end are dropped. A soft line end
  // (8Dh 0Ah) becomes a blank, but not after a hyphen or where a blank already stands, so the
  // second memo reads "a b-c d".
  ASSERT_EQ(Run({"--csv", "long"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,NOTE\r\n"
            "1, ,\"" +
                words + "\n\n" + words +
                "\"\r\n"
                "2, ,a b-c d\r\n"
                "3, ,cos\xC3\xAC cos\xC3\xAC\r\n"   // an 8Dh alone is a letter
                "4, ,\"unix\nlines\n\nend\"\r\n");  // lines ended by 0Ah alone
}

// Damage must not cost the readable records: the export still writes them, and exit status 1 tells
// a script that something was reported.
TEST_F(BatchTest, CsvOfDamagedTablesGivesTheRecordsThere) {
  ASSERT_EQ(Run({"--reindex", "t/club", "t/byage", "AGE"}), 0) << err_.str();
  auto& dbf = files_.Bytes("t/CLUB.DBF");
  // dbf refers to the stored file itself, so resizing it cuts the file. This copy is what the
  // second half of the test restores from.
  const std::vector<uint8_t> whole = dbf;
  // Cut inside record 3: the two records before it are written, the cut reported.
  dbf.resize(dbf.size() - 10);
  EXPECT_EQ(Run({"--csv", "t/club"}), 1);
  EXPECT_EQ(err_.str(), "tablepen: error 100: t/CLUB.DBF holds 2 records, not 3\n");
  EXPECT_NE(out_.str().find("\r\n1, ,W1AW,"), std::string::npos);
  EXPECT_NE(out_.str().find("\r\n2,*,K3"), std::string::npos);
  EXPECT_EQ(out_.str().find("\r\n3,"), std::string::npos);
  // An index that still has an entry for the lost record 3 (first in its
  // order): that entry is reported and passed over, and no record 0 made up.
  dbf = whole;
  // Lowers the record count in the header from 3 to 2 while the index keeps its three entries. The
  // order 3, 2, 1 then meets the lost record first, and the export has to go on with 2 and 1.
  dbf[4] = 2;
  EXPECT_EQ(Run({"--csv", "t/club", "t/byage"}), 1);
  EXPECT_EQ(err_.str(), "tablepen: error 100: Record 3 Out of Range for File t/CLUB.DBF\n");
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,CALL,AGE,SINCE,OK,NOTE\r\n"
            "2,*,K3\xC3\xA4X,7,,?,\r\n"
            "1, ,W1AW,12,1990-01-05,T,\"line one\nsaid \"\"hi\"\"\"\r\n");
}

TEST_F(BatchTest, PackAndInfo) {
  // The index has to exist before the pack, because --pack takes the expression to rebuild from
  // the index file.
  ASSERT_EQ(Run({"--reindex", "t/club", "t/call", "CALL"}), 0) << err_.str();
  ASSERT_EQ(Run({"--pack", "t/club", "t/call"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Packed t/CLUB.DBF: 2 of 3 records kept\n");
  ASSERT_EQ(Run({"--csv", "t/club", "t/call"}), 0);
  // Skips the header line and takes the start of the first row. The pack dropped record 2, so AB,C
  // moved from number 3 to number 2, and a row starting with 2 shows that the index was rebuilt
  // for the new numbers.
  EXPECT_EQ(out_.str().substr(out_.str().find("\r\n") + 2, 4), "2, ,");  // AB,C before W1AW
  // With a list of indexes, each is rebuilt under its own name from its own
  // expression (the records have new numbers), the first as the master.
  ASSERT_EQ(Run({"--reindex", "t/club", "t/age", "AGE"}), 0) << err_.str();
  // The first pack left two records and the same header length, so offset 193 is still the
  // deletion flag of record 1.
  files_.Bytes("t/CLUB.DBF")[193] = '*';  // record 1 (W1AW) deleted
  ASSERT_EQ(Run({"--pack", "t/club", "t/age,t/call"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Packed t/CLUB.DBF: 1 of 2 records kept\n");
  // The operand is split at the comma; it must not become the name of one index file.
  EXPECT_FALSE(files_.Has("t/age,t/call.NDX"));
  // An index that still held the old numbers would refer to record 2, which is gone. One clean row
  // through each index shows that both were rebuilt.
  for (const char* index : {"t/age", "t/call"}) {
    SCOPED_TRACE(index);
    ASSERT_EQ(Run({"--csv", "t/club", index}), 0) << err_.str();
    EXPECT_EQ(out_.str(),
              "_recno,_deleted,CALL,AGE,SINCE,OK,NOTE\r\n"
              "1, ,\"AB,C\",-3.5,2005-03-05,F,soft wrap\r\n");
  }
  ASSERT_EQ(Run({"--info", "t/club"}), 0);
  // The lengths follow from the fields: 193 = 32 + 5 * 32 + 1, and 30 = 1 + 6 + 4 + 8 + 1 + 10.
  // Each offset counts from the deletion flag at 0, so CALL is at 1 and AGE at 1 + 6 = 7.
  EXPECT_EQ(out_.str(),
            "Table: t/CLUB.DBF\n"
            "Version: 83h (with memo file)\n"
            "Dialect: dBase III with memo\n"
            "Memo file: t/CLUB.DBT (dBase III, blocks of 512 bytes)\n"
            "Last update: 2026-12-22\n"
            "Code page: cp437 (default: byte 29 is 0)\n"
            "Records: 1\n"
            "Header length: 193\n"
            "Record length: 30\n"
            "Fields: 5\n"
            "  #  Name        Type  Length  Decimals  Offset\n"
            "  1  CALL        C          6         0       1\n"
            "  2  AGE         N          4         0       7\n"
            "  3  SINCE       D          8         0      11\n"
            "  4  OK          L          1         0      19\n"
            "  5  NOTE        M         10         0      20\n"
            "State: open\n");
}

// Reading stays possible, while a write is refused with the table untouched until
// --ignore-structural-index is given. Both kinds of table go through the same steps.
TEST_F(BatchTest, StructuralIndexMakesTheTableReadOnly) {
  for (auto [version, extension] : {std::pair{0x03, ".MDX"}, {0x30, ".CDX"}}) {
    SCOPED_TRACE(extension);
    // A reference, so the edits below change the stored file, and later comparisons see what the
    // commands did to it.
    std::vector<uint8_t>& dbf = files_.Bytes("t/IDX.DBF");
    dbf = TableBytes({{"CALL", 'C', 6}}, {" W1AW  ", "*K3X   ", " N0AX  "});
    if (version == 0x30) {
      // A Visual FoxPro header has the backlink after the descriptors.
      dbf.insert(dbf.begin() + 32 + 32 + 1, 263, 0);
      // The header length has to grow with the inserted bytes, to 32 + 32 + 1 + 263 = 328, or the
      // records would be looked for inside the backlink.
      PutLE16(&dbf[8], 32 + 32 + 1 + 263);
    }
    dbf[0] = static_cast<uint8_t>(version);
    // Bit 0 of header byte 28 marks a table with a structural index. No index file is made here:
    // the mark alone makes the table read only.
    dbf[28] = 0x01;
    // Taken after the header edits, so the later comparison shows only what the refused commands
    // might have changed.
    const std::vector<uint8_t> before = dbf;
    const std::string why = std::string("its structural index (") + extension +
                            ") would go stale; --ignore-structural-index allows writing";
    ASSERT_EQ(Run({"--info", "t/idx"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("\nStructural index: " + std::string(extension) + "\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("\nRead only: " + why + "\n"), std::string::npos) << out_.str();
    ASSERT_EQ(Run({"--csv", "t/idx"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "_recno,_deleted,CALL\r\n1, ,W1AW\r\n2,*,K3X\r\n3, ,N0AX\r\n");
    EXPECT_EQ(Run({"--pack", "t/idx"}), 1);
    EXPECT_EQ(err_.str(), "tablepen: error 158: t/IDX.DBF is read only: " + why + "\n");
    // The file names a real field and holds a row that fits it, so the refusal below comes from
    // the table's state and not from the CSV text.
    files_.Bytes("ROWS.CSV") = {'C', 'A', 'L', 'L', '\n', 'X', '\n'};
    EXPECT_EQ(Run({"--append-csv", "t/idx", "ROWS.CSV"}), 1);
    EXPECT_EQ(files_.Bytes("t/IDX.DBF"), before);

    // Allowed explicitly, it writes, and --info says the index is stale.
    ASSERT_EQ(Run({"--ignore-structural-index", "--info", "t/idx"}), 0) << err_.str();
    EXPECT_EQ(out_.str().find("Read only"), std::string::npos);
    EXPECT_NE(out_.str().find("reindex it in the program that owns it"), std::string::npos);
    // Here the option follows the operands, and in the --info run above it comes first; both
    // places are accepted. Without an index operand the pack goes ahead, dropping deleted record
    // 2.
    ASSERT_EQ(Run({"--pack", "t/idx", "--ignore-structural-index"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "Packed t/IDX.DBF: 2 of 3 records kept\n");
  }
}

// A Visual FoxPro table built byte by byte: NAME C(5) nullable, CNT I
// nullable, DBL B, CUR Y, TS T nullable, BIN Q(4) nullable, VC V(6) and
// _NullFlags; null bits NAME 0, CNT 1, TS 2, BIN length 3 and null 4, VC
// length 5. Record 1 holds a value in each, record 2 nulls (and VC full).
std::vector<uint8_t> VfpTypesTable() {
  // In the flags, 02h is nullable and 04h binary, so BIN has 06h for both.
  struct Field {
    const char* name;
    char type;
    int length;
    uint8_t flags;
  } const kFields[] = {{"NAME", 'C', 5, 0x02}, {"CNT", 'I', 4, 0x02},       {"DBL", 'B', 8, 0},
                       {"CUR", 'Y', 8, 0},     {"TS", 'T', 8, 0x02},        {"BIN", 'Q', 4, 0x06},
                       {"VC", 'V', 6, 0},      {"_NullFlags", '0', 1, 0x05}};
  std::vector<uint8_t> bytes(32, 0);
  bytes[0] = 0x32;
  // Starts at 1 for the deletion flag. With the fields the length comes to 1 + 5 + 4 + 8 + 8 + 8 +
  // 4 + 6 + 1 = 45.
  int record_length = 1;
  for (const Field& f : kFields) {
    std::vector<uint8_t> d(32, 0);
    std::copy(f.name, f.name + std::strlen(f.name), d.begin());
    d[11] = static_cast<uint8_t>(f.type);
    d[16] = static_cast<uint8_t>(f.length);
    d[18] = f.flags;
    bytes.insert(bytes.end(), d.begin(), d.end());
    record_length += f.length;
  }
  bytes.push_back(0x0D);
  bytes.insert(bytes.end(), 263, 0);
  // At this point the vector holds just the header, 32 + 8 * 32 + 1 + 263 = 552 bytes, so its size
  // is the header length. This has to come before the records are added.
  PutLE16(&bytes[8], static_cast<uint16_t>(bytes.size()));
  PutLE16(&bytes[10], static_cast<uint16_t>(record_length));
  bytes[4] = 2;
  // Numbers are stored low byte first. CUR counts ten-thousandths: 0001E240h is 123456, hence
  // 12.3456. TS is a day number, 2460370, followed by the milliseconds of the day, 47655500. BIN
  // and VC are shorter than their fields, so their last byte holds the length and their length
  // bits are set: 08h + 20h = 28h.
  const std::vector<uint8_t> one = {
      ' ',  'a',  'b',  ',',  'c',  ' ',               // NAME
      0xF9, 0xFF, 0xFF, 0xFF,                          // CNT -7
      0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,  // DBL 0.1
      0x40, 0xE2, 0x01, 0,    0,    0,    0,    0,     // CUR 12.3456
      0xD2, 0x8A, 0x25, 0x00, 0x4C, 0x2A, 0xD7, 0x02,  // TS 2024-02-29 13:14:15.500
      0x01, 0xFF, 0x00, 0x02,                          // BIN 01 FF, length 2
      'h',  'i',  0,    0,    0,    2,                 // VC "hi"
      0x28};                                           // length bits 3 and 5
  std::vector<uint8_t> two(1 + 5, ' ');                // NAME null
  // The 4 + 8 + 8 + 8 + 4 = 32 zero bytes cover CNT to BIN. Whether a zero is a value or a null
  // depends on the null bits alone, so DBL and CUR must come out as 0 and the others as nulls.
  two.insert(two.end(), 4 + 8 + 8 + 8 + 4, 0);         // CNT null, DBL and CUR 0, TS and BIN null
  for (char c : std::string("abcdef")) two.push_back(static_cast<uint8_t>(c));  // VC full
  // 01h + 02h + 04h + 10h = 17h. Length bit 5 stays clear, so VC has no length byte and its six
  // bytes are all text.
  two.push_back(0x17);  // null bits 0, 1, 2 and 4
  bytes.insert(bytes.end(), one.begin(), one.end());
  bytes.insert(bytes.end(), two.begin(), two.end());
  bytes.push_back(0x1A);
  return bytes;
}

// The same two records go through all three exports. A null is an empty value in CSV, null in JSON
// and NULL in SQL, while a zero stays a number; currency keeps its four decimals, even as 0.0000.
TEST_F(BatchTest, ExportsShowEveryTypeAndNull) {
  files_.Bytes("VFP.DBF") = VfpTypesTable();
  ASSERT_EQ(Run({"--csv", "vfp"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,NAME,CNT,DBL,CUR,TS,BIN,VC,_NullFlags\r\n"
            "1, ,\"ab,c\",-7,0.1,12.3456,2024-02-29 13:14:15.500,01ff,hi,28\r\n"
            "2, ,,,0,0.0000,,,abcdef,17\r\n");
  ASSERT_EQ(Run({"--json", "vfp"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "{\"_recno\":1,\"_deleted\":false,\"NAME\":\"ab,c\",\"CNT\":-7,\"DBL\":0.1,"
            "\"CUR\":12.3456,\"TS\":\"2024-02-29 13:14:15.500\",\"BIN\":\"01ff\",\"VC\":\"hi\","
            "\"_NullFlags\":\"28\"}\n"
            "{\"_recno\":2,\"_deleted\":false,\"NAME\":null,\"CNT\":null,\"DBL\":0,"
            "\"CUR\":0.0000,\"TS\":null,\"BIN\":null,\"VC\":\"abcdef\",\"_NullFlags\":\"17\"}\n");
  ASSERT_EQ(Run({"--sql", "vfp"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "CREATE TABLE \"VFP\" (\n  \"_recno\" INTEGER,\n  \"_deleted\" BOOLEAN,\n"
            "  \"NAME\" VARCHAR(5),\n  \"CNT\" INTEGER,\n  \"DBL\" DOUBLE PRECISION,\n"
            "  \"CUR\" NUMERIC(19,4),\n  \"TS\" TIMESTAMP,\n  \"BIN\" TEXT,\n  \"VC\" VARCHAR(6),\n"
            "  \"_NullFlags\" TEXT\n);\n"
            "BEGIN;\nINSERT INTO \"VFP\" VALUES\n"
            "(1,FALSE,'ab,c',-7,0.1,12.3456,'2024-02-29 13:14:15.500','01ff','hi','28'),\n"
            "(2,FALSE,NULL,NULL,0,0.0000,NULL,NULL,'abcdef','17');\nCOMMIT;\n");
  ASSERT_EQ(Run({"--info", "vfp"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Dialect: Visual FoxPro with varchar\n"), std::string::npos);
  // The offset is the flag plus the five fields before BIN: 1 + 5 + 4 + 8 + 8 + 8 = 34.
  EXPECT_NE(out_.str().find("  6  BIN         Q          4         0      34  nullable binary\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(BatchTest, AppendCsvTakesTheBinaryTypesAsCsvWritesThem) {
  files_.Bytes("VFP.DBF") = VfpTypesTable();
  const std::vector<uint8_t> before = files_.Bytes("VFP.DBF");
  // Replaces the whole input file, so each step below imports its own rows and none from the step
  // before.
  auto csv = [&](const std::string& text) {
    files_.Bytes("ROWS.CSV") = std::vector<uint8_t>(text.begin(), text.end());
  };
  // Values the types cannot hold are reported, and nothing is appended.
  csv("CNT,DBL,CUR,TS,BIN,_NullFlags\n1.5,x,0.12345,2024-02-30,01,1\n");
  EXPECT_EQ(Run({"--append-csv", "vfp", "ROWS.CSV"}), 1);
  EXPECT_EQ(err_.str(),
            "tablepen: error 920: ROWS.CSV line 2, column 1 (CNT): \"1.5\" is not a whole number "
            "of 32 bits\n"
            "tablepen: error 920: ROWS.CSV line 2, column 2 (DBL): \"x\" is not a number\n"
            "tablepen: error 920: ROWS.CSV line 2, column 3 (CUR): \"0.12345\" is not a number "
            "with at most four decimals\n"
            "tablepen: error 920: ROWS.CSV line 2, column 4 (TS): \"2024-02-30\" is not a date and "
            "time of the form YYYY-MM-DD HH:MM:SS\n"
            "tablepen: error 920: ROWS.CSV line 2, column 5 (BIN): binary values are not taken "
            "from CSV\n"
            "tablepen: error 920: ROWS.CSV line 2, column 6 (_NullFlags): \"1\" is not 1 bytes in "
            "hex digits\n");
  EXPECT_EQ(files_.Bytes("VFP.DBF"), before);
  // As --csv writes them, null bits included.
  csv("NAME,CNT,DBL,CUR,TS,_NullFlags\n"
      "new,-42,-2.5,7.25,2001-02-03 04:05:06.007,00\n"
      ",,,,,17\n");
  ASSERT_EQ(Run({"--append-csv", "vfp", "ROWS.CSV"}), 0) << err_.str();
  ASSERT_EQ(Run({"--csv", "vfp"}), 0) << err_.str();
  // BIN and VC are not among the imported columns. Row 3 has null bits 00, so its BIN shows as
  // four zero bytes; row 4 has 17h, so NAME, CNT, TS and BIN are null. Its DBL and CUR have no
  // null bit and read as 0.
  const std::string out = out_.str();
  EXPECT_EQ(out.substr(out.find("\r\n3,")),
            "\r\n3, ,new,-42,-2.5,7.2500,2001-02-03 04:05:06.007,00000000,,00\r\n"
            "4, ,,,0,0.0000,,,,17\r\n");
}

// dBase 7: 48-byte descriptors, long names, big-endian sortable numbers.
TEST_F(BatchTest, Dbase7TablesAreReadAndNeverWritten) {
  // The fixed part of this header is 68 bytes, not 32, with the field descriptors after it.
  std::vector<uint8_t> bytes(68, 0);
  bytes[0] = 0x04;
  bytes[1] = 126, bytes[2] = 12, bytes[3] = 1;
  bytes[4] = 1;
  struct Field {
    const char* name;
    char type;
    int length;
  } const kFields[] = {{"CUSTOMER_NAME_IN_FULL", 'C', 5},
                       {"ID", '+', 4},
                       {"COUNT", 'I', 4},
                       {"RATE", 'O', 8},
                       {"STAMP", '@', 8}};
  int record_length = 1;
  for (const Field& f : kFields) {
    std::vector<uint8_t> d(48, 0);
    std::copy(f.name, f.name + std::strlen(f.name), d.begin());
    // The name takes the first 32 bytes of a descriptor, so type and length come at 32 and 33.
    d[32] = static_cast<uint8_t>(f.type);
    d[33] = static_cast<uint8_t>(f.length);
    bytes.insert(bytes.end(), d.begin(), d.end());
    record_length += f.length;
  }
  bytes.push_back(0x0D);
  // The vector ends with the header here, 68 + 5 * 48 + 1 = 309 bytes, so this must come before
  // the record is added.
  PutLE16(&bytes[8], static_cast<uint16_t>(bytes.size()));
  PutLE16(&bytes[10], static_cast<uint16_t>(record_length));
  std::string record = " abc  ";
  // Built from a list of characters, because a plain string literal would end at its first zero
  // byte. The sign bit is stored inverted, so that the bytes sort like the numbers: 1 is
  // 80000001h.
  record += std::string({'\x80', 0, 0, 1});                   // ID 1
  // -7 is FFFFFFF9h, and with the sign bit inverted 7FFFFFF9h.
  record += std::string({'\x7F', '\xFF', '\xFF', '\xF9'});    // COUNT -7
  // 0.5 is 3FE0h followed by zero bytes; for a positive number the sign bit is set, which gives
  // BFE0h.
  record += std::string({'\xBF', '\xE0', 0, 0, 0, 0, 0, 0});  // RATE 0.5
  std::string stamp(8, '\0');
  // The same day number and milliseconds as in the Visual FoxPro table, so both formats must print
  // the same moment.
  EncodeDateTime({2460370, 47655500}, Dialect::kDbase7, stamp.data());
  record += stamp;
  bytes.insert(bytes.end(), record.begin(), record.end());
  bytes.push_back(0x1A);
  files_.Bytes("D7.DBF") = bytes;
  ASSERT_EQ(Run({"--csv", "d7"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,CUSTOMER_NAME_IN_FULL,ID,COUNT,RATE,STAMP\r\n"
            "1, ,abc,1,-7,0.5,2024-02-29 13:14:15.500\r\n");
  ASSERT_EQ(Run({"--info", "d7"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Dialect: dBase 7 without memo\n"), std::string::npos);
  EXPECT_NE(out_.str().find("Read only: this program reads dBase 7 tables but does not write "
                            "them\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("  2  ID          +          4         0       6  autoincrement "
                            "(next 0, step 1)\n"),
            std::string::npos)
      << out_.str();
  // The option lifts just the structural index rule. The dialect still forbids writing, and the
  // message gives that reason.
  EXPECT_EQ(Run({"--pack", "d7", "--ignore-structural-index"}), 1);
  EXPECT_EQ(err_.str(),
            "tablepen: error 158: D7.DBF is read only: this program reads dBase 7 tables but does "
            "not write them\n");
  EXPECT_EQ(files_.Bytes("D7.DBF"), bytes);
}

TEST_F(BatchTest, NamesBeyondAsciiAreWrittenAsGiven) {
  // The literal is split because a hex escape takes in as many hex digits as follow it: the e of
  // "es" would otherwise become part of the escape.
  const std::string name =
      "t/Donn\xC3\xA9"
      "es";  // UTF-8, as the system names it
  // The memo file is copied under the new name as well, since the table has a memo field and
  // --info shows the memo file's name.
  files_.Bytes(name + ".DBF") = files_.Bytes("t/CLUB.DBF");
  files_.Bytes(name + ".DBT") = files_.Bytes("t/CLUB.DBT");
  ASSERT_EQ(Run({"--info", name}), 0) << err_.str();
  // Compares the text up to the "Last update" line, the part that holds the two file names.
  EXPECT_EQ(out_.str().substr(0, out_.str().find("Last")),
            "Table: " + name +
                ".DBF\nVersion: 83h (with memo file)\nDialect: dBase III with memo\nMemo file: " +
                name + ".DBT (dBase III, blocks of 512 bytes)\n");
  EXPECT_EQ(Run({"--csv", "t/No\xC3\xABl"}), 1);
  EXPECT_EQ(err_.str(), "tablepen: error 2: t/No\xC3\xABl.DBF: " + kNoSuchFile + "\n");
  // Names of any script are reported as they are.
  err_.str("");
  EXPECT_EQ(Run({"--csv", "t/Клиенты"}), 1);
  EXPECT_EQ(err_.str(), "tablepen: error 2: t/Клиенты.DBF: " + kNoSuchFile + "\n");
}

TEST_F(BatchTest, ErrorsGoToStandardErrorWithTheirCode) {
  files_.Bytes("t/dir.dbf/inside");  // t/dir.dbf is a directory
  // Status 1 is for a failure while working, status 2 for wrong arguments found before anything is
  // opened.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // "" : any text
  } const kCases[] = {
      {{"--csv", "t/none"}, 1, "tablepen: error 2: t/none.DBF: " + kNoSuchFile + "\n"},
      {{"--csv", "t/club", "t/none"}, 1, "tablepen: error 2: t/none.NDX: " + kNoSuchFile + "\n"},
      {{"--info", "t/dir.dbf"},
       1,
       "tablepen: error 2: t/dir.dbf: " + std::string(std::strerror(EISDIR)) + "\n"},
      {{"--reindex", "t/club", "t/x", "NOPE"},
       1,
       "tablepen: error 601: Error in QZ_dBase formula assignment: NOPE\n"},
      {{"--info"}, 2, "tablepen: --info takes TABLE; see tablepen --help\n"},
      {{"--reindex", "t/club", "t/x"}, 2, ""},
      {{}, 2, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(Run(c.args), c.status);
    if (!c.err.empty()) {
      EXPECT_EQ(err_.str(), c.err);
    }
    // Checked for every case, so those without an expected text still have to report something.
    EXPECT_FALSE(err_.str().empty());
  }
  // Three bytes cannot hold a table header, so the message names the size found and the size
  // needed.
  files_.Bytes("t/BAD.DBF") = {1, 2, 3};
  EXPECT_EQ(Run({"--info", "t/bad"}), 1);
  EXPECT_EQ(err_.str(),
            "tablepen: error 157: t/BAD.DBF not a dBase III file: the file has 3 bytes, fewer "
            "than the 32 of a table header\n");
  // Two of the cases above named t/x as the index to build, one with a bad expression and one with
  // no expression. Neither may leave a file behind.
  EXPECT_FALSE(files_.Has("t/x.NDX"));
}

// 0: done; 1: nothing changed; 4: the files changed, and problems were
// reported on the way.
TEST_F(BatchTest, PackAndReindexStatusesTellWhetherFilesChanged) {
  // Each damage runs on freshly made files. In the first case 193 + 20 + 9 is the last digit of
  // the NOTE reference in record 1, so block 1 becomes block 9, which the memo file does not have.
  struct Case {
    const char* name;
    std::function<void()> damage;
    std::vector<std::string> args;
    int status;
    const char* err;
  } const kCases[] = {
      {"a memo reference outside the memo file is dropped",
       [&] { files_.Bytes("t/CLUB.DBF")[193 + 20 + 9] = '9'; },
       {"--pack", "t/club"},
       4,
       "tablepen: error 100: Memo block 9 Out of Range for File t/CLUB.DBT\n"},
      {"a count beyond the records there is cut",
       [&] { files_.Bytes("t/CLUB.DBF")[4] = 9; },
       {"--reindex", "t/club", "t/age", "AGE"},
       4,
       "tablepen: error 100: t/CLUB.DBF holds 3 records, not 9\n"},
      {"an unreadable memo gives the pack up",
       [&] { files_.FailReadsOf("t/CLUB.DBT"); },
       {"--pack", "t/club"},
       1,
       "tablepen: error 100: t/CLUB.DBT\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Makes the table and its memo file anew, as the case before has packed or damaged them. It
    // does not touch index files, so t/age.NDX is removed separately.
    SetUp();
    (void)files_.Remove("t/age.NDX");
    c.damage();
    // Copied after the damage, so a status of 1 is checked against the table as the command found
    // it.
    const std::vector<uint8_t> dbf = files_.Bytes("t/CLUB.DBF");
    EXPECT_EQ(Run(c.args), c.status);
    files_.FailReadsOf("");
    EXPECT_EQ(err_.str(), c.err);
    // Status 1 promises unchanged files, so there is no report line either. With status 4 the work
    // was done and its report line is written beside the error.
    if (c.status == 1) {
      EXPECT_EQ(out_.str(), "");
      EXPECT_EQ(files_.Bytes("t/CLUB.DBF"), dbf);
    } else {
      EXPECT_NE(out_.str(), "");
    }
  }
}

TEST_F(BatchTest, ATableInUseIsNotChanged) {
  files_.set_lock_holder(4242);
  RecordingSink sink;
  // The viewer lives to the end of the test and keeps the table open, so each command below meets
  // a table in use.
  TableFile viewer(files_, clock_, sink);
  ASSERT_TRUE(viewer.Init("t/club"));
  viewer.Open();
  const std::vector<uint8_t> dbf = files_.Bytes("t/CLUB.DBF");
  // Both commands would replace or add files, so each must stop before its first write: the table
  // keeps its bytes and no index appears.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--pack", "t/club"}, {"--reindex", "t/club", "t/age", "AGE"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(err_.str(), "tablepen: error 33: t/CLUB.DBF is in use by process 4242\n");
    EXPECT_EQ(files_.Bytes("t/CLUB.DBF"), dbf);
    EXPECT_FALSE(files_.Has("t/age.NDX"));
  }
  // Readers go on beside a reader.
  EXPECT_EQ(Run({"--info", "t/club"}), 0) << err_.str();
  EXPECT_EQ(Run({"--csv", "t/club"}), 0) << err_.str();
  // The refused commands reported to their own error stream; nothing reached the sink of the
  // viewer.
  EXPECT_TRUE(sink.entries().empty());
}

// A commit record a crash left is finished by the next run, which says so.
TEST_F(BatchTest, AnInterruptedPackIsFinishedByTheNextRun) {
  files_.Bytes("t/CLUB.DBF")[193] = '*';
  const std::vector<uint8_t> dbf = files_.Bytes("t/CLUB.DBF"), dbt = files_.Bytes("t/CLUB.DBT");
  // The last changes of a pack are its two renames and the record's removal:
  // die after the first rename.
  const size_t start = files_.changes();
  // This run is there to count the file changes of a complete pack. The second run repeats it from
  // the same bytes, so the count tells where to stop it.
  ASSERT_EQ(Run({"--pack", "t/club"}), 0);
  const size_t changes = files_.changes() - start;
  // Both files go back to their state before the pack, since the first run has replaced them.
  files_.Bytes("t/CLUB.DBF") = dbf;
  files_.Bytes("t/CLUB.DBT") = dbt;
  files_.CrashAfter(changes - 4);
  EXPECT_NE(Run({"--pack", "t/club"}), 0);
  files_.CrashAfter(std::nullopt);
  // Confirms that the stop came after the commit record was written. An earlier stop would leave
  // nothing to finish, and the checks below would prove nothing.
  ASSERT_TRUE(files_.Has("t/CLUB.DBF-commit"));
  // Even --info, which changes nothing itself, completes the pack before it reads. The status is 0
  // and the line on the error stream is a notice without an error code.
  ASSERT_EQ(Run({"--info", "t/club"}), 0);
  EXPECT_EQ(err_.str(),
            "tablepen: t/CLUB.DBF: finished the interrupted pack of CLUB.DBF, CLUB.DBT\n");
  // Records 1 and 2 were both deleted, so one of three is left.
  EXPECT_NE(out_.str().find("Records: 1\n"), std::string::npos) << out_.str();
  EXPECT_FALSE(files_.Has("t/CLUB.DBF-commit"));
  EXPECT_FALSE(files_.Has("t/CLUB.DBF-new"));
}

}  // namespace
}  // namespace table
