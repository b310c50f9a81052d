/*
 * Tests the side file, the two exports and the rebuilding of contacts from window lines, all on
 * data built in memory. qso makes one contact, smallLog a fixed log of three, and saveOf a save
 * whose window and nextQso agree with a given list, which a side log needs in order to fit. The
 * export tests compare exact text. The side file tests check that good input comes back equal and
 * that refused input leaves the caller's object as it was.
 */
#include "contest/files/log_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest/files/export_command.h"

namespace bravik {
namespace {

// Leaves the exchange sent at its default; the copy mode test sets it afterwards.
LoggedContact qso(int32_t day, int32_t hour, int32_t minute, int32_t band, int32_t sent,
                  int32_t his, std::string prec, std::string call, std::string check,
                  int32_t section) {
  LoggedContact c;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.band = band;
  c.sentSerial = sent;
  c.hisSerial = his;
  c.precedence = std::move(prec);
  c.call = std::move(call);
  c.check = std::move(check);
  c.section = section;
  return c;
}

// Three contacts: CT on 20 m, M.DC on 40 m, BC on 80 m after midnight.
std::vector<LoggedContact> smallLog() {
  return {
      qso(19, 21, 7, 300, 1, 45, "A", "W1ABQ", " 52", 0),
      qso(19, 23, 40, 400, 2, 117, "B", "W3XYZ", " 78", 14),
      qso(20, 2, 59, 500, 3, 1234, "A", "VE7AQ", " 44", 73),
  };
}

// A save that holds `contacts` as the last lines of its window.
SaveData saveOf(const std::vector<LoggedContact>& contacts) {
  SaveData save;
  save.currentBand = 300;
  save.bandName = "20";
  // Takes the serials to run from 1 to the size of the list, so that sideLogFitsSave looks for the
  // last contact under the right number.
  save.nextQso = static_cast<int32_t>(contacts.size()) + 1;
  size_t shown = contacts.size() < 13 ? contacts.size() : 13;
  for (size_t k = 0; k < shown; ++k) {
    const LoggedContact& c = contacts[contacts.size() - shown + k];
    save.logLines[13 - shown + k] = formatLogEntry(c, sectionAbbreviation(c.section));
  }
  if (shown) save.lastEntry = save.logLines[12];
  return save;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // start stands just past the last CR LF, so it equals the size only when no text follows.
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

ExportHeader header() {
  ExportHeader h;
  h.myCall = "K3XY";
  h.myCheck = " 68";
  h.claimedScore = 18;
  return h;
}

TEST(LogExportTest, CabrilloHeaderAndQsoColumns) {
  std::vector<std::string> lines = linesOf(writeCabrillo(header(), smallLog()));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "START-OF-LOG: 3.0");
  EXPECT_EQ(lines[1], "CONTEST: ARRL-SS-CW");
  EXPECT_EQ(lines[2], "CALLSIGN: K3XY");
  EXPECT_EQ(lines[3], "LOCATION: MDC");
  EXPECT_EQ(lines[4], "CATEGORY-OPERATOR: SINGLE-OP");
  EXPECT_EQ(lines[5], "CATEGORY-POWER: LOW");
  EXPECT_EQ(lines[6], "CLAIMED-SCORE: 18");
  // Only the tag is compared, so a new program version does not break the test.
  EXPECT_EQ(lines[7].substr(0, 12), "CREATED-BY: ");
  EXPECT_EQ(lines[11], "END-OF-LOG:");
  EXPECT_EQ(lines[8],
            "QSO: 14040 CW 1968-11-19 2107 K3XY          1 A 68 MDC W1ABQ        45 A 52 CT");
  EXPECT_EQ(lines[9],
            "QSO:  7040 CW 1968-11-19 2340 K3XY          2 A 68 MDC W3XYZ       117 B 78 MDC");
  EXPECT_EQ(lines[10],
            "QSO:  3540 CW 1968-11-20 0259 K3XY          3 A 68 MDC VE7AQ      1234 A 44 BC");
  // Column by column (1-based, as the Sweepstakes template counts them).
  const std::string& q = lines[10];
  // Turns inclusive columns counted from 1 into substr arguments: 6 to 10 is offset 5, length 5.
  auto col = [&](int from, int to) { return q.substr(from - 1, to - from + 1); };
  EXPECT_EQ(col(1, 5), "QSO: ");
  EXPECT_EQ(col(6, 10), " 3540");
  EXPECT_EQ(col(12, 13), "CW");
  EXPECT_EQ(col(15, 24), "1968-11-20");
  EXPECT_EQ(col(26, 29), "0259");
  EXPECT_EQ(col(31, 40), "K3XY      ");
  EXPECT_EQ(col(42, 45), "   3");
  EXPECT_EQ(col(47, 47), "A");
  EXPECT_EQ(col(49, 50), "68");
  EXPECT_EQ(col(52, 54), "MDC");
  EXPECT_EQ(col(56, 65), "VE7AQ     ");
  EXPECT_EQ(col(67, 70), "1234");
  EXPECT_EQ(col(72, 72), "A");
  EXPECT_EQ(col(74, 75), "44");
  // BC has two letters and the last field is not padded, so the line ends at column 78.
  EXPECT_EQ(col(77, 78), "BC");
}

// Each row is checked three ways: index to old name, index to modern name, and old name back to
// index. The WI and WSC rows matter most, since the old WI is now PR and the old WSC is now WI.
TEST(LogExportTest, CabrilloModernSectionsAndChecks) {
  struct Case {
    int32_t section;
    const char* oldName;
    const char* modern;
  } cases[] = {{14, "M.DC", "MDC"}, {13, "E.PA", "EPA"}, {8, "NY-LI", "NLI"}, {32, "S.TEX", "STX"},
               {55, "W VA", "WV"},  {34, "E BAY", "EB"}, {25, "WI", "PR"},    {58, "WSC", "WI"},
               {51, "ALSK", "AK"},  {68, "QB", "QC"},    {33, "CZ", "CZ"},    {7, "ENY", "ENY"}};
  for (const Case& c : cases) {
    EXPECT_EQ(sectionAbbreviation(c.section), c.oldName);
    EXPECT_EQ(cabrilloSection(c.section), c.modern) << c.oldName;
    EXPECT_EQ(sectionIndexOf(c.oldName), c.section);
  }
  ExportHeader h = header();
  h.myCheck = " 101";  // licensed 2001: the check is the last two digits
  // The received check has one digit and must be padded to 05, while the operator's own has three
  // and must be cut to 01.
  std::vector<LoggedContact> log = {qso(19, 21, 7, 100, 1, 7, "B", "KH6AB", " 5", 43)};
  std::string qso_line = linesOf(writeCabrillo(h, log))[8];
  EXPECT_EQ(qso_line,
            "QSO: 28040 CW 1968-11-19 2107 K3XY          1 A 01 MDC KH6AB         7 B 05 PAC");
}

TEST(LogExportTest, CallsAreWrittenInUpperCase) {
  ExportHeader h = header();
  h.myCall = "k3xy/3";
  std::vector<LoggedContact> log = {qso(19, 21, 7, 300, 1, 45, "A", "w1abq", " 52", 0)};
  std::vector<std::string> cabrillo = linesOf(writeCabrillo(h, log));
  EXPECT_EQ(cabrillo[2], "CALLSIGN: K3XY/3");
  EXPECT_EQ(cabrillo[8],
            "QSO: 14040 CW 1968-11-19 2107 K3XY/3        1 A 68 MDC W1ABQ        45 A 52 CT");
  std::string adif = writeAdif(h, log);
  EXPECT_NE(adif.find("<CALL:5>W1ABQ "), std::string::npos);
  EXPECT_NE(adif.find("<STATION_CALLSIGN:6>K3XY/3 "), std::string::npos);
  // Catches a lower-case call anywhere in the file, the free text before the first tag included.
  EXPECT_EQ(adif.find("k3xy"), std::string::npos);
}

// Such contacts do not fail the export: exportLog still returns 0 and the note goes to err. The
// last case has section 50 twice, which checks the count per section and the plural wording.
TEST(LogExportTest, ContactsInSectionsThatNoLongerExistAreCountedOnStandardError) {
  struct Case {
    std::vector<int32_t> sections;
    const char* note;
  } const kCases[] = {
      {{0, 14}, ""},
      {{33},
       "bravik: 1 contact is in sections that no longer exist (CZ 1): exported under the old "
       "names, which today's log checkers drop\n"},
      {{50, 0, 69, 50},
       "bravik: 3 contacts are in sections that no longer exist (WA 2, ONT 1): "
       "exported under the old names, which today's log checkers drop\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.note);
    std::vector<LoggedContact> log;
    for (int32_t section : c.sections) {
      // Serials start at 1 without gaps, so the side file fits the save; n serves as the minute
      // too.
      int32_t n = static_cast<int32_t>(log.size()) + 1;
      log.push_back(qso(19, 21, n, 300, n, n, "A", "W1ABQ", " 52", section));
    }
    platform::MemoryFileSystem files;
    std::string save = encodeSaveFile(saveOf(log));
    std::string side = encodeSideLog(SideLog{"K3XY", " 68", log});
    files.Bytes("G.DAT").assign(save.begin(), save.end());
    files.Bytes("G.LOG").assign(side.begin(), side.end());
    for (const ExportFormatSpec& format : kExportFormats) {
      ExportRequest request;
      request.format = &format;
      request.saveName = "G.DAT";
      std::string out, err;
      ASSERT_EQ(exportLog(files, request, &out, &err), 0);
      EXPECT_EQ(err, c.note);
    }
  }
}

// Day 62 crosses two month ends and the year's end: 62 - 30 - 31 = 1. Day 99 is the largest that
// contactInRange admits.
TEST(LogExportTest, DatesCarryPastTheEndOfNovember) {
  EXPECT_EQ(contestDate(1968, 19), "1968-11-19");
  EXPECT_EQ(contestDate(1968, 30), "1968-11-30");
  EXPECT_EQ(contestDate(1968, 31), "1968-12-01");
  EXPECT_EQ(contestDate(1968, 62), "1969-01-01");
  EXPECT_EQ(contestDate(2024, 99), "2025-02-07");
  EXPECT_EQ(cwFrequency(200), 21040);
}

TEST(LogExportTest, AdifRecords) {
  std::string adif = writeAdif(header(), smallLog());
  size_t eoh = adif.find("<EOH>");
  ASSERT_NE(eoh, std::string::npos);
  EXPECT_NE(adif.find("<ADIF_VER:5>3.1.4"), std::string::npos);
  size_t first = adif.find("<EOR>", eoh);
  // 7 is the length of the EOH tag with its CR LF, so the record starts at its first field and
  // stops before the EOR tag.
  std::string record = adif.substr(eoh + 7, first - eoh - 7);
  EXPECT_EQ(record,
            "<CALL:5>W1ABQ <QSO_DATE:8>19681119 <TIME_ON:4>2107 <BAND:3>20m <MODE:2>CW "
            "<FREQ:6>14.040 <STATION_CALLSIGN:4>K3XY <CONTEST_ID:10>ARRL-SS-CW <STX:1>1 "
            "<SRX:2>45 <PRECEDENCE:1>A <CHECK:2>52 <ARRL_SECT:2>CT ");
  EXPECT_NE(adif.find("<FREQ:5>3.540 <STATION_CALLSIGN:4>K3XY"), std::string::npos);
  EXPECT_NE(adif.find("<QSO_DATE:8>19681120 <TIME_ON:4>0259"), std::string::npos);
  size_t records = 0;
  // p + 1 steps off the tag just found; without it the search would find the same one for ever.
  for (size_t p = adif.find("<EOR>"); p != std::string::npos; p = adif.find("<EOR>", p + 1))
    ++records;
  EXPECT_EQ(records, 3u);
}

TEST(LogExportTest, SideLogNames) {
  EXPECT_EQ(sideLogName("DADU.DAT"), "DADU.LOG");
  EXPECT_EQ(sideLogName("game"), "game.LOG");
  EXPECT_EQ(sideLogName("saves.d/game"), "saves.d/game.LOG");
  EXPECT_EQ(sideLogName("saves.d/game.sav"), "saves.d/game.LOG");
  EXPECT_EQ(sideLogName("GAME.LOG"), "GAME.LOG.LOG");
  EXPECT_EQ(sideLogName("game.log"), "game.log.LOG");
}

TEST(LogExportTest, SideLogRoundTripsAndRefusesDamage) {
  SideLog log{"K3XY/3", " 68", smallLog()};
  std::string file = encodeSideLog(log);
  EXPECT_EQ(file.substr(0, file.find("\r\n", file.find("\r\n") + 2) + 2),
            "\"BRAVIK LOG\",1\r\n\"K3XY/3\",\" 68\"\r\n");
  EXPECT_NE(file.find("\r\n19,21,7,300,1,45,\"A\",\"W1ABQ\",\" 52\",0\r\n"), std::string::npos);
  SideLog back;
  ASSERT_EQ(decodeSideLog(file, &back).ToString(), "ok");
  EXPECT_EQ(back, log);
  // A contact of copy mode carries the exchange sent as one item more.
  SideLog copied = log;
  copied.contacts[1].sent = "117 B W3XYX 78 M.DC";
  const std::string copied_file = encodeSideLog(copied);
  EXPECT_NE(copied_file.find(",\" 78\",14,\"117 B W3XYX 78 M.DC\"\r\n"), std::string::npos);
  ASSERT_TRUE(decodeSideLog(copied_file, &back).ok());
  EXPECT_EQ(back, copied);
  // The eleventh item is there but empty, which encodeSideLog never writes; the rest of the line
  // is valid.
  EXPECT_FALSE(
      decodeSideLog(file + "19,21,7,300,4,45,\"A\",\"W1ABQ\",\" 52\",7,\"\"\r\n", &back).ok());
  // Empty lines after the last contact, as an editor leaves them.
  ASSERT_EQ(decodeSideLog(file + "\r\n\r\n", &back).ToString(), "ok");
  EXPECT_EQ(back, log);
  SideLog empty{"K3XY/3", " 68", {}};
  ASSERT_EQ(decodeSideLog(encodeSideLog(empty), &back).ToString(), "ok");
  EXPECT_EQ(back, empty);

  // First an empty file, a foreign first item, and a last line cut by five bytes, which loses its
  // section and line end. The others add one fault each to a good file: section 75 (the last is
  // 74), band 250, hour 24, serial received 0, an empty call, and an empty line ahead of a
  // contact.
  const std::string bad[] = {
      "",
      "\"OTHER\",1\r\n\"K3XY\",\" 68\"\r\n",
      file.substr(0, file.size() - 5),
      file + "19,21,7,300,4,45,\"A\",\"W1ABQ\",\" 52\",75\r\n",
      file + "19,21,7,250,4,45,\"A\",\"W1ABQ\",\" 52\",7\r\n",
      file + "19,24,7,300,4,45,\"A\",\"W1ABQ\",\" 52\",7\r\n",
      file + "19,21,7,300,4,0,\"A\",\"W1ABQ\",\" 52\",7\r\n",
      file + "19,21,7,300,4,45,\"A\",\"\",\" 52\",7\r\n",
      file + "\r\n19,21,7,300,4,45,\"A\",\"W1ABQ\",\" 52\",7\r\n",
  };
  for (const std::string& b : bad) {
    SideLog kept = log;
    // The size test keeps size() - 60 from wrapping on short entries, which would make substr
    // throw.
    EXPECT_FALSE(decodeSideLog(b, &kept).ok()) << b.substr(b.size() > 60 ? b.size() - 60 : 0);
    EXPECT_EQ(kept, log);
  }
}

TEST(LogExportTest, SideLogIsTakenOnlyWhenItFitsTheSave) {
  std::vector<LoggedContact> all;
  // Twenty contacts are more than the window's 13 lines, so the window covers indexes 7 to 19,
  // serials 8 to 20.
  for (int k = 0; k < 20; ++k) {
    all.push_back(
        qso(19, 22, k, 300, k + 1, 100 + k, "A", "W1A" + std::string(1, 'A' + k), " 50", k % 75));
  }
  SideLog log{"K3XY", " 68", all};
  std::vector<LoggedContact> taken;
  ASSERT_TRUE(sideLogFitsSave(log, saveOf(all), &taken));
  EXPECT_EQ(taken, all);

  // A side file written after the save holds more contacts: the save's count wins.
  std::vector<LoggedContact> first15(all.begin(), all.begin() + 15);
  ASSERT_TRUE(sideLogFitsSave(log, saveOf(first15), &taken));
  EXPECT_EQ(taken, first15);

  // A side file of another game, or a shorter one, is not taken.
  SideLog other = log;
  // Index 18 lies inside the window, so its line no longer matches.
  other.contacts[18].call = "W9ZZZ";
  EXPECT_FALSE(sideLogFitsSave(other, saveOf(all), &taken));
  SideLog shorter{"K3XY", " 68", first15};
  EXPECT_FALSE(sideLogFitsSave(shorter, saveOf(all), &taken));
  // Still the result of the last accepted call, as both refusals left it alone.
  EXPECT_EQ(taken, first15);

  // A game restored from a save without its side file knows only the
  // contacts of the window: its next side file begins with a later serial
  // and still fits, with every contact it holds.
  std::vector<LoggedContact> tail(all.begin() + 7, all.end());
  SideLog restored{"K3XY", " 68", tail};
  ASSERT_TRUE(sideLogFitsSave(restored, saveOf(all), &taken));
  EXPECT_EQ(taken, tail);
  // Not when its serials do not lead to the save's last contact.
  SideLog gap = restored;
  // Twelve contacts are left where serials 8 to 20 need 13.
  gap.contacts.erase(gap.contacts.begin() + 3);
  // Emptied first, so that a write by the refused call would show.
  taken.clear();
  EXPECT_FALSE(sideLogFitsSave(gap, saveOf(all), &taken));
  EXPECT_TRUE(taken.empty());
}

TEST(LogExportTest, WindowLinesGiveTheLastThirteenContacts) {
  std::vector<LoggedContact> all;
  for (int k = 0; k < 20; ++k) {
    // Band, precedence, call, check and section all vary, so a field read from the wrong columns
    // shows up. The serial sent is not in the window line and has to come back from nextQso.
    all.push_back(qso(20, 1, k, 100 * (1 + k % 5), k + 1, 300 + k, k % 2 ? "B" : "A",
                      "K2AB" + std::string(1, 'A' + k), " 4" + std::to_string(k % 10),
                      (k * 11) % 75));
  }
  std::vector<LoggedContact> back = contactsFromWindow(saveOf(all));
  std::vector<LoggedContact> last13(all.begin() + 7, all.end());
  EXPECT_EQ(back, last13);
  EXPECT_TRUE(contactsFromWindow(saveOf({})).empty());
}

}  // namespace
}  // namespace bravik
