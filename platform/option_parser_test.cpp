/*
 * Parsing is checked mainly against one small table holding flags, options with values, an alias
 * and two options that share a mode. Accepted and refused command lines are listed as data and run
 * through a loop that traces the arguments, so a failure names its case. Refusals are compared by
 * exact text, so rewording a message in the parser means changing it here too. Rows that store
 * values use a table of their own.
 */
#include "platform/option_parser.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A program with a screen mode (the default), a batch mode chosen by --csv
// or --pack, and a report mode chosen by --report.
constexpr int kScreen = 0, kBatch = 1, kReport = 2;
// The order of the rows matters. The help test slices this table by position, taking the first two
// rows and then everything from index 6, and the message "--csv, --pack or --report" lists the
// names in table order.
constexpr OptionSpec kSpecs[] = {
    {"--printer", "DEST", "printer", ModeBit(kScreen)},
    {"--csv", "", "as CSV", ModeBit(kBatch), kBatch, '\0', "TABLE [INDEX]"},
    {"--pack", "", "pack", ModeBit(kBatch), kBatch},
    {"--report", "FILE", "report", ModeBit(kReport), kReport},
    {"--year", "N", "year", ModeBit(kBatch) | ModeBit(kReport)},
    {"--verbose", "", "more", kEveryMode},
    {"--help", "", "this text", kEveryMode, kNoMode, 'h'},
};

// The given options as "name=value" texts, in order.
std::vector<std::string> Given(const ParsedArguments& parsed) {
  // The row numbers index kSpecs, so this works only for results parsed against that table. A flag
  // has an empty value and comes out as "--csv=".
  std::vector<std::string> out;
  for (const ParsedOption& option : parsed.given)
    out.push_back(std::string(kSpecs[option.row].name) + "=" + option.value);
  return out;
}

TEST(OptionParser, FormsAndPositions) {
  struct Case {
    std::vector<std::string> args;
    int mode;
    std::vector<std::string> given, operands;
  } const kCases[] = {
      {{}, kScreen, {}, {}},
      {{"t.dbf", "i.ndx"}, kScreen, {}, {"t.dbf", "i.ndx"}},
      {{"--printer", "out.prn", "t"}, kScreen, {"--printer=out.prn"}, {"t"}},
      {{"t", "--printer=|lp -d x"}, kScreen, {"--printer=|lp -d x"}, {"t"}},
      // A value may begin with a dash or hold an equals sign.
      {{"--printer", "-odd"}, kScreen, {"--printer=-odd"}, {}},
      {{"--printer=a=b"}, kScreen, {"--printer=a=b"}, {}},
      // Mode options anywhere, before or after their operands.
      {{"--csv", "t", "i"}, kBatch, {"--csv="}, {"t", "i"}},
      {{"t", "i", "--csv", "--year", "1999"}, kBatch, {"--csv=", "--year=1999"}, {"t", "i"}},
      {{"t", "--csv", "--csv"}, kBatch, {"--csv=", "--csv="}, {"t"}},
      {{"--report=r.html", "--verbose"}, kReport, {"--report=r.html", "--verbose="}, {}},
      // "--" ends the options; "-" alone is an operand.
      {{"--", "--csv", "-x"}, kScreen, {}, {"--csv", "-x"}},
      {{"-", "--verbose", "--", "--"}, kScreen, {"--verbose="}, {"-", "--"}},
      {{"-h"}, kScreen, {"--help="}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    StatusOr<ParsedArguments> parsed = ParseArguments(kSpecs, kScreen, c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.status().message();
    EXPECT_EQ(parsed->mode, c.mode);
    // No row chooses kScreen, which is reached only as the default, so mode_row is set exactly
    // when the mode is another one.
    EXPECT_EQ(parsed->mode_row.has_value(), c.mode != kScreen);
    // Order and repeats count: "--csv --csv" must give two entries although it chooses one mode.
    EXPECT_EQ(Given(*parsed), c.given);
    EXPECT_EQ(parsed->operands, c.operands);
  }
}

// The cases reach different stages of the parser. "--csv t --pack" stops in the walk over the
// arguments, at --pack, while "--csv t --printer p" gets through the walk and is refused only by
// the mode check after it.
TEST(OptionParser, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } const kCases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"-hh"}, "unknown option -hh"},
      {{"--print", "x"}, "unknown option --print"},  // no abbreviations
      {{"--printer"}, "--printer needs a value"},
      {{"--printer="}, "--printer needs a value"},
      {{"t", "--printer", ""}, "--printer needs a value"},
      {{"--csv=t"}, "--csv takes no value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--csv", "t", "--pack"}, "--csv and --pack cannot be used together"},
      {{"--report", "r", "--csv"}, "--report and --csv cannot be used together"},
      {{"--csv", "t", "--printer", "p"}, "--printer has no effect with --csv"},
      {{"--year", "1999", "t"}, "--year has no effect without --csv, --pack or --report"},
      {{"--report", "r", "--printer", "p"}, "--printer has no effect with --report"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    StatusOr<ParsedArguments> parsed = ParseArguments(kSpecs, kScreen, c.args);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.status().kind(), Status::Kind::kInvalidArgument);
    EXPECT_EQ(parsed.status().message(), c.reason);
  }
  EXPECT_EQ(UsageErrorLine("prog", Status::InvalidArgument("unknown option -x")),
            "prog: unknown option -x; see prog --help\n");
}

