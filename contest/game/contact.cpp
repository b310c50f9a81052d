/*
 * Plays the operator's side and the other station's side of one radio contact, as a small state
 * machine over contactState driven by random draws. A CALL may lead to stationAnswers, which
 * builds his exchange from his call and may send it; each sending marks the parts that got through
 * in the received flags, and SEND sets reportSent. LOG needs both before it writes the entry,
 * marks the station worked and clears the contact. The draws come from one shared source, so
 * adding, dropping or reordering one shifts all later outcomes, which scripted tests depend on.
 */
#include "contest/game/contact.h"

#include <cmath>
#include <string_view>

#include "contest/game/band.h"
#include "contest/game/commands.h"
#include "contest/game/copied_exchange.h"
#include "contest/game/station_signal.h"
#include "contest/model/score.h"
#include "contest/model/section_table.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"
#include "contest/screens/section_window.h"

namespace bravik {
namespace {

// Prints one message line at the message column in the current colours.
// A bell at either end of `text` rings; the rest is shown as text, so a call
// from the station list can never reach the terminal as a control code.
void printLine(Contest& contest, const std::string& text) {
  moveToMessageColumn(contest);
  std::string_view body = text;
  bool bell_first = !body.empty() && body.front() == '\a';
  if (bell_first) body.remove_prefix(1);
  // Emptiness is tested again because a text of a single bell is used up by the first test; it
  // rings once, not twice.
  bool bell_last = !body.empty() && body.back() == '\a';
  if (bell_last) body.remove_suffix(1);
  if (bell_first) contest.console.Print("\a");
  contest.console.PrintText(body);
  if (bell_last) contest.console.Print("\a");
  contest.console.NewLine();
}

// A line the other station sends, in messageColours; it is heard as well.
void messageLine(Contest& contest, const std::string& text) {
  setColours(contest, contest.colours.messageColours);
  printLine(contest, text);
  heard(contest, text);
}

// A line he sends around his call: `before` + call + `after`, the call
// shown as '?' in copy mode.
void callLine(Contest& contest, const std::string& before, const std::string& after) {
  const std::string& call = contest.stations.stationCall[contest.state.currentStation];
  setColours(contest, contest.colours.messageColours);
  printLine(contest, before + shownCall(contest) + after);
  // The real call goes out here even when the screen masks it, since in copy mode listening is how
  // the operator learns it.
  heard(contest, before + call + after);
}

// A warning, in alertColours.
void alertLine(Contest& contest, const std::string& text) {
  setColours(contest, contest.colours.alertColours);
  printLine(contest, text);
}

// Copy mode: asks for the exchange as the operator copied it, on the
// command line. Nothing for an empty entry or one that is no exchange (then
// the message window says what LOG takes).
std::optional<CopiedExchange> askForCopy(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  // The message window goes on at the row it stood at.
  const int row = console.Row();
  std::string typed = readCommandLine(contest, "COPIED");
  // Reading the command line moves the cursor, so without this the next message would not land in
  // the message window.
  console.Locate(row, 2);
  std::optional<CopiedExchange> copy = parseCopiedExchange(typed);
  if (!copy) alertLine(contest, "NOT LOGGED: TYPE NR PREC CALL CK SECT");
  return copy;
}

// The other caller heard in the QRM: the last invented call.
std::string otherCaller(const Contest& contest) {
  // Until a call has been invented, the one at kLastStation stands in.
  if (!contest.stations.lastInventedCall.empty()) return contest.stations.lastInventedCall;
  return contest.stations.stationCall[kLastStation];
}

}  // namespace

// Leaves contactState, hisSerial and the exchange fields alone; a caller that ends the contact
// sets the state itself.
void resetExchange(ContestState& state) {
  state.reportSent = false;
  state.received.fill(false);
}

void newHisSerial(Contest& contest) {
  // The cast drops the fraction and the + 1 keeps the serial from being 0: with nextQso 10 and a
  // draw of 0.55, 12 x 0.55 = 6.6 gives 7.
  contest.state.hisSerial =
      static_cast<int>(1.2 * contest.state.nextQso * contest.random.uniform()) + 1;
}

// Precedence and check depend on nothing but the call, so a station sends the same ones each time
// it is met. hisSerial has to be settled before this runs.
void buildHisExchange(Contest& contest) {
  ContestState& s = contest.state;
  const std::string& c = contest.stations.stationCall[s.currentStation];
  // 27 stands for a last character that is not in kKeyboardLetters, and for an empty call; both
  // end up with precedence B.
  int p = 27;
  if (!c.empty()) {
    size_t at = kKeyboardLetters.find(c.back());
    if (at != std::string_view::npos) p = static_cast<int>(at) + 1;
  }
  s.hisField(ExchangePart::kPrecedence) = p <= 11 ? "A" : "B";
  int v = 0;
  // Sums the last three characters, or all of a shorter call, as the unsigned subtraction would
  // wrap below zero. W1ABC gives 65 + 66 + 67 = 198 and the check 198 / 2 - 57 = 42; KL7AB2 gives
  // 181, so 33.5 is rounded down to 33.
  for (size_t i = c.size() >= 3 ? c.size() - 3 : 0; i < c.size(); ++i)
    v += static_cast<unsigned char>(c[i]);
  // The check is rounded down, also below zero (a call ending in "!!!" has the check -8).
  s.hisField(ExchangePart::kCheck) =
      platform::BasicConsole::NumberText(static_cast<long>(std::floor(v / 2.0 - 57)));
  s.hisField(ExchangePart::kSerial) = platform::BasicConsole::NumberText(s.hisSerial);
  s.hisField(ExchangePart::kCall) = c;
  s.hisField(ExchangePart::kCk) = "CK";
  s.hisField(ExchangePart::kSection) =
      std::string(kSectionNames[sectionOfCode(contest.stations.stationCode[s.currentStation])]);
}

void sendHisExchange(Contest& contest, const std::string& addressee) {
  ContestState& s = contest.state;
  // Written again because hisSerial can have gone up since the fields were built.
  s.hisField(ExchangePart::kSerial) = platform::BasicConsole::NumberText(s.hisSerial);
  // This flag says that he has sent, not that it was copied: it is set even if every part below is
  // lost, and LOG still refuses while a part is missing.
  s.markReceived(Received::kHisExchange);
  moveToMessageColumn(contest);
  contest.console.PrintText(addressee);
  contest.console.Print(" UR");
  // Heard: the same, each lost word as static.
  std::vector<AirPiece> pieces = {{addressee + " UR", false}};
  for (int k = 0; k < kExchangeParts; ++k) {
    const ExchangePart part = static_cast<ExchangePart>(k);
    // A part copied before is tested first and uses no draw, so it is never lost again and each
    // repeat can only fill gaps. For the others a draw of 0.05 loses the part and 0.1 lets it
    // through. Parts overheard while he sends to someone else are marked as well.
    if (s.hasReceived(copiedFlag(part)) || contest.random.uniform() >= 0.1) {
      s.markReceived(copiedFlag(part));
      contest.console.Print(" ");
      // "CK" is no part of the exchange a logger takes: shown as it is.
      contest.console.PrintText(part == ExchangePart::kCk ? s.hisField(part)
                                                          : shownInCopy(contest, s.hisField(part)));
      pieces.push_back({s.hisField(part), false});
    } else {
      // The noise text starts with its own blank, so no separator is printed as in the other
      // branch.
      contest.console.Print(kNoiseText);
      pieces.push_back({s.hisField(part), true});
    }
  }
  contest.console.NewLine();
  heard(contest, pieces);
}

void stationAnswers(Contest& contest, int fromStep) {
  ContestState& s = contest.state;
  if (fromStep <= 1 && !s.hisSerialKnown) newHisSerial(contest);
  // A serial overheard from an earlier contact is one behind: 40 heard while he worked another
  // station becomes 41 here. On the way from QRZ the state is not yet kInContact and the serial
  // was already raised after the sending, so it must not rise again. This test therefore has to
  // come before the state is set below.
  if (s.hisSerialKnown && s.contactState == ContactState::kInContact) ++s.hisSerial;
  buildHisExchange(contest);
  s.contactState = ContactState::kInContact;
  callLine(contest, s.myCall + " DE ", "");
  s.markReceived(Received::kCall);
  bool worked = contest.stations.isWorked(s.currentStation);
  // While the operator is calling CQ, a station already worked never says so: it falls silent
  // after its call on a draw below 0.2, and otherwise goes on like a new one, leaving the
  // duplicate for the operator to notice.
  if (worked && s.callingCq && contest.random.uniform() < 0.2) return;
  if (!(worked && s.callingCq)) {
    if (worked && contest.random.uniform() > 0.5) {
      messageLine(contest, "WE'VE WORKED OM !");
      return;
    }
  }
  // On about half the answers he gives just his call, and the operator has to get the exchange
  // with SEND, REPEAT or another CALL.
  if (contest.random.uniform() > 0.5) return;
  sendHisExchange(contest, s.myCall);
}

namespace {

// CALL while the station calls CQ: it may not hear, work someone else
// first, or answer.
void callCqCaller(Contest& contest) {
  ContestState& s = contest.state;
  RandomSource& random = contest.random;
  // Each test draws anew, so the chances multiply: about 50% QRZ with the state unchanged, 5%
  // working another station, 45% an answer.
  if (random.uniform() > 0.5) {
    callLine(contest, "QRZ DE ", "");
  } else if (random.uniform() < 0.1) {
    s.contactState = ContactState::kWorkingOther;
    printCqLines(contest);
  } else {
    s.contactState = ContactState::kInContact;
    stationAnswers(contest, 1);
  }
}

// CALL while the station works someone else.
void callBusyStation(Contest& contest) {
  ContestState& s = contest.state;
  RandomSource& random = contest.random;
  if (random.uniform() > 0.5) {
    printCqLines(contest);
  } else if (random.uniform() > 0.5) {
    s.contactState = ContactState::kCallingCq;
    callLine(contest, "QRZ DE ", "");
  } else {
    // Set before the answer, because stationAnswers raises a known serial only for a station
    // already in contact.
    s.contactState = ContactState::kInContact;
    stationAnswers(contest, 1);
  }
}

// CALL while the station asks QRZ: another caller may get through first.
void callQrzStation(Contest& contest) {
  ContestState& s = contest.state;
  RandomSource& random = contest.random;
  if (random.uniform() > 0.5) {
    std::string other = makeRandomCall(contest);
    sendHisExchange(contest, other);
    // The number just sent is used up, so the operator will get the next one; marking it known
    // keeps stationAnswers from drawing a new serial.
    ++s.hisSerial;
    s.hisSerialKnown = true;
  } else if (s.hisSerialKnown && random.uniform() > 0.5) {
    stationAnswers(contest, 2);
  } else if (random.uniform() > 0.5) {
    s.contactState = ContactState::kCallingCq;
    callLine(contest, "QRZ DE ", "");
  } else if (random.uniform() < 0.5) {
    messageLine(contest, "PLEASE, I'M IN QSO");
  } else {
    callLine(contest, otherCaller(contest) + " DE ", " SORRY QRM, REPEAT");
  }
}

}  // namespace

Flow callCommand(Contest& contest) {
  ContestState& s = contest.state;
  // Calling a station ends the operator's own CQ run, which changes how worked stations answer and
  // how likely afterContact is to bring another caller.
  s.callingCq = false;
  switch (s.contactState) {
    case ContactState::kNone:
      alertLine(contest, "CALL WHOM ?\a");
      alertLine(contest, "TRY TUNING OR PUT OUT A CQ");
      break;
    case ContactState::kInContact:
      // CALL can draw the exchange out of him only until he has sent it once; after that the
      // warning is certain and no draw is made.
      if (!s.hasReceived(Received::kHisExchange) && contest.random.uniform() > 0.5) {
        sendHisExchange(contest, s.myCall);
      } else {
        alertLine(contest, "TRY SEND OR REPEAT, DON'T WASTE TIME\a");
      }
      break;
    case ContactState::kCallingCq:
      callCqCaller(contest);
      break;
    case ContactState::kWorkingOther:
      callBusyStation(contest);
      break;
    case ContactState::kAskingQrz:
      callQrzStation(contest);
      break;
  }
  return Flow::kMainLoop;
}

Flow sendCommand(Contest& contest) {
  ContestState& s = contest.state;
  setColours(contest, contest.colours.alertColours);
  if (!s.hasReceived(Received::kCall) || s.contactState == ContactState::kNone) {
    printLine(contest, "\aTO WHOM");
    return Flow::kMainLoop;
  }
  if (s.contactState != ContactState::kInContact) {
    printLine(contest, "TUT TUT-CALL HIM FIRST\a");
    return Flow::kMainLoop;
  }
  setColours(contest, contest.colours.messageColours);
  const std::string& his_call = s.hisField(ExchangePart::kCall);
  // PrintForm sets a blank on either side of the number, so nextQso 7 reads "W1ABC UR 7 A DE ...".
  const std::string mine = his_call + " UR" + platform::BasicConsole::PrintForm(s.nextQso) +
                           "A DE " + s.myCall + " CK " + s.myCheck + " MD K";
  // My exchange carries his call as I copied it: masked like his own lines.
  printLine(contest, shownInCopy(contest, his_call) + mine.substr(his_call.size()));
  sent(contest, mine);
  // He missed it: returning before reportSent is set means LOG goes on refusing until a SEND gets
  // through.
  if (contest.random.uniform() < 0.1) {
    callLine(contest, s.myCall + " PLEASE REPEAT DE ", "");
    return Flow::kMainLoop;
  }
  s.reportSent = true;
  s.markReceived(Received::kMyExchange);
  if (s.hasReceived(Received::kHisExchange)) {
    messageLine(contest, "QSL");
    return Flow::kMainLoop;
  }
  // Otherwise nothing is printed, and the operator has to ask for the exchange.
  if (contest.random.uniform() > 0.5) {
    sendHisExchange(contest, s.myCall);
    messageLine(contest, "DO YOU QSL ?");
  }
  return Flow::kMainLoop;
}

Flow qslCommand(Contest& contest) {
  ContestState& s = contest.state;
  // The contact state is not looked at. Without his exchange, about 90% of tries get ROGER, 9% the
  // question and 1% no reply at all. ROGER sets the flag, so the next QSL gets the 73, but it does
  // not supply parts that were lost.
  if (s.hasReceived(Received::kHisExchange)) {
    messageLine(contest, "73, SEE YOU LATER");
  } else if (contest.random.uniform() > 0.1) {
    s.markReceived(Received::kHisExchange);
    messageLine(contest, "ROGER");
  } else if (contest.random.uniform() >= 0.1) {
    messageLine(contest, "DO YOU QSL ?");
  }
  return Flow::kMainLoop;
}

Flow repeatCommand(Contest& contest) {
  ContestState& s = contest.state;
  if (s.contactState != ContactState::kInContact) {
    alertLine(contest, "CALL HIM FIRST\a");
  } else if (contest.random.uniform() > 0.1) {
    setColours(contest, contest.colours.messageColours);
    // Parts already copied stay copied, so repeating fills in what is still missing.
    sendHisExchange(contest, s.myCall);
  } else {
    messageLine(contest, "SORRY OM, QRM ... TRY AGAIN");
  }
  return Flow::kMainLoop;
}

Flow logCommand(Contest& contest) {
  ContestState& s = contest.state;
  // A reference, so that adding the band further down changes the station list itself.
  int& code = contest.stations.stationCode[s.currentStation];
  // Has to come first: logging clears reportSent, so a second LOG would otherwise count as a
  // missing report instead of a duplicate.
  if (isWorkedCode(code)) {
    alertLine(contest, "\aIN THE LOG ALREADY");
    countDuplicate(s);
    return Flow::kMainLoop;
  }
  if (!s.reportSent) {
    alertLine(contest, "\aSEND HIM HIS REPORT FIRST");
    countLid(s);
    return Flow::kCommandPrompt;
  }
  if (!s.exchangeComplete()) {
    ruleViolation(contest, Violation::kIncompleteContact);
    return Flow::kMainLoop;
  }
  std::optional<CopiedExchange> copy;
  if (contest.copyMode) {
    copy = askForCopy(contest);
    // Nothing has been changed yet, so after an unreadable copy the contact stands and LOG can be
    // given again.
    if (!copy) return Flow::kMainLoop;
  }
  s.hisSerialKnown = false;
  // The section logged: in copy mode the one typed.
  int section = copy ? copy->section : code;
  // Taken before the increment, as the entry must show the number he was sent; the first contact
  // is logged with 1 and leaves nextQso at 2.
  int serial_sent = s.nextQso;
  ++s.nextQso;
  makeLogEntry(contest, section, serial_sent, copy ? &*copy : nullptr);
  drawMessageWindow(contest);
  markSectionWorked(contest, section);
  // A code holds the section plus the band's value, which marks the station as worked: section 0
  // logged on 20 metres becomes 300. The plain section had to be read before this.
  code += s.currentBand;
  resetExchange(s);
  s.contactState = ContactState::kNone;
  drawStatusBox(contest);
  drawMessageWindow(contest);
  if (copy) {
    // Once logged, what he sent is shown, and whether the copy holds.
    const LoggedContact& logged = contest.log.contacts.back();
    setColours(contest, contest.colours.messageColours);
    printLine(contest,
              "HE SENT " + logged.sent +
                  (isBusted(logged, kSectionNames[logged.section]) ? " - BUSTED" : " - OK"));
  }
  return afterContact(contest);
}

Flow checkCommand(Contest& contest) {
  ContestState& s = contest.state;
  int code = contest.stations.stationCode[s.currentStation];
  // Either the call or the section is enough to ask about; with the call alone, the answer covers
  // the station but not its section.
  if (!s.hasReceived(Received::kCall) && !s.hasReceived(Received::kSection)) {
    alertLine(contest, "CHECK WHAT");
  } else if (bandCodeOf(code) != 0) {
    const BandRow* band = bandOfCode(bandCodeOf(code));
    std::string_view name = band != nullptr ? band->name : std::string_view();
    alertLine(contest,
              contest.stations.stationCall[s.currentStation] + " WORKED ON " + std::string(name));
  } else if (!s.hasReceived(Received::kSection)) {
    alertLine(contest, "NOT WORKED YET");
  } else {
    // The band part is zero on this path, so the code is the section index itself.
    alertLine(contest, std::string("SECTION ") +
                           (isSectionWorked(contest, code) ? "WORKED" : "NOT WORKED YET"));
  }
  return Flow::kMainLoop;
}

Flow duplicateCommand(Contest& contest) {
  // One try in ten has no effect and shows nothing: the contact stays open. Otherwise it ends
  // without a look at the log, the duplicate count is left alone, and the exchange flags stay set.
  if (contest.random.uniform() < 0.1) return Flow::kMainLoop;
  if (contest.random.uniform() > 0.5) messageLine(contest, "SORRY");
  contest.state.contactState = ContactState::kNone;
  return afterContact(contest);
}

void makeLogEntry(Contest& contest, int section, int serialSent, const CopiedExchange* copy) {
  const ContestState& s = contest.state;
  LoggedContact c;
  c.day = s.gmtDay;
  c.hour = s.gmtHour;
  c.minute = s.gmtMinute;
  c.band = s.currentBand;
  c.sentSerial = serialSent;
  c.hisSerial = s.hisSerial;
  c.precedence = s.hisField(ExchangePart::kPrecedence);
  c.call = contest.stations.stationCall[s.currentStation];
  c.check = s.hisField(ExchangePart::kCheck);
  // His true section, needed for the text of what he sent; the section to be logged replaces it
  // once that text is built.
  c.section = sectionOfCode(contest.stations.stationCode[s.currentStation]);
  if (copy != nullptr) {
    // The log holds what was typed; `sent` what he sent.
    c.sent = exchangeText(c, kSectionNames[c.section]);
    c.hisSerial = copy->serial;
    c.precedence = copy->precedence;
    c.call = copy->call;
    c.check = platform::BasicConsole::NumberText(copy->check);
  }
  c.section = section;
  LogLines& log = contest.log;
  log.lastEntry = formatLogEntry(c, kSectionNames[section]);
  // Works from the top down, so each line is moved out before it is overwritten; the oldest is
  // dropped and the bottom one is filled afterwards.
  for (int k = 0; k + 1 < kLogLineCount; ++k) log.lines[k] = std::move(log.lines[k + 1]);
  log.lines[kLogLineCount - 1] = log.lastEntry;
  // Moves the contact away, so the entry text had to be formatted before this.
  log.contacts.push_back(std::move(c));
  drawLogWindow(contest);
}

void ruleViolation(Contest& contest, Violation violation) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("THAT'S AGAINST THE RULES\a");
  contest.console.NewLine();
  moveToMessageColumn(contest);
  contest.console.Print(violation == Violation::kIncompleteContact ? "QSO NOT COMPLETED"
                                                                   : "15 MINUTE MINIMUM");
  contest.console.NewLine();
  countLid(contest.state);
}

Flow afterContact(Contest& contest) {
  bool again = contest.state.callingCq && contest.random.uniform() > 0.5;
  // A second chance, drawn when the first fails or does not apply: about 55% in all while calling
  // CQ, 10% otherwise.
  if (!again) again = contest.random.uniform() < 0.1;
  if (again) return cqCommand(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
