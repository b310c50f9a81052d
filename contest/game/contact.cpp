#include "contest/game/contact.h"

#include <cmath>
#include <string_view>

#include "contest/game/band.h"
#include "contest/game/commands.h"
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
  bool bell_last = !body.empty() && body.back() == '\a';
  if (bell_last) body.remove_suffix(1);
  if (bell_first) contest.console.Print("\a");
  contest.console.PrintText(body);
  if (bell_last) contest.console.Print("\a");
  contest.console.NewLine();
}

// A line of the other station or of the program, in messageColours.
void messageLine(Contest& contest, const std::string& text) {
  setColours(contest, contest.colours.messageColours);
  printLine(contest, text);
}

// A warning, in alertColours.
void alertLine(Contest& contest, const std::string& text) {
  setColours(contest, contest.colours.alertColours);
  printLine(contest, text);
}

// The other caller heard in the QRM: the last invented call.
std::string otherCaller(const Contest& contest) {
  if (!contest.stations.lastInventedCall.empty()) return contest.stations.lastInventedCall;
  return contest.stations.stationCall[kLastStation];
}

}  // namespace

void resetExchange(ContestState& state) {
  state.reportSent = 0;
  state.received.fill(0);
}

void newHisSerial(Contest& contest) {
  contest.state.hisSerial =
      static_cast<int>(1.2 * contest.state.nextQso * contest.random.Uniform()) + 1;
}

void buildHisExchange(Contest& contest) {
  ContestState& s = contest.state;
  const std::string& c = contest.stations.stationCall[s.currentStation];
  int p = 27;
  if (!c.empty()) {
    size_t at = kKeyboardLetters.find(c.back());
    if (at != std::string_view::npos) p = static_cast<int>(at) + 1;
  }
  s.hisFields[1] = p <= 11 ? "A" : "B";
  int v = 0;
  for (size_t i = c.size() >= 3 ? c.size() - 3 : 0; i < c.size(); ++i)
    v += static_cast<unsigned char>(c[i]);
  // INT rounds down, also below zero (a call ending in "!!!" has the check -8).
  s.hisFields[4] = platform::BasicConsole::NumberText(static_cast<long>(std::floor(v / 2.0 - 57)));
  s.hisFields[0] = platform::BasicConsole::NumberText(s.hisSerial);
  s.hisFields[2] = c;
  s.hisFields[3] = "CK";
  s.hisFields[5] = std::string(kSectionNames[contest.stations.stationCode[s.currentStation] % 100]);
}

void sendHisExchange(Contest& contest, const std::string& addressee) {
  ContestState& s = contest.state;
  s.hisFields[0] = platform::BasicConsole::NumberText(s.hisSerial);
  s.received[7] = 1;
  moveToMessageColumn(contest);
  contest.console.PrintText(addressee);
  contest.console.Print(" UR");
  for (int k = 0; k <= 5; ++k) {
    if (s.received[k] == 1 || contest.random.Uniform() >= 0.1) {
      s.received[k] = 1;
      contest.console.Print(" ");
      contest.console.PrintText(s.hisFields[k]);
    } else {
      contest.console.Print(kNoiseText);
    }
  }
  contest.console.NewLine();
}

void stationAnswers(Contest& contest, int fromStep) {
  ContestState& s = contest.state;
  if (fromStep <= 1 && s.hisSerialKnown == 0) newHisSerial(contest);
  if (s.hisSerialKnown == 1 && s.contactState == 1) ++s.hisSerial;
  buildHisExchange(contest);
  s.contactState = 1;
  messageLine(contest, s.myCall + " DE " + contest.stations.stationCall[s.currentStation]);
  s.received[2] = 1;
  bool worked = contest.stations.stationCode[s.currentStation] > 74;
  if (worked && s.callingCq == 1 && contest.random.Uniform() < 0.2) return;
  if (!(worked && s.callingCq == 1)) {
    if (worked && contest.random.Uniform() > 0.5) {
      messageLine(contest, "WE'VE WORKED OM !");
      return;
    }
  }
  if (contest.random.Uniform() > 0.5) return;
  sendHisExchange(contest, s.myCall);
}

