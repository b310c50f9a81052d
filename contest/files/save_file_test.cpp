/*
 * Checks the save file codec in memory, with no file on disk. Two sample games, a fresh one and
 * one after three contacts, are encoded and compared with the expected lines, then decoded again
 * and compared as whole SaveData values. The refusal test damages a valid encoding in one way per
 * case and expects an error and an untouched target. Helpers split a file at CR LF and replace a
 * single line, so a case can name the line it breaks.
 */
#include "contest/files/save_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace bravik {
namespace {

// A game as it stands right after the start, on 20 metres.
SaveData freshGame() {
  SaveData d;
  // The codes stay within 0 to 74, a section with no band code added. Station 3000 gets 21000 % 75
  // = 0.
  for (int i = 0; i < kSaveStations; ++i) d.stationCode[i] = (i * 7) % 75;
  d.currentBand = 300;
  d.bandName = "20";
  return d;
}

std::string entry(std::string_view text) {
  std::string line(text);
  // Pads with blanks to 44 characters, the width a used log string must have; a longer text would
  // be cut.
  line.resize(kSaveEntryWidth, ' ');
  return line;
}

// The same game after three contacts and a few mistakes.
SaveData playedGame() {
  SaveData d = freshGame();
  d.dupCount = 2;
  d.lidCount = 5;
  d.sectionWorked[0] = d.sectionWorked[14] = d.sectionWorked[73] = 1;
  // A band code is added on top of the section: station 10 goes from 70 to 370, station 20 from 65
  // to 465 and station 3000 from 0 to 500.
  d.stationCode[10] += 300;
  d.stationCode[20] += 400;
  d.stationCode[3000] += 500;
  d.gmtDay = 20;
  d.elapsedHours = 3;
  d.elapsedMinutes = 7;
  d.gmtHour = 2;
  d.gmtMinute = 59;
  d.nextQso = 4;
  d.hisSerial = 117;
  d.currentBand = 500;
  d.bandName = "80";
  // The three contacts fill the bottom rows, newest last; rows 0 to 9 stay empty, as unused rows
  // do.
  d.logLines[10] = entry("68/11/19 21:07 20  045A W1ABC      52 CT");
  d.logLines[11] = entry("68/11/19 23:40 40  117B W3XYZ      78 M.DC");
  d.logLines[12] = entry("68/11/20 02:59 80 1234A VE7AQ      44 BC");
  d.lastEntry = d.logLines[12];
  return d;
}

std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < file.size()) {
    size_t end = file.find("\r\n", start);
    if (end == std::string::npos) {
      // The mark makes an unterminated last line differ from the expected text; without it the
      // missing line end would go unnoticed.
      lines.push_back(file.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(SaveFileTest, FreshGameHasTheLinesOfTheFormat) {
  SaveData d = freshGame();
  std::string file = encodeSaveFile(d);
  std::vector<std::string> lines = linesOf(file);
  ASSERT_EQ(lines.size(), 3079u);
  // The first LF must sit right behind the first CR. A bare LF further on would join two lines in
  // linesOf and so lower the count tested above.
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
  std::vector<std::string> lines = linesOf(encodeSaveFile(playedGame()));
  ASSERT_EQ(lines.size(), 3079u);
  EXPECT_EQ(lines[0], "2,5");
  EXPECT_EQ(lines[1], "1");
  // Section 14 is at index 15, because lines[0] holds the two counters.
  EXPECT_EQ(lines[15], "1");
  EXPECT_EQ(lines[76 + 3000], std::to_string((3000 * 7) % 75 + 500));
  EXPECT_EQ(lines[3077], "20,3,7,2,59,4,117,500,\"80\"");
  auto q = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  // The newest contact appears twice: first as lastEntry, then as the bottom row, logLines[12].
  std::string expected = q(entry("68/11/20 02:59 80 1234A VE7AQ      44 BC")) + "," +
                         q(entry("68/11/20 02:59 80 1234A VE7AQ      44 BC")) + "," +
                         q(entry("68/11/19 23:40 40  117B W3XYZ      78 M.DC")) + "," +
                         q(entry("68/11/19 21:07 20  045A W1ABC      52 CT"));
  for (int k = 0; k < 10; ++k) expected += ",\"\"";
  EXPECT_EQ(lines[3078], expected);
}

TEST(SaveFileTest, RoundTripsAndAcceptsPlainLineFeeds) {
  for (const SaveData& original : {freshGame(), playedGame()}) {
    std::string file = encodeSaveFile(original);
    SaveData back;
    // Comparing the text instead of ok() makes a failure print its reason.
    ASSERT_EQ(decodeSaveFile(file, &back).ToString(), "ok");
    EXPECT_EQ(back, original);

    // No item of these games holds a CR, so dropping each one changes the line ends and nothing
    // else.
    std::string lf;
    for (char c : file)
      if (c != '\r') lf += c;
    SaveData from_lf;
    ASSERT_EQ(decodeSaveFile(lf, &from_lf).ToString(), "ok");
    EXPECT_EQ(from_lf, original);

    // What editors leave at the end: empty lines, an end-of-file byte.
    for (std::string tail : {"\x1a", "\r\n", "\r\n\r\n\r\n", "\n\n", "\r\n\x1a", "\n\r\n"}) {
      SaveData with_tail;
      ASSERT_EQ(decodeSaveFile(file + tail, &with_tail).ToString(), "ok");
      EXPECT_EQ(with_tail, original);
    }
  }
}

// Replaces the text of line `n` (1-based) of a CR LF file.
std::string withLine(std::string file, int n, std::string_view text) {
  size_t start = 0;
  // Skips n - 1 line ends, so line n must exist. Its own CR LF lies outside the replaced range and
  // stays in place.
  for (int k = 1; k < n; ++k) start = file.find("\r\n", start) + 2;
  size_t end = file.find("\r\n", start);
  return file.replace(start, end - start, text);
}

TEST(SaveFileTest, RefusesEveryBrokenFileAndKeepsTheGame) {
  const std::string good = encodeSaveFile(playedGame());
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
      {"cut after line 1000", good.substr(0,
                                          [&] {
                                            size_t p = 0;
                                            for (int k = 0; k < 1000; ++k)
                                              p = good.find("\r\n", p) + 2;
                                            return p;
                                          }())},
      {"an extra line", good + "0\r\n"},
      {"a line of blanks after the last", good + "\r\n  \r\n"},
      {"a line after the end-of-file byte", good + "\x1a\r\n"},
      {"an empty line and more", good + "\r\n0\r\n"},
      {"a fraction", withLine(good, 1, "2.5,5")},
      {"a word", withLine(good, 1, "two,5")},
      {"too many items", withLine(good, 1, "2,5,0")},
      {"a huge number", withLine(good, 1, "99999999999,5")},
      {"negative dupCount", withLine(good, 1, "-1,5")},
      {"negative lidCount", withLine(good, 1, "2,-5")},
      {"a flag of 2", withLine(good, 10, "2")},
      {"an empty flag", withLine(good, 10, "")},
      {"section code 75", withLine(good, 100, "75")},
      {"section code 175", withLine(good, 100, "175")},
      {"band code 600", withLine(good, 100, "612")},
      {"negative station code", withLine(good, 100, "-1")},
      {"a quoted station code", withLine(good, 100, "\"12\"")},
      {"gmtDay 18", withLine(good, 3078, "18,3,7,2,59,4,117,500,\"80\"")},
      {"gmtDay 100", withLine(good, 3078, "100,3,7,2,59,4,117,500,\"80\"")},
      {"elapsedHours -1", withLine(good, 3078, "20,-1,7,2,59,4,117,500,\"80\"")},
      {"elapsedMinutes 60", withLine(good, 3078, "20,3,60,2,59,4,117,500,\"80\"")},
      {"gmtHour 24", withLine(good, 3078, "20,3,7,24,59,4,117,500,\"80\"")},
      {"gmtMinute 60", withLine(good, 3078, "20,3,7,2,60,4,117,500,\"80\"")},
      {"nextQso 0", withLine(good, 3078, "20,3,7,2,59,0,117,500,\"80\"")},
      {"nextQso 3001", withLine(good, 3078, "20,3,7,2,59,3001,117,500,\"80\"")},
      {"hisSerial 0", withLine(good, 3078, "20,3,7,2,59,4,0,500,\"80\"")},
      {"band 0", withLine(good, 3078, "20,3,7,2,59,4,117,0,\"\"")},
      {"band 250", withLine(good, 3078, "20,3,7,2,59,4,117,250,\"80\"")},
      {"band name not matching", withLine(good, 3078, "20,3,7,2,59,4,117,500,\"40\"")},
      {"band name missing", withLine(good, 3078, "20,3,7,2,59,4,117,500")},
      {"log string of 43",
       withLine(good, 3079, "\"" + std::string(43, ' ') + "\"" + thirteen_empty)},
      {"log string with a tab",
       withLine(good, 3079, "\"" + std::string(43, ' ') + "\t\"" + thirteen_empty)},
      {"13 log strings", withLine(good, 3079, blank44 + thirteen_empty.substr(4))},
      {"15 log strings", withLine(good, 3079, blank44 + thirteen_empty + ",\"\"")},
      {"unclosed quote", withLine(good, 3079, "\"" + std::string(44, ' ') + thirteen_empty)},
  };
  for (const Case& c : cases) {
    // The target is a fresh game while the broken files derive from the played one, so a value
    // written before the fault was met would show up against `before`.
    SaveData game = freshGame();
    const SaveData before = game;
    platform::Status status = decodeSaveFile(c.file, &game);
    EXPECT_FALSE(status.ok()) << c.what;
    EXPECT_FALSE(status.message().empty()) << c.what;
    EXPECT_EQ(game, before) << c.what;
  }
}

TEST(SaveFileTest, ErrorsNameTheLine) {
  std::string file = withLine(encodeSaveFile(freshGame()), 100, "7x");
  SaveData d;
  platform::Status status = decodeSaveFile(file, &d);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "line 100: not a whole number: \"7x\"");
}

}  // namespace
}  // namespace bravik
