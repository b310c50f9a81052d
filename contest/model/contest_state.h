// The contest in progress and the program-wide data it lives with.
//
// `ContestState` is the one record of the contest: the operator, the clock,
// the band, the contact in progress and the counters. `Contest` bundles it
// with the station list, the worked-section flags, the colour pairs, the 13
// log lines and the services every routine needs (console, random source,
// clock, files). One `Contest` lives for the whole run and is passed by
// reference to every routine; nothing of it is global.
#ifndef CONTEST_MODEL_CONTEST_STATE_H_
#define CONTEST_MODEL_CONTEST_STATE_H_

#include <array>
#include <string>
#include <vector>

#include "contest/model/log_entry.h"
#include "contest/model/on_air.h"
#include "contest/model/random.h"
#include "contest/model/station_code.h"
#include "platform/basic_console.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace bravik {

// The largest station index; also the limit of the serial number.
constexpr int kLastStation = 3000;
constexpr int kStationCount = kLastStation + 1;
constexpr int kLogLineCount = 13;
constexpr int kLogLineWidth = 44;

// What the station in contact (currentStation) is doing.
enum class ContactState {
  kNone,          // no station in contact
  kInContact,     // it answered the operator: the exchange goes on
  kCallingCq,     // heard calling CQ
  kWorkingOther,  // heard in contact with someone else
  kAskingQrz,     // heard asking QRZ
};

// The parts of his exchange in the order he sends them: the indices of
// ContestState::hisFields.
enum class ExchangePart { kSerial, kPrecedence, kCall, kCk, kCheck, kSection };
constexpr int kExchangeParts = 6;

// The flags of ContestState::received: one per part of his exchange, copied
// by the operator, then two for the contact as a whole.
enum class Received {
  kSerial,
  kPrecedence,
  kCall,
  kCk,
  kCheck,
  kSection,
  kMyExchange,   // he copied the operator's exchange (SEND got through)
  kHisExchange,  // he has sent his exchange (or answered QSL with ROGER)
};
constexpr int kReceivedFlags = 8;

// The flag that says part `part` of his exchange was copied.
constexpr Received copiedFlag(ExchangePart part) { return static_cast<Received>(part); }

// The page of function keys shown; MORE turns to the other one.
enum class SoftKeyPage { kFirst, kSecond };
constexpr SoftKeyPage otherSoftKeyPage(SoftKeyPage page) {
  return page == SoftKeyPage::kFirst ? SoftKeyPage::kSecond : SoftKeyPage::kFirst;
}

struct ContestState {
  std::string myCall;       // the operator's call as sent in the exchange
  std::string myCheck;      // text form of (year first licensed - 1900): " 68"
  int nextQso = 1;          // serial of the next contact; logged = nextQso - 1
  int gmtDay = 19;          // day of November of the contest clock
  int gmtHour = 21;         // 0-23
  int gmtMinute = 0;        // 0-59
  int elapsedHours = 0;     // operating time
  int elapsedMinutes = 0;   // 0-59
  double secondsCarry = 0;  // seconds of operating time not yet a minute
  int currentBand = 0;      // band code 100-500, 0 before the first BAND
  std::string bandName;     // "10", "15", "20", "40", "80"; empty before
  ContactState contactState = ContactState::kNone;
  int currentStation = 0;                             // index into the station list
  bool callingCq = false;                             // while calling CQ rather than answering
  int hisSerial = 1;                                  // the serial the current station sends
  bool hisSerialKnown = false;                        // hisSerial belongs to the current station
  bool reportSent = false;                            // the operator's exchange got through
  std::array<bool, kReceivedFlags> received{};        // by Received
  std::array<std::string, kExchangeParts> hisFields;  // by ExchangePart: serial, precedence,
                                                      // call, "CK", check, section
  int dupCount = 0;                                   // "C-DUPS"
  int lidCount = 0;                                   // "C-LID"
  int tenMetreZone = 0;                               // 0-5, where the 10 metre band is open to
  SoftKeyPage softKeyPage = SoftKeyPage::kFirst;

