// The tablepen program as a user runs it: the real binary on key scripts,
// in a directory of its own with small tables built byte by byte; the
// screens it shows and the files it leaves are compared.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/file.h"
#include "platform/test_shell.h"
#include "platform/version.h"
#include "table/table_file.h"
#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using fixture::BinaryDir;
using fixture::Field;
using fixture::Record;

// One dumped screen: 25 rows of 80 characters, each kept as CP437 bytes so
// that columns can be counted.
using Dump = std::vector<std::string>;

const std::vector<Field> kPeopleFields = {
    {"NAME", 'C', 10, 0}, {"CITY", 'C', 8, 0}, {"AGE", 'N', 3, 0},
    {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0},
};
const std::vector<Record> kPeople = {
    {false, {"Smith", "Boston", "42", "19800105", "T"}},
    {false, {"jones", "Austin", "7", "20240229", "F"}},
    {false, {"Smythe", "Denver", "", "", ""}},
};

class TablepenTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fixture::WriteFile(PathOf(name), bytes);
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    return fixture::ReadFile(PathOf(name));
  }
  fixture::Table ReadTable(const std::string& name) const { return fixture::ReadDbf(Read(name)); }
  void WritePeople() { Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, kPeople)); }
  // Builds the index `name` over `expression` with the table engine.
  void MakeIndex(const std::string& table, const std::string& name, const std::string& expression) {
    table::RecordingSink sink;
    platform::FixedClock clock(0, {2024, 1, 2});
    table::TableFile t(platform::PosixFiles(), clock, sink);
    ASSERT_TRUE(t.Init(PathOf(table)));
    t.Open();
    t.Reindex(PathOf(name), expression);
    t.Close();
    ASSERT_TRUE(sink.entries().empty()) << sink.entries()[0].detail;
  }
  // The record numbers of `table` in the order of the index `name`.
  std::vector<int32_t> IndexOrder(const std::string& table, const std::string& name) {
    table::RecordingSink sink;
    table::TableFile t(platform::PosixFiles(), platform::SystemClock(), sink);
    std::vector<int32_t> order;
    if (!t.Init(PathOf(table))) return order;
    t.Open();
    t.SetIndexes(PathOf(name));
    for (t.GetRecord(table::kFirst); !t.eof(); t.GetRecord(table::kNext))
      order.push_back(t.current_record());
    t.Close();
    return order;
  }

  // Runs tablepen in the test's directory on `keys`; returns its exit
  // status and keeps every screen it dumped.
  int Run(const std::string& keys, const std::vector<std::string>& args) {
    fixture::WriteFile(PathOf("keys.txt"), keys);
    std::string command = "cd '" + dir_.string() + "' && timeout 20 '" + BinaryDir() +
                          "/tablepen' --keys keys.txt --dump dump.txt";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    dumps_.clear();
    std::ifstream in(PathOf("dump.txt"), std::ios::binary);
    std::string line;
    Dump dump;
    while (std::getline(in, line)) {
      dump.push_back(platform::Utf8ToCp437(line));
      if (dump.size() == 25) {
        dumps_.push_back(dump);
        dump.clear();
      }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs tablepen in the directory with `args` alone; standard output is kept.
  int RunPlain(const std::vector<std::string>& args) {
    std::string command = "cd '" + dir_.string() + "' && timeout 20 '" + BinaryDir() + "/tablepen'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " > stdout.txt 2> stderr.txt < /dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stdout() const {
    std::vector<uint8_t> bytes = Read("stdout.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  std::string Stderr() const {
    std::vector<uint8_t> bytes = Read("stderr.txt");
    return std::string(bytes.begin(), bytes.end());
  }

  const Dump& Screen(size_t i) const { return dumps_.at(i); }
  const Dump& Last() const { return dumps_.back(); }
  // Row `row` (1-based) of a screen, columns `from` to `to` (1-based).
  static std::string Row(const Dump& dump, int row, int from = 1, int to = 80) {
    return dump.at(static_cast<size_t>(row - 1))
        .substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  }
  // The record form's field row `n` (1-based): label, ":" and value.
  static std::string FormRow(const Dump& dump, int n) { return Row(dump, n + 1, 2, 79); }
  static std::string FormStatus(const Dump& dump) { return Row(dump, 23, 2, 79); }

  fixture::ScratchDir scratch_{"tablepen_test"};
  const fs::path dir_ = scratch_.path();
  std::vector<Dump> dumps_;
};

// The menu line as the status line shows it.
std::string MenuRow() {
  std::string row;
  for (std::string item : {" Edit", " Append", " Select", " Print", " Pack", " Info", " Exit"}) {
    item.resize(10, ' ');
    row += item;
  }
  row.resize(80, ' ');
  return row;
}

constexpr const char* kExit = "<End>\n";  // from the menu

TEST_F(TablepenTest, InformationScreenMenuAndExit) {
  WritePeople();
  std::vector<uint8_t> before = Read("PEOPLE.DBF");
  EXPECT_EQ(Run("<dump>\n<dump><Esc><dump><End><dump>\n", {"PEOPLE.DBF"}), 0);
  ASSERT_EQ(dumps_.size(), 5u);
  const Dump& info = Screen(0);
  struct Line {
    int row;
    std::string text;
  } const kLines[] = {
      {11, "A program to read, write, and edit"},
      {12, "dBase III files, including index and"},
      {13, "memo files."},
      {15, "Usage:  TABLEPEN [filename [indexname]]"},
      {16, "Where:  filename is a dBase III file"},
      {17, "        indexname is a dBase III index"},
      {19, "The filename is optional.  If omitted,"},
      {20, "a menu of dBase files will be displayed."},
  };
  for (const Line& line : kLines)
    EXPECT_EQ(Row(info, line.row, 22, 21 + int(line.text.size())), line.text) << line.row;
  EXPECT_EQ(Row(info, 25),
            std::string(27, ' ') + "Press any Key to continue" + std::string(28, ' '));
  // The frame of the information window.
  EXPECT_EQ(Row(info, 3, 18, 18), "\xD5");
  EXPECT_EQ(Row(info, 23, 63, 63), "\xBE");
  // The menu; ESC shows it again with " Edit" first.
  EXPECT_EQ(Row(Screen(1), 25), MenuRow());
  EXPECT_EQ(Row(Screen(2), 25), MenuRow());
  EXPECT_EQ(Row(Screen(3), 25), MenuRow());
  // Nothing was changed, so the table file is as it was.
  EXPECT_EQ(Read("PEOPLE.DBF"), before);
}

TEST_F(TablepenTest, WindowColours) {
  WritePeople();
  // With attributes, every dump is a screen of text and one of attributes.
  EXPECT_EQ(Run("<dump>\n<dump>\n<dump><Esc>" + std::string(kExit), {"--dump-attrs", "PEOPLE.DBF"}),
            0);
  ASSERT_GE(dumps_.size(), 6u);
  auto attr = [this](size_t dump, int x, int y) {
    return Screen(dump * 2 + 1)
        .at(static_cast<size_t>(y - 1))
        .substr(static_cast<size_t>(x - 1) * 2, 2);
  };
  struct Case {
    size_t dump;
    int x, y;
    std::string attr;
    const char* what;
  } const kCases[] = {
      {0, 22, 11, "2E", "information text, 14 on 2"}, {0, 18, 3, "27", "information frame, 7 on 2"},
      {0, 28, 25, "4E", "status line, 14 on 4"},      {1, 1, 25, "74", "menu bar on Edit, 4 on 7"},
      {1, 11, 25, "4E", "menu item Append, 14 on 4"}, {2, 2, 3, "1E", "record form text, 14 on 1"},
      {2, 14, 2, "71", "field being edited, 1 on 7"}, {2, 13, 23, "71", "form status bar, 1 on 7"},
      {2, 1, 1, "17", "record form frame, 7 on 1"},
  };
  for (const Case& c : kCases) EXPECT_EQ(attr(c.dump, c.x, c.y), c.attr) << c.what;
}

TEST_F(TablepenTest, NoTableChosenEndsAtOnce) {
  WritePeople();
  EXPECT_EQ(Run("\n<dump><Esc>", {}), 0);
  ASSERT_GE(dumps_.size(), 1u);
  std::string status = Row(Screen(0), 25);
  EXPECT_EQ(status.substr(53 - 28, 28), "Select dBase File to Examine");
  EXPECT_NE(Row(Screen(0), 5).find("[ FILE SELECT ]"), std::string::npos);
}

TEST_F(TablepenTest, PickersChooseTableAndIndexless) {
  WritePeople();
  // Something for the index picker to list; ESC there leaves it unused.
  Write("NAME.NDX", std::vector<uint8_t>(512, 0));
  // Enter on the info screen, Enter on the first file, ESC at the index.
  EXPECT_EQ(Run("\n\n<dump><Esc>\n<dump><Esc>" + std::string(kExit), {}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_NE(Row(Screen(0), 5).find("[ INDEX ]"), std::string::npos);
  EXPECT_EQ(Row(Screen(0), 25).substr(51 - 24, 24), "Choose an index or [ESC]");
  EXPECT_EQ(FormRow(Screen(1), 1).substr(0, 22), "      NAME: Smith     ");
}

TEST_F(TablepenTest, RecordFormShowsEveryType) {
  WritePeople();
  EXPECT_EQ(Run("\n\n<dump><Esc>" + std::string(kExit), {"PEOPLE"}), 0);
  const Dump& form = Screen(0);
  EXPECT_EQ(FormRow(form, 1).substr(0, 22), "      NAME: Smith     ");
  EXPECT_EQ(FormRow(form, 2).substr(0, 20), "      CITY: Boston  ");
  EXPECT_EQ(FormRow(form, 3).substr(0, 15), "       AGE:  42");
  EXPECT_EQ(FormRow(form, 4).substr(0, 20), "      BORN: 01/05/80");
  EXPECT_EQ(FormRow(form, 5).substr(0, 13), "        OK: T");
  EXPECT_EQ(FormRow(form, 6), std::string(78, ' '));
  EXPECT_EQ(FormStatus(form), std::string(10, ' ') + " Update 1/3" + std::string(57, ' '));
  EXPECT_EQ(Row(form, 25, 11, 45), "ESC to Abort,  F10 For Next Record,");
}

TEST_F(TablepenTest, EditFieldsAndMoveOn) {
  WritePeople();
  // Record 1: NAME "Zed", then down to AGE: 99, BORN unchanged, F10.
  // Record 2: F10 unchanged. Record 3 shown, then ESC.
  std::string keys =
      "\n\nZed\n<Down>99\n<F10><dump><Down><Down><Down><Down><F10><dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 2/3");
  EXPECT_EQ(FormStatus(Screen(1)).substr(11, 10), "Update 3/3");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  ASSERT_EQ(t.count, 3u);
  EXPECT_EQ(t.records[0], " Zed       Boston   9919800105T");
  // A date passed over unchanged keeps its century.
  EXPECT_EQ(t.records[1], " jones     Austin    720240229F");
  EXPECT_TRUE(t.ends_with_eof);
}

TEST_F(TablepenTest, SaveQuestionAfterEscape) {
  WritePeople();
  struct Case {
    std::string answer;  // typed at " Save before exit? "
    std::string name;    // NAME of record 1 afterwards
  } const kCases[] = {
      {"\n", "Xavier    "},       // Enter keeps the preset "Y"
      {"<Esc>", "Xavier    "},    // ESC gives back the preset
      {"n", "Smith     "},        // one letter fills the answer
      {"<Del>\n", "Smith     "},  // an emptied answer is no
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.answer);
    WritePeople();
    std::string keys = "\n\nXavier\n<Esc><dump>" + c.answer + std::string(kExit);
    EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
    ASSERT_GE(dumps_.size(), 1u);
    EXPECT_EQ(Row(Screen(0), 9, 21, 46), " Record has been modified!");
    EXPECT_EQ(Row(Screen(0), 10, 21, 41), " Save before exit?  Y");
    EXPECT_EQ(ReadTable("PEOPLE.DBF").records[0].substr(1, 10), c.name);
  }
}

TEST_F(TablepenTest, UnchangedEscapeAsksNothing) {
  WritePeople();
  std::vector<uint8_t> before = Read("PEOPLE.DBF");
  EXPECT_EQ(Run("\n\n<Esc><dump>" + std::string(kExit), {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(Row(Screen(0), 25), MenuRow());
  EXPECT_EQ(Read("PEOPLE.DBF"), before);
}

TEST_F(TablepenTest, DeleteAndUndeleteWriteAtOnce) {
  WritePeople();
  // F9 marks record 1 deleted on disk even though the form is left with
  // ESC and "n"; on record 2 F9 twice leaves it live.
  std::string keys = "\n\n<F9><dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(0, 9), "  Deleted");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  EXPECT_EQ(t.records[0][0], '*');
  EXPECT_EQ(t.records[1][0], ' ');

  keys = "\n\n<dump><F9><dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(0, 9), "  Deleted");
  EXPECT_EQ(FormStatus(Screen(1)).substr(0, 9), std::string(9, ' '));
  EXPECT_EQ(ReadTable("PEOPLE.DBF").records[0][0], ' ');

  // On an empty table there is no record to mark: F9 writes nothing.
  Write("E.DBF", fixture::BuildDbf(kPeopleFields, {}));
  std::vector<uint8_t> empty = Read("E.DBF");
  EXPECT_EQ(Run("\n\n<F9><dump><Esc>" + std::string(kExit), {"E.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(0, 9), "  Deleted");
  EXPECT_EQ(Read("E.DBF"), empty);
}

TEST_F(TablepenTest, AppendRecordsStartFromTheOneBefore) {
  WritePeople();
  // First new record: NAME Kim, CITY Reno, F10. The second starts with
  // Kim/Reno: change NAME to Lee and keep it with F10. Then ESC.
  std::string keys = "<Right>\n<dump>Kim\nReno<F10><dump>Lee<F10><Esc>" + std::string(kExit);
  EXPECT_EQ(Run("\n" + keys, {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 12), "Append EOF/3");
  EXPECT_EQ(FormRow(Screen(1), 1).substr(0, 22), "      NAME: Kim       ");
  EXPECT_EQ(FormRow(Screen(1), 2).substr(0, 20), "      CITY: Reno    ");
  EXPECT_EQ(FormStatus(Screen(1)).substr(11, 12), "Append EOF/4");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  ASSERT_EQ(t.count, 5u);
  // Fields that were not visited stay blank.
  EXPECT_EQ(t.records[3], " Kim       Reno    " + std::string(12, ' '));
  EXPECT_EQ(t.records[4], " Lee       Reno    " + std::string(12, ' '));
  EXPECT_TRUE(t.ends_with_eof);
  EXPECT_EQ(t.size, 32u + 5 * 32 + 1 + 5 * 31 + 1);
}

TEST_F(TablepenTest, InvalidEntriesBeepAndRepeat) {
  WritePeople();
  // AGE: "ab" is refused (the entry starts again from 0), and so is 9e9
  // (too wide; it fills the field), then 5. BORN:
  // 02/30/90 fills the field and is refused, then 03/01/90. OK: "x" is
  // refused, then y. Full fields end their entry by themselves.
  std::string keys = "\n\n<Down><Down>ab\n9e95\n02/30/9003/01/90xy<F10><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(ReadTable("PEOPLE.DBF").records[0], " Smith     Boston    519900301T");

  // A number beyond every double is refused too, and so is one that would
  // need more room than the field has once formatted.
  Write("N.DBF", fixture::BuildDbf({{"V", 'N', 6, 1}}, {{false, {"1.0"}}}));
  EXPECT_EQ(Run("\n\n1e999\n99999\n-2.26\n<F10><Esc>" + std::string(kExit), {"N.DBF"}), 0);
  EXPECT_EQ(ReadTable("N.DBF").records[0], "   -2.3");
  // What rounds to zero is stored as zero, without a sign.
  EXPECT_EQ(Run("\n\n-0.01\n<F10><Esc>" + std::string(kExit), {"N.DBF"}), 0);
  EXPECT_EQ(ReadTable("N.DBF").records[0], "    0.0");
  // Blanks typed after a number are dropped, not refused.
  EXPECT_EQ(Run("\n\n2.5  \n<F10><Esc>" + std::string(kExit), {"N.DBF"}), 0);
  EXPECT_EQ(ReadTable("N.DBF").records[0], "    2.5");

  // Numbers of more digits than a double holds keep every digit, passed
  // over or typed; one with other decimals is rounded as usual.
  Write("B.DBF", fixture::BuildDbf({{"BIG", 'N', 19, 0}, {"X", 'N', 10, 4}},
                                   {{false, {"1234567890123456789", "12.34567"}}}));
  EXPECT_EQ(Run("\n\n\n\n<F10><Esc>" + std::string(kExit), {"B.DBF"}), 0);
  EXPECT_EQ(ReadTable("B.DBF").records[0], " 1234567890123456789   12.3457");
  EXPECT_EQ(Run("\n\n-9007199254740993\n<F10><Esc>" + std::string(kExit), {"B.DBF"}), 0);
  EXPECT_EQ(ReadTable("B.DBF").records[0], "   -9007199254740993   12.3457");
}

TEST_F(TablepenTest, DatesPassedOverKeepWhatIsStored) {
  struct Case {
    std::string stored;  // the date field as stored
    std::string keys;    // typed on it
    std::string after;   // stored once the record is written
  } const kCases[] = {
      {"20240229", "\n", "20240229"},
      {"", "\n", "        "},
      // A text that is no date shows the empty template; passed over, it
      // stays as it was.
      {"2024XX31", "\n", "2024XX31"},
      {"1990", "\n", "1990    "},
      // Cleared, a date stores no date.
      {"20240229", "<Del><Del><Del><Del><Del><Del><Del><Del>\n", "        "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored + " " + c.keys);
    Write("D.DBF",
          fixture::BuildDbf({{"D", 'D', 8, 0}, {"W", 'C', 3, 0}}, {{false, {c.stored, "abc"}}}));
    EXPECT_EQ(Run("\n\n" + c.keys + "<F10><Esc>" + std::string(kExit), {"D.DBF"}), 0);
    EXPECT_EQ(ReadTable("D.DBF").records.at(0), " " + c.after + "abc");
  }
}

TEST_F(TablepenTest, UntouchedValuesTheFormCannotTakeAreKept) {
  struct Case {
    Field field;
    std::string stored;  // the field of record 1 as stored
    std::string keys;    // typed from its entry on; F10 then writes the record
    std::string after;   // record 1 once written: the field, then W
  } const kCases[] = {
      // The "?" of a logical never set: passed over to W, or F10 at once,
      // which goes on to record 2.
      {{"V", 'L', 1, 0}, "?", "\nxyz", "?xyz"},
      {{"V", 'L', 1, 0}, "?", "<Down>xyz", "?xyz"},
      {{"V", 'L', 1, 0}, "?", "<F10>xyz", "?abc"},
      // Typed over, it takes a value as usual; an empty one becomes F.
      {{"V", 'L', 1, 0}, "?", "y", "Tabc"},
      {{"V", 'L', 1, 0}, "", "\nxyz", "Fxyz"},
      // Numbers the form would refuse: the asterisks of an overflow, and
      // one without its decimal, too wide once it is given one.
      {{"V", 'N', 3, 0}, "***", "\nxyz", "***xyz"},
      {{"V", 'N', 6, 1}, "123456", "<F10>7\n", "123456abc"},
      {{"V", 'N', 3, 0}, "***", "5\nxyz", "  5xyz"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.field.type) + " " + c.stored + " " + c.keys);
    Write("V.DBF", fixture::BuildDbf({c.field, {"W", 'C', 3, 0}},
                                     {{false, {c.stored, "abc"}}, {false, {"T", "def"}}}));
    EXPECT_EQ(Run("\n\n" + c.keys + "<F10><Esc>" + std::string(kExit), {"V.DBF"}), 0);
    EXPECT_EQ(ReadTable("V.DBF").records.at(0), " " + c.after);
  }
}

TEST_F(TablepenTest, EntriesThatCannotBeValidAreLeftWithEscape) {
  struct Case {
    Field field;
    std::string stored;
    std::string keys;
  } const kCases[] = {
      // A field of width 2 with 2 decimals can hold no number at all: "1"
      // is refused (1.00 does not fit), ESC leaves; the changed entry asks
      // the save question, answered no.
      {{"V", 'N', 2, 2}, "", "1\n<Esc>n"},
      // "x" is no logical value; typed over a stored "?" it is refused
      // (also with Enter), ESC leaves; the save question is answered no.
      {{"V", 'L', 1, 0}, "?", "x\n<Esc>n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(1, c.field.type));
    Write("N.DBF", fixture::BuildDbf({c.field, {"W", 'C', 3, 0}}, {{false, {c.stored, "abc"}}}));
    std::vector<uint8_t> before = Read("N.DBF");
    EXPECT_EQ(Run("\n\n" + c.keys + std::string(kExit), {"N.DBF"}), 0);
    EXPECT_EQ(Read("N.DBF"), before);
  }
}

TEST_F(TablepenTest, UnknownFieldTypesAreSkippedWithoutLooping) {
  // Fields of a type the form cannot edit, first and last.
  Write("U.DBF", fixture::BuildDbf({{"A", 'X', 3, 0}, {"B", 'C', 3, 0}, {"Z", 'Y', 2, 0}},
                                   {{false, {"aaa", "bbb", "zz"}}}));
  // Enter on B moves to Z, which cannot be edited: the form waits there;
  // Up goes back to B; ESC leaves.
  EXPECT_EQ(Run("\n\n<dump>\n<dump><Up>x<Esc>" + std::string(kExit), {"U.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(FormRow(Screen(0), 1).substr(0, 13), "         A:  ");
  EXPECT_EQ(FormRow(Screen(0), 2).substr(0, 15), "         B: bbb");

  // PgUp or PgDn that left a form on such a field is not repeated by the
  // next form: it waits on the field (and never loops at either end).
  struct Case {
    std::vector<Field> fields;
    std::string keys;
    const char* shown;
  } const kCases[] = {
      {{{"A", 'X', 3, 0}, {"B", 'C', 3, 0}}, "<Up><PgUp><dump>", "Update 1/2"},
      {{{"A", 'X', 3, 0}}, "<PgDn><dump>", "Update 2/2"},
      {{{"A", 'X', 3, 0}}, "<PgDn><PgDn><dump>", "Update 2/2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    std::vector<std::string> values(c.fields.size(), "abc");
    Write("U.DBF", fixture::BuildDbf(c.fields, {{false, values}, {false, values}}));
    EXPECT_EQ(Run("\n\n" + c.keys + "<Esc>" + std::string(kExit), {"U.DBF"}), 0);
    ASSERT_GE(dumps_.size(), 1u);
    EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), c.shown);
  }
}

TEST_F(TablepenTest, WideCharacterFieldScrollsInsideTheForm) {
  std::string wide(100, 'w');
  wide[99] = 'E';
  Write("W.DBF", fixture::BuildDbf({{"LONG", 'C', 100, 0}}, {{false, {wide}}}));
  // End goes to the last column; Del and a letter change the last character.
  EXPECT_EQ(Run("\n\n<dump><End><Del>Q<dump><F10><Esc>" + std::string(kExit), {"W.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  // The value never runs into the frame.
  EXPECT_EQ(Row(Screen(0), 2, 1, 80), "\xB3      LONG: " + std::string(66, 'w') + "\xB3");
  EXPECT_EQ(Row(Screen(1), 2, 80, 80), "\xB3");
  std::string expected = std::string(99, 'w') + "Q";
  EXPECT_EQ(ReadTable("W.DBF").records[0].substr(1), expected);
}

TEST_F(TablepenTest, SelectListsMatchesSortedWithAppendEntry) {
  WritePeople();
  // Select, field NAME, criterion "sm": Smith and Smythe (not jones).
  std::string keys = "\n<Right><Right>\n\nsm\n<dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 1u);
  const Dump& list = Screen(0);
  EXPECT_NE(Row(list, 2).find("[ ITEMS ]"), std::string::npos);
  EXPECT_EQ(Row(list, 3, 12, 21), "Smith     ");
  EXPECT_EQ(Row(list, 4, 12, 21), "Smythe    ");
  EXPECT_EQ(Row(list, 5, 12, 21), "- APPEND -");
  EXPECT_EQ(Row(list, 25, 23, 58), "ESC to Exit,  RETURN to Select Entry");
}

TEST_F(TablepenTest, SelectMarksDeletedRecords) {
  Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, {{false, {"Smith"}}, {true, {"Smythe"}}}));
  EXPECT_EQ(Run("\n<Right><Right>\n\nsm\n<dump><Esc>" + std::string(kExit), {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(Row(Screen(0), 3, 11, 21), " Smith     ");
  EXPECT_EQ(Row(Screen(0), 4, 11, 22), " *Smythe    ");
}

TEST_F(TablepenTest, SelectOnAnEmptyTableOffersTheAppendEntry) {
  Write("E.DBF", fixture::BuildDbf(kPeopleFields, {}));
  EXPECT_EQ(Run("\n<Right><Right>\n\nx\n<dump>\nAl<F10><Esc>" + std::string(kExit), {"E.DBF"}), 0);
  EXPECT_EQ(Row(Screen(0), 3, 12, 21), "- APPEND -");
  fixture::Table t = ReadTable("E.DBF");
  ASSERT_EQ(t.count, 1u);
  EXPECT_EQ(t.records[0].substr(0, 11), " Al        ");
}

TEST_F(TablepenTest, SelectListOfAWideFieldStillShowsTheAppendEntry) {
  // 127 characters of each text are listed; the window shows 58 of them.
  Write("W.DBF", fixture::BuildDbf({{"TEXT", 'C', 200, 0}},
                                   {{false, {std::string(150, 'b')}}, {false, {"a"}}}));
  EXPECT_EQ(Run("\n<Right><Right>\n\n\n<dump><Esc>" + std::string(kExit), {"W.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 1u);
  EXPECT_EQ(Row(Screen(0), 3, 12, 69), "a" + std::string(57, ' '));
  EXPECT_EQ(Row(Screen(0), 4, 12, 69), std::string(58, 'b'));
  EXPECT_EQ(Row(Screen(0), 5, 12, 69), std::string(24, ' ') + "- APPEND -" + std::string(24, ' '));
}

TEST_F(TablepenTest, SelectEditsTheChosenRecordAndAppends) {
  WritePeople();
  // Choose Smythe (second entry), change its CITY, F10; the list comes
  // back; choose "- APPEND -", type a new name that matches, F10; the list
  // is built again and shows it.
  std::string keys =
      "\n<Right><Right>\n\nsm\n<Down>\n\nLima<F10><dump><End>\nSmall<F10><dump><Esc>" +
      std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(Row(Screen(1), 3, 12, 21), "Small     ");
  EXPECT_EQ(Row(Screen(1), 6, 12, 21), "- APPEND -");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  ASSERT_EQ(t.count, 4u);
  EXPECT_EQ(t.records[2].substr(0, 19), " Smythe    Lima    ");
  EXPECT_EQ(t.records[3].substr(0, 11), " Small     ");
}

TEST_F(TablepenTest, PrintToAFileByteForByte) {
  std::vector<Record> records;
  for (int i = 1; i <= 60; ++i) records.push_back({false, {"N" + std::to_string(i), "C"}});
  Write("P.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}, {"CITYNAME", 'C', 2, 0}}, records));
  // Print, NAME, CITYNAME, ESC, "y". Keys typed while printing runs are
  // read and dropped by the printer, so the script ends there (status 3).
  std::string keys = "\n<Right><Right><Right>\n\n<Down>\n<Esc>y";
  EXPECT_EQ(Run(keys, {"--printer", "out.prn", "P.DBF"}), 3);
  std::string expected = "NAME CITYNAME \r\n\r\n";
  for (int i = 1; i <= 60; ++i) {
    std::string name = "N" + std::to_string(i);
    name.resize(4, ' ');
    expected += name + " C        \r\n";
    if (i == 57) expected += "\fNAME CITYNAME \r\n\r\n";
  }
  std::vector<uint8_t> out = Read("out.prn");
  EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

TEST_F(TablepenTest, PrintWithoutFieldsAsksNothing) {
  WritePeople();
  EXPECT_EQ(Run("\n<Right><Right><Right>\n<Esc><dump>" + std::string(kExit),
                {"--printer", "out.prn", "PEOPLE.DBF"}),
            0);
  EXPECT_EQ(Row(Screen(0), 25), MenuRow());
  EXPECT_FALSE(fs::exists(PathOf("out.prn")));
}

TEST_F(TablepenTest, PackDropsDeletedRecords) {
  std::vector<Record> records = kPeople;
  records[1].deleted = true;
  Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, records));
  // Pack, then Edit shows the first record of the packed table.
  EXPECT_EQ(Run("\n<End><Left><Left>\ny<Home>\n<dump><Esc>" + std::string(kExit), {"PEOPLE.DBF"}),
            0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 1/2");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  ASSERT_EQ(t.count, 2u);
  EXPECT_EQ(t.records[0].substr(0, 11), " Smith     ");
  EXPECT_EQ(t.records[1].substr(0, 11), " Smythe    ");
  EXPECT_TRUE(t.ends_with_eof);
  EXPECT_EQ(t.size, 32u + 5 * 32 + 1 + 2 * 31 + 1);
}

TEST_F(TablepenTest, PackOfOnlyDeletedRecordsLeavesABlankForm) {
  std::vector<Record> records = kPeople;
  for (Record& r : records) r.deleted = true;
  Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, records));
  EXPECT_EQ(Run("\n<End><Left><Left>\ny<Home>\n<dump><Esc>" + std::string(kExit), {"PEOPLE.DBF"}),
            0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(0, 21), std::string(11, ' ') + "Update 0/0");
  EXPECT_EQ(FormRow(Screen(0), 1).substr(0, 22), "      NAME:           ");
  fixture::Table t = ReadTable("PEOPLE.DBF");
  EXPECT_EQ(t.count, 0u);
  EXPECT_EQ(t.size, 32u + 5 * 32 + 1 + 1);
}

TEST_F(TablepenTest, PackAsksFirstWithNoPreset) {
  struct Case {
    std::vector<bool> deleted;
    std::string answer;
    std::string question;  // row 9 from column 21: the prompt box's first line
    bool packs;
    uint32_t count_after;  // records in the file afterwards
  } const kCases[] = {
      {{true, true, false}, "\n", " Remove 2 deleted records? N", false, 3},
      {{false, true, false}, "<Esc>", " Remove 1 deleted record? N", false, 3},
      {{true, true, false}, "n", " Remove 2 deleted records? N", false, 3},
      // Also with none deleted: Pack compacts the memo file and the index.
      {{false, false, false}, "y", " Remove 0 deleted records? N", true, 3},
      {{true, false, true}, "y", " Remove 2 deleted records? N", true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.question + " answered " + c.answer);
    std::vector<Record> records = kPeople;
    for (size_t i = 0; i < records.size(); ++i) records[i].deleted = c.deleted[i];
    Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, records));
    std::vector<uint8_t> before = Read("PEOPLE.DBF");
    // The menu on " Pack", the question, the menu again after the answer.
    EXPECT_EQ(Run("\n<End><Left><Left><dump>\n<dump>" + c.answer + "<dump>" + std::string(kExit),
                  {"PEOPLE.DBF"}),
              0);
    ASSERT_EQ(dumps_.size(), 4u);
    EXPECT_EQ(Row(Screen(1), 9, 21, 20 + static_cast<int>(c.question.size())), c.question);
    EXPECT_EQ(Row(Screen(1), 10, 21, 59), std::string(39, ' '));
    // The answer closes the box: the menu is shown as before it.
    EXPECT_EQ(Screen(2), Screen(0));
    if (c.packs) {
      EXPECT_EQ(ReadTable("PEOPLE.DBF").count, c.count_after);
    } else {
      EXPECT_EQ(Read("PEOPLE.DBF"), before);
    }
  }
}

TEST_F(TablepenTest, F10WithoutACurrentRecordWritesOnlyWhatWasTyped) {
  Write("E.DBF", fixture::BuildDbf(kPeopleFields, {}));
  std::vector<uint8_t> empty = Read("E.DBF");
  // The blank form of an empty table, left with F10 twice: nothing written.
  EXPECT_EQ(Run("\n\n<dump><F10><dump><F10><Esc>" + std::string(kExit), {"E.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(0, 21), std::string(11, ' ') + "Update 0/0");
  EXPECT_EQ(Screen(1), Screen(0));
  EXPECT_EQ(Read("E.DBF"), empty);
  // Typed into and saved, it is appended as a new record.
  EXPECT_EQ(Run("\n\nAl<F10><dump><Esc>" + std::string(kExit), {"E.DBF"}), 0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 1/1");
  fixture::Table t = ReadTable("E.DBF");
  ASSERT_EQ(t.count, 1u);
  EXPECT_EQ(t.records[0].substr(0, 11), " Al        ");
}

TEST_F(TablepenTest, MemoLeftUnchangedIsNotWrittenAgain) {
  // A paragraph the editor wraps on reading, and an empty memo field.
  std::string paragraph;
  for (int i = 0; i < 30; ++i) paragraph += "words ";
  std::vector<int> starts;
  Write("M.DBT", fixture::BuildDbt({paragraph}, &starts));
  Write("M.DBF", fixture::BuildDbf({{"NOTES", 'M', 10, 0}, {"MORE", 'M', 10, 0}},
                                   {{false, {std::to_string(starts[0]), ""}}}, true));
  std::vector<uint8_t> dbt = Read("M.DBT");
  std::string record = ReadTable("M.DBF").records[0];
  // Each memo opened with "y" and left with Ctrl-W at once; F10 saves.
  EXPECT_EQ(Run("\n\ny<C-W>ny<C-W>n<F10><Esc>" + std::string(kExit), {"M.DBF"}), 0);
  EXPECT_EQ(Read("M.DBT"), dbt);
  EXPECT_EQ(ReadTable("M.DBF").records[0], record);
}

TEST_F(TablepenTest, ChangedMemoKeepsTheBlankAtEachWrap) {
  // "river" ends in column 72, the blank after it is the 73rd character:
  // read with a width of 72, the line breaks there.
  const std::string text = std::string(66, 'a') + " river bank";
  std::vector<int> starts;
  Write("M.DBT", fixture::BuildDbt({text}, &starts));
  Write("M.DBF",
        fixture::BuildDbf({{"NOTES", 'M', 10, 0}}, {{false, {std::to_string(starts[0])}}}, true));
  // Line 2 ("bank") gets "s"; Ctrl-W keeps the edit.
  EXPECT_EQ(Run("\n\ny<Down><End>s<C-W>n<F10><Esc>" + std::string(kExit), {"M.DBF"}), 0);
  int start = std::stoi(ReadTable("M.DBF").records[0].substr(1));
  std::string stored = fixture::MemoAt(Read("M.DBT"), start);
  EXPECT_EQ(stored, std::string(66, 'a') + " river \x8D\nbanks");
  // A reader that drops soft line ends keeps the words apart.
  std::string dropped = stored;
  dropped.erase(dropped.find("\x8D\n"), 2);
  EXPECT_EQ(dropped, text + "s");
}

TEST_F(TablepenTest, MemoEditKeptWithCtrlWAndDroppedWithEscape) {
  std::vector<int> starts;
  Write("M.DBT", fixture::BuildDbt({"abc\r\ndef"}, &starts));
  Write("M.DBF", fixture::BuildDbf({{"NAME", 'C', 10, 0}, {"NOTES", 'M', 10, 0}},
                                   {{false, {"Ann", std::to_string(starts[0])}}}, true));
  // NAME Enter; "  Edit ? " y opens the editor; X at the start, Ctrl-W keeps
  // it; the question comes again: n; F10 writes the record.
  EXPECT_EQ(Run("\n\n\n<dump>y<dump>X<C-W><dump>n<F10><Esc>" + std::string(kExit), {"M.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 3u);
  EXPECT_EQ(FormRow(Screen(0), 2).substr(0, 22), "     NOTES:   Edit ? N");
  EXPECT_EQ(Row(Screen(1), 1, 1, 3), "abc");
  EXPECT_EQ(Row(Screen(1), 2, 1, 3), "def");
  EXPECT_EQ(FormRow(Screen(2), 2).substr(0, 22), "     NOTES:   Edit ? N");
  std::vector<uint8_t> dbt = Read("M.DBT");
  EXPECT_EQ(fixture::MemoAt(dbt, starts[0]), "Xabc\r\ndef");
  EXPECT_EQ(ReadTable("M.DBF").records[0], " Ann                1");

  // ESC in the editor drops the edit.
  EXPECT_EQ(Run("\n\n\nyZZZ<Esc><Esc>" + std::string(kExit), {"M.DBF"}), 0);
  EXPECT_EQ(Read("M.DBT"), dbt);
}

TEST_F(TablepenTest, EditMovesInIndexOrder) {
  WritePeople();
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  // Index order: Smith (1), Smythe (3), jones (2). F10 goes forward, PgUp on
  // the first field back; F10 on the last record stays there.
  std::string keys =
      "\n\n<dump><F10><dump><F10><dump><F10><dump><PgUp><dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"PEOPLE.DBF", "NAME"}), 0);
  ASSERT_GE(dumps_.size(), 5u);
  const char* const kShown[] = {"Update 1/3", "Update 3/3", "Update 2/3", "Update 2/3",
                                "Update 3/3"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(FormStatus(Screen(i)).substr(11, 10), kShown[i]) << i;
}

TEST_F(TablepenTest, IndexInADirectoryWithABlankInItsName) {
  fs::create_directory(dir_ / "my tables");
  Write("my tables/PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, kPeople));
  MakeIndex("my tables/PEOPLE.DBF", "my tables/NAME.NDX", "NAME");
  EXPECT_EQ(
      Run("\n\n<F10><dump><Esc>" + std::string(kExit), {"my tables/people.dbf", "my tables/name"}),
      0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 3/3");
}

TEST_F(TablepenTest, EditKeepsTheIndexInStep) {
  WritePeople();
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  // Renaming Smith to Young moves it after Smythe (and before jones).
  EXPECT_EQ(Run("\n\nYoung<F10><Esc>" + std::string(kExit), {"PEOPLE.DBF", "NAME.NDX"}), 0);
  EXPECT_EQ(IndexOrder("PEOPLE.DBF", "NAME.NDX"), (std::vector<int32_t>{3, 1, 2}));
}

TEST_F(TablepenTest, PackRebuildsTheIndex) {
  std::vector<Record> records = kPeople;
  records[0].deleted = true;
  Write("PEOPLE.DBF", fixture::BuildDbf(kPeopleFields, records));
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  // Pack; then Edit starts at the first record in key order (Smythe, now 2).
  EXPECT_EQ(
      Run("\n<End><Left><Left>\ny<Home>\n<dump><Esc>" + std::string(kExit), {"PEOPLE.DBF", "NAME"}),
      0);
  EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 2/2");
  EXPECT_EQ(ReadTable("PEOPLE.DBF").count, 2u);
  EXPECT_EQ(IndexOrder("PEOPLE.DBF", "NAME.NDX"), (std::vector<int32_t>{2, 1}));
}

TEST_F(TablepenTest, FormWithMoreFieldsThanRowsScrolls) {
  std::vector<Field> fields;
  std::vector<std::string> values;
  for (int i = 1; i <= 25; ++i) {
    fields.push_back({"F" + std::to_string(i), 'C', 3, 0});
    values.push_back("v" + std::to_string(i));
  }
  Write("MANY.DBF", fixture::BuildDbf(fields, {{false, values}, {false, values}}));
  // 20 x Down reaches row 21; one more Down scrolls by one field. PgDn on
  // the bottom field shows the last page; PgDn on the last field leaves
  // the form as F10 does (record 2 follows). The last page starts at F5,
  // so the cursor stays on F22, which is typed over.
  std::string keys = "\n\n";
  for (int i = 0; i < 21; ++i) keys += "<Down>";
  keys += "<dump><PgDn><dump>zz\n<PgDn><PgDn><dump><Esc>" + std::string(kExit);
  EXPECT_EQ(Run(keys, {"MANY.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 3u);
  EXPECT_EQ(FormRow(Screen(0), 1).substr(0, 15), "        F2: v2 ");
  EXPECT_EQ(FormRow(Screen(0), 21).substr(0, 15), "       F22: v22");
  EXPECT_EQ(FormRow(Screen(1), 1).substr(0, 15), "        F5: v5 ");
  EXPECT_EQ(FormRow(Screen(1), 21).substr(0, 15), "       F25: v25");
  EXPECT_EQ(FormStatus(Screen(2)).substr(11, 10), "Update 2/2");
  EXPECT_EQ(FormRow(Screen(2), 1).substr(0, 15), "        F1: v1 ");
  fixture::Table t = ReadTable("MANY.DBF");
  ASSERT_EQ(t.count, 2u);
  EXPECT_EQ(t.records[0].substr(1 + 3 * 21, 9), "zz v23v24");
  EXPECT_EQ(t.records[0].substr(1 + 3 * 4, 3), "v5 ");
}

TEST_F(TablepenTest, PgUpOnTheTopFieldPagesBackKeepingTheCursorOnThePage) {
  struct Case {
    int field_count;
    std::string keys;  // from field 1 of record 1, before "X" and F10
    int typed_field;   // the field that receives "X"
  } const kCases[] = {
      // Last page F10..F30; PgUp goes to F10, the next shows F1..F21 with
      // the cursor still on F10 (a third PgUp would go to F1).
      {30, "<PgDn><PgDn><PgDn><PgUp><PgUp>", 10},
      // Page F22..F42; the page before, F1..F21, no longer holds F22, so
      // the cursor goes to its top field.
      {50, "<PgDn><PgDn><PgUp>", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    std::vector<Field> fields;
    std::vector<std::string> values;
    for (int i = 1; i <= c.field_count; ++i) {
      fields.push_back({"F" + std::to_string(i), 'C', 3, 0});
      values.push_back("v" + std::to_string(i));
    }
    Write("MANY.DBF", fixture::BuildDbf(fields, {{false, values}, {false, values}}));
    EXPECT_EQ(Run("\n\n" + c.keys + "X<F10><Esc>" + std::string(kExit), {"MANY.DBF"}), 0);
    fixture::Table t = ReadTable("MANY.DBF");
    ASSERT_EQ(t.count, 2u);
    for (int i = 1; i <= c.field_count; ++i) {
      std::string expected = i == c.typed_field ? "X" : "v" + std::to_string(i);
      expected.resize(3, ' ');
      EXPECT_EQ(t.records[0].substr(1 + 3 * static_cast<size_t>(i - 1), 3), expected) << i;
    }
  }
}

TEST_F(TablepenTest, InfoFromTheMenu) {
  WritePeople();
  EXPECT_EQ(Run("\n<End><Left>\n<dump>\n<dump>" + std::string(kExit), {"PEOPLE.DBF"}), 0);
  EXPECT_EQ(Row(Screen(0), 11, 22, 55), "A program to read, write, and edit");
  // Back at the menu with " Info" highlighted.
  EXPECT_EQ(Row(Screen(1), 25), MenuRow());
  // The open table's code page and where it came from, on one row or two.
  struct Case {
    uint8_t byte29;
    std::vector<std::string> args;
    const char* row21;
    const char* row22;
  } const kCases[] = {
      {0x00, {"PEOPLE.DBF"}, "", "Code page: cp437 (default: byte 29 is 0)"},
      {0xC9, {"PEOPLE.DBF"}, "", "Code page: cp1251 (byte 29 = C9h)"},
      {0xC9,
       {"--encoding", "ISO-8859-5", "PEOPLE.DBF"},
       "",
       "Code page: iso-8859-5 (from --encoding)"},
      {0x68, {"PEOPLE.DBF"}, "Code page: cp437", "(default: byte 29 = 68h is not known)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row22);
    std::vector<uint8_t> bytes = fixture::BuildDbf(kPeopleFields, kPeople);
    bytes[29] = c.byte29;
    Write("PEOPLE.DBF", bytes);
    EXPECT_EQ(Run("\n<End><Left>\n<dump>\n" + std::string(kExit), c.args), 0);
    EXPECT_EQ(Row(Screen(0), 21, 22, 61), (c.row21 + std::string(40, ' ')).substr(0, 40));
    EXPECT_EQ(Row(Screen(0), 22, 22, 61), (c.row22 + std::string(40, ' ')).substr(0, 40));
  }
  // A .cpg's name in its own characters (the dump as written: UTF-8).
  Write("Люди.DBF", fixture::BuildDbf(kPeopleFields, kPeople));
  Write("Люди.CPG", std::vector<uint8_t>{'1', '2', '5', '1'});
  EXPECT_EQ(Run("\n<End><Left>\n<dump>\n" + std::string(kExit), {"Люди.DBF"}), 0);
  const std::vector<uint8_t> dump = Read("dump.txt");
  EXPECT_NE(std::string(dump.begin(), dump.end()).find("Code page: cp1251 (from Люди.CPG)"),
            std::string::npos);
}

// A table whose header says it has a structural index opens read only: a
// notice says so at once, the information screen says why, and a record
// typed into the form is refused and never written.
TEST_F(TablepenTest, StructuralIndexOpensTheTableReadOnly) {
  std::vector<uint8_t> bytes = fixture::BuildDbf(kPeopleFields, kPeople);
  bytes[28] = 0x01;
  Write("PEOPLE.DBF", bytes);
  EXPECT_EQ(
      Run("\n<dump>\n<End><Left>\n<dump>\n<Home>\nZed<F10><dump>\n<Esc>n" + std::string(kExit),
          {"PEOPLE.DBF"}),
      0);
  ASSERT_EQ(dumps_.size(), 4u);  // and the last screen
  EXPECT_EQ(Row(Screen(0), 11, 9, 72),
            "PEOPLE.DBF is opened read only: its structural index (.MDX) woul");
  const Dump& info = Screen(1);
  EXPECT_EQ(Row(info, 5, 22, 59), "Read only: its structural index (.MDX)");
  EXPECT_EQ(Row(info, 6, 22, 56), "would go stale. To write the table,");
  EXPECT_EQ(Row(info, 7, 22, 58), "start with --ignore-structural-index.");
  EXPECT_EQ(Row(info, 11, 22, 55), "A program to read, write, and edit");
  EXPECT_EQ(Row(Screen(2), 11, 9, 17), "Error 158");
  EXPECT_EQ(Read("PEOPLE.DBF"), bytes);

  // Allowed explicitly, the same keys write the record.
  EXPECT_EQ(
      Run("\n\nZed<F10><Esc>" + std::string(kExit), {"--ignore-structural-index", "PEOPLE.DBF"}),
      0);
  EXPECT_EQ(ReadTable("PEOPLE.DBF").records[0].substr(0, 11), " Zed       ");
}

TEST_F(TablepenTest, BatchModeNeverOpensTheScreen) {
  WritePeople();
  // No terminal and no key script: only batch mode can run here.
  EXPECT_EQ(RunPlain({"--info", "people"}), 0);
  EXPECT_NE(Stdout().find("Records: 3"), std::string::npos);
  EXPECT_EQ(RunPlain({"--csv", "PEOPLE.DBF"}), 0);
  EXPECT_NE(Stdout().find("Smythe"), std::string::npos);
  // Without a terminal the screen program refuses before touching a file.
  EXPECT_EQ(RunPlain({"PEOPLE.DBF"}), 1);
  EXPECT_NE(Stderr().find("tablepen: "), std::string::npos);
}

// ---- The browse grid ------------------------------------------------------

// `count` records whose NAME is their number ("R001", ...).
std::vector<Record> NumberedRecords(int count) {
  std::vector<Record> records;
  for (int i = 1; i <= count; ++i) {
    std::string name = std::to_string(i);
    records.push_back({false, {"R" + std::string(3 - name.size(), '0') + name}});
  }
  return records;
}

// The grid's status bar, and the record number shown on grid row `row`
// (1 the first record row) of a table of fewer than 100 records.
std::string GridStatus(const Dump& dump) { return dump.at(22).substr(1, 78); }
std::string GridNumber(const Dump& dump, int row) {
  return dump.at(static_cast<size_t>(row + 1)).substr(1, 2);
}

TEST_F(TablepenTest, BrowseGridMovesByRecordAndPage) {
  Write("N.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}}, NumberedRecords(45)));
  // Each step: the keys, then the record under the cursor and the top row's.
  struct Step {
    std::string keys;
    int current, top;
  } const kSteps[] = {
      {"", 1, 1},          {"<Down>", 2, 1},
      {"<PgDn>", 22, 21},   // a page on, the cursor on its row
      {"<PgDn>", 27, 26},   // the last page is a full page
      {"<PgDn>", 45, 26},   // on the last page: its last row
      {"<C-Home>", 1, 1},   // first record
      {"<Up>", 1, 1},       // nothing before it
      {"", 21, 2},          // Down past the bottom row, set below
      {"<C-End>", 45, 26},  // last record, a full page
      {"<Down>", 45, 26},   // nothing after it
      {"<PgUp>", 25, 6},    // the page before, the cursor on its row
      {"<PgUp>", 20, 1},    // the first page is a full page
      {"<PgUp>", 1, 1},     // on the first page: its first row
  };
  std::string keys;
  std::vector<Step> steps(std::begin(kSteps), std::end(kSteps));
  // Down past the bottom row scrolls by one record.
  for (int i = 0; i < 20; ++i) steps[7].keys += "<Down>";
  for (const Step& step : steps) keys += step.keys + "<dump>";
  EXPECT_EQ(Run(keys + "<Esc>" + kExit, {"--browse", "N.DBF"}), 0);
  ASSERT_GE(dumps_.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string status = " Record " + std::to_string(steps[i].current) + "/45  Order: ";
    EXPECT_EQ(GridStatus(Screen(i)).substr(0, status.size()), status);
    EXPECT_EQ(GridNumber(Screen(i), 1),
              (steps[i].top < 10 ? " " : "") + std::to_string(steps[i].top));
  }
  // The table was only read.
  EXPECT_EQ(Read("N.DBF"), fixture::BuildDbf({{"NAME", 'C', 4, 0}}, NumberedRecords(45)));
}

TEST_F(TablepenTest, BrowseGridShowsEveryTypeAndItsStatus) {
  std::vector<int> starts;
  Write("M.DBT", fixture::BuildDbt({"a note"}, &starts));
  Write("M.DBF",
        fixture::BuildDbf({{"NAME", 'C', 10, 0},
                           {"AGE", 'N', 3, 0},
                           {"BORN", 'D', 8, 0},
                           {"OK", 'L', 1, 0},
                           {"NOTES", 'M', 10, 0}},
                          {{false, {"Smith", "42", "19800105", "T", std::to_string(starts[0])}},
                           {true, {"jones", "7", "", "F", ""}}},
                          true));
  EXPECT_EQ(Run("<dump><Esc>" + std::string(kExit), {"--browse", "M.DBF"}), 0);
  const Dump& grid = Screen(0);
  EXPECT_EQ(Row(grid, 2, 2, 40), "   NAME       AGE BORN     OK NOTES    ");
  EXPECT_EQ(Row(grid, 3, 2, 40), "1  Smith       42 01/05/80 T  MEMO     ");
  EXPECT_EQ(Row(grid, 4, 2, 40), "2* jones        7          F  memo     ");
  EXPECT_EQ(GridStatus(grid).substr(0, 46), " Record 1/2  Order: physical  Deleted: shown  ");
}

TEST_F(TablepenTest, BrowseGridInIndexOrder) {
  WritePeople();
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  // Index order: Smith (1), Smythe (3), jones (2).
  EXPECT_EQ(
      Run("<dump><C-End><dump><Esc>" + std::string(kExit), {"--browse", "PEOPLE.DBF", "NAME.NDX"}),
      0);
  EXPECT_EQ(Row(Screen(0), 3, 2, 2) + Row(Screen(0), 4, 2, 2) + Row(Screen(0), 5, 2, 2), "132");
  EXPECT_EQ(GridStatus(Screen(0)).substr(0, 30), " Record 1/3  Order: NAME.NDX  ");
  EXPECT_EQ(GridStatus(Screen(1)).substr(0, 12), " Record 2/3 ");
}

// A column is as wide on the screen as its field, whatever the widths of
// its characters: two columns for a CJK character, none for a combining
// mark (not shown); the next column starts where it always does.
TEST_F(TablepenTest, GridColumnsKeepTheirPlaceWithWideAndCombiningCharacters) {
  Write("W.DBF", fixture::BuildDbf({{"NAME", 'C', 9, 0}, {"CITY", 'C', 6, 0}},
                                   {{false, {"\u6771\u4eac\u90fd", "Oslo"}},
                                    {false, {"Cafe\u0301", "Lyon"}},
                                    {false, {"Zed", "Rome"}}}));
  const std::string cpg = "UTF-8";
  Write("W.CPG", std::vector<uint8_t>(cpg.begin(), cpg.end()));
  ASSERT_EQ(Run("<dump><Esc>" + std::string(kExit), {"--browse", "W.DBF"}), 0) << Stderr();
  // The record number, its mark, then each field after a blank (the dump
  // holds a wide character once, as "?").
  const std::string kRows[] = {
      "\xB3"
      "1  ???    Oslo   ",
      "\xB3"
      "2  Cafe      Lyon   ",
      "\xB3"
      "3  Zed       Rome   "};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Screen(0).at(static_cast<size_t>(2 + i)).find(kRows[i]), 0u)
        << Screen(0).at(static_cast<size_t>(2 + i));
}

TEST_F(TablepenTest, BrowseGridScrollsSideways) {
  std::vector<Field> fields;
  for (char name : std::string("ABCDEF")) fields.push_back({std::string(1, name), 'C', 20, 0});
  Write("W.DBF", fixture::BuildDbf(fields, {{false, {"a", "b", "c", "d", "e", "f"}}}));
  // Three columns of 21 fit after the record column; the fourth scrolls.
  EXPECT_EQ(Run("<dump><Right><Right><dump><Right><dump><End><dump><Left><dump><Home><dump><Esc>" +
                    std::string(kExit),
                {"--browse", "W.DBF"}),
            0);
  const char kFirstHeading[] = {'A', 'A', 'B', 'D', 'D', 'A'};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Row(Screen(i), 2, 5, 5), std::string(1, kFirstHeading[i])) << i;
  EXPECT_EQ(Row(Screen(3), 3, 5, 5), "d");
}

TEST_F(TablepenTest, F2SwitchesBetweenFormAndGridOnTheSameRecord) {
  WritePeople();
  // From the menu's Edit: the second record, F2 to the grid, down, F9
  // marks it deleted at once, F2 back to the form on that record.
  EXPECT_EQ(Run("\n\n<F10><F2><dump><Down><F9><dump><F2><dump><F2><dump><Esc>" + std::string(kExit),
                {"PEOPLE.DBF"}),
            0);
  ASSERT_GE(dumps_.size(), 4u);
  EXPECT_EQ(GridStatus(Screen(0)).substr(0, 12), " Record 2/3 ");
  EXPECT_EQ(Row(Screen(1), 5, 2, 3), "3*");
  EXPECT_EQ(FormStatus(Screen(2)).substr(0, 21), "  Deleted  Update 3/3");
  EXPECT_EQ(GridStatus(Screen(3)).substr(0, 12), " Record 3/3 ");
  fixture::Table table = ReadTable("PEOPLE.DBF");
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[2][0], '*');
  EXPECT_EQ(table.records[1][0], ' ');
}

TEST_F(TablepenTest, F2AfterAChangeInTheFormAsksFirst) {
  WritePeople();
  // "Young" typed over Smith, F2: the save question, answered N, then Y.
  EXPECT_EQ(Run("\n\nYoung<F2><dump>n<dump><F2>Young<F2>y<dump><Esc>" + std::string(kExit),
                {"PEOPLE.DBF"}),
            0);
  EXPECT_EQ(Row(Screen(0), 9, 21, 46), " Record has been modified!");
  EXPECT_EQ(Row(Screen(1), 3, 5, 9), "Smith");
  EXPECT_EQ(Row(Screen(2), 3, 5, 9), "Young");
  EXPECT_EQ(ReadTable("PEOPLE.DBF").records[0].substr(1, 5), "Young");
}

TEST_F(TablepenTest, F1ShowsTheKeysOfTheFormAndTheGrid) {
  WritePeople();
  EXPECT_EQ(Run("<dump><F1><dump><Esc><dump><F2><dump><F1><dump><Esc><dump><Esc><Esc>" +
                    std::string(kExit),
                {"--browse", "PEOPLE.DBF"}),
            0);
  ASSERT_GE(dumps_.size(), 6u);
  auto contains = [](const Dump& dump, const std::string& text) {
    for (const std::string& row : dump)
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(contains(Screen(1), "[ KEYS ]"));
  EXPECT_TRUE(contains(Screen(1), "Ctrl-End  last record"));
  EXPECT_TRUE(contains(Screen(4), "F2        the browse grid (Edit)"));
  // Closing the box leaves each screen as it was.
  EXPECT_EQ(Screen(2), Screen(0));
  EXPECT_EQ(Screen(5), Screen(3));
}

// The message after the record number on the grid's status bar.
std::string GridMessage(const Dump& dump) {
  std::string status = GridStatus(dump);
  size_t at = status.find("Deleted: ");
  if (at == std::string::npos) return "";
  at = status.find("  ", at);
  std::string message = at == std::string::npos ? "" : status.substr(at + 2);
  const size_t first = message.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return message.substr(first, message.find_last_not_of(' ') + 1 - first);
}
// The record number on the status bar.
int GridCurrent(const Dump& dump) { return std::atoi(GridStatus(dump).substr(8).c_str()); }

TEST_F(TablepenTest, SeekOnCharacterNumericAndDateIndexes) {
  WritePeople();
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  MakeIndex("PEOPLE.DBF", "AGE.NDX", "AGE");
  MakeIndex("PEOPLE.DBF", "BORN.NDX", "BORN");
  // Smith 42 01/05/80 (1), jones 7 02/29/24 (2), Smythe with no age or date (3).
  struct Case {
    std::string index, typed;
    int record;
    std::string message;
  } const kCases[] = {
      {"NAME.NDX", "Smythe", 3, "found"},
      {"NAME.NDX", "Sn", 2, "not found, nearest"},  // after Smythe: jones
      {"NAME.NDX", "zz", 1, "not found"},
      {"AGE.NDX", "42", 1, "found"},
      {"AGE.NDX", "8", 1, "not found, nearest"},
      {"AGE.NDX", "7.0", 2, "found"},  // a number, not a text
      {"AGE.NDX", "x", 1, "not a value of the key"},
      {"BORN.NDX", "02/29/2024", 2, "found"},
      {"BORN.NDX", "02/29/24", 1, "not found, nearest"},  // 1924, as the form reads it
      {"BORN.NDX", "01/06/80", 2, "not found, nearest"},
      {"BORN.NDX", "13/45/80", 1, "not a value of the key"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index + " " + c.typed);
    // From the first record of the index (Ctrl-Home) each time.
    ASSERT_EQ(Run("<C-Home><F3>" + c.typed + "\n<dump><Esc>" + kExit,
                  {"--browse", "PEOPLE.DBF", c.index}),
              0);
    int first = c.index == "NAME.NDX" ? 1 : 3;
    EXPECT_EQ(GridCurrent(Screen(0)),
              c.message == "found" || c.message == "not found, nearest" ? c.record : first);
    EXPECT_EQ(GridMessage(Screen(0)), c.message);
    // The whole page in index order, whatever record the seek found.
    const std::string order = c.index == "NAME.NDX" ? "132" : c.index == "AGE.NDX" ? "321" : "312";
    EXPECT_EQ(Row(Screen(0), 3, 2, 2) + Row(Screen(0), 4, 2, 2) + Row(Screen(0), 5, 2, 2), order);
  }
  // Without an index Seek says so.
  ASSERT_EQ(Run("<F3><dump><Esc>" + std::string(kExit), {"--browse", "PEOPLE.DBF"}), 0);
  EXPECT_EQ(GridMessage(Screen(0)), "no index open");
}

// The page a seek shows starts at the record found, or ends with the last
// record when too few follow it; a record already on the page keeps it.
TEST_F(TablepenTest, SeekShowsAFullPageFromTheRecordFound) {
  std::vector<Record> records;  // record i holds K(41 - i): index order is backwards
  for (int i = 1; i <= 40; ++i) {
    const std::string name = std::to_string(41 - i);
    records.push_back({false, {"K" + std::string(2 - name.size(), '0') + name}});
  }
  Write("K.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}}, records));
  MakeIndex("K.DBF", "NAME.NDX", "NAME");
  ASSERT_EQ(Run("<F3>K35\n<dump><F3>K05\n<dump><F3>K051\n<dump><Esc>" + std::string(kExit),
                {"--browse", "K.DBF", "NAME.NDX"}),
            0);
  const struct { int top_key, current_key; } kScreens[] = {{21, 35}, {5, 5}, {5, 6}};
  ASSERT_GE(dumps_.size(), std::size(kScreens));
  for (size_t i = 0; i < std::size(kScreens); ++i) {
    SCOPED_TRACE(i);
    for (int row = 1; row <= 20; ++row)
      EXPECT_EQ(std::atoi(GridNumber(Screen(i), row).c_str()),
                41 - (kScreens[i].top_key + row - 1));
    EXPECT_EQ(GridCurrent(Screen(i)), 41 - kScreens[i].current_key);
  }
}

TEST_F(TablepenTest, FindInFieldsAndMemosWrappingOnce) {
  std::vector<int> starts;
  Write("M.DBT", fixture::BuildDbt({"Call him on Tuesday", "nothing"}, &starts));
  Write("M.DBF", fixture::BuildDbf({{"NAME", 'C', 10, 0}, {"NOTES", 'M', 10, 0}},
                                   {{false, {"Smith", std::to_string(starts[1])}},
                                    {false, {"Tuesday", ""}},
                                    {false, {"jones", std::to_string(starts[0])}},
                                    {false, {"Brown", ""}}},
                                   true));
  // "tuesday": record 2 (its name), then 3 (its memo), then round to 2.
  EXPECT_EQ(Run("<F4>tuesday\n<dump><F5><dump><F5><dump><F4>BROWN\n<dump><F5><dump>"
                "<F4>nowhere\n<dump><Esc>" +
                    std::string(kExit),
                {"--browse", "M.DBF"}),
            0);
  struct Step {
    int record;
    std::string message;
  } const kSteps[] = {{2, "found"}, {3, "found"}, {2, "found"},
                      {4, "found"}, {4, "found"}, {4, "not found"}};
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    EXPECT_EQ(GridCurrent(Screen(i)), kSteps[i].record) << i;
    EXPECT_EQ(GridMessage(Screen(i)), kSteps[i].message) << i;
  }
}

// A Find long enough to look for ESC (every 4096 records) takes only an
// ESC out of the keys typed ahead; the others act after it, in the grid and
// in the form. Every key of a script is typed ahead, so these scripts end
// without leaving (exit status 3).
TEST_F(TablepenTest, LongFindKeepsTheKeysTypedAhead) {
  std::vector<Record> records;
  for (int i = 1; i <= 5000; ++i) records.push_back({false, {"R" + std::to_string(i)}});
  Write("L.DBF", fixture::BuildDbf({{"NAME", 'C', 5, 0}}, records));
  struct Case {
    std::string keys;
    std::vector<std::string> args;
    std::string status;  // grid: the record; form: "Update n/5000"
  } const kCases[] = {
      // Found past the first check: the Downs move on from it.
      {"<F4>R4500\n<Down><Down><dump>", {"--browse", "L.DBF"}, "4502"},
      // Not found: back on record 1, then the Downs.
      {"<F4>nowhere\n<Down><Down><dump>", {"--browse", "L.DBF"}, "3"},
      // ESC behind a Down stops the search and does not leave the grid.
      {"<F4>nowhere\n<Down><Esc><Down><dump>", {"--browse", "L.DBF"}, "3"},
      {"\n\n<F4>R4999\n<PgDn><dump>", {"L.DBF"}, "Update 5000/5000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run(c.keys, c.args), 3);  // the script ran out
    ASSERT_FALSE(dumps_.empty());
    if (c.args[0] == "--browse") {
      EXPECT_EQ(std::to_string(GridCurrent(Screen(0))), c.status);
    } else {
      EXPECT_EQ(FormStatus(Screen(0)).substr(11, c.status.size()), c.status);
    }
  }
}

TEST_F(TablepenTest, GoToTakesOnlyARecordNumberOfTheTable) {
  Write("N.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}}, NumberedRecords(45)));
  EXPECT_EQ(Run("<F6>33\n<dump><F6>0\n<dump><F6>46\n<dump><F6>x\n<dump><F6>1\n<dump><Esc>" +
                    std::string(kExit),
                {"--browse", "N.DBF"}),
            0);
  const int kShown[] = {33, 33, 33, 33, 1};
  for (size_t i = 0; i < std::size(kShown); ++i) EXPECT_EQ(GridCurrent(Screen(i)), kShown[i]) << i;
  // Record 33 is on the page of the last records, on its row.
  EXPECT_EQ(GridNumber(Screen(0), 1), "26");
  EXPECT_EQ(Row(Screen(0), 3 + 33 - 26, 2, 3), "33");
}

TEST_F(TablepenTest, DeletedFilterHidesAndShowsDeletedRecords) {
  Write("D.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}},
                                   {{false, {"a"}}, {true, {"b"}}, {true, {"c"}}, {false, {"d"}}}));
  EXPECT_EQ(Run("<Down><F7><dump><Down><dump><C-Home><dump><F4>b\n<dump><F7><dump><Esc>" +
                    std::string(kExit),
                {"--browse", "D.DBF"}),
            0);
  // Record 2 is hidden: the cursor goes on to 4, the next shown.
  EXPECT_EQ(GridStatus(Screen(0)).substr(0, 30), " Record 4/4  Order: physical  ");
  EXPECT_EQ(GridStatus(Screen(0)).substr(30, 15), "Deleted: hidden");
  EXPECT_EQ(Row(Screen(0), 3, 2, 2) + Row(Screen(0), 4, 2, 2) + Row(Screen(0), 5, 2, 2), "14 ");
  EXPECT_EQ(GridCurrent(Screen(1)), 4);
  EXPECT_EQ(GridCurrent(Screen(2)), 1);
  // Find passes over hidden records.
  EXPECT_EQ(GridMessage(Screen(3)), "not found");
  // Shown again: every record, the cursor staying on its record.
  EXPECT_EQ(Row(Screen(4), 4, 2, 3), "2*");
  EXPECT_EQ(GridCurrent(Screen(4)), 1);
}

// With every third record deleted and hidden, each page is full of shown
// records in the table's order, physical or the index's (reversed here).
TEST_F(TablepenTest, PagesOfTheGridPassOverHiddenRecords) {
  std::vector<Record> records;
  for (int i = 1; i <= 60; ++i) {
    const std::string name = std::to_string(61 - i);
    records.push_back({i % 3 == 0, {"R" + std::string(3 - name.size(), '0') + name}});
  }
  Write("N.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}}, records));
  MakeIndex("N.DBF", "NAME.NDX", "NAME");
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index order" : "physical order");
    std::vector<int> shown;  // the records shown, in the table's order
    for (int k = 1; k <= 60; ++k) {
      const int record = indexed ? 61 - k : k;
      if (record % 3 != 0) shown.push_back(record);
    }
    std::vector<std::string> args = {"--browse", "N.DBF"};
    if (indexed) args.push_back("NAME.NDX");
    ASSERT_EQ(Run("<F7><dump><PgDn><dump><PgDn><dump><C-Home><dump><C-End><dump><PgUp><dump><Esc>" +
                      std::string(kExit),
                  args),
              0);
    // Each screen: the place in `shown` of its top row and of the cursor.
    const struct {
      size_t top, current;
    } kScreens[] = {{0, 0}, {20, 20}, {20, 39}, {0, 0}, {20, 39}, {0, 19}};
    ASSERT_GE(dumps_.size(), std::size(kScreens));
    for (size_t i = 0; i < std::size(kScreens); ++i) {
      SCOPED_TRACE(i);
      for (int row = 1; row <= 20; ++row)
        EXPECT_EQ(std::atoi(GridNumber(Screen(i), row).c_str()),
                  shown[kScreens[i].top + size_t(row) - 1])
            << "row " << row;
      EXPECT_EQ(GridCurrent(Screen(i)), shown[kScreens[i].current]);
    }
  }
}

// Standard output (and standard error) of `command` run in the test's directory.
std::string Output(const fs::path& dir, const std::string& command) {
  int status = 0;
  return platform::testing::RunShellIn(dir.string(), command, &status);
}

// Each editable type of a Visual FoxPro table that python3-dbf wrote, edited
// in the form: the readers find the values as typed, the emptied nullable
// fields null, and nothing else changed.
TEST_F(TablepenTest, FormEditsEveryTypeOfAVisualFoxProTable) {
  if (std::system((platform::testing::SystemPython() + " -c 'import dbf, dbfread' >/dev/null 2>&1")
                      .c_str()) != 0)
    GTEST_SKIP() << "python3-dbf or python3-dbfread is missing";
  fixture::WriteFile(PathOf("make.py"), std::string(R"(
import dbf, datetime
from decimal import Decimal
t = dbf.Table('V.DBF', 'NAME C(10) NULL; AMT N(8,2) NULL; RATE F(10,3) NULL; BORN D NULL; '
              'OK L NULL; CNT I NULL; DBL B NULL; CUR Y NULL; TS T NULL',
              dbf_type='vfp', codepage='cp437')
t.open(dbf.READ_WRITE)
t.append(('abc', 1.5, 0.5, datetime.date(2020, 1, 2), True, 7, 1.5, Decimal('2.5'),
          datetime.datetime(2020, 1, 2, 3, 4, 5)))
t.append(('x', 2.5, None, None, None, 5, None, None, None))
t.close()
)"));
  ASSERT_EQ(Output(dir_, platform::testing::SystemPython() + " make.py"), "");
  const std::vector<uint8_t> before = Read("V.DBF");
  // Record 1: a value typed into each field (a wrong integer beeps first);
  // record 2: NAME and CNT emptied (Del), the rest passed over.
  const std::string keys =
      "\n\nZed\n-3.5\n2.125\n03/04/99n4x\n<Home><Del><Del>-42\n0.3\n-1.25\n"
      "2001-02-03 04:05:06.007\n<dump><F10><Del>\n\n\n\n\n<Del>\n<dump><F10><Esc>" +
      std::string(kExit);
  EXPECT_EQ(Run(keys, {"V.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 2u);
  EXPECT_EQ(FormRow(Screen(0), 6), "       CNT: -42" + std::string(63, ' '));
  EXPECT_EQ(FormRow(Screen(0), 9), "        TS: 2001-02-03 04:05:06.007" + std::string(43, ' '));
  EXPECT_EQ(FormRow(Screen(1), 1), "      NAME: " + std::string(66, ' '));
  fixture::WriteFile(PathOf("read.py"), std::string(R"(
import dbf, dbfread
for r in dbfread.DBF('V.DBF', ignore_missing_memofile=True):
    print(list(r.values())[:-1])
t = dbf.Table('V.DBF')
t.open()
print([type(v).__name__ for v in t[1]])
)"));
  EXPECT_EQ(Output(dir_, platform::testing::SystemPython() + " read.py"),
            "['Zed', -3.5, 2.125, datetime.date(2099, 3, 4), False, -42, 0.3, Decimal('-1.25'), "
            "datetime.datetime(2001, 2, 3, 4, 5, 6, 7000)]\n"
            "['', 2.5, None, None, None, 0, 0.0, Decimal('0'), None]\n"
            "['NullType', 'float', 'NoneType', 'NoneType', 'NoneType', 'NullType', 'float', "
            "'Decimal', 'NoneType']\n");
  // Only the date of the header, the edited fields, the null flags and the
  // closing 1Ah differ.
  const std::vector<uint8_t> after = Read("V.DBF");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), 0x1A);
  const size_t header = before[8] | before[9] << 8;
  const size_t length = before[10] | before[11] << 8;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i] || (i >= 1 && i <= 3)) continue;
    const size_t at = i - header;
    const bool first_record = i >= header && at < length;
    // Record 2: NAME (1-10), CNT (38-41) and _NullFlags (66-67).
    const size_t in_second = at - length;
    const bool second_edited =
        i >= header + length && ((in_second >= 1 && in_second <= 10) ||
                                 (in_second >= 38 && in_second <= 41) || in_second >= 66);
    EXPECT_TRUE(first_record || second_edited) << "byte " << i;
  }

  // The grid edits in place by the same rules: the null CNT of record 2
  // takes a value, which clears its null bit.
  EXPECT_EQ(
      Run("<Down><Right><Right><Right><Right><Right>\n77\n<dump><F10><Esc>" + std::string(kExit),
          {"--browse", "V.DBF"}),
      0);
  ASSERT_GE(dumps_.size(), 1u);
  EXPECT_NE(Row(Screen(0), 4).find("         77"), std::string::npos) << Row(Screen(0), 4);
  fixture::WriteFile(PathOf("read.py"), std::string(R"(
import dbf
t = dbf.Table('V.DBF')
t.open()
print(t[1].cnt, type(t[1].name).__name__)
)"));
  EXPECT_EQ(Output(dir_, platform::testing::SystemPython() + " read.py"), "77 NullType\n");

  // Select matches and lists an integer as the form shows it.
  EXPECT_EQ(
      Run("\n<Right><Right>\n<Down><Down><Down><Down><Down>\n7\n<dump><Esc>" + std::string(kExit),
          {"V.DBF"}),
      0);
  ASSERT_GE(dumps_.size(), 1u);
  EXPECT_EQ(Row(Screen(0), 3, 11, 16), " 77   ");
  EXPECT_EQ(Row(Screen(0), 4, 11, 22), " - APPEND - ");

  // Find looks for the text of the value, not its bytes.
  EXPECT_EQ(Run("<F4>77\n<dump><Esc>" + std::string(kExit), {"--browse", "V.DBF"}), 0);
  ASSERT_GE(dumps_.size(), 1u);
  EXPECT_EQ(Row(Screen(0), 23, 3, 13), "Record 2/2 ");
}

TEST_F(TablepenTest, GridEditsEveryFieldTypeInPlace) {
  std::vector<int> starts;
  Write("P.DBT", fixture::BuildDbt({"old note"}, &starts));
  Write("P.DBF", fixture::BuildDbf({{"NAME", 'C', 10, 0},
                                    {"AGE", 'N', 5, 1},
                                    {"BORN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0},
                                    {"NOTES", 'M', 10, 0}},
                                   {{false, {"Smith", "42.0", "19800105", "T", ""}},
                                    {false, {"jones", "7.0", "20240229", "F", ""}}},
                                   true));
  MakeIndex("P.DBF", "NAME.NDX", "NAME");
  // Index order: Smith (1), jones (2). On Smith: the name (a full field
  // ends by itself), a wrong number beeps and is typed again, the date
  // and the logical (full fields end by themselves), the memo in its editor (Ctrl-W keeps it); F10
  // writes. Then on jones a change left with Up asks first: n drops it.
  const std::string keys =
      "\nAbernathy\n<dump><Right>\n1x\n12.5\n<Right>\n03/04/99<Right>\ny<Right>\n"
      "new note<C-W><dump><F10><dump><C-End><Home>\nZed\n<Up><dump>n<dump><Esc>" +
      std::string(kExit);
  EXPECT_EQ(Run(keys, {"--browse", "P.DBF", "NAME.NDX"}), 0);
  ASSERT_GE(dumps_.size(), 5u);
  // The entry shows at once, before it is written.
  EXPECT_EQ(Row(Screen(0), 3, 2, 14), "1  Abernathy ");
  EXPECT_EQ(Row(Screen(1), 3, 2, 40), "1  Abernathy   12.5 03/04/99 T  MEMO   ");
  EXPECT_EQ(Row(Screen(3), 9, 21, 46), " Record has been modified!");
  EXPECT_EQ(Row(Screen(4), 4, 2, 14), "2  jones     ");
  // What independent readers find in the files.
  if (std::system(
          (platform::testing::SystemPython() + " -c 'import dbfread' >/dev/null 2>&1").c_str()) ==
      0) {
    fixture::WriteFile(PathOf("read.py"), std::string(R"(
import dbfread
for r in dbfread.DBF('P.DBF', encoding='cp437'):
    print(r['NAME'], r['AGE'], r['BORN'], r['OK'], repr(r['NOTES']))
)"));
    EXPECT_EQ(Output(dir_, platform::testing::SystemPython() + " read.py"),
              "Abernathy 12.5 1999-03-04 True 'new note'\n"
              "jones 7.0 2024-02-29 False None\n");
  }
  if (std::system("perl -MXBase::Index -e 1 >/dev/null 2>&1") == 0) {
    const char* source = std::getenv("RADIO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // Abernathy (1) comes before jones (2); Zed was never written.
    EXPECT_EQ(
        Output(dir_, "perl '" + std::string(source) + "/table/testdata/ndx_walk.pl' NAME.NDX"),
        "1\t416265726e6174687920\n2\t6a6f6e65732020202020\n");
  }
}

TEST_F(TablepenTest, SeekFindAndGoToInTheRecordForm) {
  WritePeople();
  MakeIndex("PEOPLE.DBF", "NAME.NDX", "NAME");
  // In Edit: Seek "Sn" (nearest: jones, 2), Go to 3, Find "bost" (Smith,
  // 1, by its city), Find next round to it again; ESC leaves.
  EXPECT_EQ(Run("\n\n<F3>Sn\n<dump><F6>3\n<dump><F4>bost\n<dump><F5><dump><F6>9\n<dump><Esc>" +
                    std::string(kExit),
                {"PEOPLE.DBF", "NAME.NDX"}),
            0);
  struct Step {
    std::string status;
    std::string message;
  } const kSteps[] = {{"Update 2/3", "not found, nearest"},
                      {"Update 3/3", ""},
                      {"Update 1/3", "found"},
                      {"Update 1/3", "found"},
                      {"Update 1/3", ""}};
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FormStatus(Screen(i)).substr(11, 10), kSteps[i].status);
    std::string message = FormStatus(Screen(i)).substr(39);
    message.erase(message.find_last_not_of(' ') + 1);
    EXPECT_EQ(message, kSteps[i].message);
  }
}

// F7 in Edit hides deleted records for the record moves, Go to and Find,
// and the choice is the grid's too: F7 there shows them again in the form.
TEST_F(TablepenTest, DeletedFilterInTheRecordForm) {
  Write("D.DBF", fixture::BuildDbf({{"NAME", 'C', 4, 0}},
                                   {{false, {"a"}}, {true, {"b"}}, {true, {"c"}}, {false, {"d"}}}));
  EXPECT_EQ(Run("\n\n<dump><F7><dump><PgDn><dump><PgDn><dump><PgUp><dump><F6>3\n<dump>"
                "<F4>b\n<dump><F2><dump><F7><F2><dump><PgUp><dump><F7><dump><Esc>" +
                    std::string(kExit),
                {"D.DBF"}),
            0);
  struct Step {
    std::string status;  // the record and the filter
    std::string message;
  } const kSteps[] = {{"Update 1/4", ""},
                      {"Update 1/4  Deleted: hidden", ""},
                      {"Update 4/4  Deleted: hidden", ""},  // over 2 and 3
                      {"Update 4/4  Deleted: hidden", ""},  // none after the last shown
                      {"Update 1/4  Deleted: hidden", ""},
                      {"Update 4/4  Deleted: hidden", ""},  // 3 hidden: on to 4
                      {"Update 4/4  Deleted: hidden", "not found"},
                      {"", ""},  // the grid, below
                      {"Update 4/4  Deleted: shown", ""},
                      {"Update 3/4  Deleted: shown", ""},
                      {"Update 4/4  Deleted: hidden", ""}};  // 3 hidden at once
  ASSERT_GE(dumps_.size(), std::size(kSteps));
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    if (i == 7) continue;
    SCOPED_TRACE(i);
    const std::string status = FormStatus(Screen(i));
    std::string filter = status.substr(61);
    filter.erase(filter.find_last_not_of(' ') + 1);
    EXPECT_EQ(status.substr(11, 10) + (filter.empty() ? "" : "  " + filter), kSteps[i].status);
    std::string message = status.substr(39, 20);
    message.erase(message.find_last_not_of(' ') + 1);
    EXPECT_EQ(message, kSteps[i].message);
  }
  EXPECT_EQ(GridStatus(Screen(7)).substr(0, 45), " Record 4/4  Order: physical  Deleted: hidden");
}

TEST_F(TablepenTest, BadCommandLineAndUsage) {
  EXPECT_EQ(Run("", {"--printer"}), 2);
  EXPECT_EQ(Stderr(), "tablepen: --printer needs a value; see tablepen --help\n");
}

// The command line as a user types it: each option in each form, "--",
// batch commands anywhere, and the usage errors with their status and
// their one line on standard error.
TEST_F(TablepenTest, CommandLineCases) {
  WritePeople();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // a part of standard output ("" none)
    std::string err;  // the whole of standard error
  } const kCases[] = {
      {{"--info", "people"}, 0, "Records: 3", ""},
      {{"people", "--info"}, 0, "Records: 3", ""},
      {{"--csv", "--", "PEOPLE.DBF"}, 0, "Smythe", ""},
      {{"PEOPLE.DBF", "--csv"}, 0, "_recno,", ""},
      {{"--help"}, 0, "tablepen --reindex TABLE INDEX EXPRESSION", ""},
      {{"-h"}, 0, "--dump-attrs", ""},
      {{"--help"}, 0, "--browse", ""},
      {{"--csv", "people", "--browse"},
       2,
       "",
       "tablepen: --browse has no effect with --csv; see tablepen --help\n"},
      {{"--version"}, 0, "tablepen ", ""},
      {{"--bogus"}, 2, "", "tablepen: unknown option --bogus; see tablepen --help\n"},
      {{"--printer="}, 2, "", "tablepen: --printer needs a value; see tablepen --help\n"},
      {{"--info"}, 2, "", "tablepen: --info takes TABLE; see tablepen --help\n"},
      {{"--info", "people", "x"}, 2, "", "tablepen: --info takes TABLE; see tablepen --help\n"},
      {{"--reindex", "people", "x"},
       2,
       "",
       "tablepen: --reindex takes TABLE INDEX EXPRESSION; see tablepen --help\n"},
      {{"--csv", "people", "--pack"},
       2,
       "",
       "tablepen: --csv and --pack cannot be used together; see tablepen --help\n"},
      {{"--csv", "people", "--printer", "p"},
       2,
       "",
       "tablepen: --printer has no effect with --csv; see tablepen --help\n"},
      {{"--csv", "people", "--keys", "k"},
       2,
       "",
       "tablepen: --csv and --keys cannot be used together; see tablepen --help\n"},
      {{"people", "--dump", "d"},
       2,
       "",
       "tablepen: --dump has no effect without --keys; see tablepen --help\n"},
      {{"--version=2"}, 2, "", "tablepen: --version takes no value; see tablepen --help\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(RunPlain(c.args), c.status);
    EXPECT_NE(Stdout().find(c.out), std::string::npos) << Stdout();
    EXPECT_EQ(Stderr(), c.err);
  }
  EXPECT_EQ(RunPlain({"--version"}), 0);
  EXPECT_EQ(Stdout(), "tablepen " + std::string(platform::kVersion) + "\n");
}

// A C field holding every byte value keeps it through an edit of another
// field, the save, and Pack, in every single-byte code page.
TEST_F(TablepenTest, EveryByteOfAFieldNotEditedIsKeptInEveryCodePage) {
  std::string low, high;
  for (int b = 0; b < 128; ++b) low += static_cast<char>(b);
  for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
  const std::vector<Field> fields = {{"NAME", 'C', 10}, {"LOW", 'C', 128}, {"HIGH", 'C', 128}};
  for (const char* code_page : {"cp437", "cp850", "cp852", "cp866", "cp1250", "cp1251", "cp1252"}) {
    SCOPED_TRACE(code_page);
    Write("RAW.DBF",
          fixture::BuildDbf(fields, {{false, {"Old", low, high}}, {true, {"Gone", low, high}}}));
    Write("RAW.CPG", std::vector<uint8_t>(code_page, code_page + strlen(code_page)));
    // Info, Edit: NAME "Zed", F10; the menu's Pack, yes; Edit shows it.
    const std::string keys =
        "\n\nZed\n<F10><Esc><End><Left><Left>\ny<Home>\n<dump><Esc>" + std::string(kExit);
    EXPECT_EQ(Run(keys, {"RAW.DBF"}), 0) << Stderr();
    EXPECT_EQ(FormStatus(Screen(0)).substr(11, 10), "Update 1/1");
    fixture::Table t = ReadTable("RAW.DBF");
    ASSERT_EQ(t.count, 1u);
    EXPECT_EQ(t.records[0], " Zed       " + low + high);
    EXPECT_TRUE(t.ends_with_eof);
  }
}

}  // namespace
}  // namespace viewer