Flow callCommand(Contest& contest) {
  ContestState& s = contest.state;
  RandomSource& random = contest.random;
  s.callingCq = 0;
  const std::string& his_call = contest.stations.stationCall[s.currentStation];
  switch (s.contactState) {
    case 0:
      alertLine(contest, "CALL WHOM ?\a");
      alertLine(contest, "TRY TUNING OR PUT OUT A CQ");
      break;
    case 1:
      if (s.received[7] == 0 && random.Uniform() > 0.5) {
        sendHisExchange(contest, s.myCall);
      } else {
        alertLine(contest, "TRY SEND OR REPEAT, DON'T WASTE TIME\a");
      }
      break;
    case 2:  // it was calling CQ
      if (random.Uniform() > 0.5) {
        messageLine(contest, "QRZ DE " + his_call);
      } else if (random.Uniform() < 0.1) {
        s.contactState = 3;
        printCqLines(contest);
      } else {
        s.contactState = 1;
        stationAnswers(contest, 1);
      }
      break;
    case 3:  // it was in contact with someone else
      if (random.Uniform() > 0.5) {
        printCqLines(contest);
      } else if (random.Uniform() > 0.5) {
        s.contactState = 2;
        messageLine(contest, "QRZ DE " + his_call);
      } else {
        s.contactState = 1;
        stationAnswers(contest, 1);
      }
      break;
    case 4:  // it was asking QRZ
      if (random.Uniform() > 0.5) {
        std::string other = makeRandomCall(contest);
        sendHisExchange(contest, other);
        ++s.hisSerial;
        s.hisSerialKnown = 1;
      } else if (s.hisSerialKnown == 1 && random.Uniform() > 0.5) {
        stationAnswers(contest, 2);
      } else if (random.Uniform() > 0.5) {
        s.contactState = 2;
        messageLine(contest, "QRZ DE " + his_call);
      } else if (random.Uniform() < 0.5) {
        messageLine(contest, "PLEASE, I'M IN QSO");
      } else {
        messageLine(contest, otherCaller(contest) + " DE " + his_call + " SORRY QRM, REPEAT");
      }
      break;
  }
  return Flow::kMainLoop;
}

Flow sendCommand(Contest& contest) {
  ContestState& s = contest.state;
  setColours(contest, contest.colours.alertColours);
  if (s.received[2] == 0 || s.contactState == 0) {
    printLine(contest, "\aTO WHOM");
    return Flow::kMainLoop;
  }
  if (s.contactState != 1) {
    printLine(contest, "TUT TUT-CALL HIM FIRST\a");
    return Flow::kMainLoop;
  }
  setColours(contest, contest.colours.messageColours);
  printLine(contest, s.hisFields[2] + " UR" + platform::BasicConsole::PrintForm(s.nextQso) +
                         "A DE " + s.myCall + " CK " + s.myCheck + " MD K");
  if (contest.random.Uniform() < 0.1) {
    printLine(contest,
              s.myCall + " PLEASE REPEAT DE " + contest.stations.stationCall[s.currentStation]);
    return Flow::kMainLoop;
  }
  s.reportSent = 1;
  s.received[6] = 1;
  if (s.received[7] == 1) {
    printLine(contest, "QSL");
    return Flow::kMainLoop;
  }
  if (contest.random.Uniform() > 0.5) {
    sendHisExchange(contest, s.myCall);
    printLine(contest, "DO YOU QSL ?");
  }
  return Flow::kMainLoop;
}

Flow qslCommand(Contest& contest) {
  ContestState& s = contest.state;
  if (s.received[7] == 1) {
    messageLine(contest, "73, SEE YOU LATER");
  } else if (contest.random.Uniform() > 0.1) {
    s.received[7] = 1;
    messageLine(contest, "ROGER");
  } else if (contest.random.Uniform() >= 0.1) {
    messageLine(contest, "DO YOU QSL ?");
  }
  return Flow::kMainLoop;
}

