#include "contest/game/breaks.h"

#include <optional>
#include <string>
#include <string_view>

#include "contest/game/commands.h"
#include "contest/game/contact.h"
#include "contest/game/contest_frame.h"
#include "contest/model/contest_clock.h"
#include "contest/model/random.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"

namespace bravik {

namespace {

// The largest answers BREAK takes; anything above is asked again.
constexpr long kMaxBreakHours = 9999;
constexpr long kMaxBreakMinutes = 99999;
// An off period shorter than this breaks the rules (and an interruption
// shorter than this counts as operating time).
constexpr int kMinimumOffMinutes = 15;

// What each random interruption n = 1-9 shows and the base of its length.
struct Interruption {
  std::string_view first;   // in alertColours
  std::string_view second;  // further lines in messageColours ("" for none)
  std::string_view third;
  int base;  // time off = 3 + floor(base x random) minutes
};
constexpr Interruption kBathroom = {"TIMEOUT IN THE BATHROOM", "", "", 20};
constexpr Interruption kInterruptions[9] = {
    kBathroom,
    {"TIMEOUT  TO CLEAR UP SPILT COFFEE", "", "", 5},
    {"KIDS ARE FIGHTING..TIMEOUT", "", "", 16},
    kBathroom,
    kBathroom,
    kBathroom,
    kBathroom,
    kBathroom,
    {"FINAL TUBES BLEW OUT", "LUCKY YOU, SPARES ARE TO HAND ", "REPLACING THEM NOW", 60},
};

void printLine(Contest& contest, const ColourPair& colours, std::string_view text) {
  setColours(contest, colours);
  moveToMessageColumn(contest);
  contest.console.Print(text);
  contest.console.NewLine();
}

// One BREAK question on the command line: a whole number 0 to `max`; any
// other answer (a word, a fraction, a negative or huge number) asks again.
int askBreakNumber(Contest& contest, std::string_view prompt, long max) {
  while (true) {
    // The answer stays on the command line, clear of the STATUS box.
    std::string entry = readCommandLine(contest, prompt);
    if (std::optional<long> value = platform::BasicConsole::ParseWholeNumber(entry, 0, max))
      return static_cast<int>(*value);
  }
}

}  // namespace

Flow breakCommand(Contest& contest) {
  while (true) {
    int hours = askBreakNumber(contest, "HOURS ", kMaxBreakHours);
    int minutes = askBreakNumber(contest, "MINUTES ", kMaxBreakMinutes);
    if (hours == 0 && minutes == 0) return Flow::kMainLoop;
    if (hours == 0 && minutes < kMinimumOffMinutes) {
      // Shown in the message window, where both lines stay visible while
      // the hours are asked again.
      drawMessageWindow(contest);
      ruleViolation(contest, Violation::kShortBreak);
      continue;
    }
    if (hours >= 24 || minutes >= 60) {
      drawMessageWindow(contest);
      setColours(contest, contest.colours.alertColours);
      moveToMessageColumn(contest);
      // The answer stays inside the message window, clear of its border.
      std::string answer =
          contest.console.InputLine("ARE YOU SURE YOU MEANT THAT", kLogLineWidth + 1);
      if (answer.empty() || answer[0] != 'Y') continue;
    }
    return takeOffAir(contest, hours, minutes);
  }
}

Flow interruptionGate(Contest& contest) {
  RandomSource& random = contest.random;
  if (random.uniform() > 0.05) return Flow::kMainLoop;
  if (random.uniform() > 0.5) return Flow::kMainLoop;
  int n = 1 + randomInt(random, 10);
  drawMessageWindow(contest);
  const Colours& colours = contest.colours;
  using platform::BasicConsole;
  if (n == 10) {
    if (random.uniform() < 0.05) return antennaFailure(contest);
    printLine(contest, colours.alertColours, "POWER LINE BLACKOUT");
    int hours = randomInt(random, 5);
    int minutes = 8 + randomInt(random, 24);
    printLine(contest, colours.messageColours,
              "POWER CAME BACK ON AFTER " + BasicConsole::PrintForm(hours) + " HRS" +
                  BasicConsole::PrintForm(minutes) + " MIN");
    if (hours == 0 && minutes < kMinimumOffMinutes) {
      advanceClock(contest.state, 60.0 * minutes);
      return Flow::kMainLoop;
    }
    return takeOffAir(contest, hours, minutes);
  }
  const Interruption& what = kInterruptions[n - 1];
  printLine(contest, colours.alertColours, what.first);
  if (!what.second.empty()) printLine(contest, colours.messageColours, what.second);
  if (!what.third.empty()) printLine(contest, colours.messageColours, what.third);
  int minutes = 3 + randomInt(random, what.base);
  printLine(contest, colours.messageColours,
            "OFF THE AIR FOR " + BasicConsole::PrintForm(minutes) + " MIN");
  if (minutes >= kMinimumOffMinutes) return takeOffAir(contest, 0, minutes);
  advanceClock(contest.state, 60.0 * minutes);
  return Flow::kMainLoop;
}

Flow antennaFailure(Contest& contest) {
  setColours(contest, contest.colours.alertColours);
  moveToMessageColumn(contest);
  contest.console.Print("ANTENNA BLEW DOWN IN WIND");
  contest.console.NewLine();
  moveToMessageColumn(contest);
  contest.console.Print("NO WAY  TO FIX IT - QRT");
  contest.console.NewLine();
  return endContest(contest);
}

Flow takeOffAir(Contest& contest, int hours, int minutes) {
  addOffTime(contest.state, hours, minutes);
  resetExchange(contest.state);
  contest.state.contactState = ContactState::kNone;
  return Flow::kMainLoop;
}

}  // namespace bravik
