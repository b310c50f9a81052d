/*
 * Checks the encoder and decoder of the save file against each other and against literal lines.
 * FreshGame and PlayedGame supply the two games; Lines cuts encoded text for comparison line by
 * line, and WithLine swaps one line to make broken input. The refusal cases start from the valid
 * file of the played game and look at the result, the message and whether the target keeps its
 * former content. Indexes into the result of Lines count from 0, while WithLine and the error
 * messages count from 1.
 */
#include "contest/data/save_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace contest {
namespace {

// A game as it stands right after the start, on 20 metres.
SaveData FreshGame() {
  // Fields not set here keep the defaults of SaveData; the first test pins them as the clock
  // values 19,0,0,21,0,1,1, a blank last entry and empty log lines.
  SaveData d;
  // The remainder keeps the codes within 0 to 74, the range of a station without a band: station
  // 11 gets 77 % 75 = 2.
  for (int i = 0; i < kSaveStations; ++i) d.station_code[i] = (i * 7) % 75;
  d.current_band = 300;
  d.band_name = "20";
  return d;
}

std::string Entry(std::string_view text) {
  std::string line(text);
  // Pads with blanks to the width the decoder demands; longer text would be cut.
  line.resize(kSaveEntryWidth, ' ');
  return line;
}

// The same game after three contacts and a few mistakes.
SaveData PlayedGame() {
  SaveData d = FreshGame();
  d.dup_count = 2;
  d.lid_count = 5;
  d.section_worked[0] = d.section_worked[14] = d.section_worked[73] = 1;
  // Adding hundreds leaves the section in the last two digits: station 10 goes from 70 to 370, and
  // station 3000, the last one, from 0 to 500.
  d.station_code[10] += 300;
  d.station_code[20] += 400;
  d.station_code[3000] += 500;
  d.gmt_day = 20;
  d.elapsed_hours = 3;
  d.elapsed_minutes = 7;
  d.gmt_hour = 2;
  d.gmt_minute = 59;
  d.next_qso = 4;
  d.his_serial = 117;
  d.current_band = 500;
  d.band_name = "80";
  // Oldest to newest in the last three slots; the ten slots before them stay empty.
  d.log_lines[10] = Entry("68/11/19 21:07 20  045 A W1ABC      52 CT");
  d.log_lines[11] = Entry("68/11/19 23:40 40  117 B W3XYZ      78 M.DC");
  d.log_lines[12] = Entry("68/11/20 02:59 80 1234 A VE7AQ      44 BC");
  d.last_entry = d.log_lines[12];
  return d;
}

std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    if (end == std::string::npos) {
      // The mark makes a comparison fail when the last line end is missing, which would otherwise
      // go unseen.
      lines.push_back(file.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(SaveFileTest, FreshGameHasTheLinesOfTheFormat) {
  SaveData d = FreshGame();
  std::string file = EncodeSaveFile(d);
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 3079u);
  // Looks at the first line end only; a later bare LF would stay inside one of the split lines and
  // upset the comparisons below.
  EXPECT_EQ(file.find('\n'), file.find("\r\n") + 1) << "lines end in CR LF";
  EXPECT_EQ(lines[0], "0,0");
  for (int k = 1; k <= 75; ++k) EXPECT_EQ(lines[k], "0") << "line " << k + 1;
  EXPECT_EQ(lines[76], "0");
  EXPECT_EQ(lines[77], "7");
  EXPECT_EQ(lines[76 + 3000], std::to_string((3000 * 7) % 75));
  EXPECT_EQ(lines[3077], "19,0,0,21,0,1,1,300,\"20\"");
  std::string last = "\"" + std::string(44, ' ') + "\"";
  for (int k = 0; k < 13; ++k) last += ",\"\"";
  EXPECT_EQ(lines[3078], last);
}

TEST(SaveFileTest, PlayedGameWritesNewestLogLineFirst) {
  std::vector<std::string> lines = Lines(EncodeSaveFile(PlayedGame()));
  ASSERT_EQ(lines.size(), 3079u);
  EXPECT_EQ(lines[0], "2,5");
  EXPECT_EQ(lines[1], "1");
  EXPECT_EQ(lines[15], "1");
  EXPECT_EQ(lines[76 + 3000], std::to_string((3000 * 7) % 75 + 500));
  EXPECT_EQ(lines[3077], "20,3,7,2,59,4,117,500,\"80\"");
  auto q = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  // The newest contact stands twice: as last_entry and as the first of the 13 log strings.
  std::string expected = q(Entry("68/11/20 02:59 80 1234 A VE7AQ      44 BC")) + "," +
                         q(Entry("68/11/20 02:59 80 1234 A VE7AQ      44 BC")) + "," +
                         q(Entry("68/11/19 23:40 40  117 B W3XYZ      78 M.DC")) + "," +
                         q(Entry("68/11/19 21:07 20  045 A W1ABC      52 CT"));
  for (int k = 0; k < 10; ++k) expected += ",\"\"";
  EXPECT_EQ(lines[3078], expected);
}

TEST(SaveFileTest, RoundTripsAndAcceptsPlainLineFeeds) {
  for (const SaveData& original : {FreshGame(), PlayedGame()}) {
    std::string file = EncodeSaveFile(original);
    SaveData back;
    std::string error;
    ASSERT_TRUE(DecodeSaveFile(file, &back, &error)) << error;
    EXPECT_EQ(back, original);

    // Dropping every CR changes the line ends only, since the decoder's rules allow no control
    // codes in a log string.
    std::string lf;
    for (char c : file)
      if (c != '\r') lf += c;
    SaveData from_lf;
    ASSERT_TRUE(DecodeSaveFile(lf, &from_lf, &error)) << error;
    EXPECT_EQ(from_lf, original);

    SaveData with_eof;
    ASSERT_TRUE(DecodeSaveFile(file + "\x1a", &with_eof, &error)) << error;
    EXPECT_EQ(with_eof, original);
  }
}

// Replaces the text of line `n` (1-based) of a CR LF file.
std::string WithLine(std::string file, int n, std::string_view text) {
  size_t start = 0;
  // Each step moves past one line end, so n - 1 steps reach line n. That line must exist and end
  // in CR LF, because the search results are not checked.
  for (int k = 1; k < n; ++k) start = file.find("\r\n", start) + 2;
  size_t end = file.find("\r\n", start);
  return file.replace(start, end - start, text);
}

TEST(SaveFileTest, RefusesEveryBrokenFileAndKeepsTheGame) {
  const std::string good = EncodeSaveFile(PlayedGame());
  const std::string blank44 = "\"" + std::string(44, ' ') + "\"";
  std::string thirteen_empty;
  for (int k = 0; k < 13; ++k) thirteen_empty += ",\"\"";
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"empty file", ""},
      {"last line missing", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2)},
      {"cut in the last line", good.substr(0, good.size() - 100)},
      {"cut after line 1000", good.substr(0, [&] {
         size_t p = 0;
         for (int k = 0; k < 1000; ++k) p = good.find("\r\n", p) + 2;
         return p;
       }())},
      {"an extra line", good + "0\r\n"},
      {"a fraction", WithLine(good, 1, "2.5,5")},
      {"a word", WithLine(good, 1, "two,5")},
      {"too many items", WithLine(good, 1, "2,5,0")},
      {"a huge number", WithLine(good, 1, "99999999999,5")},
      {"negative dupCount", WithLine(good, 1, "-1,5")},
      {"negative lidCount", WithLine(good, 1, "2,-5")},
      {"a flag of 2", WithLine(good, 10, "2")},
      {"an empty flag", WithLine(good, 10, "")},
      {"section code 75", WithLine(good, 100, "75")},
      {"section code 175", WithLine(good, 100, "175")},
      {"band code 600", WithLine(good, 100, "612")},
      {"negative station code", WithLine(good, 100, "-1")},
      {"a quoted station code", WithLine(good, 100, "\"12\"")},
      {"gmtDay 18", WithLine(good, 3078, "18,3,7,2,59,4,117,500,\"80\"")},
      {"gmtDay 100", WithLine(good, 3078, "100,3,7,2,59,4,117,500,\"80\"")},
      {"elapsedHours -1", WithLine(good, 3078, "20,-1,7,2,59,4,117,500,\"80\"")},
      {"elapsedMinutes 60", WithLine(good, 3078, "20,3,60,2,59,4,117,500,\"80\"")},
      {"gmtHour 24", WithLine(good, 3078, "20,3,7,24,59,4,117,500,\"80\"")},
      {"gmtMinute 60", WithLine(good, 3078, "20,3,7,2,60,4,117,500,\"80\"")},
      {"nextQso 0", WithLine(good, 3078, "20,3,7,2,59,0,117,500,\"80\"")},
      {"nextQso 3001", WithLine(good, 3078, "20,3,7,2,59,3001,117,500,\"80\"")},
      {"hisSerial 0", WithLine(good, 3078, "20,3,7,2,59,4,0,500,\"80\"")},
      {"band 0", WithLine(good, 3078, "20,3,7,2,59,4,117,0,\"\"")},
      {"band 250", WithLine(good, 3078, "20,3,7,2,59,4,117,250,\"80\"")},
      {"band name not matching", WithLine(good, 3078, "20,3,7,2,59,4,117,500,\"40\"")},
      {"band name missing", WithLine(good, 3078, "20,3,7,2,59,4,117,500")},
      {"log string of 43", WithLine(good, 3079, "\"" + std::string(43, ' ') + "\"" + thirteen_empty)},
      {"log string with a tab",
       WithLine(good, 3079, "\"" + std::string(43, ' ') + "\t\"" + thirteen_empty)},
      {"13 log strings", WithLine(good, 3079, blank44 + thirteen_empty.substr(4))},
      {"15 log strings", WithLine(good, 3079, blank44 + thirteen_empty + ",\"\"")},
      {"unclosed quote", WithLine(good, 3079, "\"" + std::string(44, ' ') + thirteen_empty)},
  };
  for (const Case& c : cases) {
    // Differs from the played game in the files, so a decoder that stored part of its input could
    // be caught by the last check.
    SaveData game = FreshGame();
    const SaveData before = game;
    std::string error;
    EXPECT_FALSE(DecodeSaveFile(c.file, &game, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(game, before) << c.what;
  }
}

TEST(SaveFileTest, ErrorsNameTheLine) {
  // The digit alone would be valid; the letter after it makes the whole item fail.
  std::string file = WithLine(EncodeSaveFile(FreshGame()), 100, "7x");
  SaveData d;
  std::string error;
  ASSERT_FALSE(DecodeSaveFile(file, &d, &error));
  EXPECT_EQ(error, "line 100: not a whole number: \"7x\"");
}

}  // namespace
}  // namespace contest
