/*
 * Checks table creation at two levels. The field list test calls ParseFieldList directly and
 * compares exact error texts, so a reworded message must be changed here too. The other tests run
 * the "--create" command against the fixture's files, then look at the bytes written, reopen the
 * table through TableFile, or make sure that a refusal changed nothing.
 */
#include "table/table_create.h"

#include <gtest/gtest.h>

#include "table/data_io_fixture.h"
#include "table/table_file.h"

namespace table {
namespace {

TEST(FieldListTest, GrammarAndChecks) {
  // Accepted lists include the limits themselves, such as C(254) and N(19,15), and the refused
  // ones step just past them. Names in mixed case and blanks inside the parentheses are covered as
  // well.
  struct Case {
    std::string list;
    const char* error;  // nullptr: accepted
  } const kCases[] = {
      {"NAME C(20), CITY C(10), AMOUNT N(10,2), BORN D, ACTIVE L, NOTES M", nullptr},
      {" name c( 20 ) ,n_2 n(19,15),x9 N(3)", nullptr},
      {"A C(254)", nullptr},
      {"A C(255)", "field A: length 255 is out of range 1-254"},
      {"A C(0)", "field A: length 0 is out of range 1-254"},
      {"A C", "field A: type C needs a length, as in C(10)"},
      {"A C(x)", "field A: length \"x\" is not a number"},
      {"A C(5,1)", "field A: type C takes no decimals"},
      {"A N(20)", "field A: length 20 is out of range 1-19"},
      {"A N(5,4)", "field A: 4 decimals in 5 characters (at most 3)"},
      {"A N(19,16)", "field A: 16 decimals in 19 characters (at most 15)"},
      {"A D(8)", "field A: type D has a fixed length of 8"},
      {"A X", "field A: type X is none of C, N, D, L, M"},
      {"A", "field A has no type"},
      {"A C(1),, B C(1)", "empty field in the field list"},
      {"", "empty field in the field list"},
      {"ELEVENCHARS C(1)", "field name ELEVENCHARS is longer than 10 characters"},
      {"1A C(1)", "field name 1A does not start with a letter"},
      {"A-B C(1)", "field name A-B has a character other than letters, digits and _"},
      {"A C(1), b L", nullptr},
      {"A C(1), a L", "field name A appears twice"},
      {"A C(254), B C(254), C C(254), D C(254), E C(254), F C(254), G C(254), H C(254), "
       "I C(254), J C(254), K C(254), L C(254), M C(254), N C(254), O C(254), P C(254)",
       "records of 4065 bytes, more than 4000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    platform::StatusOr<std::vector<FieldInfo>> fields = ParseFieldList(c.list);
    if (c.error == nullptr) {
      EXPECT_TRUE(fields.ok()) << fields.status().message();
    } else {
      // ASSERT rather than EXPECT, as the message of an accepted list would tell nothing.
      ASSERT_FALSE(fields.ok());
      EXPECT_EQ(fields.status().message(), c.error);
      EXPECT_EQ(fields.status().number(), kErrorFieldList);
    }
  }
  std::string many;
  // The loop includes kMaxFields itself, so it makes F0 to F128: 129 fields, one too many.
  for (int i = 0; i <= kMaxFields; ++i) many += (i ? "," : "") + ("F" + std::to_string(i)) + " L";
  EXPECT_EQ(ParseFieldList(many).status().message(), "129 fields, more than 128");
}

class CreateTest : public ::testing::Test, protected testing::BatchRunner {};

TEST_F(CreateTest, MakesAnEmptyTableThatTheEngineReads) {
  // "t/club" has no extension and "Name" is in mixed case, so this run also covers the added
  // ".DBF" and the upper-casing of names.
  ASSERT_EQ(Batch({"--create", "t/club", "Name C(20), AMOUNT N(10,2), BORN D, OK L, NOTES M"}), 0)
      << err.str();
  EXPECT_EQ(out.str(), "Created t/club.DBF\n");
  ASSERT_TRUE(files.Has("t/club.DBT"));
  EXPECT_EQ(files.Bytes("t/club.DBT").size(), 512u);
  EXPECT_EQ(files.Bytes("t/club.DBT")[0], 1);
  const std::vector<uint8_t>& dbf = files.Bytes("t/club.DBF");
  // Header start, five descriptors, the end mark, and the end-of-file byte that CreateTable adds:
  // 194 bytes.
  ASSERT_EQ(dbf.size(), 32u + 5 * 32 + 1 + 1);
  EXPECT_EQ(dbf[0], 0x83);
  // In order: year less 1900, month, day, a four-byte count of 0, then two little-endian lengths.
  // The header has 193 bytes, and a record has 1 + 20 + 10 + 8 + 1 + 10 = 50.
  EXPECT_EQ((std::vector<uint8_t>(dbf.begin() + 1, dbf.begin() + 12)),
            (std::vector<uint8_t>{126, 12, 22, 0, 0, 0, 0, 193, 0, 50, 0}));
  EXPECT_EQ(dbf.back(), 0x1A);
  RecordingSink sink;
  TableFile table(files, clock, sink);
  // Opened by another spelling, which also shows that the lookup ignores case.
  ASSERT_TRUE(table.Init("t/CLUB"));
  // Each offset is the one before plus that field's length, from 1: 21, 31, 39, 40.
  EXPECT_EQ(table.fields(), (std::vector<FieldInfo>{{"NAME", 'C', 20, 0, 1},
                                                    {"AMOUNT", 'N', 10, 2, 21},
                                                    {"BORN", 'D', 8, 0, 31},
                                                    {"OK", 'L', 1, 0, 39},
                                                    {"NOTES", 'M', 10, 0, 40}}));
  EXPECT_EQ(sink.entries().size(), 0u);

  // No memo field: no memo file, version 03h.
  ASSERT_EQ(Batch({"--create", "plain.dbf", "A C(1)"}), 0) << err.str();
  EXPECT_EQ(files.Bytes("plain.dbf")[0], 0x03);
  EXPECT_FALSE(files.Has("plain.dbt"));
}

TEST_F(CreateTest, Refusals) {
  // One byte is enough: the refusal rests on the name, and the content shows later whether the
  // file was touched.
  files.Bytes("OLD.DBF") = {1};
  files.Bytes("memo.dbt") = {1};
  struct Case {
    std::vector<std::string> args;
    const char* err;
  } const kCases[] = {
      {{"--create", "old", "A C(1)"}, "tablepen: error 80: OLD.DBF: File exists\n"},
      {{"--create", "old.dbf", "A C(1)"}, "tablepen: error 80: OLD.DBF: File exists\n"},
      {{"--create", "memo.dbf", "A M"}, "tablepen: error 80: memo.dbt: File exists\n"},
      {{"--create", "new", "A C(300)"},
       "tablepen: error 910: field A: length 300 is out of range 1-254\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(Batch(c.args), 1);
    EXPECT_EQ(err.str(), c.err);
  }
  EXPECT_EQ(files.Bytes("OLD.DBF"), std::vector<uint8_t>{1});
  // The memo file was in the way, so the table must not have been started either.
  EXPECT_FALSE(files.Has("memo.dbf"));
  EXPECT_FALSE(files.Has("new.DBF"));
  // A missing field list is a usage error with exit code 2, unlike the 1 of a failed creation.
  EXPECT_EQ(Batch({"--create", "new"}), 2);
}

}  // namespace
}  // namespace table
