#include "viewer/command_line.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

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
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line;
    ASSERT_FALSE(ParseCommandLine(c.args, &line).has_value());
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

TEST(CommandLineTest, BatchOnlyWhenFirst) {
  for (std::string option : {"--csv", "--reindex", "--pack", "--info"}) {
    CommandLine line;
    ASSERT_FALSE(ParseCommandLine({option, "t.dbf", "--keys"}, &line).has_value());
    EXPECT_TRUE(line.batch) << option;
    EXPECT_EQ(line.args, (std::vector<std::string>{option, "t.dbf", "--keys"}));
  }
  CommandLine line;
  EXPECT_EQ(ParseCommandLine({"t.dbf", "--pack"}, &line), "unknown option --pack");
}

TEST(CommandLineTest, Help) {
  CommandLine line;
  ASSERT_FALSE(ParseCommandLine({"--help"}, &line).has_value());
  EXPECT_TRUE(line.help);
}

TEST(CommandLineTest, Errors) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } const kCases[] = {
      {{"--printer"}, "--printer needs a value"},
      {{"--printer="}, "--printer needs a value"},
      {{"t", "--keys"}, "--keys needs a value"},
      {{"-x"}, "unknown option -x"},
  };
  for (const Case& c : kCases) {
    CommandLine line;
    EXPECT_EQ(ParseCommandLine(c.args, &line), c.error) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace viewer
