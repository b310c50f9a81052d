// The command prompt "QRU" and the command table: one row per command with
// its keyword, handler, line on the instruction screen and function key.
// Abbreviation matching, dispatch, the two pages of soft keys and the
// instruction screen are all read from the rows, and the rows are checked
// when the program is compiled (keywords unique, one command per key, the
// labels and the instruction screen fit). A new command is a row here plus
// its handler. Also the commands that only switch or show things (+MORE,
// QRT, SECTION, HELP, WORKED, DEBUG) and the full redraw.
#ifndef CONTEST_GAME_COMMANDS_H_
#define CONTEST_GAME_COMMANDS_H_

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "contest/model/contest_state.h"

namespace bravik {

using CommandHandler = Flow (*)(Contest&);

// A command's line on the instruction screen: `lead`, the keyword, then
// `description` at the next print zone when there is one.
struct HelpLine {
  bool shown = false;  // false: the command is not on the instruction screen
  std::string_view lead;
  std::string_view description;
};

// The pages of the function keys a command sits on.
enum class SoftKeyPages { kNone, kFirst, kSecond, kBoth };

// A command's function key: F`key` (1-10) on `pages`, showing `label` (at
// most six characters; the key types the label, padded to six, and Enter).
struct SoftKey {
  SoftKeyPages pages = SoftKeyPages::kNone;
  int key = 0;
  std::string_view label;
};

struct CommandEntry {
  std::string_view keyword;  // as matched and shown: "BAND " has a trailing blank
  CommandHandler handler;
  HelpLine help;
  SoftKey softKey;
};

// The commands in table order; abbreviations go to the first that fits, the
// instruction screen lists them in this order.
extern const std::span<const CommandEntry> kCommands;

// The soft-key texts, two pages of ten: six characters and a carriage
// return; keys no command sits on type six blanks.
constexpr int kSoftKeyCount = 10;
constexpr int kSoftKeyLabelWidth = 6;
extern const std::array<std::array<std::string_view, kSoftKeyCount>, 2> kSoftKeys;
constexpr SoftKeyPage kSoftKeyPages[] = {SoftKeyPage::kFirst, SoftKeyPage::kSecond};
// The place of `page` in kSoftKeys.
constexpr size_t softKeyPageIndex(SoftKeyPage page) { return page == SoftKeyPage::kFirst ? 0 : 1; }

// The index into kCommands of the first keyword that begins with `text` (an
// entry longer than the keyword fits none); HELP's when none fits. Case matters.
int matchCommand(std::string_view text);

// The command prompt: reads lines until one is accepted ("WHAT" and a bell
// for entries under two characters), then dispatches it.
Flow readCommand(Contest& contest);

// Clears the message window and runs the handler of kCommands[index].
Flow dispatchCommand(Contest& contest, int index);

// Programs the ten function keys with page softKeyPage and shows the key
// line in keyColours; leaves labelColours set.
void defineSoftKeys(Contest& contest);

// The instruction screen (the help lines of the command table), two empty
// lines, the pause. The caller redraws the contest screen when one is to
// follow.
void showInstructions(Contest& contest);

// The full redraw of the contest screen (the status line is left to the main
// loop).
void redrawScreen(Contest& contest);

// Handlers of this module.
Flow qrtCommand(Contest& contest);
Flow sectionCommand(Contest& contest);
Flow helpCommand(Contest& contest);
Flow workedCommand(Contest& contest);
Flow moreCommand(Contest& contest);
Flow debugCommand(Contest& contest);

// The answer of a command that is not built yet: "NOT YET" in the message
// window, then back to the main loop.
Flow notYet(Contest& contest, std::string_view command);

}  // namespace bravik

#endif  // CONTEST_GAME_COMMANDS_H_
