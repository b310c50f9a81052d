/*
 * Checks reading of the configuration file, from text alone and through the in-memory file system,
 * and the report shown when it fails. ConfigurationFile starts as a good file, and its chained
 * calls spoil or vary it before Text turns it into bytes. Parse feeds that text to
 * parseConfiguration, while the loading tests store it as DADU.SS and look at the screen
 * afterwards. The last test reads the shipped file and checks its stations and colours.
 */
#include "contest/data/configuration.h"

#include <gtest/gtest.h>

#include <set>

#include "contest/engine/test_contest.h"

namespace bravik {
namespace {

// Builds configuration files: the call, the 36 colour numbers and the
// station records, with verbs to spoil them.
class ConfigurationFile {
 public:
  // The default is a file that loads. The colours alternate 14 and 1, so each pair is 14 on 1, and
  // a reader that slips by one item would swap them. Sections run through 0 to 74 again and again.
  ConfigurationFile() {
    for (int i = 0; i < 36; ++i) colours_.push_back(i % 2 == 0 ? "14" : "1");
    for (int i = 0; i < kStationCount; ++i)
      records_.push_back({"W" + std::to_string(i % 10) + "A" + Letters(i), std::to_string(i % 75)});
  }
  ConfigurationFile& Call(std::string call) {
    call_ = std::move(call);
    return *this;
  }
  ConfigurationFile& Colour(int item, std::string value) {
    // Items are numbered as in the file, where item 1 is the call, so item 2 is the first colour
    // and item 37 the last. Even items are foregrounds and odd ones backgrounds.
    colours_[item - 2] = std::move(value);
    return *this;
  }
  ConfigurationFile& Record(int i, std::string call, std::string code) {
    // The index counts from 0. The texts go into the file as given, so a case that needs quotes
    // must supply them.
    records_[i] = {std::move(call), std::move(code)};
    return *this;
  }
  ConfigurationFile& DropLastRecord() {
    records_.pop_back();
    return *this;
  }
  ConfigurationFile& LineEnd(std::string end) {
    end_ = std::move(end);
    return *this;
  }
  ConfigurationFile& OneItemPerLine() {
    one_per_line_ = true;
    return *this;
  }
  ConfigurationFile& Trailer(std::string trailer) {
    trailer_ = std::move(trailer);
    return *this;
  }

  // By default the 36 colours share one line and each record has its own. With one item per line
  // the commas become line ends, and the items and their order stay the same.
  std::string Text() const {
    std::string text = call_ + end_;
    for (size_t i = 0; i < colours_.size(); ++i)
      text += colours_[i] + (one_per_line_ || i + 1 == colours_.size() ? end_ : ",");
    for (const auto& [call, code] : records_)
      text += call + (one_per_line_ ? end_ : ",") + code + end_;
    // The trailer follows the last line end and gets none of its own.
    return text + trailer_;
  }

