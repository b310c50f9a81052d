#include "contest/files/save_restore.h"

#include <gtest/gtest.h>

#include "contest/files/export_command.h"
#include "contest/files/log_export.h"
#include "contest/game/commands.h"
#include "contest/game/contact.h"
#include "contest/game/save_commands.h"
#include "contest/screens/screen.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

std::string text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class SaveRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t_.startOnTwentyMetres()); }

  // Logs a contact with `station` by hand, as LOG does.
  void logByHand(int station, int serial, int minute) {
    Contest& c = t_.contest();
    ContestState& s = t_.state();
    s.currentStation = station;
    s.hisSerial = serial;
    s.gmtMinute = minute;
    int section = c.stations.stationCode[station];
    makeLogEntry(c, section, s.nextQso);
    ++s.nextQso;
    c.sectionWorked[section] = 1;
    c.stations.stationCode[station] += s.currentBand;
  }

  // Logs three contacts by hand, with penalties.
  void playThree() {
    for (int k = 0; k < 3; ++k) {
      t_.state().hisFields[1] = "A";
      t_.state().hisFields[4] = " 5" + std::to_string(k);
      logByHand(10 + k, 5 * k + 1, 10 + k);
    }
    t_.state().dupCount = 2;
    t_.state().lidCount = 3;
    t_.state().elapsedMinutes = 13;
  }

  TestContest t_;
};

TEST_F(SaveRestoreTest, SaveAtTheStartWritesTheFormat) {
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  std::string file = text(t_.files().Bytes("DADU.DAT"));
  std::string expected = "0,0\r\n";
  for (int k = 0; k < 75; ++k) expected += "0\r\n";
  for (int i = 0; i <= 3000; ++i)
    expected += std::to_string(t_.contest().stations.stationCode[i]) + "\r\n";
  expected += "19,0,0,21,0,1,1,300,\"20\"\r\n\"" + std::string(44, ' ') + "\"";
  for (int k = 0; k < 13; ++k) expected += ",\"\"";
  expected += "\r\n";
  EXPECT_EQ(file, expected);
  EXPECT_EQ(text(t_.files().Bytes("DADU.LOG")), "\"BRAVIK LOG\",1\r\n\"K3XY\",\" 68\"\r\n");
  EXPECT_FALSE(t_.files().Has("DADU.DAT.$$$"));
}

TEST_F(SaveRestoreTest, RestoreBringsBackTheGameAndItsWholeLog) {
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "G1.SAV").ok());
  const SaveData saved = saveDataOf(t_.contest());
  const std::vector<LoggedContact> log = t_.contest().log.contacts;

  // Play on: more penalties, another band, a fourth contact.
  t_.state().lidCount = 9;
  t_.state().currentBand = 500;
  t_.state().bandName = "80";
  t_.state().gmtDay = 20;
  t_.contest().sectionWorked[70] = 1;
  makeLogEntry(t_.contest(), 70, 4);
  t_.state().contactState = ContactState::kWorkingOther;

  ASSERT_TRUE(readGame(t_.contest(), "G1.SAV").ok());
  EXPECT_EQ(saveDataOf(t_.contest()), saved);
  EXPECT_EQ(t_.contest().log.contacts, log);
  EXPECT_EQ(t_.state().contactState,
            ContactState::kWorkingOther);  // the contact in progress is not saved
  EXPECT_EQ(t_.state().myCall, "K3XY");

  redrawScreen(t_.contest());
  EXPECT_EQ(t_.text(15, 2, 44), t_.contest().log.lines[12]);
  EXPECT_EQ(t_.text(15, 2, 14), "68/11/19 21:12");
  EXPECT_EQ(t_.text(21, 48, 4), "  3 ");
}