Flow repeatCommand(Contest& contest) {
  ContestState& s = contest.state;
  if (s.contactState != 1) {
    alertLine(contest, "CALL HIM FIRST\a");
  } else if (contest.random.Uniform() > 0.1) {
    setColours(contest, contest.colours.messageColours);
    sendHisExchange(contest, s.myCall);
  } else {
    messageLine(contest, "SORRY OM, QRM ... TRY AGAIN");
  }
  return Flow::kMainLoop;
}

Flow logCommand(Contest& contest) {
  ContestState& s = contest.state;
  int& code = contest.stations.stationCode[s.currentStation];
  if (code > 74) {
    alertLine(contest, "\aIN THE LOG ALREADY");
    countDuplicate(s);
    return Flow::kMainLoop;
  }
  if (s.reportSent == 0) {
    alertLine(contest, "\aSEND HIM HIS REPORT FIRST");
    countLid(s);
    return Flow::kCommandPrompt;
  }
  for (int flag : s.received) {
    if (flag == 0) {
      ruleViolation(contest, 1);
      return Flow::kMainLoop;
    }
  }
  s.hisSerialKnown = 0;
  int section = code;
  int serial_sent = s.nextQso;
  ++s.nextQso;
  makeLogEntry(contest, section, serial_sent);
  drawMessageWindow(contest);
  markSectionWorked(contest, section);
  code += s.currentBand;
  resetExchange(s);
  s.contactState = 0;
  drawStatusBox(contest);
  drawMessageWindow(contest);
  return afterContact(contest);
}

Flow checkCommand(Contest& contest) {
  ContestState& s = contest.state;
  int code = contest.stations.stationCode[s.currentStation];
  if (s.received[2] == 0 && s.received[5] == 0) {
    alertLine(contest, "CHECK WHAT");
  } else if (code >= 100) {
    const BandRow* band = bandOfCode(code / 100 * 100);
    std::string_view name = band != nullptr ? band->name : std::string_view();
    alertLine(contest,
              contest.stations.stationCall[s.currentStation] + " WORKED ON " + std::string(name));
  } else if (s.received[5] != 1) {
    alertLine(contest, "NOT WORKED YET");
  } else {
    alertLine(contest, std::string("SECTION ") +
                           (isSectionWorked(contest, code) ? "WORKED" : "NOT WORKED YET"));
  }
  return Flow::kMainLoop;
}

Flow duplicateCommand(Contest& contest) {
  if (contest.random.Uniform() < 0.1) return Flow::kMainLoop;
  if (contest.random.Uniform() > 0.5) messageLine(contest, "SORRY");
  contest.state.contactState = 0;
  return afterContact(contest);
}

void makeLogEntry(Contest& contest, int section, int serialSent) {
  const ContestState& s = contest.state;
  LoggedContact c;
  c.day = s.gmtDay;
  c.hour = s.gmtHour;
  c.minute = s.gmtMinute;
  c.band = s.currentBand;
  c.sentSerial = serialSent;
  c.hisSerial = s.hisSerial;
  c.precedence = s.hisFields[1];
  c.call = contest.stations.stationCall[s.currentStation];
  c.check = s.hisFields[4];
  c.section = section;
  LogLines& log = contest.log;
  log.lastEntry = formatLogEntry(c, kSectionNames[section]);
  for (int k = 0; k + 1 < kLogLineCount; ++k) log.lines[k] = std::move(log.lines[k + 1]);
  log.lines[kLogLineCount - 1] = log.lastEntry;
  log.contacts.push_back(std::move(c));
  drawLogWindow(contest);
}

void ruleViolation(Contest& contest, int kind) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("THAT'S AGAINST THE RULES\a");
  contest.console.NewLine();
  moveToMessageColumn(contest);
  contest.console.Print(kind == 1 ? "QSO NOT COMPLETED" : "15 MINUTE MINIMUM");
  contest.console.NewLine();
  countLid(contest.state);
}

Flow afterContact(Contest& contest) {
  bool again = contest.state.callingCq == 1 && contest.random.Uniform() > 0.5;
  if (!again) again = contest.random.Uniform() < 0.1;
  if (again) return cqCommand(contest);
  return Flow::kMainLoop;
}

}  // namespace bravik