  bool hasReceived(Received flag) const { return received[static_cast<size_t>(flag)]; }
  void markReceived(Received flag) { received[static_cast<size_t>(flag)] = true; }
  // Every flag set: the contact may be logged.
  bool exchangeComplete() const {
    for (bool flag : received)
      if (!flag) return false;
    return true;
  }
  std::string& hisField(ExchangePart part) { return hisFields[static_cast<size_t>(part)]; }
  const std::string& hisField(ExchangePart part) const {
    return hisFields[static_cast<size_t>(part)];
  }
};

// A foreground (0-31, 16 and up blinking) and a background (0-15) number.
struct ColourPair {
  int foreground = 0;
  int background = 0;
  bool operator==(const ColourPair&) const = default;
};

struct Colours {
  ColourPair labelColours;                  // status-line labels, command line, prompts
  ColourPair messageColours;                // message window, file-name prompts
  ColourPair keyColours;                    // the soft-key line
  ColourPair mainColours{14, 0};            // cleared screen, title, log window, section frame
  ColourPair alertColours{31, 1};           // notices and rejections
  ColourPair statusColours;                 // the STATUS box
  ColourPair valueColours;                  // values of the status line
  std::array<ColourPair, 11> groupColours;  // section groups 1-11
};

// The station population of "DADU.SS", each with its code (see
// station_code.h). Entry 3000 also takes invented calls.
struct StationList {
  std::array<std::string, kStationCount> stationCall;
  std::array<int, kStationCount> stationCode{};
  std::string lastInventedCall;  // the last call made up by makeRandomCall

  // True once station `i` is in the log: its code carries a band code.
  bool isWorked(int i) const { return isWorkedCode(stationCode[i]); }
};

// The LOG ENTRIES window: 13 lines of 44 characters, oldest first; unused
// lines are empty. `lastEntry` is the last entry built (44 blanks before the
// first contact); the save file carries it.
struct LogLines {
  std::array<std::string, kLogLineCount> lines;
  std::string lastEntry = std::string(kLogLineWidth, ' ');
  // Every valid contact of the game, oldest first: the window shows only the
  // last 13; SAVE writes them all to the .LOG side file for the exports.
  std::vector<LoggedContact> contacts;
};

// Where a command handler goes on.
enum class Flow {
  kMainLoop,       // back to the top of the main loop
  kCommandPrompt,  // straight to the command prompt, skipping the pass
  kEnd,            // the contest is over; the program ends with Contest::exitStatus
};

struct Contest {
  Contest(platform::BasicConsole& console_in, RandomSource& random_in, platform::Clock& clock_in,
          platform::FileSystem& files_in)
      : console(console_in), random(random_in), clock(clock_in), files(files_in) {}
  Contest(const Contest&) = delete;
  Contest& operator=(const Contest&) = delete;

  ContestState state;
  StationList stations;
  std::array<bool, kSectionCount> sectionWorked{};  // true once a section is worked
  Colours colours;
  LogLines log;
  std::string saveFileName = "DADU.DAT";  // shared by SAVE and RESTORE
  int exitStatus = 0;                     // with Flow::kEnd
  bool contestScreenShown = false;        // the contest screen (not a full-screen page) is up
  // Morse audio and copying practice (--cw, --copy): where the sound goes
  // (none: silent), whether his exchange is shown as "?" and LOG asks for
  // the copy, and a notice for the message window at the start ("" none).
  OnAir* onAir = nullptr;
  bool copyMode = false;
  std::string startNotice;

  platform::BasicConsole& console;
  RandomSource& random;
  platform::Clock& clock;
  platform::FileSystem& files;
};

}  // namespace bravik

#endif  // CONTEST_MODEL_CONTEST_STATE_H_
