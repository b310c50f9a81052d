// The viewer in a table's code page, as a user runs it: the real tablepen
// on key scripts, on tables python3-dbf writes in many code pages and on
// shapefiles of ogr2ogr; what the screens show is compared with what
// dbfread reads, and what was typed is read back with dbfread. Skipped
// without python3-dbf and dbfread (ogr2ogr's case without gdal-bin).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_files.h"
#include "platform/test_shell.h"
#include "table/table_fixture.h"
#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFileText;
using platform::testing::RunShell;
using platform::testing::SystemPython;

class CodePageProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = 0;
    RunShell(SystemPython() + " -c 'import dbf, dbfread'", &status);
    if (status != 0) GTEST_SKIP() << "no python3 with the dbf and dbfread modules";
    dir_ = table::testing::MakeScratchDirectory("code-page-program");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Shell(const std::string& command, int* status) {
    return platform::testing::RunShellIn(dir_, command, status);
  }
  std::string Python(const std::string& script) {
    int status = 0;
    std::string out = platform::testing::RunPythonIn(dir_, script, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Runs tablepen on `keys` with `args`; keeps the screens it dumped, each
  // as 25 lines of UTF-8.
  int Run(const std::string& keys, const std::vector<std::string>& args) {
    std::ofstream(fs::path(dir_) / "keys.txt", std::ios::binary) << keys;
    std::string command =
        "timeout 20 '" + fixture::BinaryDir() + "/tablepen' --keys keys.txt --dump dump.txt";
    for (const std::string& arg : args) command += " '" + arg + "'";
    int status = 0;
    errors_ = Shell(command, &status);
    screens_.clear();
    std::istringstream dump(ReadFileText(fs::path(dir_) / "dump.txt"));
    std::vector<std::string> screen;
    for (std::string line; std::getline(dump, line);) {
      screen.push_back(line);
      if (screen.size() == 25) screens_.push_back(std::move(screen)), screen.clear();
    }
    return status;
  }
  // dbfread's reading of TABLE in ENCODING: each record's values, one line
  // a value.
  std::string Dbfread(const std::string& table, const std::string& encoding) {
    return Python("import dbfread\nfor record in dbfread.DBF('" + table + "', encoding='" +
                  encoding + "'):\n    for value in record.values():\n        print(value)\n");
  }

  std::string dir_;
  std::string errors_;
  std::vector<std::vector<std::string>> screens_;
};

constexpr const char* kCodePages[] = {"cp437",  "cp850",  "cp852", "cp866",
                                      "cp1250", "cp1251", "cp1252"};

// Words of the languages the code pages are for; each table gets those its
// code page has.
constexpr const char* kWordsScript = R"(
import dbf
words = ['Café Müller', 'São Paulo', 'Østby', 'Łódź', 'Příliš žluťoučký', 'Привет', 'Straße']
for cp in CODE_PAGES:
    table = dbf.Table(cp + '.dbf', 'NAME C(20)', codepage=cp, dbf_type='db3')
    table.open(dbf.READ_WRITE)
    for word in words:
        try:
            word.encode(cp)
        except UnicodeEncodeError:
            continue
        table.append((word,))
    table.close()
)";

