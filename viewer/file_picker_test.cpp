/*
 * Runs the directory and file chooser from scripted keys and compares both the name it returns and
 * what stood on the screen. The fixture builds a small tree on disk, `Pick` opens the picker's
 * window, runs the chooser on that tree and closes the window again, and the tests then read the
 * recorded screens. Screen n is the one on show when key n, counted from 0, was asked for, so
 * Shot(0) comes before the first key takes effect. The two path and pattern helpers are checked
 * apart from the screen through tables of cases, and one test replaces the disk with a file system
 * in memory.
 */
#include "viewer/file_picker.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/test_files.h"
#include "viewer/screen_fixture.h"

namespace viewer {
namespace {

// The pattern has to cover the whole name: "people.dbf.bak" contains ".dbf" but fails because text
// is left after it. A "*" may stand for nothing, so ".DBF" matches "*.DBF" and the empty name
// matches "*", while "?" takes exactly one character, so "ab.DBF" fails "?.DBF".
TEST(MatchesPatternTest, Cases) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } const kCases[] = {
      {"*.DBF", "PEOPLE.DBF", true},      {"*.DBF", "people.dbf", true},
      {"*.DBF", "a.Dbf", true},           {"*.DBF", "people.dbt", false},
      {"*.DBF", "people.dbf.bak", false}, {"*.DBF", ".DBF", true},
      {"*.NDX", "x.ndx", true},           {"?.DBF", "ab.DBF", false},
      {"?.DBF", "a.dbf", true},           {"*", "", true},
      {"a*b*c", "aXbYc", true},           {"a*b*c", "aXbY", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match);
  }
}

// None of these directories needs to exist, as the parent is worked out from the text alone. The
// root is its own parent; a relative path that has no name left to drop grows instead, "./" to
// "../" and then "../../", and "data/" goes back to "./" rather than to empty text.
TEST(EnterDirectoryTest, Cases) {
  struct {
    const char* directory;
    const char* name;
    const char* result;
  } const kCases[] = {
      {"/a/b/", "..", "/a/"},    {"/a/", "..", "/"},    {"/", "..", "/"},
      {"/a/", "sub", "/a/sub/"}, {"./", "..", "../"},   {"../", "..", "../../"},
      {"./", "data", "data/"},   {"data/", "..", "./"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.directory) + " + " + c.name);
    EXPECT_EQ(EnterDirectory(c.directory, c.name), c.result);
  }
}

// A directory tree on disk:
//   A.DBF  PHONE.dbf  b.dbf  notes.txt  .hidden.dbf  a_very_long_table_name.dbf
//   data/c.DBF  .git/
class FilePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::testing::MakeTempDirectory("fp");
    ASSERT_FALSE(root_.empty());
    for (const char* name : {"A.DBF", "PHONE.dbf", "b.dbf", "notes.txt", ".hidden.dbf",
                             "a_very_long_table_name.dbf", "data/c.DBF"}) {
      // `fopen` creates no directories, so data/ must be there before the file inside it is
      // opened.
      if (std::string(name).find('/') != std::string::npos) mkdir((root_ + "/data").c_str(), 0755);
      std::FILE* f = std::fopen((root_ + "/" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fclose(f);
    }
    // A hidden directory, so that the listing tests can show it is left out beside data/.
    mkdir((root_ + "/.git").c_str(), 0755);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Runs the picker in the file picker window (5,5)-(55,20).
  std::string Pick(ScriptedScreen& s, bool navigation, std::string start = "") {
    // The window belongs to the fixture, not to this call, and each run starts with a new one.
    window_ = std::make_unique<Window>();
    s.screen().DefineWindow(*window_, 5, 5, 55, 20, 14, 1, 7, 0, 3, true, "[ FILE SELECT ]", true);
    s.screen().OpenWindow(*window_);
    // PEOPLE is not in the tree: only the directory part of the start path counts. As empty text
    // is replaced here, a test that wants the current directory has to call `FilePicker` itself.
    if (start.empty()) start = root_ + "/PEOPLE";
    std::string result = FilePicker(s.screen(), platform::PosixFiles(), start, "*.DBF", navigation);
    s.screen().CloseWindow(*window_);
    return result;
  }
  // The list's inside row r (1-based) at key n: the list window is (6,6)-(20,17).
  static std::string ListRow(ScriptedScreen& s, size_t n, int r) {
    // Columns 7 to 19 are 13 characters, a leading blank and the first 12 of the name, so a longer
    // name reads as cut here even when the widened list shows it whole.
    return ScriptedScreen::Row(s.Shot(n), 6 + r, 7, 19);
  }

  std::string root_;
  std::unique_ptr<Window> window_;
};

TEST_F(FilePickerTest, ListsMatchingFilesThenDirectories) {
  ScriptedScreen s("<Down><Enter>");
  EXPECT_EQ(Pick(s, true), root_ + "/PHONE");
  EXPECT_EQ(ListRow(s, 0, 1), " A.DBF       ");
  EXPECT_EQ(ListRow(s, 0, 2), " PHONE.dbf   ");
  EXPECT_EQ(ListRow(s, 0, 3), " a_very_long_");
  EXPECT_EQ(ListRow(s, 0, 4), " b.dbf       ");
  EXPECT_EQ(ListRow(s, 0, 5), " ../         ");
  EXPECT_EQ(ListRow(s, 0, 6), " data/       ");
  EXPECT_EQ(ListRow(s, 0, 7), "             ");
  // The list is widened for the long name, which shows whole; its frame
  // is whole, and the directory is shown below it.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 9, 6, 34), "│ a_very_long_table_name.dbf│");
  // The long name has 26 characters; with the leading blank the inside is 27 columns, so "A.DBF"
  // is followed by 21 blanks before the frame.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 7, 6, 34), "│ A.DBF" + std::string(21, ' ') + "│");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 19, 6, 13 + static_cast<int>(root_.size())),
            " Dir = " + root_ + "/");
  // The list's colours are the picker window's highlight pair.
  EXPECT_EQ(s.Shot(0).At(7, 7).attr, platform::MakeAttr(0, 3));
  EXPECT_EQ(s.Shot(0).At(7, 6).attr, platform::MakeAttr(14, 1));  // the bar: reversed
}

