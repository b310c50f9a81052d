// The command prompt "QRU": the table of 20 command keywords, abbreviation
// matching, dispatch, the two pages of soft keys, and the commands that only
// switch or show things (+MORE, QRT, SECTION, HELP, WORKED, DEBUG).
#ifndef CONTEST_GAME_COMMANDS_H_
#define CONTEST_GAME_COMMANDS_H_

#include <array>
#include <string_view>

#include "contest/model/contest_state.h"

namespace bravik {

using CommandHandler = Flow (*)(Contest&);

struct CommandEntry {
  std::string_view keyword;  // as stored: "BAND " has a trailing blank
  CommandHandler handler;
};

// The keywords in table order; abbreviations go to the first that fits.
extern const std::array<CommandEntry, 20> kCommands;

// Index of HELP, the answer to every entry that matches no keyword.
constexpr int kHelpCommand = 15;

// The soft-key texts, two pages of ten: six characters and a carriage return.
extern const std::array<std::array<std::string_view, 10>, 2> kSoftKeys;

// The index (0-19) of the first keyword whose first LEN(text) characters
// are `text`; HELP (15) when none fits. Case matters.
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
