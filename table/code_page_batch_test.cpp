// The batch options in the table's code page: exports, --info, --encoding,
// --set-encoding, --append-csv, and byte 29 and the .cpg kept by writes.
#include <gtest/gtest.h>

#include <sstream>

#include "table/batch.h"
#include "table/code_page_choice.h"
#include "table/table_fixture.h"

namespace table {
namespace {

using testing::MemoBytes;
using testing::MemoRef;
using testing::TableBytes;

// Lets file contents be compared with a literal. The view made from a plain literal ends at its
// first zero byte, so text holding byte 0 needs another route.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Each test builds a table in a memory file system, runs the batch options on it as a command line
// would, and checks exit code, output and the stored bytes. Files last from one Run to the next
// within a test, so a later Run sees what an earlier one wrote.
class CodePageBatchTest : public ::testing::Test {
 protected:
  platform::MemoryFileSystem files_;
  platform::FixedClock clock_{0, platform::Date{2026, 12, 22}};
  std::ostringstream out_, err_;

  // NAME C(12) and NOTE M; "Café Müller" in cp1252 and a memo "Øre €5".
  void WriteTable(uint8_t byte29) {
    // The literal is split after 80h because a hex escape takes every hex digit that follows:
    // "\x805" would be one escape, not the euro sign and a 5.
    files_.Bytes("d/people.dbt") =
        MemoBytes({"\xD8re \x80"
                   "5"});
    // A record is a blank deletion mark, 12 bytes of NAME and 10 of NOTE. The first NOTE refers to
    // memo block 1; the second is blank, so that record has no memo and exports an empty NOTE.
    files_.Bytes("d/people.dbf") = TableBytes(
        {{"NAME", 'C', 12}, {"NOTE", 'M', 10}},
        {" Caf\xE9 M\xFCller " + MemoRef(1), " Zo\xEB        " + std::string(10, ' ')}, true);
    // Set after the table is built, so the text bytes stay the cp1252 ones whatever code page byte
    // 29 names.
    files_.Bytes("d/people.dbf")[kLanguageDriverOffset] = byte29;
  }
  void WriteCpg(std::string_view text) { files_.Bytes("d/people.cpg") = Bytes(text); }
  // Empties both streams first, so that a check sees the output of the latest run alone. `in`
  // stands for standard input, which the tests name as "-".
  int Run(const std::vector<std::string>& args, std::istream* in = nullptr) {
    out_.str("");
    err_.str("");
    return RunBatch(args, out_, err_, files_, clock_, in);
  }
  std::string CodePageLine() {
    EXPECT_EQ(Run({"--info", "d/people"}), 0) << err_.str();
    const std::string info = out_.str();
    const size_t at = info.find("Code page: ");
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
  }
};

TEST_F(CodePageBatchTest, ExportsWriteUtf8FromTheTablesCodePage) {
  WriteTable(0x03);
  ASSERT_EQ(Run({"--csv", "d/people"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,NAME,NOTE\r\n"
            "1, ,Café Müller,Øre €5\r\n"
            "2, ,Zoë,\r\n");
  ASSERT_EQ(Run({"--json", "d/people"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "{\"_recno\":1,\"_deleted\":false,\"NAME\":\"Café Müller\",\"NOTE\":\"Øre €5\"}\n"
            "{\"_recno\":2,\"_deleted\":false,\"NAME\":\"Zoë\",\"NOTE\":\"\"}\n");
  ASSERT_EQ(Run({"--sql", "d/people"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("(1,FALSE,'Café Müller','Øre €5')"), std::string::npos) << out_.str();
  // The same bytes read as another code page.
  ASSERT_EQ(Run({"--csv", "d/people", "--encoding", "cp850"}), 0) << err_.str();
  // The stored bytes have not changed, only their reading: in cp850 E9h is Ú, FCh is ³ and D8h is
  // Ï. --encoding wins over byte 29 = 03h.
  EXPECT_NE(out_.str().find("1, ,CafÚ M³ller,Ï"), std::string::npos) << out_.str();
  ASSERT_EQ(Run({"--encoding=utf-8", "--csv", "d/people"}), 0) << err_.str();
  // No high byte here forms a UTF-8 character: E9h and D8h lack their continuation bytes, FCh
  // starts none and 80h is a continuation byte alone. Each becomes one U+FFFD, and the ASCII after
  // it is kept.
  EXPECT_NE(out_.str().find("1, ,Caf\uFFFD M\uFFFDller,\uFFFDre \uFFFD5"), std::string::npos);
}

TEST_F(CodePageBatchTest, InfoSaysWhichCodePageAndWhy) {
  // The rows climb the order of precedence: nothing named, byte 29, a .cpg that beats byte 29,
  // then --encoding that beats both. The .cpg text with CR LF shows that a line end around the
  // name does no harm.
  struct Case {
    uint8_t byte29;
    const char* cpg;  // null: none
    const char* encoding;
    const char* line;
  } const kCases[] = {
      {0x00, nullptr, nullptr, "Code page: cp437 (default: byte 29 is 0)"},
      {0x03, nullptr, nullptr, "Code page: cp1252 (byte 29 = 03h)"},
      {0xC9, nullptr, nullptr, "Code page: cp1251 (byte 29 = C9h)"},
      {0x03, "UTF-8\r\n", nullptr, "Code page: utf-8 (from people.cpg)"},
      {0x03, "UTF-8", "1250", "Code page: cp1250 (from --encoding)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    files_ = platform::MemoryFileSystem();
    WriteTable(c.byte29);
    if (c.cpg != nullptr) WriteCpg(c.cpg);
    std::vector<std::string> args = {"--info", "d/people"};
    if (c.encoding != nullptr) args.insert(args.end(), {"--encoding", c.encoding});
    ASSERT_EQ(Run(args), 0) << err_.str();
    EXPECT_NE(out_.str().find(std::string(c.line) + "\n"), std::string::npos) << out_.str();
  }
}

TEST_F(CodePageBatchTest, UnknownCodePagesAreUsageErrors) {
  WriteTable(0x00);
  // A copy, since files_.Bytes gives access to the stored bytes themselves; a reference would be
  // compared with itself below.
  const std::vector<uint8_t> before = files_.Bytes("d/people.dbf");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--csv", "d/people", "--encoding", "klingon"},
        std::vector<std::string>{"--set-encoding", "d/people", "klingon"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(Run(args), kExitUsage);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(),
              "tablepen: unknown code page \"klingon\" (try cp437, cp850, cp1252, cp1251, "
              "iso-8859-1, utf-8, cp932)\n");
  }
  EXPECT_EQ(files_.Bytes("d/people.dbf"), before);
  EXPECT_FALSE(files_.Has("d/people.cpg"));
}

TEST_F(CodePageBatchTest, SetEncodingWritesByte29OrACpgFileAndNothingElse) {
  struct Case {
    const char* name;
    const char* old_cpg;  // null: none
    uint8_t byte29;       // after
    const char* cpg;      // after; null: none
    const char* said;
  } const kCases[] = {
      {"cp1252", nullptr, 0x03, nullptr, "Wrote byte 29 = 03h (cp1252) into d/people.dbf\n"},
      {"windows-1251", nullptr, 0xC9, nullptr, "Wrote byte 29 = C9h (cp1251) into d/people.dbf\n"},
      {"utf-8", nullptr, 0x57, "UTF-8\n", "Wrote d/people.cpg: UTF-8\n"},
      {"latin1", nullptr, 0x57, "LATIN1\n", "Wrote d/people.cpg: LATIN1\n"},
      // A .cpg would win over byte 29: it is rewritten too.
      {"cp866", "UTF-8", 0x65, "CP866\n",
       "Wrote byte 29 = 65h (cp866) into d/people.dbf\nWrote d/people.cpg: CP866\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The utf-8 row leaves a .cpg behind. Starting afresh gives the latin1 row a table without
    // one, as its null old_cpg says.
    files_ = platform::MemoryFileSystem();
    // 57h is read as cp1252 but is not the code written for it, so the cp1252 row must turn it
    // into 03h. Where no code is written for a code page (utf-8, latin1), 57h must survive and the
    // .cpg alone carries the name.
    WriteTable(0x57);
    if (c.old_cpg != nullptr) WriteCpg(c.old_cpg);
    std::vector<uint8_t> expected = files_.Bytes("d/people.dbf");
    expected[kLanguageDriverOffset] = c.byte29;
    const std::vector<uint8_t> memo = files_.Bytes("d/people.dbt");
    ASSERT_EQ(Run({"--set-encoding", "d/people", c.name}), 0) << err_.str();
    EXPECT_EQ(out_.str(), c.said);
    EXPECT_EQ(files_.Bytes("d/people.dbf"), expected);  // not even the date changes
    EXPECT_EQ(files_.Bytes("d/people.dbt"), memo);
    if (c.cpg == nullptr) {
      EXPECT_FALSE(files_.Has("d/people.cpg"));
    } else {
      EXPECT_EQ(files_.Bytes("d/people.cpg"), Bytes(c.cpg));
    }
    // The listing would show a temporary file or commit record left over from replacing the .cpg.
    platform::StatusOr<std::vector<platform::DirEntry>> entries = files_.ListDirectory("d");
    ASSERT_TRUE(entries.ok());
    std::string names;
    for (const platform::DirEntry& entry : *entries) names += entry.name + " ";
    EXPECT_EQ(names, c.cpg ? "people.cpg people.dbf people.dbt " : "people.dbf people.dbt ")
        << "no file left behind";
  }
}

TEST_F(CodePageBatchTest, PackReindexAndAppendKeepByte29AndTheCpgFile) {
  WriteTable(0xC9);
  // The .cpg and byte 29 disagree on purpose: é exists in cp1252 but not in cp1251, so the append
  // below succeeds only if the .cpg is followed.
  WriteCpg("ANSI 1252\r\n");
  std::istringstream csv("NAME\nJos\xC3\xA9\n");
  ASSERT_EQ(Run({"--append-csv", "d/people", "-"}, &csv), 0) << err_.str();
  ASSERT_EQ(Run({"--reindex", "d/people", "d/byname", "NAME"}), 0) << err_.str();
  ASSERT_EQ(Run({"--pack", "d/people", "d/byname"}), 0) << err_.str();
  EXPECT_EQ(files_.Bytes("d/people.dbf")[kLanguageDriverOffset], 0xC9);
  EXPECT_EQ(files_.Bytes("d/people.cpg"), Bytes("ANSI 1252\r\n"));
  // Read through the index, the records come by NAME: 1, 3, 2. None is deleted, so the pack has
  // kept their numbers.
  ASSERT_EQ(Run({"--csv", "d/people", "d/byname"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "_recno,_deleted,NAME,NOTE\r\n"
            "1, ,Café Müller,Øre €5\r\n"
            "3, ,José,\r\n"
            "2, ,Zoë,\r\n");
}

TEST_F(CodePageBatchTest, AppendCsvStoresTheCodePagesBytes) {
  WriteTable(0xC9);  // cp1251
  std::istringstream csv("NAME,NOTE\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82,\xD0\x96\n");
  ASSERT_EQ(Run({"--append-csv", "d/people", "-"}, &csv), 0) << err_.str();
  const std::vector<uint8_t>& table = files_.Bytes("d/people.dbf");
  // Steps back over the one byte that ends the file and the last record of 1 + 12 + 10 = 23 bytes.
  const size_t third = table.size() - 1 - 23;
  // The deletion mark and NAME, 13 bytes: the six letters took 12 bytes in the UTF-8 input but
  // take 6 in cp1251, and six blanks fill the field.
  EXPECT_EQ(std::string(table.begin() + long(third), table.begin() + long(third) + 13),
            " \xCF\xF0\xE8\xE2\xE5\xF2      ");
  ASSERT_EQ(Run({"--csv", "d/people"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("3, ,Привет,Ж\r\n"), std::string::npos) << out_.str();
  // cp1251 has no é, so the row is refused with exit code 1 and its place in the input, not stored
  // with a substitute.
  std::istringstream lacking("NAME\nCaf\xC3\xA9\n");
  EXPECT_EQ(Run({"--append-csv", "d/people", "-"}, &lacking), 1);
  EXPECT_EQ(err_.str(),
            "tablepen: error 920: standard input line 2, column 1 (NAME): a character that code "
            "page cp1251 lacks\n");
}

TEST_F(CodePageBatchTest, CreateMarksTheNewTableWithTheEncodingGiven) {
  ASSERT_EQ(Run({"--create", "d/new", "NAME C(10)", "--encoding", "cp1252"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "Created d/new.DBF\nWrote byte 29 = 03h (cp1252) into d/new.DBF\n");
  EXPECT_EQ(files_.Bytes("d/new.DBF")[kLanguageDriverOffset], 0x03);
  ASSERT_EQ(Run({"--create", "d/shapes", "NAME C(10)", "--encoding", "utf-8"}), 0) << err_.str();
  // The new table's extension is in upper case, so the .CPG's is too. Byte 29 stays 0, as no code
  // is written for UTF-8.
  EXPECT_EQ(out_.str(), "Created d/shapes.DBF\nWrote d/shapes.CPG: UTF-8\n");
  EXPECT_EQ(files_.Bytes("d/shapes.DBF")[kLanguageDriverOffset], 0x00);
}

TEST_F(CodePageBatchTest, SalvageKeepsTheCodePage) {
  WriteTable(0xC9);
  ASSERT_EQ(Run({"--salvage", "d/people", "d/saved"}), 0) << err_.str();
  EXPECT_EQ(files_.Bytes("d/saved.DBF")[kLanguageDriverOffset], 0xC9);
  EXPECT_FALSE(files_.Has("d/saved.CPG"));
  // From here the source has a .cpg that beats its C9h, so the salvaged table needs one as well.
  // In the last run --encoding beats both, and cp866 gives 65h.
  WriteCpg("utf-8");
  ASSERT_EQ(Run({"--salvage", "d/people", "d/again"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("\nWrote d/again.CPG: UTF-8\n"), std::string::npos) << out_.str();
  ASSERT_EQ(Run({"--salvage", "d/people", "d/given", "--encoding", "cp866"}), 0) << err_.str();
  EXPECT_EQ(files_.Bytes("d/given.DBF")[kLanguageDriverOffset], 0x65);
}

// In a UTF-8 memo the last byte of "č" (C4h 8Dh) before a line feed is the
// letter's, not a soft line end, and so is the trail byte of ロ (83h 8Dh) in
// cp932; an 8Dh 0Ah after a whole character still is one, standing for no
// blank after a wide character.
TEST_F(CodePageBatchTest, MemosKeepTheirCharactersBeforeLineFeeds) {
  // In the first row C4h 8Dh is č, so the 0Ah after it is a real line break, \n in the JSON; the
  // later 8Dh 0Ah follows a whole character and becomes the blank in "next soft".
  struct Case {
    const char* cpg;
    std::string memo;
    std::string json;  // the NOTE value
  } const kCases[] = {
      {"UTF-8", "Zo\xC4\x8D\nnext\x8D\nsoft \xC5\xBE", "Zo\xC4\x8D\\nnext soft \xC5\xBE"},
      {"UTF-8", "\xE6\x9D\xB1\x8D\n\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},  // 東京
      {"932", "\x83\x8D\nnext\x8D\nsoft", "\xE3\x83\xAD\\nnext soft"},
      {"932", "\x93\x8C\x8D\nA",
       "\xE6\x9D\xB1"
       "A"},  // 東, then a soft line end
  };
  // Byte 29 = 0 names no code page, so the .cpg each row writes decides alone. The table is built
  // once; the rows replace just the .cpg and the memo file.
  WriteTable(0x00);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.memo);
    WriteCpg(c.cpg);
    files_.Bytes("d/people.dbt") = MemoBytes({c.memo});
    out_.str("");
    ASSERT_EQ(Run({"--json", "d/people"}), 0) << err_.str();
    // The closing quote is part of the search, so extra text at the end of the memo would fail the
    // row.
    EXPECT_NE(out_.str().find("\"NOTE\":\"" + c.json + "\""), std::string::npos) << out_.str();
  }
}

}  // namespace
}  // namespace table
