/*
 * Turns what the operator types into a call of a command handler, and runs the commands that list
 * stations, show help or switch the soft keys. One table holds the keyword, handler, instruction
 * line and function key of each command, so matching, the instruction screen and the key line all
 * follow from the same rows. An entry goes from readCommand through matchCommand, which gives a
 * row index, to dispatchCommand, whose handler returns the Flow. Commands that fill the whole
 * screen clear contestScreenShown and finish with redrawScreen, which sets it again.
 */
#include "contest/game/commands.h"

#include <string>

#include "contest/game/band.h"
#include "contest/game/breaks.h"
#include "contest/game/colour_chart.h"
#include "contest/game/contact.h"
#include "contest/game/contest_frame.h"
#include "contest/game/save_commands.h"
#include "contest/model/section_table.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"
#include "contest/screens/section_window.h"

namespace bravik {
namespace {

// For rows shown with no lead; CQ builds its HelpLine by hand because it has a lead and no
// description.
constexpr HelpLine help(std::string_view description) { return {true, "", description}; }
constexpr HelpLine kNoHelp{};
constexpr SoftKey key(SoftKeyPages pages, int key, std::string_view label) {
  return {pages, key, label};
}
// Its pages value is kNone, which softKeysFit skips before it looks at the key number and label.
constexpr SoftKey kNoKey{};
constexpr SoftKeyPages kFirst = SoftKeyPages::kFirst;
constexpr SoftKeyPages kSecond = SoftKeyPages::kSecond;
constexpr SoftKeyPages kBoth = SoftKeyPages::kBoth;

// clang-format off
constexpr CommandEntry kCommandTable[] = {
    // keyword   handler            instruction screen                                     function key
    {"CALL",      callCommand,      help("CALL OTHER STATION"),                            key(kFirst, 3, "CALL")},
    {"LOG",       logCommand,       help("ENTER CONTACT IN LOG"),                          key(kFirst, 9, "LOG")},
    {"BAND ",     bandCommand,      help("CHANGE BANDS"),                                  key(kSecond, 2, "BAND")},
    {"CHECK",     checkCommand,     help("CHECK TO SEE IF WORKED"),                        key(kFirst, 5, "CHECK")},
    {"COLOR",     showColourChart,  help("VIEW COLOR COMBINATIONS FOR CUSTOMISING"),       key(kSecond, 8, "COLOR")},
    {"BREAK",     breakCommand,     help("TAKE A BREAK (TIMEOUT)"),                        key(kSecond, 1, "BREAK")},
    {"QSL",       qslCommand,       help("CONFIRM RECEPTION OF CONTEST DATA "),            key(kFirst, 1, "QSL")},
    {"SEND",      sendCommand,      help("SEND YOUR DATA TO OTHER STATION"),               key(kFirst, 7, "SEND")},
    {"REPEAT",    repeatCommand,    help("REQUEST REPEAT OF OTHER STATION'S DATA "),       key(kFirst, 8, "REPEAT")},
    {"QRT",       qrtCommand,       help("GIVE UP AND SWITCH OFF EQUIPMENT"),              key(kSecond, 3, "QRT")},
    {"TUNE",      tuneCommand,      help("TUNE ACROSS BAND "),                             key(kFirst, 4, "TUNE")},
    {"RESTORE",   restoreGame,      help("RESTORE SAVED GAME"),                            key(kSecond, 5, "RESTOR")},
    {"SAVE",      saveGame,         help("SAVE STATE of CONTEST GAME"),                    key(kSecond, 4, "SAVE")},
    {"DUPLICATE", duplicateCommand, help("TELL OTHER STATION THAT YOU HAVE WORKED BEFORE"), key(kFirst, 2, "DUP")},
    {"SECTION",   sectionCommand,   kNoHelp,                                               kNoKey},
    {"HELP",      helpCommand,      help("RECEIVE SUMMARY OF INSTRUCTIONS"),               key(kSecond, 9, "HELP")},
    {"CQ",        cqCommand,        HelpLine{true, "CALL ", ""},                           key(kFirst, 6, "CQ")},
    {"WORKED",    workedCommand,    kNoHelp,                                               kNoKey},
    {"+MORE",     moreCommand,      kNoHelp,                                               key(kBoth, 10, "+MORE")},
    {"DEBUG",     debugCommand,     kNoHelp,                                               kNoKey},
};
// clang-format on

constexpr int kCommandCount = static_cast<int>(std::size(kCommandTable));

// The index of the row with `keyword`, -1 when there is none.
constexpr int rowOf(std::string_view keyword) {
  for (int i = 0; i < kCommandCount; ++i)
    if (kCommandTable[i].keyword == keyword) return i;
  return -1;
}

// HELP answers every entry that matches no keyword.
constexpr int kHelpRow = rowOf("HELP");
// With -1 here, matchCommand would hand dispatchCommand an index before the start of the table.
static_assert(kHelpRow >= 0, "the table has HELP, the answer to an unknown entry");

// matchCommand stops at the first fitting row, so a second row with the same keyword could not be
// reached. An empty keyword is refused too.
constexpr bool keywordsAreUnique() {
  for (int i = 0; i < kCommandCount; ++i) {
    if (kCommandTable[i].keyword.empty()) return false;
    for (int j = 0; j < i; ++j)
      if (kCommandTable[j].keyword == kCommandTable[i].keyword) return false;
  }
  return true;
}
static_assert(keywordsAreUnique(), "every row has its own keyword");

constexpr bool onPage(const SoftKey& key, SoftKeyPage page) {
  return key.pages == SoftKeyPages::kBoth ||
         (page == SoftKeyPage::kFirst && key.pages == SoftKeyPages::kFirst) ||
         (page == SoftKeyPage::kSecond && key.pages == SoftKeyPages::kSecond);
}

// Counts the holders of each key page by page, so a kBoth row such as +MORE on F10 keeps that key
// from other commands on both pages. The second loop then checks the key number and label of each
// row that has a key.
constexpr bool softKeysFit() {
  for (SoftKeyPage page : kSoftKeyPages) {
    for (int key = 1; key <= kSoftKeyCount; ++key) {
      int holders = 0;
      for (const CommandEntry& row : kCommandTable)
        if (onPage(row.softKey, page) && row.softKey.key == key) ++holders;
      if (holders > 1) return false;
    }
  }
  for (const CommandEntry& row : kCommandTable) {
    if (row.softKey.pages == SoftKeyPages::kNone) continue;
    if (row.softKey.key < 1 || row.softKey.key > kSoftKeyCount) return false;
    // buildSoftKeyTexts copies the label without a bound of its own: a seventh character would
    // overwrite the Enter, and an eighth would fall outside the array.
    if (row.softKey.label.empty() || row.softKey.label.size() > kSoftKeyLabelWidth) return false;
  }
  return true;
}
static_assert(softKeysFit(), "each key holds one command, F1-F10, labels of 1-6 characters");

// The instruction screen: its lines, two empty lines and the pause must fit
// the 25 rows without scrolling.
constexpr int helpLineCount() {
  // Each shown row counts as one screen line. Sixteen rows are shown now, so with the two empty
  // lines and the pause the screen takes 19 of its 25 rows.
  int count = 0;
  for (const CommandEntry& row : kCommandTable)
    if (row.help.shown) ++count;
  return count;
}
static_assert(helpLineCount() + 3 <= platform::kRows, "the instruction screen fits the screen");

// The soft-key texts, built from the rows: the label padded to six and Enter.
using SoftKeyText = std::array<char, kSoftKeyLabelWidth + 1>;
// Key F9 of the first page becomes LOG, three blanks and Enter. A key that no row holds, such as
// F6 on the second page, keeps six blanks and Enter. Labels must be the start of their keyword, as
// RESTOR is of RESTORE, because matchCommand compares them like typed text.
constexpr std::array<std::array<SoftKeyText, kSoftKeyCount>, 2> buildSoftKeyTexts() {
  std::array<std::array<SoftKeyText, kSoftKeyCount>, 2> pages{};
  for (SoftKeyPage page : kSoftKeyPages) {
    for (int key = 1; key <= kSoftKeyCount; ++key) {
      SoftKeyText& text = pages[softKeyPageIndex(page)][key - 1];
      for (char& c : text) c = ' ';
      text[kSoftKeyLabelWidth] = '\r';
      for (const CommandEntry& row : kCommandTable) {
        if (!onPage(row.softKey, page) || row.softKey.key != key) continue;
        for (size_t k = 0; k < row.softKey.label.size(); ++k) text[k] = row.softKey.label[k];
      }
    }
  }
  return pages;
}
constexpr auto kSoftKeyTexts = buildSoftKeyTexts();

// The length is given because the text has no closing zero; the view takes in the Enter.
constexpr std::string_view viewOf(const SoftKeyText& text) {
  return std::string_view(text.data(), text.size());
}

}  // namespace

constexpr std::span<const CommandEntry> kCommands = kCommandTable;

// These are views into kSoftKeyTexts, not copies, so that array must keep static storage. The
// first index is the page, the second the key number less one.
constexpr std::array<std::array<std::string_view, kSoftKeyCount>, 2> kSoftKeys = [] {
  std::array<std::array<std::string_view, kSoftKeyCount>, 2> pages;
  for (int page = 0; page < 2; ++page)
    for (int key = 0; key < kSoftKeyCount; ++key)
      pages[page][key] = viewOf(kSoftKeyTexts[page][key]);
  return pages;
}();

// The entry may be any beginning of a keyword, in the same case, and the first row that fits wins.
// Row order therefore decides shared beginnings: SE gives SEND, and SECTION needs at least SEC; RE
// gives REPEAT, and RESTORE needs RES. An entry longer than the keyword, such as CALLS, fits no
// row and gets HELP.
int matchCommand(std::string_view text) {
  for (int i = 0; i < static_cast<int>(kCommands.size()); ++i) {
    std::string_view keyword = kCommands[i].keyword;
    if (text.size() <= keyword.size() && keyword.substr(0, text.size()) == text) return i;
  }
  return kHelpRow;
}

Flow readCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  std::string entry;
  while (true) {
    entry = readCommandLine(contest, "QRU");
    // The length is tested before the entry is cut at a blank, so blanks count towards the two
    // characters.
    if (entry.size() >= 2) break;
    console.Print("WHAT\a");
  }
  // Only the first word chooses the command: BAND 20 is matched as BAND, which fits the keyword
  // though that ends in a blank.
  size_t blank = entry.find(' ');
  if (blank != std::string::npos) entry.resize(blank);
  return dispatchCommand(contest, matchCommand(entry));
}

