/*
 * Checks exports from the stored bytes to the finished text. One test covers the number helpers
 * alone; the others run "--json" and "--sql" and compare the output. Most use the mixed table that
 * SetUp writes, whose four records hold quotes, a backslash, a deleted record, blank fields and an
 * overflowed number. Further tables made on the spot serve for the empty and the very long case.
 */
#include "table/table_export.h"

#include <gtest/gtest.h>

#include "table/data_io_fixture.h"
#include "table/field_text.h"
#include "table/sql_writer.h"

namespace table {
namespace {

// JSON allows no leading plus, no leading zeros and no bare point, so "+007" becomes 7 and ".50"
// becomes 0.50. Text that is no number has no JSON form to compare.
TEST(FieldTextTest, NumbersInJson) {
  struct Case {
    const char* stored;
    bool number;
    const char* json;
  } const kCases[] = {
      {"  12", true, "12"},
      {"-3.5", true, "-3.5"},
      {"+007", true, "7"},
      {".50", true, "0.50"},
      {"-3.", true, "-3"},
      {"000", true, "0"},
      {"1.5E+03", true, "1.5E+03"},
      {"-.5e2", true, "-0.5e2"},
      {"*****", false, ""},
      {"1.2.3", false, ""},
      {"-", false, ""},
      {".", false, ""},
      {"1e", false, ""},
      {"1 2", false, ""},
      {"", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(IsStoredNumber(c.stored), c.number);
    // AppendJsonNumber is only tried on text that IsStoredNumber accepts.
    if (!c.number) continue;
    std::string out;
    AppendJsonNumber(out, c.stored);
    EXPECT_EQ(out, c.json);
  }
}

class ExportTest : public ::testing::Test, protected testing::BatchRunner {
 protected:
  void SetUp() override { testing::WriteMixedTable(files, "t/MIX"); }
};

// Deleted records are exported with their flag, not left out. The asterisks in AGE come out as a
// string so that the content is kept, while blank numbers and dates become null.
TEST_F(ExportTest, JsonLines) {
  ASSERT_EQ(Batch({"--json", "t/mix"}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "{\"_recno\":1,\"_deleted\":false,\"CALL\":\"W1AW\",\"AGE\":12,\"PAY\":12.50,"
            "\"SINCE\":\"1990-01-05\",\"OK\":true,"
            "\"NOTE\":\"line one\\nsaid \\\"hi\\\" \\\\ 'x'\"}\n"
            "{\"_recno\":2,\"_deleted\":true,\"CALL\":\"O'Hara\\\"\",\"AGE\":7,\"PAY\":0.50,"
            "\"SINCE\":\"1999-12-31\",\"OK\":false,\"NOTE\":\"soft wrap, \xC3\xA4\"}\n"
            "{\"_recno\":3,\"_deleted\":false,\"CALL\":\"a,b\\\\\xC3\xA4\",\"AGE\":\"*****\","
            "\"PAY\":-3,\"SINCE\":null,\"OK\":null,\"NOTE\":\"\"}\n"
            "{\"_recno\":4,\"_deleted\":false,\"CALL\":\"\",\"AGE\":null,\"PAY\":null,"
            "\"SINCE\":null,\"OK\":false,\"NOTE\":\"\"}\n");
}

// Unlike JSON, SQL takes numbers as stored, so +007, .50 and -3. pass unchanged, and the asterisks
// become NULL in the numeric column. Single quotes are doubled; a line break stays inside its
// literal.
TEST_F(ExportTest, SqlScript) {
  ASSERT_EQ(Batch({"--sql", "t/mix"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "CREATE TABLE \"MIX\" (\n"
            "  \"_recno\" INTEGER,\n"
            "  \"_deleted\" BOOLEAN,\n"
            "  \"CALL\" VARCHAR(8),\n"
            "  \"AGE\" NUMERIC(5,0),\n"
            "  \"PAY\" NUMERIC(9,2),\n"
            "  \"SINCE\" DATE,\n"
            "  \"OK\" BOOLEAN,\n"
            "  \"NOTE\" TEXT\n"
            ");\n"
            "BEGIN;\n"
            "INSERT INTO \"MIX\" VALUES\n"
            "(1,FALSE,'W1AW',12,12.50,'1990-01-05',TRUE,'line one\nsaid \"hi\" \\ ''x'''),\n"
            "(2,TRUE,'O''Hara\"',+007,.50,'1999-12-31',FALSE,'soft wrap, \xC3\xA4'),\n"
            "(3,FALSE,'a,b\\\xC3\xA4',NULL,-3.,NULL,NULL,''),\n"
            "(4,FALSE,'',NULL,NULL,NULL,FALSE,'');\n"
            "COMMIT;\n");
}

TEST_F(ExportTest, SqlTransactionsAndInsertsAreCut) {
  // One row more than a transaction holds, so that a second one must open for the last row alone.
  // Each record is a blank deletion flag and the one character of field A.
  std::vector<std::string> records(kRowsPerTransaction + 1, " x");
  files.Bytes("BIG.DBF") = testing::TableBytes({{"A", 'C', 1}}, records);
  ASSERT_EQ(Batch({"--sql", "big"}), 0) << err.str();
  const std::string sql = out.str();
  auto count = [&](const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits would count too.
    for (size_t at = sql.find(what); at != std::string::npos; at = sql.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("BEGIN;\n"), 2u);
  EXPECT_EQ(count("COMMIT;\n"), 2u);
  EXPECT_EQ(count("INSERT INTO"), size_t(kRowsPerTransaction / kRowsPerInsert + 1));
  EXPECT_EQ(count(";\n"), count("INSERT INTO") + 5);  // + CREATE, 2 BEGIN, 2 COMMIT
  const std::string end =
      "COMMIT;\nBEGIN;\nINSERT INTO \"BIG\" VALUES\n(5001,FALSE,'x');\nCOMMIT;\n";
  // The end shows the cut itself: the first transaction closes before row 5001 starts its own
  // INSERT.
  EXPECT_EQ(sql.substr(sql.size() - end.size()), end);
}

TEST_F(ExportTest, EmptyTableAndIndexOrder) {
  files.Bytes("NONE.DBF") = testing::TableBytes({{"A", 'C', 1}}, {});
  ASSERT_EQ(Batch({"--json", "none"}), 0) << err.str();
  EXPECT_EQ(out.str(), "");
  ASSERT_EQ(Batch({"--sql", "none"}), 0) << err.str();
  // With no rows there is a CREATE TABLE but neither a transaction nor an INSERT, which would be
  // invalid without values.
  EXPECT_EQ(out.str(),
            "CREATE TABLE \"NONE\" (\n  \"_recno\" INTEGER,\n  \"_deleted\" BOOLEAN,\n"
            "  \"A\" VARCHAR(1)\n);\n");
  // The index on CALL must be built first; the export below then names it and follows its order.
  ASSERT_EQ(Batch({"--reindex", "t/mix", "t/call", "CALL"}), 0) << err.str();
  ASSERT_EQ(Batch({"--json", "t/mix", "t/call"}), 0) << err.str();
  std::string order;
  for (size_t at = out.str().find("_recno\":"); at != std::string::npos;
       at = out.str().find("_recno\":", at + 1))
    order += out.str()[at + 8];
  // Keys sort by byte value, which puts capitals before small letters, so "a,b" comes last.
  EXPECT_EQ(order, "4213");  // blank, O'Hara, W1AW, a,b
}

TEST_F(ExportTest, RefusedOutputEndsTheWalkQuietly) {
  // The caller's checked output reports the failure with the system's reason.
  std::ostringstream broken;
  // Set before the export starts, so ExportTable finds out.good() false at its first test and
  // encodes no row.
  broken.setstate(std::ios::badbit);
  EXPECT_EQ(RunBatch({"--json", "t/mix"}, broken, err, files, clock), 0);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace table