struct Settings {
  std::string printer;
  int year = 0;
};

TEST(OptionParser, RowsStoreTheirValuesInOrderAndMayRefuseThem) {
  // All three rows have an effect in every mode, so choosing mode 1 with --csv does not turn
  // --printer or --year into an error.
  constexpr OptionRow<Settings> kRows[] = {
      {{"--printer", "DEST", "printer"},
       [](std::string_view value, Settings* s) {
         s->printer = value;
         return Status::Ok();
       }},
      {{"--year", "N", "year"},
       [](std::string_view value, Settings* s) {
         // The value is tested before anything is stored, so a refused one leaves the year as it
         // was.
         if (value != "1999") return Status::InvalidArgument("--year needs 1999");
         s->year = 1999;
         return Status::Ok();
       }},
      {{"--csv", "", "csv", kEveryMode, 1}},  // chooses a mode, stores nothing
  };
  Settings settings;
  // Settings is named explicitly because a template argument cannot be deduced from an array where
  // a span is expected; once it is named, kRows converts.
  StatusOr<ParsedArguments> parsed = ParseOptions<Settings>(
      kRows, 0, {"--printer", "a", "--csv", "--year=1999", "--printer=b"}, &settings);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(settings.printer, "b");  // the last one given wins
  EXPECT_EQ(settings.year, 1999);
  EXPECT_EQ(parsed->mode, 1);
  EXPECT_EQ(ParseOptions<Settings>(kRows, 0, {"--year", "2000"}, &settings).status().message(),
            "--year needs 1999");
}

TEST(OptionParser, HelpLinesUpTheTexts) {
  // "  --printer DEST" has 16 characters and gets 8 blanks, "  --csv TABLE [INDEX]" has 21 and
  // gets 3, so both texts start at column 24.
  EXPECT_EQ(OptionHelp(std::span(kSpecs).subspan(0, 2)),
            "  --printer DEST        printer\n"
            "  --csv TABLE [INDEX]   as CSV\n");
  EXPECT_EQ(OptionHelp(std::span(kSpecs).subspan(6)), "  -h, --help            this text\n");
  constexpr OptionSpec kLong[] = {{"--a-very-long-option", "VALUE", "text"}};
  EXPECT_EQ(OptionHelp(kLong), "  --a-very-long-option VALUE  text\n");
}

}  // namespace
}  // namespace platform
