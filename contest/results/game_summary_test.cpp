/*
 * Checks the summary and the report on games made up in memory. SavedGame encodes a save, and if
 * asked its side log, into a MemoryFileSystem, so that summarizeSave runs through the same
 * decoding as for a file on disk. The report tests put the finished page into a temporary
 * directory and give it to outside programs: python3 must be installed for the first, while the
 * second is skipped when no Chromium is found.
 */
#include "contest/results/game_summary.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "contest/files/log_export.h"
#include "contest/results/game_report.h"
#include "platform/test_files.h"

namespace bravik {
namespace {

namespace fs = std::filesystem;

// Fills in what the tests do not vary. The other station's serial is always 4 ahead of the
// operator's, so the two cannot be mixed up unnoticed: contact 2 reads "6 A ..." in the exchange.
LoggedContact contact(int32_t day, int32_t hour, int32_t band, int32_t serial, int32_t section,
                      std::string call) {
  LoggedContact c;
  c.day = day;
  c.hour = hour;
  c.minute = 10;
  c.band = band;
  c.sentSerial = serial;
  c.hisSerial = serial + 4;
  c.precedence = "A";
  c.call = std::move(call);
  c.check = " 58";
  c.section = section;
  return c;
}

// A saved game of `contacts` in `files` under `name`, as SAVE writes it.
class SavedGame {
 public:
  SavedGame(std::vector<LoggedContact> contacts, int32_t elapsed_minutes)
      : contacts_(std::move(contacts)) {
    // One past the last contact, since summarize subtracts 1 again.
    save_.nextQso = static_cast<int32_t>(contacts_.size()) + 1;
    save_.elapsedHours = elapsed_minutes / 60;
    save_.elapsedMinutes = elapsed_minutes % 60;
    // The current band is fixed and need not match the contacts; the figures by band are taken
    // from the contacts.
    save_.currentBand = 300;
    save_.bandName = "20";
    for (const LoggedContact& c : contacts_) {
      save_.sectionWorked[c.section] = 1;
      save_.lastEntry = formatLogEntry(c, sectionAbbreviation(c.section));
      // Moves the window up one line and puts the newest entry at the bottom, so after the loop it
      // holds the last kSaveLogLines contacts and the older ones are gone from the save.
      for (int k = 0; k + 1 < kSaveLogLines; ++k) save_.logLines[k] = save_.logLines[k + 1];
      save_.logLines[kSaveLogLines - 1] = save_.lastEntry;
    }
  }
  // Without the side log the save's own log window is the only source of contacts, which is how
  // the tests bring about a game with some of them unknown.
  void write(platform::MemoryFileSystem& files, const std::string& name, bool with_side) {
    std::string bytes = encodeSaveFile(save_);
    files.Bytes(name).assign(bytes.begin(), bytes.end());
    if (!with_side) return;
    std::string side = encodeSideLog(SideLog{"K1ABC/3", " 68", contacts_});
    files.Bytes(sideLogName(name)).assign(side.begin(), side.end());
  }

