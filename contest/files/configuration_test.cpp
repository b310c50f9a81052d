/*
 * Checks the configuration reader against generated files and the shipped one. The helpers parse
 * and parseText load a file into a TestContest and reduce the status to an optional FailureStage,
 * where nullopt means success. Two table-driven tests cover the accepted layouts and the refused
 * items, a third the exact match of the default call. The last one tests the shipped data itself:
 * its calls, its spread over the sections and its colours.
 */
#include "contest/files/configuration.h"

#include <gtest/gtest.h>

#include <set>

#include "contest/model/failure_stage.h"
#include "contest/testing/configuration_file.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

// Pass `t` to look at the loaded contest afterwards. Without it the file goes into a local contest
// that is dropped on return, which is enough when just the stage matters.
std::optional<FailureStage> parse(const ConfigurationFile& file, TestContest* t = nullptr) {
  TestContest local;
  if (t == nullptr) t = &local;
  platform::Status status = parseConfiguration(file.text(), t->contest());
  if (status.ok()) return std::nullopt;
  return configurationStage(status);
}

std::optional<FailureStage> parseText(std::string_view text) {
  return parse(ConfigurationFile::raw(std::string(text)));
}

TEST(Configuration, GoodFilesLoadInEveryLayout) {
  // The layouts differ in line ends, line breaks and what follows the last record, yet each must
  // load the same values.
  struct Case {
    const char* name;
    ConfigurationFile file;
  } const kCases[] = {
      {"CR LF", ConfigurationFile()},
      {"LF", ConfigurationFile().lineEnd("\n")},
      {"one item per line", ConfigurationFile().oneItemPerLine()},
      {"final 1Ah", ConfigurationFile().trailer("\x1A")},
      {"items after the last record", ConfigurationFile().trailer("JUNK,,\"x\r\n")},
      {"quoted call", ConfigurationFile().record(3, "\"W1 ABC\"", "7")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestContest t;
    EXPECT_EQ(parse(c.file, &t), std::nullopt);
    EXPECT_EQ(t.state().myCall, "Q9XYZ");
    // labelColours comes from items 2 and 3 and groupColours[10] from items 36 and 37, so these
    // two checks pin both ends of the colour block. A reader that lost or gained an item in
    // between would show it here.
    EXPECT_EQ(t.contest().colours.labelColours, (ColourPair{14, 1}));
    EXPECT_EQ(t.contest().colours.groupColours[10], (ColourPair{14, 1}));
    EXPECT_EQ(t.contest().stations.stationCode[kLastStation], kLastStation % 75);
  }
  TestContest t;
  // Loaded again because the table checks only what its cases share. The quotes must be gone and
  // the blank inside them kept.
  ASSERT_EQ(parse(ConfigurationFile().record(3, "\"W1 ABC\"", "7"), &t), std::nullopt);
  EXPECT_EQ(t.contest().stations.stationCall[3], "W1 ABC");
}

TEST(Configuration, EveryItemIsChecked) {
  // Each case spoils one thing in an otherwise good file, so the stage can come from nothing else.
  // Several values sit just past a limit: section 75 after 74, foreground 32 after 31, background
  // 16 after 15.
  struct Case {
    const char* name;
    ConfigurationFile file;
    FailureStage stage;
  } const kCases[] = {
      {"3000 records", ConfigurationFile().dropLastRecord(), FailureStage::kReadConfiguration},
      {"section 75", ConfigurationFile().record(10, "W1ABC", "75"),
       FailureStage::kReadConfiguration},
      {"negative section", ConfigurationFile().record(10, "W1ABC", "-1"),
       FailureStage::kReadConfiguration},
      {"fractional section", ConfigurationFile().record(10, "W1ABC", "1.5"),
       FailureStage::kReadConfiguration},
      {"word for a section", ConfigurationFile().record(10, "W1ABC", "CT"),
       FailureStage::kReadConfiguration},
      {"quoted section", ConfigurationFile().record(10, "W1ABC", "\"5\""),
       FailureStage::kReadConfiguration},
      {"call of 2", ConfigurationFile().record(10, "W1", "5"), FailureStage::kReadConfiguration},
      {"call with a quote", ConfigurationFile().record(10, "W1\"AB", "5"),
       FailureStage::kReadConfiguration},
      {"call with a control",
       ConfigurationFile().record(10,
                                  "W1\x1B"
                                  "AB",
                                  "5"),
       FailureStage::kReadConfiguration},
      {"record 3000 bad", ConfigurationFile().record(3000, "K1X", "99"),
       FailureStage::kReadConfiguration},
      // A bad item among items 1 to 37 is there, so it is a reading error.
      {"foreground 32", ConfigurationFile().colour(2, "32"), FailureStage::kReadConfiguration},
      {"background 16", ConfigurationFile().colour(37, "16"), FailureStage::kReadConfiguration},
      {"negative colour", ConfigurationFile().colour(9, "-1"), FailureStage::kReadConfiguration},
      {"fractional colour", ConfigurationFile().colour(4, "2.5"), FailureStage::kReadConfiguration},
      {"word for a colour", ConfigurationFile().colour(3, "RED"), FailureStage::kReadConfiguration},
      {"short station call", ConfigurationFile().call("Q9"), FailureStage::kReadConfiguration},
      {"station call with a quote", ConfigurationFile().call("Q9\"XY"),
       FailureStage::kReadConfiguration},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.file), c.stage);
  }
  // With no item at all the file counts as missing, which is the open stage and not the read stage
  // of the cases above.
  EXPECT_EQ(parseText(""), FailureStage::kOpenConfiguration);
  // A file that ends within items 1 to 37 counts as missing.
  EXPECT_EQ(parseText("Q9XYZ\r\n1,2,3\r\n"), FailureStage::kOpenConfiguration);
  // Blanks and line ends are skipped and 1Ah ends the text, so this file holds no item and must
  // behave like the empty one.
  EXPECT_EQ(parseText("\r\n  \r\n\x1A"), FailureStage::kOpenConfiguration);
}