std::string CodePageList() {
  std::string list = "[";
  for (const char* cp : kCodePages) list += std::string(list.size() > 1 ? ", '" : "'") + cp + "'";
  return list + "]";
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST_F(CodePageProgramTest, TheGridShowsWhatDbfreadReads) {
  Python(Replace(kWordsScript, "CODE_PAGES", CodePageList()));
  for (const char* cp : kCodePages) {
    SCOPED_TRACE(cp);
    const std::string table = std::string(cp) + ".dbf";
    std::istringstream words(Dbfread(table, cp));
    EXPECT_EQ(Run("<dump><Esc><End>\n", {"--browse", table}), 0) << errors_;
    ASSERT_GE(screens_.size(), 1u);
    // The grid's rows from screen row 3: the record number, two blanks,
    // the name.
    int row = 2;
    for (std::string word; std::getline(words, word); ++row) {
      std::string expected = "\u2502" + std::to_string(row - 1) + "  " + word + " ";
      EXPECT_NE(screens_[0].at(static_cast<size_t>(row)).find(expected), std::string::npos)
          << screens_[0][static_cast<size_t>(row)] << "\nwanted " << expected;
    }
  }
}

TEST_F(CodePageProgramTest, ShapefilesOfOgr2ogrShowTheirCpgsText) {
  int status = 0;
  Shell("ogr2ogr --version", &status);
  if (status != 0) GTEST_SKIP() << "no ogr2ogr (gdal-bin)";
  std::ofstream(fs::path(dir_) / "in.csv") << "id,name\n1,Café Müller 東京\n";
  ASSERT_EQ(
      (Shell("ogr2ogr -f 'ESRI Shapefile' shape.shp in.csv -lco ENCODING=UTF-8", &status), status),
      0);
  EXPECT_EQ(Dbfread("shape.dbf", "utf-8"), "1\nCafé Müller 東京\n");
  EXPECT_EQ(Run("\n\n<dump><Esc><End>\n", {"shape.dbf"}), 0) << errors_;
  ASSERT_GE(screens_.size(), 1u);
  EXPECT_NE(screens_[0][2].find("name: Café Müller 東京"), std::string::npos) << screens_[0][2];
}

// Characters typed into a field and a memo are stored as the code page's
// bytes, as dbfread reads them; a character the code page lacks changes
// nothing.
TEST_F(CodePageProgramTest, TypedCharactersAreStoredInTheCodePage) {
  struct Case {
    const char* code_page;
    const char* typed;   // into NAME, then into the memo
    const char* stored;  // as dbfread reads it
  } const kCases[] = {
      {"cp1252", "Zoë €5Ж", "Zoë €5"},    {"cp850", "Øst€by½", "Østby½"},
      {"cp1251", "ЁжŽикé", "Ёжик"},       {"cp866", "Приéвет№", "Привет№"},
      {"cp852", "Łó€dź", "Łódź"},         {"cp437", "Ca€fé", "Café"},
      {"utf8", "Zoë €5Ж東", "Zoë €5Ж東"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code_page);
    Python(Replace(R"(
import dbf
table = dbf.Table('typed.dbf', 'NAME C(20); NOTE M', codepage='CP', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('old', ''))
table.close()
)",
                   "CP", c.code_page));
    // Info, Edit: NAME typed, Enter; the memo: y, typed, Ctrl-W, no more; F10.
    const std::string keys =
        std::string("\n\n") + c.typed + "\ny" + c.typed + "<C-W>n<F10><Esc><End>\n";
    EXPECT_EQ(Run(keys, {"typed.dbf"}), 0) << errors_;
    EXPECT_EQ(Dbfread("typed.dbf", c.code_page), std::string(c.stored) + "\n" + c.stored + "\n");
  }
}

// A UTF-8 table's C field is measured in bytes: a character whose bytes do
// not fit is not kept, and none is cut in two.
TEST_F(CodePageProgramTest, Utf8FieldsTakeWhatFitsInTheirBytes) {
  int status = 0;
  Shell("ogr2ogr --version", &status);
  if (status != 0) GTEST_SKIP() << "no ogr2ogr (gdal-bin)";
  std::ofstream(fs::path(dir_) / "in.csv") << "id,name\n1,x\n";
  ASSERT_EQ(
      (Shell("ogr2ogr -f 'ESRI Shapefile' u.shp in.csv -lco ENCODING=UTF-8", &status), status), 0);
  // NAME is C(80): 39 two-byte characters and a three-byte one fill 81.
  std::string typed;
  for (int i = 0; i < 39; ++i) typed += "é";
  typed += "€";
  EXPECT_EQ(Run("\n\n<Down>" + typed + "\n<F10><Esc><End>\n", {"u.dbf"}), 0) << errors_;
  std::string kept;
  for (int i = 0; i < 39; ++i) kept += "é";
  EXPECT_EQ(Dbfread("u.dbf", "utf-8"), "1\n" + kept + "\n");
}