// The index is not checked here, so it must be a row of kCommands, as matchCommand's result is.
Flow dispatchCommand(Contest& contest, int index) {
  // A new command ends what is on the air, as an operator stops listening.
  if (contest.onAir != nullptr) contest.onAir->newCommand();
  // Drawn before the handler runs, so that what the handler prints in the window is not drawn
  // over.
  drawMessageWindow(contest);
  return kCommands[index].handler(contest);
}

// Loads the page named in contest.state, so a redraw keeps the page the operator chose. It leaves
// labelColours set; whoever prints next must choose other colours if needed.
void defineSoftKeys(Contest& contest) {
  const auto& page = kSoftKeys[softKeyPageIndex(contest.state.softKeyPage)];
  for (int k = 1; k <= 10; ++k) contest.console.SetSoftKey(k, page[k - 1]);
  const ColourPair& keys = contest.colours.keyColours;
  contest.console.ShowKeyLine(keys.foreground, keys.background);
  setColours(contest, contest.colours.labelColours);
}

Flow qrtCommand(Contest& contest) { return endContest(contest); }

Flow sectionCommand(Contest& contest) {
  drawSectionsNeeded(contest);
  return Flow::kMainLoop;
}

Flow helpCommand(Contest& contest) {
  showInstructions(contest);
  redrawScreen(contest);
  return Flow::kMainLoop;
}