TEST(Configuration, DefaultStationCallIsExact) {
  // The lower-case and the suffixed call are valid and load, but must not be taken for the
  // default.
  for (const char* call : {"Q9XYZ", "q9xyz", "Q9XYZ/3"}) {
    TestContest t;
    ASSERT_EQ(parse(ConfigurationFile().call(call), &t), std::nullopt);
    EXPECT_EQ(isDefaultStationCall(t.contest()), std::string(call) == "Q9XYZ") << call;
  }
}

TEST(Configuration, ShippedFileFollowsTheRules) {
  TestContest t;
  // An assert, since the checks below mean nothing unless the station list was loaded.
  ASSERT_TRUE(t.loadShipped());
  EXPECT_TRUE(isDefaultStationCall(t.contest()));
  std::array<int, kSectionCount> per_section{};
  std::set<std::string> calls;
  for (int i = 0; i <= kLastStation; ++i) {
    const std::string& call = t.contest().stations.stationCall[i];
    ++per_section[t.contest().stations.stationCode[i]];
    // insert reports false in `second` when the call is already in the set, which exposes a
    // duplicate.
    EXPECT_TRUE(calls.insert(call).second) << "duplicate " << call;
    EXPECT_GE(call.size(), 3u);
    EXPECT_LE(call.size(), 10u);
    EXPECT_TRUE(call.back() >= 'A' && call.back() <= 'Z') << call;
  }
  // Each section needs at least 5 stations.
  for (int s = 0; s < kSectionCount; ++s) EXPECT_GE(per_section[s], 5) << s;
  // Calls carry the prefix of their section.
  for (int i = 0; i <= kLastStation; ++i) {
    const std::string& call = t.contest().stations.stationCall[i];
    int code = t.contest().stations.stationCode[i];
    // For this code the text may stand anywhere in the call, so the letters before it can vary.
    // Code 73 below is stricter: the call must begin with VE7.
    if (code == 43) {
      EXPECT_NE(call.find("H6"), std::string::npos) << call;
    }
    if (code == 51) {
      EXPECT_NE(call.find("L7"), std::string::npos) << call;
    }
    if (code == 73) {
      EXPECT_EQ(call.substr(0, 3), "VE7") << call;
    }
    if (code == 14) {
      EXPECT_NE(call.find('3'), std::string::npos) << call;
    }
  }
  // Every group's text shows on its background; neighbouring groups differ.
  const auto& groups = t.contest().colours.groupColours;
  for (size_t g = 0; g < groups.size(); ++g) {
    // Colours are compared after reduction, foreground modulo 16 and background modulo 8.
    // Foreground 17 on background 9 becomes 1 on 1 and fails.
    EXPECT_NE(groups[g].foreground % 16, groups[g].background % 8) << g;
    // The last group has no successor, so the guard keeps the index in range. The last and first
    // groups are not compared with each other.
    if (g + 1 < groups.size()) {
      EXPECT_NE(groups[g].background % 8, groups[g + 1].background % 8) << g;
    }
  }
}

}  // namespace
}  // namespace bravik
