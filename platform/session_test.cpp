/*
 * Tests the option rows through ParseOptions and a session driven by a key script; neither needs a
 * real terminal. The session test writes its dumps to a temporary file and lets the session end
 * before it reads the file back. It then checks the text by byte offsets.
 */
#include "platform/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless_terminal.h"

namespace platform {
namespace {

struct ProgramOptions {
  SessionOptions session;
};

TEST(SessionOptions, RowsOfAProgramsTable) {
  constexpr int kScreen = 0, kHeadless = 1;
  std::vector<OptionRow<ProgramOptions>> rows =
      SessionOptionRows<ProgramOptions, &ProgramOptions::session>(kHeadless);
  ProgramOptions options;
  // One value comes as a separate argument and one after an equals sign; the operands around them
  // keep their order.
  StatusOr<ParsedArguments> parsed = ParseOptions<ProgramOptions>(
      rows, kScreen,
      {"people.dbf", "--keys", "k.txt", "--dump=out.txt", "--dump-attrs", "names.ndx"}, &options);
  ASSERT_TRUE(parsed.ok()) << parsed.status().message();
  EXPECT_EQ(parsed->mode, kHeadless);
  EXPECT_EQ(parsed->operands, (std::vector<std::string>{"people.dbf", "names.ndx"}));
  EXPECT_EQ(options.session.keys_path, "k.txt");
  EXPECT_EQ(options.session.dump_path, "out.txt");
  EXPECT_TRUE(options.session.dump_attributes);
  EXPECT_EQ(ParseOptions<ProgramOptions>(rows, kScreen, {"--keys"}, &options).status().message(),
            "--keys needs a value");
  // A dump needs a key script to dump.
  EXPECT_EQ(
      ParseOptions<ProgramOptions>(rows, kScreen, {"--dump", "d"}, &options).status().message(),
      "--dump has no effect without --keys");
}

TEST(Session, DumpsAtTokensAndWhenTheScriptRunsOut) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    Session session(std::make_unique<HeadlessTerminal>(ParseKeyScript("<dump>a"), out,
                                                       /*with_attributes=*/true));
    session.grid().Set(0, 0, Cell{U'Z', 0x1F});
    EXPECT_EQ(session.ReadKey(), Key::Char(U'a'));
    session.grid().Set(1, 0, Cell{U'Y', 0x1F});
    // ReadKey would end the test process here, so the end is taken as a value.
    KeyOrEnd end = session.ReadKeyOrEnd();  // the script has run out
    EXPECT_FALSE(end.key.has_value());
    EXPECT_EQ(end.end, InputEnd::kEndOfInput);
  }  // shutdown: the screen did not change since, so no third dump
  std::rewind(out);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  std::fclose(out);
  const size_t kDumpSize = 25 * 81 + 25 * 161;
  ASSERT_EQ(text.size(), 2 * kDumpSize);
  EXPECT_EQ(text.substr(0, 3),
            "Z  ");  // at <dump>, the screen as it was when the key was asked for
  // The attribute lines start at byte 2025: 1F for the Z, then 07 for two untouched cells.
  EXPECT_EQ(text.substr(25 * 81, 6), "1F0707");
  EXPECT_EQ(text.substr(kDumpSize, 3), "ZY ");
}

}  // namespace
}  // namespace platform