// A UTF-8 memo (python3-dbf marks its table with byte 29 = F0h) is edited
// in characters: Del and Backspace take whole characters, a long line
// wraps by screen columns (a CJK character takes two) and is saved joined
// again, without the soft line end 8Dh that UTF-8 readers refuse; dbfread
// reads what was typed.
TEST_F(CodePageProgramTest, Utf8MemosAreEditedInCharacters) {
  std::string cjk, words;
  for (int i = 0; i < 40; ++i) cjk += "東";
  for (int i = 0; i < 12; ++i) words += "déjà vu ";
  words.pop_back();  // 95 columns
  struct Case {
    const char* name;
    const char* memo;
    std::string keys;    // typed in the memo editor
    std::string stored;  // the memo as dbfread reads it
    std::string row1, row2, status;
  } const kCases[] = {
      {"typing at the end", "Café 東京", "<End> éü€東č", "Café 東京 éü€東č", "Café 東京 éü€東č", "",
       "Col: 17   Line: 1"},
      {"deleting across characters", "Café 東京", "<Right><Right><Right><Del><Del><BS>", "Ca東京",
       "Ca東京", "", "Col:  3   Line: 1"},
      {"CJK wraps at 72 columns", "", cjk, cjk, cjk.substr(0, 36 * 3), cjk.substr(0, 4 * 3),
       "Col:  9   Line: 2"},
      {"words wrap at a blank", "", words, words, words.substr(0, 9 * 10 - 1), words.substr(9 * 10),
       "Col: 24   Line: 2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Python(Replace(R"(
import dbf
table = dbf.Table('u.dbf', 'NAME C(10); NOTE M', codepage='utf8', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('x', 'MEMO'))
table.close()
)",
                   "MEMO", c.memo));
    // Info, Edit, Enter on NAME, "y": the editor; Ctrl-W keeps the text,
    // "n", F10 writes the record.
    EXPECT_EQ(Run("\n\n\ny" + c.keys + "<dump><C-W>n<F10><Esc><End>\n", {"u.dbf"}), 0) << errors_;
    ASSERT_GE(screens_.size(), 1u);
    const auto row = [&](size_t r) {
      std::string text = screens_[0][r];
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    EXPECT_EQ(row(0), c.row1);
    EXPECT_EQ(row(1), c.row2);
    EXPECT_NE(row(23).find("CTRL-END to Quit"), std::string::npos) << row(23);
    EXPECT_NE(row(23).find(c.status), std::string::npos) << row(23);
    EXPECT_EQ(Dbfread("u.dbf", "utf-8"), "x\n" + c.stored + "\n");
  }
}

TEST_F(CodePageProgramTest, DoubleByteTextIsShownAndNotEdited) {
  Python(R"(
import dbf
table = dbf.Table('jp.dbf', 'NAME C(20); NOTE M', codepage='cp932', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('東京 Tokyo', '東京の memo'))
table.close()
)");
  const std::string before = ReadFileText(fs::path(dir_) / "jp.dbf");
  const std::string memo_before = ReadFileText(fs::path(dir_) / "jp.dbt");
  EXPECT_EQ(Run("\n\n<dump>x<dump><Del><BS><Esc><End>\n", {"jp.dbf"}), 0) << errors_;
  ASSERT_GE(screens_.size(), 2u);
  EXPECT_NE(screens_[0][1].find("NAME: 東京 Tokyo"), std::string::npos) << screens_[0][1];
  EXPECT_NE(screens_[1][22].find("Double-byte text: shown, not edited"), std::string::npos)
      << screens_[1][22];
  // The memo: shown, every key that would change it refused; kept with
  // Ctrl-W, and F10.
  EXPECT_EQ(Run("\n\n\ny<Right>x<Del><BS>\n<C-Y><dump><C-W>n<F10><Esc><End>\n", {"jp.dbf"}), 0)
      << errors_;
  ASSERT_GE(screens_.size(), 1u);
  EXPECT_EQ(screens_[0][0].substr(0, std::string("東京の memo").size()), "東京の memo");
  EXPECT_NE(screens_[0][23].find("Not edited here"), std::string::npos) << screens_[0][23];
  EXPECT_NE(screens_[0][23].find("Col:  3"), std::string::npos) << screens_[0][23];
  EXPECT_EQ(ReadFileText(fs::path(dir_) / "jp.dbf"), before);
  EXPECT_EQ(ReadFileText(fs::path(dir_) / "jp.dbt"), memo_before);
}