 private:
  std::vector<LoggedContact> contacts_;
  SaveData save_;
};

// Five contacts chosen for their edges: section 9 comes twice, so there are only 4 sections; no
// contact falls in hour 22; and the game runs past midnight from day 19 to day 20.
std::vector<LoggedContact> smallGame() {
  return {
      contact(19, 21, 300, 1, 9, "KA2ZGE"), contact(19, 21, 300, 2, 0, "W1AW"),
      contact(19, 23, 400, 3, 9, "N2XYZ"),  contact(20, 0, 400, 4, 73, "VE7ABC"),
      contact(20, 0, 500, 5, 14, "W3ABC"),
  };
}

TEST(GameSummaryTest, FiguresOfASavedGame) {
  platform::MemoryFileSystem files;
  SavedGame(smallGame(), 150).write(files, "GAME.DAT", true);
  platform::StatusOr<GameSummary> s = summarizeSave(files, "GAME.DAT");
  ASSERT_TRUE(s.ok()) << s.status().ToString();
  EXPECT_EQ(s->call, "K1ABC/3");
  EXPECT_EQ(s->qsos, 5);
  EXPECT_EQ(s->sections, 4);
  // 5 QSOs x 2 x 4 sections.
  EXPECT_EQ(s->score, 40);
  EXPECT_EQ(s->rate, 2);
  EXPECT_EQ(s->byBand, (std::array<int32_t, 5>{0, 0, 2, 2, 1}));
  ASSERT_EQ(s->byHour.size(), 4u);  // 21, 22 (none), 23, 00
  EXPECT_EQ(s->byHour[1].hour, 22);
  EXPECT_EQ(s->byHour[1].qsos, 0);
  EXPECT_EQ(s->byHour[3].day, 20);
  EXPECT_EQ(s->byHour[3].qsos, 2);
  // The 75 sections less the 4 worked.
  EXPECT_EQ(s->missingSections.size(), 71u);
  EXPECT_EQ(s->note, "");

  const std::string text = formatSummary(*s);
  // Rows with a count of 0 end in a blank, because the space before the bar is written even when
  // the bar is empty. The 25 marks are 1 * 50 / 2, half of the busiest row.
  const std::string expected_head =
      "BRAVIK game GAME.DAT, operator K1ABC/3\n"
      "\n"
      "  QSOs            5\n"
      "  Sections        4 of 75\n"
      "  Score           40\n"
      "  Operating time  02:30\n"
      "  Rate            2 QSOs an hour\n"
      "\n"
      "QSOs by band\n"
      "  10 m      0 \n"
      "  15 m      0 \n"
      "  20 m      2 " +
      std::string(50, '#') +
      "\n"
      "  40 m      2 " +
      std::string(50, '#') +
      "\n"
      "  80 m      1 " +
      std::string(25, '#') +
      "\n"
      "\n"
      "QSOs by clock hour (GMT)\n"
      "  19/21h     2 " +
      std::string(50, '#') +
      "\n"
      "  19/22h     0 \n"
      "  19/23h     1 " +
      std::string(25, '#') +
      "\n"
      "  20/00h     2 " +
      std::string(50, '#') +
      "\n"
      "\n"
      "Sections still missing (71)\n"
      "  EMASS  ME     NH     RI     VT     WMASS  ENY    NY-LI  SNJ    WNY\n";
  EXPECT_EQ(text.substr(0, expected_head.size()), expected_head);
  // 71 missing, ten a row: NWT alone on the last.
  EXPECT_EQ(text.substr(text.size() - 7), "\n  NWT\n");
}

TEST(GameSummaryTest, ASaveWithoutItsSideFileSaysWhatTheFiguresCount) {
  std::vector<LoggedContact> many;
  // k / 10 spreads the contacts over hours 21, 22 and 23, with 9, 10 and 1 of them, and k % 7 over
  // seven sections. Twenty contacts are more than the log window holds, so 7 of them drop out of
  // the save.
  for (int k = 1; k <= 20; ++k) many.push_back(contact(19, 21 + k / 10, 300, k, k % 7, "W1AW"));
  platform::MemoryFileSystem files;
  SavedGame(many, 60).write(files, "LOST.DAT", false);
  platform::StatusOr<GameSummary> s = summarizeSave(files, "LOST.DAT");
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->qsos, 20);
  EXPECT_EQ(s->contactsKnown, 13);
  EXPECT_EQ(s->note,
            "the figures by band and hour count the 13 of 20 contacts that are known "
            "(LOST.LOG not found)");
  EXPECT_NE(formatSummary(*s).find("  Note: the figures"), std::string::npos);