TEST_F(SaveRestoreTest, BrokenSavesAreRefusedAndTheGameStays) {
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  std::string good = text(t_.files().Bytes("DADU.DAT"));
  t_.state().lidCount = 7;
  makeLogEntry(t_.contest(), 5, 4);
  const SaveData before = saveDataOf(t_.contest());
  const auto contacts = t_.contest().log.contacts;

  auto put = [&](const std::string& text) {
    t_.files().Bytes("BAD.DAT").assign(text.begin(), text.end());
  };
  std::string edited = good;
  edited.replace(edited.find("\r\n19,"), 5, "\r\n18,");  // day 18
  const std::string cases[] = {good.substr(0, good.size() / 2), good.substr(0, good.size() - 3),
                               edited, "", "hello\r\n"};
  for (const std::string& bad : cases) {
    put(bad);
    EXPECT_FALSE(readGame(t_.contest(), "BAD.DAT").ok());
    EXPECT_EQ(saveDataOf(t_.contest()), before);
    EXPECT_EQ(t_.contest().log.contacts, contacts);
  }
  EXPECT_FALSE(readGame(t_.contest(), "MISSING.DAT").ok());
  // A huge file is not even read.
  put(good + std::string(kMaxSaveFileBytes, ' '));
  EXPECT_FALSE(readGame(t_.contest(), "BAD.DAT").ok());
  EXPECT_EQ(saveDataOf(t_.contest()), before);

  // A save made with another station list does not fit this one.
  std::string other = good;
  size_t line77 = 0;
  for (int k = 0; k < 76; ++k) line77 = other.find("\r\n", line77) + 2;
  int code = t_.contest().stations.stationCode[0];
  std::string swapped = std::to_string((code + 1) % 75);
  other.replace(line77, other.find("\r\n", line77) - line77, swapped);
  put(other);
  EXPECT_FALSE(readGame(t_.contest(), "BAD.DAT").ok());
  EXPECT_EQ(saveDataOf(t_.contest()), before);
}