TEST_F(FilePickerTest, LongNamesComeBackWholeWithoutTheExtension) {
  // The letter finds A.DBF, the first row, although it is typed small; two Downs then pass
  // PHONE.dbf and stop on the long name.
  ScriptedScreen s("a<Down><Down><Enter>");
  EXPECT_EQ(Pick(s, true), root_ + "/a_very_long_table_name");
}

TEST_F(FilePickerTest, ANameTooLongForTheListShowsWholeOnTheDirRow) {
  // At 49 characters the name is as wide as the whole inside of the picker window, columns 6 to
  // 54, so the list cannot be widened enough to show it.
  const std::string name = "customer_accounts_of_the_northern_region_2023.dbf";
  std::FILE* f = std::fopen((root_ + "/" + name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Listed after b.dbf: highlighted, its path replaces the directory's
  // (its end, after "..."); moved off, the directory is shown again.
  ScriptedScreen s("<Down><Down><Down><Down><Up><Esc>");
  EXPECT_EQ(Pick(s, true), "-");
  const std::string dir_row = ScriptedScreen::Row(s.Shot(4), 19, 7, 54);
  EXPECT_EQ(dir_row.substr(0, 9), "Dir = ...");
  EXPECT_NE(dir_row.find("northern_region_2023.dbf"), std::string::npos) << dir_row;
  // b.dbf is highlighted in both screens, once before the long name is reached and once after
  // leaving it.
  for (size_t shot : {3, 5})
    EXPECT_EQ(ScriptedScreen::Row(s.Shot(shot), 19, 7, 13 + static_cast<int>(root_.size())),
              "Dir = " + root_ + "/")
        << shot;
}

// Names in other scripts show in their own characters, a wide one in two
// columns, and come back as they are on disk.
TEST_F(FilePickerTest, NamesShowInTheirOwnCharacters) {
  // In UTF-8 the first bytes of both names are above ASCII and the Cyrillic one is the lower, so
  // they follow b.dbf in this order and five Downs reach the Japanese name.
  for (const char* name : {"Клиенты.dbf", "日本のデータ.dbf"}) {
    std::FILE* f = std::fopen((root_ + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ScriptedScreen s("<Down><Down><Down><Down><Down><Enter>");
  EXPECT_EQ(Pick(s, true), root_ + "/日本のデータ");
  // The list is as wide as a_very_long_table_name.dbf, 26 columns.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 11, 6, 34),
            "│ Клиенты.dbf" + std::string(15, ' ') + "│");
  // Six wide characters take 12 columns and ".dbf" four, which leaves 10 of the 26 blank.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 12, 6, 34),
            "│ 日本のデータ.dbf" + std::string(10, ' ') + "│");
}

TEST_F(FilePickerTest, IntoASubdirectoryAndBackUp) {
  // "d" finds data/ (directories match the letter as files do); in data the
  // list is c.DBF and ../; ../ leads back; ESC there gives "-".
  ScriptedScreen s("d<Enter><Down><Enter><Esc>");
  EXPECT_EQ(Pick(s, true), "-");
  EXPECT_EQ(ListRow(s, 2, 1), " c.DBF       ");
  EXPECT_EQ(ListRow(s, 2, 2), " ../         ");
  // Wide enough for "Dir = ", the root and "/data/". The same width is read after going back up,
  // where the five blanks prove that "data/" was wiped from the row.
  const int to = 18 + static_cast<int>(root_.size());
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(2), 19, 7, to), "Dir = " + root_ + "/data/");
  EXPECT_EQ(ListRow(s, 4, 1), " A.DBF       ");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(4), 19, 7, to), "Dir = " + root_ + "/     ");
}