Flow moreCommand(Contest& contest) {
  // The page must change first, since defineSoftKeys reads it from the state. As +MORE is on both
  // pages, the same key leads back.
  contest.state.softKeyPage = otherSoftKeyPage(contest.state.softKeyPage);
  defineSoftKeys(contest);
  return Flow::kMainLoop;
}

namespace {

// The tail of WORKED and DEBUG: the count, the pause, the contest screen.
Flow endList(Contest& contest, int count) {
  platform::BasicConsole& console = contest.console;
  // The lists end with NextZone, which can leave the cursor in mid-row, so the count starts on a
  // line of its own.
  console.NewLine();
  console.PrintNumber(count);
  console.NewLine();
  console.NewLine();
  waitForEnter(contest);
  console.NewLine();
  redrawScreen(contest);
  return Flow::kMainLoop;
}

}  // namespace

Flow workedCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  int count = 0;
  // kLastStation is itself a valid index, hence the inclusive bound.
  for (int i = 0; i <= kLastStation; ++i) {
    if (!contest.stations.isWorked(i)) continue;
    console.PrintText(contest.stations.stationCall[i]);
    console.PrintNumber(contest.stations.stationCode[i]);
    console.NextZone();
    ++count;
  }
  return endList(contest, count);
}

// Lists each station, worked or not, and stars the worked ones. The final count covers the starred
// ones only, so it agrees with WORKED although the list is longer.
Flow debugCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  int count = 0;
  for (int i = 0; i <= kLastStation; ++i) {
    console.PrintText(contest.stations.stationCall[i]);
    console.PrintNumber(contest.stations.stationCode[i]);
    if (contest.stations.isWorked(i)) {
      console.Print("*");
      ++count;
    }
    console.NextZone();
  }
  return endList(contest, count);
}

Flow notYet(Contest& contest, std::string_view command) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("NOT YET: ");
  contest.console.Print(command);
  contest.console.Print(" COMES IN A LATER VERSION\a");
  contest.console.NewLine();
  return Flow::kMainLoop;
}

// Leaves the instructions on the screen after the pause; helpCommand brings the contest screen
// back.
void showInstructions(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  contest.contestScreenShown = false;
  console.Cls();
  for (const CommandEntry& row : kCommands) {
    if (!row.help.shown) continue;
    // The lead is empty except for CQ, which comes out as CALL CQ and, having no description,
    // skips the second zone.
    console.Print(row.help.lead);
    console.Print(row.keyword);
    if (!row.help.description.empty()) {
      console.NextZone();
      console.Print(row.help.description);
    }
    console.NewLine();
  }
  console.NewLine();
  console.NewLine();
  waitForEnter(contest);
}

void redrawScreen(Contest& contest) {
  setColours(contest, contest.colours.mainColours);
  drawTitle(contest);
  drawSectionsNeeded(contest);
  drawStatusBox(contest);
  defineSoftKeys(contest);
  drawLogWindow(contest);
  drawMessageWindow(contest);
  // Set only once every part is drawn, undoing the false that the full-screen commands set before
  // Cls.
  contest.contestScreenShown = true;
}

}  // namespace bravik