TEST_F(SaveRestoreTest, FailedSaveKeepsTheOldFiles) {
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  const std::vector<uint8_t> old_save = t_.files().Bytes("DADU.DAT");
  const std::vector<uint8_t> old_log = t_.files().Bytes("DADU.LOG");
  playThree();

  t_.files().FailWritesAfter(5000);  // the disk fills up in the middle
  EXPECT_FALSE(writeGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_EQ(t_.files().Bytes("DADU.DAT"), old_save);
  EXPECT_EQ(t_.files().Bytes("DADU.LOG"), old_log);
  EXPECT_FALSE(t_.files().Has("DADU.DAT.$$$"));
  EXPECT_FALSE(t_.files().Has("DADU.LOG.$$$"));

  platform::MemoryFileSystem& files = t_.files();
  files.FailWritesAfter(SIZE_MAX);
  files.FailRenames(true);
  EXPECT_FALSE(writeGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_EQ(files.Bytes("DADU.DAT"), old_save);
  EXPECT_FALSE(files.Has("DADU.DAT.$$$"));
  files.FailRenames(false);

  // The side file is replaced first; when the save itself then cannot be
  // replaced (a name that is a directory, say), the side file goes back to
  // what it was, or away when there was none.
  files.FailRenamesFrom("DADU.DAT.$$$");
  EXPECT_FALSE(writeGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_EQ(files.Bytes("DADU.DAT"), old_save);
  EXPECT_EQ(files.Bytes("DADU.LOG"), old_log);
  files.FailRenamesFrom("NEW.DAT.$$$");
  EXPECT_FALSE(writeGame(t_.contest(), "NEW.DAT").ok());
  EXPECT_FALSE(files.Has("NEW.DAT"));
  EXPECT_FALSE(files.Has("NEW.LOG"));
  EXPECT_FALSE(files.Has("NEW.LOG.$$$"));
  files.FailRenamesFrom("");

  EXPECT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_NE(files.Bytes("DADU.DAT"), old_save);
}

TEST_F(SaveRestoreTest, AQuoteInTheTypedCallCannotBreakTheSideFile) {
  t_.state().myCall = "W3\"X,Y";
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  SideLog log;
  ASSERT_EQ(decodeSideLog(text(t_.files().Bytes("DADU.LOG")), &log).ToString(), "ok");
  EXPECT_EQ(log.myCall, "W3'X,Y");
  EXPECT_EQ(log.contacts, t_.contest().log.contacts);
}

TEST_F(SaveRestoreTest, AFileInThePlaceOfTheSideFileIsNeverOverwritten) {
  // A game saved under the name GAME.LOG, then another saved as GAME, whose
  // side file would be GAME.LOG: refused, the first game kept.
  ASSERT_TRUE(writeGame(t_.contest(), "GAME.LOG").ok());
  const std::vector<uint8_t> first = t_.files().Bytes("GAME.LOG");
  playThree();
  EXPECT_FALSE(writeGame(t_.contest(), "GAME").ok());
  EXPECT_EQ(t_.files().Bytes("GAME.LOG"), first);
  EXPECT_FALSE(t_.files().Has("GAME"));
  // A side file of this program is replaced as usual.
  ASSERT_TRUE(writeGame(t_.contest(), "OTHER").ok());
  EXPECT_TRUE(writeGame(t_.contest(), "OTHER").ok());
}

TEST_F(SaveRestoreTest, ASaveNeverTakesTheNameOfASideFile) {
  // SAVE to DADU.LOG, the side file of DADU.DAT: refused, so DADU.DAT keeps
  // its whole log.
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  const std::vector<uint8_t> side = t_.files().Bytes("DADU.LOG");
  EXPECT_FALSE(writeGame(t_.contest(), "DADU.LOG").ok());
  EXPECT_EQ(t_.files().Bytes("DADU.LOG"), side);
  EXPECT_FALSE(t_.files().Has("DADU.LOG.LOG"));
  ASSERT_TRUE(readGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_EQ(t_.contest().log.contacts.size(), 3u);
}

TEST_F(SaveRestoreTest, SavesSharingASideFileKeepEachOthersLog) {
  // SS.1 and SS.2 share SS.LOG. A save of the fresh game to come back to.
  ASSERT_TRUE(writeGame(t_.contest(), "START").ok());
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "SS.1").ok());
  const std::vector<uint8_t> first_game = t_.files().Bytes("SS.LOG");

  // Another game saved as SS.2: refused, SS.1 keeps its log.
  ASSERT_TRUE(readGame(t_.contest(), "START").ok());
  t_.state().hisFields[1] = "B";
  t_.state().hisFields[4] = " 61";
  logByHand(40, 2, 30);
  EXPECT_FALSE(writeGame(t_.contest(), "SS.2").ok());
  EXPECT_FALSE(t_.files().Has("SS.2"));
  EXPECT_EQ(t_.files().Bytes("SS.LOG"), first_game);

  // The same game saved as B.1 and, one contact later, as B.2: B.LOG grows
  // and still serves B.1.
  ASSERT_TRUE(writeGame(t_.contest(), "B.1").ok());
  logByHand(41, 3, 31);
  ASSERT_TRUE(writeGame(t_.contest(), "B.2").ok());
  ASSERT_TRUE(readGame(t_.contest(), "B.1").ok());
  EXPECT_EQ(t_.contest().log.contacts.size(), 1u);

  // Saving over SS.1 itself replaces it and its log.
  EXPECT_TRUE(writeGame(t_.contest(), "SS.1").ok());
  EXPECT_NE(t_.files().Bytes("SS.LOG"), first_game);
}

TEST_F(SaveRestoreTest, TheStationListCannotBeOverwritten) {
  for (const char* name : {"DADU.SS", "dadu.ss", "Dadu.Ss", "sub/DADU.SS"}) {
    EXPECT_TRUE(isConfigurationFileName(name)) << name;
    EXPECT_FALSE(writeGame(t_.contest(), name).ok()) << name;
    EXPECT_FALSE(t_.files().Has(name)) << name;
  }
  EXPECT_FALSE(isConfigurationFileName("DADU.SSS"));
}

TEST_F(SaveRestoreTest, SaveWithoutItsLogKeepsTheWindowEntries) {
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "DADU.DAT").ok());
  const auto contacts = t_.contest().log.contacts;
  ASSERT_TRUE(t_.files().Remove("DADU.LOG").ok());
  ASSERT_TRUE(readGame(t_.contest(), "DADU.DAT").ok());
  EXPECT_EQ(t_.contest().log.contacts, contacts);  // all three are in the window
}

