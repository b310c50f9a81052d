// The program object on files in memory: the header written at " Exit"
// with the injected date, and the way a fatal failure ends the program.
#include "viewer/tablepen_app.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/cp437.h"
#include "platform/headless_terminal.h"
#include "platform/key_script.h"
#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

class TablepenAppTest : public testing::Test {
 protected:
  void SetUp() override {
    files_.Bytes("T.DBF") = fixture::BuildDbf(
        {{"NAME", 'C', 6, 0}}, {{false, {"alpha"}}, {true, {"beta"}}, {false, {"gamma"}}});
  }
  // Runs the program on `keys` with the table T; returns Run's status.
  int Run(std::string_view keys) {
    platform::Session session(std::make_unique<platform::HeadlessTerminal>(
        platform::ParseKeyScript(keys), nullptr, false));
    CommandLine line;
    line.table_name = "T";
    line.name_count = 1;
    TablepenApp app(session, files_, clock_, line, "out.prn");
    return app.Run();
  }

  platform::MemoryFileSystem files_;
  platform::FixedClock clock_{0, {2031, 7, 9}};
};

TEST_F(TablepenAppTest, ExitWritesTheHeaderWithTheDate) {
  // Edit, F10 on record 1 (the table has changed), ESC, Exit.
  ASSERT_EQ(Run("\n\n<F10><Esc><End>\n"), 0);
  const std::vector<uint8_t>& bytes = files_.Bytes("T.DBF");
  EXPECT_EQ(bytes[1], 131);  // 2031 - 1900
  EXPECT_EQ(bytes[2], 7);
  EXPECT_EQ(bytes[3], 9);
  EXPECT_EQ(fixture::ReadDbf(bytes).records.size(), 3u);
}

TEST_F(TablepenAppTest, UnchangedTableIsNotWritten) {
  std::vector<uint8_t> before = files_.Bytes("T.DBF");
  ASSERT_EQ(Run("\n\n<Esc><End>\n"), 0);
  EXPECT_EQ(files_.Bytes("T.DBF"), before);
}

TEST_F(TablepenAppTest, FailedRenameInPackEndsWithARuntimeError) {
  files_.FailRenames(true);
  // Pack: the new table cannot be put in place.
  EXPECT_EXIT(Run("\n<End><Left><Left>\ny<End>\n"), testing::ExitedWithCode(5), "Runtime error 5");
}

TEST(ProgressWindowTest, DrawsPackAndIndexProgress) {
  platform::Session session(
      std::make_unique<platform::HeadlessTerminal>(platform::ParseKeyScript(""), nullptr, false));
  Screen screen(session);
  AppWindows windows;
  DefineAppWindows(screen, windows);
  ProgressWindow progress(screen, windows.progress);
  // Screen text from column x of row y (absolute, 1-based).
  auto text = [&screen](int x, int y, int count) {
    std::string row;
    for (int i = 0; i < count; ++i)
      row += char(platform::UnicodeToCp437(screen.grid().At(x - 1 + i, y - 1).ch).value_or('?'));
    return row;
  };
  std::string beneath = text(1, 13, 80);

  // The window is (10,10)-(70,15): its inside starts at column 11, row 11.
  progress.Start(table::ProgressKind::kPack, 1234);
  EXPECT_NE(text(10, 10, 61).find("[ Pack Progress ]"), std::string::npos);
  EXPECT_EQ(text(36, 13, 31), "Total Records to Process = 1234");
  EXPECT_EQ(screen.grid().At(35, 12).attr, 0x71);  // 1 on 7
  progress.Step(99);
  EXPECT_EQ(text(12, 13, 18), "Record Number 99  ");
  progress.End();
  EXPECT_EQ(text(1, 13, 80), beneath);

  progress.Start(table::ProgressKind::kReindex, 7);
  EXPECT_NE(text(10, 10, 61).find("[ Index Progress ]"), std::string::npos);
  progress.Step(3);
  EXPECT_EQ(text(12, 13, 17), "Record Number 3  ");
  progress.End();
  EXPECT_EQ(text(1, 13, 80), beneath);
  // A step or an end with no window open draws nothing.
  progress.Step(4);
  progress.End();
  EXPECT_EQ(text(1, 13, 80), beneath);
}

}  // namespace
}  // namespace viewer
