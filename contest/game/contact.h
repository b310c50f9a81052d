// The contact with the station in `currentStation`: its exchange, how it is
// copied through interference, and the commands CALL, LOG, CHECK, QSL,
// SEND, REPEAT and DUPLICATE.
#ifndef CONTEST_GAME_CONTACT_H_
#define CONTEST_GAME_CONTACT_H_

#include <string>

#include "contest/game/copied_exchange.h"
#include "contest/model/contest_state.h"

namespace bravik {

// The text shown for a garbled word.
constexpr std::string_view kNoiseText = " !#*";

// reportSent and all eight received flags false.
void resetExchange(ContestState& state);
// hisSerial = floor(1.2 x nextQso x random) + 1.
void newHisSerial(Contest& contest);
// Fills hisFields for currentStation (and field 0 from hisSerial).
void buildHisExchange(Contest& contest);
// The station sends its exchange to `addressee`: shown with interference,
// every part that gets through marked copied.
void sendHisExchange(Contest& contest, const std::string& addressee);
// The station calls the operator, from step 1 (or 2, from CALL in state 4).
void stationAnswers(Contest& contest, int fromStep);

// The command handlers.
Flow callCommand(Contest& contest);
Flow logCommand(Contest& contest);
Flow checkCommand(Contest& contest);
Flow qslCommand(Contest& contest);
Flow sendCommand(Contest& contest);
Flow repeatCommand(Contest& contest);
Flow duplicateCommand(Contest& contest);

// Builds the log line of the contact just logged (section index `section`,
// the operator's serial `serialSent`), keeps it as the last entry, moves the
// 13 window lines up by one with it at the bottom, adds the contact to the
// whole log and redraws the LOG ENTRIES window. In copy mode `copy` is the
// exchange typed: it is logged, with the exchange sent beside it.
void makeLogEntry(Contest& contest, int section, int serialSent,
                  const CopiedExchange* copy = nullptr);

// The rules a LOG or a BREAK can break.
enum class Violation {
  kIncompleteContact,  // LOG before every part of the exchange got through
  kShortBreak,         // a BREAK under 15 minutes
};

// The penalty message for `violation`, counted as a C-LID.
void ruleViolation(Contest& contest, Violation violation);
// What follows a finished contact: maybe the next caller at once.
Flow afterContact(Contest& contest);

}  // namespace bravik

#endif  // CONTEST_GAME_CONTACT_H_