TEST_F(SaveRestoreTest, AGameRestoredWithoutItsLogKeepsEveryLaterContact) {
  // A save of 40 contacts whose .LOG is lost: the restored game knows the
  // three its window shows, then logs 15 more.
  t_.state().nextQso = 38;
  playThree();
  ASSERT_TRUE(writeGame(t_.contest(), "OLD.DAT").ok());
  ASSERT_TRUE(t_.files().Remove("OLD.LOG").ok());
  ASSERT_TRUE(readGame(t_.contest(), "OLD.DAT").ok());
  ASSERT_EQ(t_.contest().log.contacts.size(), 3u);
  Contest& c = t_.contest();
  for (int k = 0; k < 15; ++k) logByHand(100 + k, 60 + k, 20 + k);
  const std::vector<LoggedContact> known = c.log.contacts;
  ASSERT_EQ(known.size(), 18u);
  ASSERT_TRUE(writeGame(c, "NEW.DAT").ok());
  // Its side file holds all 18, more than the window's 13: a restore and
  // the export take them all.
  c.log.contacts.clear();
  ASSERT_TRUE(readGame(c, "NEW.DAT").ok());
  EXPECT_EQ(c.log.contacts, known);
  ExportRequest request;
  request.saveName = "NEW.DAT";
  std::string out, err;
  ASSERT_EQ(exportLog(t_.files(), request, &out, &err), 0);
  size_t qsos = 0;
  for (size_t at = 0; (at = out.find("\r\nQSO: ", at)) != std::string::npos; ++at) ++qsos;
  EXPECT_EQ(qsos, 18u);
  EXPECT_NE(out.find("K3XY         38 A 68 MDC"), std::string::npos) << out;
  EXPECT_EQ(err, "bravik: NEW.LOG holds the last 18 of the 55 contacts of NEW.DAT\n");
}

TEST_F(SaveRestoreTest, SaveDialogueOnTheScreen) {
  TestContest t("GAME1.DAT\n\n");
  ASSERT_TRUE(t.loadShipped());
  t.state().currentBand = 300;
  t.state().bandName = "20";
  redrawScreen(t.contest());
  EXPECT_EQ(saveGame(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.text(23, 1, 44), "Save Game to what file (DADU.DAT) ? GAME1.DA");
  EXPECT_EQ(t.contest().saveFileName, "GAME1.DAT");
  EXPECT_TRUE(t.files().Has("GAME1.DAT"));
  EXPECT_TRUE(t.files().Has("GAME1.LOG"));
  EXPECT_EQ(t.text(kMessageRow + 2, 10, 17), std::string(17, ' '));
  // RESTORE offers the name last used; Enter takes it. The file is gone:
  // the failure is reported and nothing is redrawn.
  ASSERT_TRUE(t.files().Remove("GAME1.DAT").ok());
  EXPECT_EQ(restoreGame(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.text(23, 1, 44), "Restore Game from what file (GAME1.DAT) ?   ");
  EXPECT_EQ(t.text(kMessageRow + 2, 10, 20), "ERROR RESTORING GAME");
}

TEST_F(SaveRestoreTest, BlanksAfterTheFileNameAreNoPartOfIt) {
  TestContest t("GAME1   \n   \n");
  ASSERT_TRUE(t.startOnTwentyMetres());
  EXPECT_EQ(saveGame(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.contest().saveFileName, "GAME1");
  EXPECT_TRUE(t.files().Has("GAME1"));
  EXPECT_TRUE(t.files().Has("GAME1.LOG"));
  // Blanks only keep the name, and the game comes back from it.
  EXPECT_EQ(restoreGame(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.contest().saveFileName, "GAME1");
  EXPECT_EQ(t.text(kMessageRow + 2, 10, 20), std::string(20, ' '));
}

TEST_F(SaveRestoreTest, ALongNameLeavesTheStatusBoxWhole) {
  // The name typed runs past the command line into the STATUS box's bottom
  // border on the same row; the failed restore redraws nothing, so the
  // dialogue itself puts the row back.
  TestContest t("DADU.DAT\n");
  ASSERT_TRUE(t.loadShipped());
  t.state().currentBand = 300;
  t.state().bandName = "20";
  redrawScreen(t.contest());
  const std::string tail = t.text(23, 45, 36);
  uint8_t border_attr = t.attrAt(23, 47);
  uint8_t gap_attr = t.attrAt(23, 45);
  EXPECT_EQ(restoreGame(t.contest()), Flow::kMainLoop);
  EXPECT_EQ(t.text(kMessageRow + 2, 10, 20), "ERROR RESTORING GAME");
  EXPECT_EQ(t.text(23, 1, 44), "Restore Game from what file (DADU.DAT) ? DAD");
  EXPECT_EQ(t.text(23, 45, 36), tail);
  EXPECT_EQ(static_cast<uint8_t>(t.text(23, 47, 1)[0]), 200);
  EXPECT_EQ(t.attrAt(23, 47), border_attr);
  EXPECT_EQ(t.attrAt(23, 45), gap_attr);
  EXPECT_EQ(t.attrAt(23, 80), gap_attr);
}

}  // namespace
}  // namespace bravik