// A UTF-8 table (named so by its .cpg): its field names are shown in
// UTF-8 by the field picker and by Print, Select folds its letters beyond
// ASCII, and a long memo line wraps between characters, 72 of them a line.
TEST_F(CodePageProgramTest, Utf8NamesSelectAndMemoLines) {
  std::string long_line;
  for (int i = 0; i < 80; ++i) long_line += "ж";
  std::vector<int> starts;
  fixture::WriteFile(dir_ + "/u.dbt", fixture::BuildDbt({long_line}, &starts));
  fixture::WriteFile(dir_ + "/u.dbf",
                     fixture::BuildDbf({{"NAMÉ", 'C', 10}, {"NOTE", 'M', 10}},
                                       {{false, {"élan", std::to_string(starts[0])}},
                                        {false, {"Émile"}},
                                        {false, {"zed"}},
                                        {false, {"èze"}}},
                                       true));
  fixture::WriteFile(dir_ + "/u.cpg", std::string("UTF-8"));
  const std::string before = ReadFileText(fs::path(dir_) / "u.dbf");
  // Select: the picker, NAMÉ, the criterion "é"; then the memo of record 1.
  EXPECT_EQ(Run("\n<Right><Right>\n<dump>\né\n<dump><Esc><Left><Left>\n\n<dump>"
                "y<dump><C-W>n<Esc><End>\n",
                {"u.dbf"}),
            0)
      << errors_;
  ASSERT_GE(screens_.size(), 4u);
  const auto shows = [](const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& row : screen)
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shows(screens_[0], "NAMÉ")) << screens_[0][3];
  EXPECT_TRUE(shows(screens_[1], "élan")) << screens_[1][2];
  EXPECT_TRUE(shows(screens_[1], "Émile")) << screens_[1][3];
  EXPECT_FALSE(shows(screens_[1], "èze"));
  EXPECT_FALSE(shows(screens_[1], "zed"));
  EXPECT_TRUE(shows(screens_[2], "NAMÉ: élan")) << screens_[2][1] << screens_[2][2];
  std::string first_row;
  for (int i = 0; i < 72; ++i) first_row += "ж";
  EXPECT_EQ(screens_[3][0].substr(0, first_row.size()), first_row) << screens_[3][0];
  EXPECT_TRUE(shows(screens_[3], "жжжжжжжж "));
  EXPECT_FALSE(shows(screens_[3], "\uFFFD"));
  EXPECT_EQ(ReadFileText(fs::path(dir_) / "u.dbf"), before);
}

// F8 on the information screen reads the table in another code page at
// once; no byte of the files changes.
TEST_F(CodePageProgramTest, F8OnTheInformationScreenSwitchesTheCodePage) {
  Python(R"(
import dbf
table = dbf.Table('people.dbf', 'NAME C(20)', codepage='cp1252', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('Café',))
table.close()
)");
  const std::string before = ReadFileText(fs::path(dir_) / "people.dbf");
  // Info from the menu, F8, from cp1252 up to cp850, Enter; then Edit.
  EXPECT_EQ(Run("\n<End><Left>\n<dump><F8><Up><Up><Up><Up><Up><Up>\n<dump>\n<Home>\n<dump>"
                "<Esc><End>\n",
                {"people.dbf"}),
            0)
      << errors_;
  ASSERT_GE(screens_.size(), 3u);
  EXPECT_NE(screens_[0][21].find("Code page: cp1252 (byte 29 = 03h)"), std::string::npos);
  EXPECT_NE(screens_[0][8].find("F8 reads it in another code page."), std::string::npos);
  EXPECT_NE(screens_[1][21].find("Code page: cp850 (chosen with F8)"), std::string::npos)
      << screens_[1][21];
  EXPECT_NE(screens_[2][1].find("NAME: CafÚ "), std::string::npos) << screens_[2][1];
  EXPECT_EQ(ReadFileText(fs::path(dir_) / "people.dbf"), before);
}

}  // namespace
}  // namespace viewer