  // The two failures are kept apart: a file that is there but cannot be decoded is Corruption,
  // while a missing one already fails at reading and is named in the message.
  files.Bytes("JUNK.DAT").assign(100, 'x');
  EXPECT_EQ(summarizeSave(files, "JUNK.DAT").status().kind(), platform::Status::Kind::kCorruption);
  EXPECT_EQ(summarizeSave(files, "NONE.DAT").status().message(), "cannot read NONE.DAT");
}

TEST(GameSummaryTest, ContactsCopiedByEarGiveTheBustedListAndTheVerifiedScore) {
  std::vector<LoggedContact> contacts = smallGame();
  // Sets the sent text to exactly what was typed, which turns each contact into one copied by ear
  // and copied right. The lines below then alter single contacts.
  for (LoggedContact& c : contacts) c.sent = exchangeText(c, sectionAbbreviation(c.section));
  contacts[1].sent = "6 A W1AX 58 CT";    // W1AW typed for W1AX: the only CT contact
  contacts[3].sent = "8 A VE7ABC 58 BC";  // serial 8 typed as 8: right after all
  platform::MemoryFileSystem files;
  SavedGame(contacts, 150).write(files, "COPY.DAT", true);
  platform::StatusOr<GameSummary> s = summarizeSave(files, "COPY.DAT");
  ASSERT_TRUE(s.ok());
  EXPECT_TRUE(s->copyMode);
  EXPECT_EQ(s->score, 40);            // 5 QSOs, 4 sections
  EXPECT_EQ(s->verified, 4 * 2 * 3);  // CT is left with no contact copied right
  ASSERT_EQ(s->busted.size(), 1u);
  EXPECT_EQ(s->busted[0].serial, 2);
  EXPECT_EQ(s->busted[0].sent, "6 A W1AX 58 CT");
  EXPECT_EQ(s->busted[0].typed, "6 A W1AW 58 CT");
}

// Starts from an empty save and sets the copy fields by hand, so that only the layout of the two
// formatters is tested and not how the list is found. The blanks in the expected text are part of
// the check: the serial is right-aligned to 4 places.
TEST(GameSummaryTest, CopyModeListsTheBustedContacts) {
  GameSummary s = summarize(SaveData{}, {});
  s.saveName = "COPY.DAT";
  s.copyMode = true;
  s.verified = 0;
  s.busted.push_back({3, "12 A K1ABC 58 NNJ", "12 A K1ABD 58 NNJ"});
  const std::string text = formatSummary(s);
  EXPECT_NE(text.find("  Verified score  0\n"), std::string::npos);
  EXPECT_NE(text.find("Busted contacts (1)\n"
                      "  QSO    3  sent  12 A K1ABC 58 NNJ\n"
                      "            typed 12 A K1ABD 58 NNJ\n"),
            std::string::npos);
  EXPECT_NE(formatReport(s).find("<td>3</td><td>12 A K1ABC 58 NNJ</td><td>12 A K1ABD 58 NNJ</td>"),
            std::string::npos);
}

// The report: well formed for Python's html.parser (every element that is
// not void is closed, in order), self-contained, and drawn by a real
// browser.
class ReportTest : public ::testing::Test {
 protected:
  // Both report tests use this page. The directory is checked first, since all files of the tests
  // are written below it.
  void SetUp() override {
    dir_ = platform::testing::MakeTempDirectory("game_report_test");
    ASSERT_FALSE(dir_.empty());
    platform::MemoryFileSystem files;
    std::vector<LoggedContact> contacts = smallGame();
    contacts.push_back(contact(20, 1, 100, 6, 40, "K6<&>'"));  // text that must be escaped
    SavedGame(contacts, 200).write(files, "GAME.DAT", true);
    platform::StatusOr<GameSummary> s = summarizeSave(files, "GAME.DAT");
    ASSERT_TRUE(s.ok());
    // The contacts carry no sent text, so summarize leaves copy mode off. It is switched on here,
    // with one busted contact, to get that table into the page along with characters that need
    // escaping.
    s->copyMode = true;
    s->busted.push_back({6, "10 A K6<&> 58 SF", "10 A K6 58 SF"});
    html_ = formatReport(*s);
    // The stream is a temporary and is closed at the end of the statement, so the page is complete
    // on disk before another program opens it.
    std::ofstream(dir_ / "report.html", std::ios::binary) << html_;
  }
  void TearDown() override {
    // Setting KEEP_REPORT to any value, even an empty one, leaves the directory in place so that
    // the page can be looked at.
    if (getenv("KEEP_REPORT") == nullptr) fs::remove_all(dir_);
  }
  // Returns the exit code of the command, or -1 when it did not exit normally, for example when a
  // signal ended it. A comparison with 0 therefore fails in that case too.
  int run(const std::string& command) {
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path dir_;
  std::string html_;
};

TEST_F(ReportTest, ParsesWithEveryTagClosedAndNeedsNoNetwork) {
  // The script keeps a stack of open elements and reports an end tag that does not match the top,
  // as well as whatever is left open at the end. Tags that close themselves, such as most of the
  // rects, go to handle_startendtag and never reach the stack. It also reports src or href values
  // that do not start with '#', and a number of charts other than three.
  const char* kChecker = R"(
import sys
from html.parser import HTMLParser
VOID = {"area","base","br","col","embed","hr","img","input","link","meta","source","track","wbr"}
class Check(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.svgs = [], [], 0
    def handle_starttag(self, tag, attrs):
        if tag == "svg": self.svgs += 1
        for name, value in attrs:
            if name in ("src", "href") and value and not value.startswith("#"):
                self.errors.append("resource " + value)
        if tag not in VOID: self.stack.append(tag)
    def handle_startendtag(self, tag, attrs):
        pass
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("</%s> closes %s" % (tag, self.stack[-1] if self.stack else "nothing"))
        else:
            self.stack.pop()
c = Check()
c.feed(open(sys.argv[1], encoding="utf-8").read())
c.close()
if c.stack: c.errors.append("unclosed: " + " ".join(c.stack))
if c.svgs != 3: c.errors.append("%d svg charts" % c.svgs)
print("\n".join(c.errors))
sys.exit(1 if c.errors else 0)
)";
  std::ofstream(dir_ / "check.py") << kChecker;
  EXPECT_EQ(run("python3 '" + (dir_ / "check.py").string() + "' '" +
                (dir_ / "report.html").string() + "'"),
            0);
  // The raw characters must be absent from the whole page, and the escaped form shows that the
  // text was written and not just dropped.
  EXPECT_EQ(html_.find("K6<&>"), std::string::npos);
  EXPECT_NE(html_.find("K6&lt;&amp;&gt;"), std::string::npos);
  EXPECT_EQ(html_.find("http://", html_.find("<body>")), std::string::npos);
}

TEST_F(ReportTest, HeadlessChromiumRendersIt) {
  std::string browser;
  // The shell's command -v gives 0 when the name is found, and the first name found is used.
  for (const char* name : {"chromium", "chromium-browser"}) {
    if (run(std::string("command -v ") + name + " >/dev/null 2>&1") == 0) {
      browser = name;
      break;
    }
  }
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed: the report is not rendered";
  // Root may only run it without its sandbox.
  const std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
  const fs::path png = dir_ / "report.png";
  // The profile lies in the test's own directory, so the run does not touch the user's profile and
  // TearDown removes it. The output is discarded, which leaves the exit code and the picture as
  // the only results.
  const std::string command =
      browser + sandbox +
      " --headless --disable-gpu --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir='" +
      (dir_ / "profile").string() + "' --window-size=900,1400 --screenshot='" + png.string() +
      "' 'file://" + (dir_ / "report.html").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(run(command), 0);
  ASSERT_TRUE(fs::exists(png));
  // A PNG of the size asked for, with more than a blank page in it.
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The width and height are the big-endian words at offsets 16 and 20 of a PNG, so 24 bytes must
  // be there before be32 reads them.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // Each byte goes through uint8_t first: where char is signed, a byte of 80h or more would
  // otherwise be extended with ones and spoil the higher bytes.
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  EXPECT_EQ(be32(16), 900u);
  EXPECT_EQ(be32(20), 1400u);
  EXPECT_GT(bytes.size(), 20000u);
}

}  // namespace
}  // namespace bravik
