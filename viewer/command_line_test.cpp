/*
 * Checks ParseCommandLine from the outside, mostly through tables of argument lists with the
 * fields or the error message expected, and looks for key phrases in UsageText. The option rows
 * and the batch command list are the real ones, so rewording a message or a command's operands
 * there shows up here.
 */
#include "viewer/command_line.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

// Covers both ways to give a value ("--keys k.txt" and "--dump=d.txt"), names standing between
// options, and "--", after which -odd.dbf counts as a name. A value is taken whole, so "|lp -d x"
// keeps its bar and spaces.
TEST(CommandLineTest, NamesAndOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string table, index;
    int names;
    std::string printer, keys, dump;
    bool attrs;
  } const kCases[] = {
      {{}, "", "", 0, "", "", "", false},
      {{"people.dbf"}, "people.dbf", "", 1, "", "", "", false},
      {{"PEOPLE", "NAME", "extra"}, "PEOPLE", "NAME", 3, "", "", "", false},
      {{"--keys", "k.txt", "t", "--dump=d.txt", "--dump-attrs"},
       "t",
       "",
       1,
       "",
       "k.txt",
       "d.txt",
       true},
      {{"--printer", "out.prn", "t", "i"}, "t", "i", 2, "out.prn", "", "", false},
      {{"--printer=|lp -d x", "t"}, "t", "", 1, "|lp -d x", "", "", false},
      {{"--", "-odd.dbf"}, "-odd.dbf", "", 1, "", "", "", false},
      {{"t", "--keys=k", "i", "--printer", "p"}, "t", "i", 2, "p", "k", "", false},
  };
  for (const Case& c : kCases) {
    // Prints the arguments with a failure, as the expectations below do not say which case they
    // belong to.
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line;
    ASSERT_TRUE(ParseCommandLine(c.args, &line).ok());
    EXPECT_FALSE(line.batch);
    EXPECT_EQ(line.table_name, c.table);
    EXPECT_EQ(line.index_name, c.index);
    EXPECT_EQ(line.name_count, c.names);
    EXPECT_EQ(line.printer, c.printer);
    EXPECT_EQ(line.session.keys_path, c.keys);
    EXPECT_EQ(line.session.dump_path, c.dump);
    EXPECT_EQ(line.session.dump_attributes, c.attrs);
  }
}

// The command may stand anywhere, yet it must come first in `args`, with the operands behind it in
// their given order: "t.dbf i.ndx --csv" becomes --csv, t.dbf, i.ndx.
TEST(CommandLineTest, BatchCommandsInAnyPosition) {
  struct Case {
    std::vector<std::string> args, batch;
  } const kCases[] = {
      {{"--csv", "t.dbf"}, {"--csv", "t.dbf"}},
      {{"t.dbf", "i.ndx", "--csv"}, {"--csv", "t.dbf", "i.ndx"}},
      {{"t.dbf", "--pack", "--", "-i.ndx"}, {"--pack", "t.dbf", "-i.ndx"}},
      {{"--info", "t.dbf"}, {"--info", "t.dbf"}},
      {{"t", "--reindex", "i", "NAME"}, {"--reindex", "t", "i", "NAME"}},
      // The operand count is the batch runner's to check.
      {{"--info"}, {"--info"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line;
    ASSERT_TRUE(ParseCommandLine(c.args, &line).ok());
    EXPECT_TRUE(line.batch);
    // Compares the whole list, so an extra entry such as an option nobody gave would fail too.
    EXPECT_EQ(line.args, c.batch);
  }
}

TEST(CommandLineTest, HelpAndVersion) {
  // One object serves all three calls. The -h check means something only because each parse clears
  // the `help` left by the one before.
  CommandLine line;
  ASSERT_TRUE(ParseCommandLine({"--help"}, &line).ok());
  EXPECT_TRUE(line.help);
  ASSERT_TRUE(ParseCommandLine({"-h"}, &line).ok());
  EXPECT_TRUE(line.help);
  ASSERT_TRUE(ParseCommandLine({"--version"}, &line).ok());
  EXPECT_TRUE(line.version);
  // The usage names every batch command with its operands, and the
  // options of a scripted run.
  std::string usage = UsageText();
  // Searches for fragments rather than the full text, so layout and descriptions can change freely
  // while these names and operands must stay.
  for (const char* text :
       {"tablepen --csv TABLE [INDEX]", "tablepen --info TABLE", "--reindex TABLE INDEX EXPRESSION",
        "--pack TABLE [INDEX]", "--keys FILE", "--dump FILE", "--dump-attrs", "--printer DEST"})
    EXPECT_NE(usage.find(text), std::string::npos) << text;
}

// Two options that each pick a mode "cannot be used together", as with --csv and --info; an option
// that does not fit the mode "has no effect", as with --printer under --csv.
TEST(CommandLineTest, Errors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } const kCases[] = {
      {{"--printer"}, "--printer needs a value"},
      {{"--printer="}, "--printer needs a value"},
      {{"t", "--keys"}, "--keys needs a value"},
      {{"-x"}, "unknown option -x"},
      {{"--csv=t"}, "--csv takes no value"},
      {{"--csv", "t", "--info"}, "--csv and --info cannot be used together"},
      {{"--csv", "t", "--printer", "p"}, "--printer has no effect with --csv"},
      {{"--pack", "t", "--keys", "k"}, "--pack and --keys cannot be used together"},
      {{"t", "--dump", "d"}, "--dump has no effect without --keys"},
      {{"t", "--dump-attrs"}, "--dump-attrs has no effect without --keys"},
  };
  for (const Case& c : kCases) {
    CommandLine line;
    // Only the message is compared; what `line` holds after a failure is left open.
    EXPECT_EQ(ParseCommandLine(c.args, &line).message(), c.error) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace viewer