 private:
  static std::string Letters(int i) {
    std::string s;
    // Writes i in base 26 with the lowest digit first: 27 gives "BBA", which makes the call
    // "W7ABBA". Three letters tell 17,576 numbers apart, more than there are stations, so the
    // calls do not repeat.
    for (int k = 0; k < 3; ++k, i /= 26) s.push_back(static_cast<char>('A' + i % 26));
    return s;
  }
  std::string call_ = "Q9XYZ";
  std::vector<std::string> colours_;
  std::vector<std::pair<std::string, std::string>> records_;
  std::string end_ = "\r\n";
  bool one_per_line_ = false;
  std::string trailer_;
};

// Without a contest from the caller a local one takes the loaded data, for tests that look only at
// the result. No value means success.
std::optional<FailureStage> Parse(const ConfigurationFile& file, TestContest* t = nullptr) {
  TestContest local;
  if (t == nullptr) t = &local;
  return parseConfiguration(file.Text(), t->contest());
}

// Each layout must yield the same call, colours and last record, so the loader has to treat commas
// and line ends alike and ignore what follows the last record.
TEST(Configuration, GoodFilesLoadInEveryLayout) {
  struct Case {
    const char* name;
    ConfigurationFile file;
  } const kCases[] = {
      {"CR LF", ConfigurationFile()},
      {"LF", ConfigurationFile().LineEnd("\n")},
      {"one item per line", ConfigurationFile().OneItemPerLine()},
      {"final 1Ah", ConfigurationFile().Trailer("\x1A")},
      {"items after the last record", ConfigurationFile().Trailer("JUNK,,\"x\r\n")},
      {"quoted call", ConfigurationFile().Record(3, "\"W1 ABC\"", "7")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestContest t;
    EXPECT_EQ(Parse(c.file, &t), std::nullopt);
    EXPECT_EQ(t.state().myCall, "Q9XYZ");
    EXPECT_EQ(t.contest().colours.labelColours, (ColourPair{14, 1}));
    EXPECT_EQ(t.contest().colours.groupColours[10], (ColourPair{14, 1}));
    EXPECT_EQ(t.contest().stations.stationCode[kLastStation], kLastStation % 75);
  }
  TestContest t;
  ASSERT_EQ(Parse(ConfigurationFile().Record(3, "\"W1 ABC\"", "7"), &t), std::nullopt);
  // The quotes are taken off and the space between them is kept.
  EXPECT_EQ(t.contest().stations.stationCall[3], "W1 ABC");
}

// Each case spoils a single item of a good file, so a failure points to that item's check. In the
// control character case the literal is split because "AB" would otherwise be read as more hex
// digits of the escape.
TEST(Configuration, EveryItemIsChecked) {
  struct Case {
    const char* name;
    ConfigurationFile file;
    FailureStage stage;
  } const kCases[] = {
      {"3000 records", ConfigurationFile().DropLastRecord(), FailureStage::kReadConfiguration},
      {"section 75", ConfigurationFile().Record(10, "W1ABC", "75"),
       FailureStage::kReadConfiguration},
      {"negative section", ConfigurationFile().Record(10, "W1ABC", "-1"),
       FailureStage::kReadConfiguration},
      {"fractional section", ConfigurationFile().Record(10, "W1ABC", "1.5"),
       FailureStage::kReadConfiguration},
      {"word for a section", ConfigurationFile().Record(10, "W1ABC", "CT"),
       FailureStage::kReadConfiguration},
      {"quoted section", ConfigurationFile().Record(10, "W1ABC", "\"5\""),
       FailureStage::kReadConfiguration},
      {"call of 2", ConfigurationFile().Record(10, "W1", "5"), FailureStage::kReadConfiguration},
      {"call with a quote", ConfigurationFile().Record(10, "W1\"AB", "5"),
       FailureStage::kReadConfiguration},
      {"call with a control",
       ConfigurationFile().Record(10,
                                  "W1\x1B"
                                  "AB",
                                  "5"),
       FailureStage::kReadConfiguration},
      {"record 3000 bad", ConfigurationFile().Record(3000, "K1X", "99"),
       FailureStage::kReadConfiguration},
      // A bad item among items 1 to 37 is there, so it is a reading error.
      {"foreground 32", ConfigurationFile().Colour(2, "32"), FailureStage::kReadConfiguration},
      {"background 16", ConfigurationFile().Colour(37, "16"), FailureStage::kReadConfiguration},
      {"negative colour", ConfigurationFile().Colour(9, "-1"), FailureStage::kReadConfiguration},
      {"fractional colour", ConfigurationFile().Colour(4, "2.5"), FailureStage::kReadConfiguration},
      {"word for a colour", ConfigurationFile().Colour(3, "RED"), FailureStage::kReadConfiguration},
      {"short station call", ConfigurationFile().Call("Q9"), FailureStage::kReadConfiguration},
      {"station call with a quote", ConfigurationFile().Call("Q9\"XY"),
       FailureStage::kReadConfiguration},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.file), c.stage);
  }
  // The temporary TestContest lives until the end of the full expression, and so through the call.
  EXPECT_EQ(parseConfiguration("", TestContest().contest()), FailureStage::kOpenConfiguration);
  // A file that ends within items 1 to 37 counts as missing.
  EXPECT_EQ(parseConfiguration("Q9XYZ\r\n1,2,3\r\n", TestContest().contest()),
            FailureStage::kOpenConfiguration);
  // Blank lines, spaces and the end mark hold no items, so this counts as an empty file.
  EXPECT_EQ(parseConfiguration("\r\n  \r\n\x1A", TestContest().contest()),
            FailureStage::kOpenConfiguration);
}

TEST(Configuration, LoadingShowsTheNoticeAndFindsTheFirstFile) {
  TestContest t;
  t.files().Bytes("shipped/DADU.SS");  // created empty: found, but fails
  std::string good = ConfigurationFile().Call("K3LR").Text();
  // The good file is created second but named first in the list. Success shows that the list order
  // decides, since the empty shipped file would have failed.
  t.files().Bytes("DADU.SS").assign(good.begin(), good.end());
  EXPECT_EQ(loadConfiguration(t.contest(), {"DADU.SS", "shipped/DADU.SS"}), std::nullopt);
  EXPECT_EQ(t.state().myCall, "K3LR");
  EXPECT_FALSE(isDefaultStationCall(t.contest()));
  // Success ends with the title in the configured main colours (14 on 1).
  EXPECT_EQ(t.Text(1, 10, 38), "BRAVIK SWEEPSTAKES CONTEST Version 3.3");
  EXPECT_EQ(t.AttrAt(1, 10), platform::MakeAttr(14, 1));

  // Neither name exists here, so the load fails and the notice is still on the screen to be
  // checked.
  TestContest missing;
  EXPECT_EQ(loadConfiguration(missing.contest(), {"DADU.SS", "shipped/DADU.SS"}),
            FailureStage::kOpenConfiguration);
  // The loading notice in the start-up colours, blinking bright white on blue.
  EXPECT_EQ(missing.Text(10, 30, 19), "QRX - LOADING CALLS");
  EXPECT_EQ(missing.AttrAt(10, 30), platform::MakeAttr(31, 1));
}

// Colours read before the bad item are already in use when the report is printed. The pair counts
// only as a whole: with foreground 15 read and background 16 refused, the report is 31 on 1, not
// 15 on 1.
TEST(Configuration, FailureIsReportedInTheAlertColoursReadSoFar) {
  struct Case {
    const char* name;
    ConfigurationFile file;
    uint8_t attr;  // of the report at (20, 10)
  } const kCases[] = {
      // Items 10 and 11 were read: the file's alert colours, 15 on 4.
      {"records cut short", ConfigurationFile().Colour(10, "15").Colour(11, "4").DropLastRecord(),
       platform::MakeAttr(15, 4)},
      {"bad colour after the alert pair",
       ConfigurationFile().Colour(10, "15").Colour(11, "4").Colour(12, "99"),
       platform::MakeAttr(15, 4)},
      // The alert pair itself is bad: the start-up colours, 31 on 1.
      {"bad alert background", ConfigurationFile().Colour(10, "15").Colour(11, "16"),
       platform::MakeAttr(31, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestContest t;
    std::string text = c.file.Text();
    t.files().Bytes("DADU.SS").assign(text.begin(), text.end());
    // The load must come before the report, because it leaves the contest with the colours that
    // reportFailure prints in.
    std::optional<FailureStage> failed = loadConfiguration(t.contest(), {"DADU.SS"});
    ASSERT_EQ(failed, FailureStage::kReadConfiguration);
    EXPECT_EQ(reportFailure(t.contest(), *failed), Flow::kEnd);
    EXPECT_EQ(t.Text(20, 10, 26), "ERROR READING FILE DADU.SS");
    EXPECT_EQ(t.AttrAt(20, 10), c.attr);
  }
}

// Neither lower case nor an added "/3" counts as the default call, though both load as calls.
TEST(Configuration, DefaultStationCallIsExact) {
  for (const char* call : {"Q9XYZ", "q9xyz", "Q9XYZ/3"}) {
    TestContest t;
    ASSERT_EQ(Parse(ConfigurationFile().Call(call), &t), std::nullopt);
    EXPECT_EQ(isDefaultStationCall(t.contest()), std::string(call) == "Q9XYZ") << call;
  }
}

TEST(Configuration, ShippedFileFollowsTheRules) {
  TestContest t;
  ASSERT_TRUE(t.LoadShipped());
  EXPECT_TRUE(isDefaultStationCall(t.contest()));
  // Stations counted by section. The loader refuses sections outside 0 to 74, so a code is a valid
  // index here.
  std::array<int, kSectionCount> per_section{};
  std::set<std::string> calls;
  for (int i = 0; i <= kLastStation; ++i) {
    const std::string& call = t.contest().stations.stationCall[i];
    ++per_section[t.contest().stations.stationCode[i]];
    // insert reports false in second when the call is already in the set.
    EXPECT_TRUE(calls.insert(call).second) << "duplicate " << call;
    EXPECT_GE(call.size(), 3u);
    EXPECT_LE(call.size(), 10u);
    EXPECT_TRUE(call.back() >= 'A' && call.back() <= 'Z') << call;
  }
  for (int s = 0; s < kSectionCount; ++s) EXPECT_GE(per_section[s], 5) << s;
  // Calls carry the prefix of their section.
  for (int i = 0; i <= kLastStation; ++i) {
    const std::string& call = t.contest().stations.stationCall[i];
    int code = t.contest().stations.stationCode[i];
    // For sections 43, 51 and 14 the text may stand anywhere in the call, while section 73 needs
    // it at the start.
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
    // Compares the colours as they show: % 16 takes off blinking, and % 8 is applied because
    // backgrounds 8 to 15 look like 0 to 7. Foreground 17 on background 9 would be 1 on 1 and
    // could not be read.
    EXPECT_NE(groups[g].foreground % 16, groups[g].background % 8) << g;
    // The last group has no next one to compare with.
    if (g + 1 < groups.size()) {
      EXPECT_NE(groups[g].background % 8, groups[g + 1].background % 8) << g;
    }
  }
}

}  // namespace
}  // namespace bravik
