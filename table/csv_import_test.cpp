/*
 * Runs --append-csv through the batch command line and checks exit status, messages and file
 * bytes, on files held in memory. Each test starts from two tables: MIX with records, and an empty
 * one named new with the same fields. What was appended is read back through --csv, so the two
 * commands are checked against each other. Each run replaces the output and error texts, so they
 * are compared right after it.
 */
#include "table/csv_import.h"

#include <gtest/gtest.h>

#include "table/data_io_fixture.h"

namespace table {
namespace {

using testing::MemoRef;
using testing::TableBytes;

class AppendCsvTest : public ::testing::Test, protected testing::BatchRunner {
 protected:
  void SetUp() override {
    testing::WriteMixedTable(files, "MIX");
    ASSERT_EQ(Batch({"--create", "new", "CALL C(8), AGE N(5), PAY N(7,2), SINCE D, OK L, NOTE M"}),
              0)
        << err.str();
  }
  std::string Csv(const std::string& table, const std::string& index = "") {
    std::vector<std::string> args = {"--csv", table};
    if (!index.empty()) args.push_back(index);
    EXPECT_EQ(Batch(args), 0) << err.str();
    return out.str();
  }
  void WriteFile(const std::string& name, const std::string& text) {
    files.Bytes(name).assign(text.begin(), text.end());
  }
};

TEST_F(AppendCsvTest, RoundTripOfCsvOutput) {
  // The invalid date of record 3 is no value --append-csv takes: cleared.
  for (size_t i = 0; i < 8; ++i) files.Bytes("MIX.DBF")[32 + 6 * 32 + 1 + 2 * 40 + 21 + i] = ' ';
  const std::string csv = Csv("mix");
  WriteFile("mix.csv", csv);
  ASSERT_EQ(Batch({"--append-csv", "new", "mix.csv"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Appended 4 records to new.DBF\n");
  // Equal even in _recno, as the new table was empty and its records are numbered from 1 too.
  EXPECT_EQ(Csv("new"), csv);
  // The CSV once more, from standard input, without the _recno column and
  // with the columns in another order and case.
  std::istringstream in("ok,Call,_DELETED\nt,\"new\",*\n,,\n");
  ASSERT_EQ(Batch({"--append-csv", "new", "-"}, &in), 0) << err.str();
  const std::string after = Csv("new");
  // Behind the first four records: t is stored as T, and the row of two commas has three empty
  // values, so it is no empty line but live record 6, whose blank OK field reads as ?.
  EXPECT_EQ(after.substr(csv.size()), "5,*,new,,,,T,\r\n6, ,,,,,?,\r\n");
}

TEST_F(AppendCsvTest, NothingIsAppendedWhenARowIsWrong) {
  const std::string header = "CALL,AGE,PAY,SINCE,OK,NOTE\n";
  const std::string good = "W1AW,1,2.5,2000-02-29,T,memo\n";
  struct Case {
    std::string csv;
    const char* err;
  } const kCases[] = {
      {"CALL,WHO\n", "error 921: x.csv line 1, column 2: the table has no field named \"WHO\""},
      {"CALL,call\n", "error 921: x.csv line 1, column 2: field call is named twice"},
      {"", "error 921: x.csv line 1: no header row naming the fields"},
      {header + good + "ABCDEFGHI,,,,,\n",
       "error 920: x.csv line 3, column 1 (CALL): text of 9 characters is too long for CALL "
       "C(8)"},
      {header + good + ",123456,,,,\n",
       "error 920: x.csv line 3, column 2 (AGE): number 123456 is too wide for AGE N(5)"},
      {header + good + ",1x,,,,\n",
       "error 920: x.csv line 3, column 2 (AGE): \"1x\" is not a number"},
      {header + good + ",,,1999-02-29,,\n",
       "error 920: x.csv line 3, column 4 (SINCE): \"1999-02-29\" is not a date of the form "
       "YYYY-MM-DD"},
      {header + good + ",,,12/31/99,,\n",
       "error 920: x.csv line 3, column 4 (SINCE): \"12/31/99\" is not a date of the form "
       "YYYY-MM-DD"},
      {header + good + ",é,,,,\n",
       "error 920: x.csv line 3, column 2 (AGE): \"é\" is not a number"},
      {header + good + ",日,,,,\n",
       "error 920: x.csv line 3, column 2 (AGE): \"日\" is not a number"},
      {header + good + ",,,,X,\n",
       "error 920: x.csv line 3, column 5 (OK): \"X\" is not one of T, F, Y, N, ?"},
      {header + good + "\"a\nb\",,,,,\n" + "\xE2\x82\xAC,,,,,\n",
       "error 920: x.csv line 3, column 1 (CALL): a character that code page cp437 lacks\n"
       "tablepen: error 920: x.csv line 5, column 1 (CALL): a character that code page cp437 "
       "lacks"},
      {header + good + ",,\n", "error 920: x.csv line 3: 3 values, the header has 6"},
      {header + good + "\"open,,,,,\n", "error 920: x.csv line 3: a quoted field is not closed"},
      {"_deleted,CALL\nx,A\n",
       "error 920: x.csv line 2, column 1 (_deleted): \"x\" is not \"*\" or a blank"},
  };
  const std::vector<uint8_t> before = files.Bytes("new.DBF");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.csv);
    WriteFile("x.csv", c.csv);
    EXPECT_EQ(Batch({"--append-csv", "new", "x.csv"}), 1);
    EXPECT_EQ(err.str(), std::string("tablepen: ") + c.err + "\n");
    EXPECT_EQ(files.Bytes("new.DBF"), before);
    // Still 512 bytes: the memo of the sound row was not written either, though memos go out
    // before records.
    EXPECT_EQ(files.Bytes("new.DBT").size(), 512u);
  }
  EXPECT_EQ(Batch({"--append-csv", "new", "none.csv"}), 1);
  EXPECT_EQ(err.str(), "tablepen: error 2: none.csv: No such file or directory\n");
}

TEST_F(AppendCsvTest, EveryIndexNamedSeesTheNewRows) {
  files.Bytes("CALLS.DBF") =
      TableBytes({{"CALL", 'C', 6}, {"AGE", 'N', 3}}, {" W1AW   30", " K3LR   12"});
  ASSERT_EQ(Batch({"--reindex", "calls", "bycall", "CALL"}), 0) << err.str();
  ASSERT_EQ(Batch({"--reindex", "calls", "byage", "AGE"}), 0) << err.str();
  WriteFile("more.csv", "CALL,AGE\nAA1A,40\nZZ9Z,1\n");
  ASSERT_EQ(Batch({"--append-csv", "calls", "more.csv", "bycall", "byage"}), 0) << err.str();
  // Takes the first digit after each line end but the last, which is the record number. Only
  // numbers up to 9 can be told apart this way.
  auto order = [&](const std::string& index) {
    std::string csv = Csv("calls", index), numbers;
    for (size_t at = csv.find("\r\n"); at + 2 < csv.size(); at = csv.find("\r\n", at + 2))
      numbers += csv[at + 2];
    return numbers;
  };
  // By call the keys run AA1A, K3LR, W1AW, ZZ9Z, and by age 1, 12, 30, 40; the new rows are
  // records 3 and 4.
  EXPECT_EQ(order("bycall"), "3214");
  EXPECT_EQ(order("byage"), "4213");
  // An index that cannot be opened stops the append before it starts.
  WriteFile("more.csv", "CALL\nNEW\n");
  EXPECT_EQ(Batch({"--append-csv", "calls", "more.csv", "bycall", "nosuch"}), 1);
  EXPECT_EQ(err.str(), "tablepen: error 2: nosuch.NDX: No such file or directory\n");
  // Had NEW been appended, its record 5 would stand between K3LR and W1AW.
  EXPECT_EQ(order("bycall"), "3214");
}

}  // namespace
}  // namespace table