TEST_F(FilePickerTest, FileInASubdirectory) {
  // End lands on data/, the last entry; inside it the highlight starts on c.DBF, so a second Enter
  // chooses that.
  ScriptedScreen s("<End><Enter><Enter>");
  EXPECT_EQ(Pick(s, true), root_ + "/data/c");
}

TEST_F(FilePickerTest, WithoutNavigationOnlyFiles) {
  ScriptedScreen s("<End><Enter>");
  EXPECT_EQ(Pick(s, false), root_ + "/b");
  EXPECT_EQ(ListRow(s, 0, 4), " b.dbf       ");
  EXPECT_EQ(ListRow(s, 0, 5), "             ");
}

TEST_F(FilePickerTest, UnreadableDirectoryIsReportedAndListsOnlyTheWayBack) {
  // The blank closes the error box, so Shot(0) shows the box and Shot(1) the list that follows it.
  ScriptedScreen s(" <Esc>");
  EXPECT_EQ(Pick(s, true, root_ + "/missing/x"), "-");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 11, 9, 14), "Error ");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 12, 9, 18 + static_cast<int>(root_.size())),
            root_ + "/missing/ ");
  EXPECT_EQ(ListRow(s, 1, 1), " ../         ");
  EXPECT_EQ(ListRow(s, 1, 2), "             ");
  EXPECT_TRUE(s.AllKeysRead());
}

TEST_F(FilePickerTest, UnreadableDirectoryIsNamedInItsOwnCharacters) {
  // A UTF-8 name appears in the error box as it does on the "Dir = " line.
  ScriptedScreen s(" <Esc>");
  EXPECT_EQ(Pick(s, true, root_ + "/caf\xc3\xa9/x"), "-");
  // The accented letter is two bytes but one column, so the name with its slashes takes six
  // columns.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 12, 9, 14 + static_cast<int>(root_.size())),
            root_ + "/caf\xc3\xa9/");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(1), 19, 7, 18 + static_cast<int>(root_.size())),
            "Dir = " + root_ + "/caf\xc3\xa9/");
}

// With no match and no ".." to offer, the list is empty and the picker returns at once.
TEST_F(FilePickerTest, EmptyDirectoryWithoutNavigation) {
  mkdir((root_ + "/empty").c_str(), 0755);
  ScriptedScreen s("");
  EXPECT_EQ(Pick(s, false, root_ + "/empty/x"), "-");
  EXPECT_TRUE(s.terminal().snapshots().empty());  // no key was asked for
}

TEST_F(FilePickerTest, WindowTooSmall) {
  ScriptedScreen s(" ");
  Window small;
  // x2 - x1 is 15, one short of the 16 needed, while y2 - y1 is 7 and just enough: the width alone
  // causes the refusal.
  s.screen().DefineWindow(small, 1, 1, 16, 8, 14, 1, 7, 0, 3, true, "", true);
  s.screen().OpenWindow(small);
  EXPECT_EQ(FilePicker(s.screen(), platform::PosixFiles(), "", "*.DBF", true), "");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 11, 9, 17), "Error 777");
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 12, 9, 41), "Window too small for file display");
}

TEST_F(FilePickerTest, NameWithSeveralDotsLosesOnlyItsExtensionAndLongPathsShowTheirEnd) {
  // Fifty letters make the path longer than the row whatever the length of the temporary root.
  const std::string deep = root_ + "/" + std::string(50, 'q');
  mkdir(deep.c_str(), 0755);
  std::FILE* f = std::fopen((deep + "/my.data.dbf").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ScriptedScreen s("<Enter>");
  EXPECT_EQ(Pick(s, true, deep + "/x"), deep + "/my.data");
  // 42 columns for the path: "..." and its last 39 characters.
  const std::string shown = deep + "/";
  // The frame in column 55 is read too, which shows that the shortened path fills the row without
  // running over it.
  EXPECT_EQ(ScriptedScreen::Row(s.Shot(0), 19, 6, 55),
            " Dir = ..." + shown.substr(shown.size() - 39) + "│");
}

TEST(FilePickerMemoryTest, StartsInTheCurrentDirectory) {
  // An empty start path means the current directory; files in memory keep the result independent
  // of where the test is run. The name comes back behind "./", not as an absolute path.
  platform::MemoryFileSystem files;
  files.Bytes("people.dbf");
  files.Bytes("other.txt");
  ScriptedScreen s("<Enter>");
  Window w;
  s.screen().DefineWindow(w, 5, 5, 55, 20, 14, 1, 7, 0, 3, true, "", true);
  s.screen().OpenWindow(w);
  EXPECT_EQ(FilePicker(s.screen(), files, "", "*.DBF", false), "./people");
}

}  // namespace
}  // namespace viewer
