/*
 * Decides which station the operator hears and what else fills the band. CQ, and TUNE when no
 * phone patch or broadcast comes first, clear the old exchange; searchStation then moves the
 * clock, picks a station and tests it against kRules, up to three times. In CQ a station found
 * goes on to stationAnswers unless interference covers it; in TUNE it is shown calling, working
 * another station or asking QRZ. The randomness comes from the one RandomSource in Contest, so the
 * number and order of draws is part of the behaviour: one more draw changes what a seed plays
 * after it.
 */
#include "contest/game/band.h"

#include <cstdint>

#include "contest/game/contact.h"
#include "contest/game/station_signal.h"
#include "contest/model/contest_clock.h"
#include "contest/screens/colours.h"
#include "contest/screens/screen.h"

namespace bravik {
namespace {

// Band masks by band number: bit n for band n (1 = 10 m ... 5 = 80 m).
constexpr unsigned kB10 = 1u << 1, kB15 = 1u << 2, kB20 = 1u << 3, kB40 = 1u << 4, kB80 = 1u << 5;
constexpr unsigned kAnyBand = kB10 | kB15 | kB20 | kB40 | kB80;

// Hour masks: bit h for gmtHour h. hours(a, b) covers a <= h <= b.
constexpr uint32_t hours(int first, int last) {
  // Both ends count: hours(20, 23) sets bits 20 to 23, 0xF00000. A span over midnight has to be
  // joined from two calls with |, since first > last leaves the mask at 0.
  uint32_t mask = 0;
  for (int h = first; h <= last; ++h) mask |= 1u << h;
  return mask;
}
constexpr uint32_t kAllHours = hours(0, 23);

// What the draw must be for a rule to hold: kNone takes no draw, kAbove05 needs more than 0.5,
// kBelow01 less than 0.1, kBelow05 less than 0.5. The comparisons are strict, so exactly 0.5 fails
// both kAbove05 and kBelow05.
enum class Chance { kNone, kAbove05, kBelow01, kBelow05 };

// One opening of the band for a region. It matches when the bits of the current band and hour are
// both set and the zone, if one is named, is the current one; only then is the chance drawn.
struct Rule {
  int region;
  unsigned bands;
  uint32_t hours;
  Chance chance;
  int zone = -1;  // tenMetreZone required, -1 for none
};

// The propagation rules in the order they are tried; a station is heard as
// soon as one rule of its region holds. Every rule with a chance draws its
// own number.
constexpr Rule kRules[] = {
    {1, kB40, kAllHours, Chance::kNone},
    {1, kB80, hours(0, 11), Chance::kNone},
    {1, kB20, hours(20, 23), Chance::kAbove05},
    {1, kB20, hours(8, 23), Chance::kAbove05},
    {1, kB20, hours(12, 19), Chance::kNone},
    {1, kB15, hours(20, 23), Chance::kBelow01},
    {1, kB15, hours(8, 11), Chance::kBelow01},
    {1, kB10, hours(20, 23), Chance::kAbove05},
    {1, kB10, hours(12, 19), Chance::kNone, 2},

    {2, kB20, hours(8, 11) | hours(20, 23), Chance::kAbove05},
    {2, kB40 | kB80, kAllHours, Chance::kNone},
    {2, kB10, hours(12, 15), Chance::kBelow05, 1},

    {3, kB80, kAllHours, Chance::kNone},
    {3, kB40, hours(0, 7), Chance::kAbove05},
    {3, kB40, hours(8, 11) | hours(20, 23), Chance::kNone},

    {4, kB40, kAllHours, Chance::kNone},
    {4, kB20, hours(8, 23), Chance::kNone},
    {4, kB10, hours(12, 23), Chance::kAbove05, 3},
    {4, kB15, hours(12, 19), Chance::kAbove05},
    {4, kB80, hours(0, 15), Chance::kNone},
    {4, kAnyBand, hours(0, 11) | hours(20, 23), Chance::kAbove05},

    {5, kB80, hours(0, 7), Chance::kNone},
    {5, kB10 | kB15 | kB20, hours(8, 19), Chance::kNone},
    {5, kB15 | kB20, hours(20, 23), Chance::kNone},
    {5, kB10, hours(20, 23), Chance::kAbove05},
    {5, kB40, hours(0, 3), Chance::kBelow01},
    {5, kB40, hours(4, 7), Chance::kNone},

    {6, kB40, hours(0, 7), Chance::kNone},
    {6, kB10 | kB15 | kB20, hours(12, 19), Chance::kNone},
    {6, kB80, hours(0, 3), Chance::kAbove05},
    {6, kB80, hours(4, 7), Chance::kNone},
    {6, kAnyBand, hours(8, 11) | hours(20, 23), Chance::kAbove05},

    {7, kB10 | kB15, hours(8, 19), Chance::kAbove05},
    {7, kB10 | kB15, hours(12, 15), Chance::kNone},
    {7, kB15 | kB40, hours(20, 23), Chance::kAbove05},
    {7, kB20, hours(16, 23), Chance::kNone},
    {7, kB40, hours(0, 7), Chance::kNone},
    {7, kB40, hours(0, 11), Chance::kAbove05},
    {7, kB80, hours(0, 3), Chance::kAbove05},
    {7, kB80, hours(4, 7), Chance::kNone},

    {8, kB20 | kB40 | kB80, hours(4, 7), Chance::kNone},
    {8, kB10 | kB15 | kB20, hours(12, 19), Chance::kNone},
    {8, kB10 | kB15, hours(20, 23), Chance::kAbove05},
    {8, kB20, hours(20, 23), Chance::kNone},
    {8, kB40, hours(20, 23), Chance::kBelow01},
    {8, kB40, hours(0, 3), Chance::kNone},
    {8, kB80, hours(0, 3), Chance::kAbove05},

    {9, kB10 | kB15 | kB20, hours(16, 19), Chance::kNone},
    {9, kB20, hours(12, 23), Chance::kAbove05},
    {9, kB20, hours(8, 11), Chance::kBelow01},
    {9, kB10, hours(12, 19), Chance::kNone},
    {9, kB10, hours(12, 23), Chance::kAbove05},
    {9, kB15, hours(20, 23), Chance::kBelow01},
    {9, kB15, hours(12, 15), Chance::kAbove05},
    {9, kB40, hours(0, 3), Chance::kAbove05},
    {9, kB40, hours(4, 7), Chance::kNone},
    {9, kB80, hours(4, 7), Chance::kAbove05},

    {10, kB10 | kB15 | kB20, hours(12, 19), Chance::kNone},
    {10, kB15 | kB20 | kB40, hours(20, 23), Chance::kAbove05},
    {10, kB40, hours(0, 7), Chance::kNone},
    {10, kB40, hours(20, 23), Chance::kAbove05},
    {10, kB80, hours(0, 3), Chance::kAbove05},
    {10, kB80, hours(4, 7), Chance::kNone},

    {11, kB80, kAllHours, Chance::kNone},
    {11, kB40, hours(8, 23), Chance::kNone},
    {11, kB40, kAllHours, Chance::kAbove05},

    {12, kB40, kAllHours, Chance::kNone},
    {12, kB80, hours(0, 7) | hours(20, 23), Chance::kNone},
    {12, kB80, hours(8, 11), Chance::kAbove05},
    {12, kB20, hours(12, 19), Chance::kNone},

    {13, kB40 | kB80, hours(0, 7), Chance::kNone},
    {13, kAnyBand, hours(0, 11), Chance::kAbove05},
    {13, kB10, hours(12, 23), Chance::kAbove05, 5},
    {13, kB15, hours(12, 19), Chance::kAbove05},
    {13, kB20, hours(12, 19), Chance::kNone},
    {13, kB20, hours(20, 23), Chance::kAbove05},
    {13, kB40, hours(20, 23), Chance::kAbove05},
    {13, kB80, hours(20, 23), Chance::kBelow01},
};

// Region by section index 0-74.
constexpr int kRegionOfSection[kSectionCount] = {
    1,  1,  1,  1,  1,  1,  1,  1,      // 0-7 CT..ENY
    2,  2,  2,  2,                      // 8-11 NY-LI..WNY
    3,  3,  0,  3,                      // 12-15 DE, E.PA, M.DC, W.PA
    4,  4,  4,  4,  4,  4,  4,  4,      // 16-23 ALA..TN
    0,                                  // 24 VA
    5,                                  // 25 WI
    6,  6,  6,  6,  6,  6,  6,          // 26-32 ARKS..S.TEX
    7,                                  // 33 CZ
    8,  8,  8,  8,  8,  8,  8,  8,  8,  // 34-42 E BAY..SV
    9,                                  // 43 PCF
    10, 10, 10, 10, 10, 10, 10,         // 44-50 AZ..WA
    9,                                  // 51 ALSK
    10,                                 // 52 WY
    11, 11, 11,                         // 53-55 MI, OH, W VA
    12, 12, 12,                         // 56-58 IL, IN, WSC
    13, 13, 13, 13, 13, 13, 13, 13,     // 59-66 CO..SDK
    1,                                  // 67 MAR
    2,                                  // 68 QB
    11,                                 // 69 ONT
    12,                                 // 70 MAN
    13,                                 // 71 SK
    10, 10, 10,                         // 72-74 AB, BC, NWT
};

// One line of what is heard on the band, at the message column in the
// colours already set; the text is shown as text.
void printBandLine(Contest& contest, const std::string& text) {
  moveToMessageColumn(contest);
  contest.console.PrintText(text);
  contest.console.NewLine();
}

// Takes three draws, one for each letter; a draw of 0 gives Q. Letters may repeat.
std::string threeLetters(Contest& contest) {
  std::string letters;
  for (int i = 0; i < 3; ++i) letters.push_back(kKeyboardLetters[randomInt(contest.random, 26)]);
  return letters;
}

// Only prints; the exchange, the contact state and the clock stay as they were.
void phonePatch(Contest& contest) {
  RandomSource& r = contest.random;
  std::string station = r.uniform() > 0.5 ? "HK3" : "YV4";
  station += threeLetters(contest);
  std::string city;
  if (r.uniform() > 0.5) {
    city = "LOS ANGELES";
  } else {
    // This second draw splits the remaining half: Los Angeles comes in 50%, Washington in 35% and
    // Miami in 15% of the calls.
    city = r.uniform() > 0.3 ? "WASHINGTON DC" : "MIAMI";
  }
  printBandLine(contest, "THIS IS " + station + " LOOKING FOR A PHONE PATCH");
  printBandLine(contest, "INTO " + city);
}

void broadcast(Contest& contest) {
  static constexpr std::string_view kStations[] = {"RADIO MOSCOW", "RADIO PEKING", "RADIO ALBANIA",
                                                   "THE BBC"};
  RandomSource& r = contest.random;
  // The station is drawn before the lead-in although it is printed after it; swapping the two
  // draws would change the text a seed gives.
  int k = randomInt(r, 4);
  std::string lead = r.uniform() > 0.5 ? "THIS IS " : "YOU ARE LISTENING TO ";
  printBandLine(contest, lead + std::string(kStations[k]));
  // Each condition draws a new number, so the shares multiply: newsreel 20%, news broadcast 0.8 x
  // 0.5 = 40%, commentary 0.8 x 0.5 x 0.5 = 20%. In the other 20% nothing follows the station
  // line.
  if (r.uniform() < 0.2) {
    printBandLine(contest, "THIS IS RADIO NEWSREEL");
  } else if (r.uniform() > 0.5) {
    printBandLine(contest, "A NEWS BROADCAST FOLLOWS");
  } else if (r.uniform() <= 0.5) {
    printBandLine(contest, "YOU HAVE BEEN LISTENING");
    printBandLine(contest, "TO A COMMENTARY ON THE NEWS");
  }
}

// Turns a band code into the bit number used by the masks: 300 is 20 m and gives 3, the bit of
// kB20.
int bandNumber(const ContestState& state) { return state.currentBand / kBandCodeStep; }

}  // namespace

int regionOf(int section) {
  // An index outside the table counts as local instead of reading past the array, so such a
  // station is heard on every band.
  if (section < 0 || section >= kSectionCount) return kLocal;
  return kRegionOfSection[section];
}

// Asks again until bandNamed knows the entry. Naming the current band keeps the exchange copied so
// far; another band clears it but leaves contactState alone.
Flow bandCommand(Contest& contest) {
  platform::BasicConsole& console = contest.console;
  const BandRow* band = nullptr;
  while (band == nullptr) {
    std::string entry = readCommandLine(contest, "WHICH BAND ");
    band = bandNamed(entry);
    if (band == nullptr) {
      setColours(contest, contest.colours.alertColours);
      console.Locate(kMessageRow + 3, 2);
      console.Print("ONLY WORKING 10, 15, 20, 40 and 80");
    }
  }
  drawMessageWindow(contest);
  ContestState& s = contest.state;
  if (band->code != s.currentBand) {
    s.currentBand = band->code;
    s.bandName = std::string(band->name);
    resetExchange(s);
  }
  return Flow::kMainLoop;
}

// Takes seven draws, and an eighth on 10 metres. The station list is not looked at, so a worked
// station can be picked again.
void pickStation(Contest& contest) {
  ContestState& st = contest.state;
  RandomSource& r = contest.random;
  // The draws are taken in a fixed order so a seed always plays the same.
  int s = randomInt(r, 10);
  // The sum is at most 14 x 2999 = 41986, and the loop below takes off 3000 until it is no more
  // than kLastStation. 9001 ends at 1 but 9000 stops at 3000, so index 0 comes only from a sum of
  // 0.
  s *= randomInt(r, 3000);
  for (int i = 0; i < 5; ++i) s += randomInt(r, 3000);
  while (s > kLastStation) s -= 3000;
  st.currentStation = s;
  // The band is tested first, so other bands take no draw here. Adding 4 and wrapping above 5
  // moves the zone down by one: 4, 3, 2, 1, 5, 4. A zone of 0 goes to 4 and does not come back.
  if (st.currentBand == 100 && r.uniform() > 0.01) {
    st.tenMetreZone += 4;
    if (st.tenMetreZone > 5) st.tenMetreZone -= 5;
  }
}

bool isHeard(Contest& contest) {
  const ContestState& st = contest.state;
  int code = contest.stations.stationCode[st.currentStation];
  int region = regionOf(sectionOfCode(code));
  if (region == kLocal) return true;
  const unsigned band = 1u << bandNumber(st);
  // An hour outside 0 to 23 gives an empty mask instead of an invalid shift; no rule matches then,
  // and only local stations are heard.
  const uint32_t hour = (st.gmtHour >= 0 && st.gmtHour < 24) ? 1u << st.gmtHour : 0;
  for (const Rule& rule : kRules) {
    if (rule.region != region) continue;
    if ((rule.bands & band) == 0 || (rule.hours & hour) == 0) continue;
    if (rule.zone >= 0 && st.tenMetreZone != rule.zone) continue;
    switch (rule.chance) {
      case Chance::kNone:
        return true;
      case Chance::kAbove05:
        if (contest.random.uniform() > 0.5) return true;
        break;
      case Chance::kBelow01:
        if (contest.random.uniform() < 0.1) return true;
        break;
      case Chance::kBelow05:
        if (contest.random.uniform() < 0.5) return true;
        break;
    }
  }
  return false;
}

bool searchStation(Contest& contest, int maxStep) {
  // One draw sets the step for all tries. With the 24 that CQ passes, a try takes 4 to 28 seconds
  // and a whole search at most 84.
  const double step = maxStep * contest.random.uniform() + 4;
  bool heard = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The clock moves before the pick, so propagation is tested at the new hour and a try that
    // finds nobody still costs time.
    advanceClock(contest.state, step);
    pickStation(contest);
    heard = isHeard(contest);
    // One heard station in ten is passed over and the search goes on. This draw is taken only when
    // the station was heard.
    if (heard && contest.random.uniform() >= 0.1) {
      buildHisExchange(contest);
      return true;
    }
  }
  return heard;
}

// A pass takes five draws: digit, prefix and three letters. It is repeated as a whole when it
// gives the operator's call. Callers should use the returned call, since station 3000 is not
// renamed in every case.
std::string makeRandomCall(Contest& contest) {
  RandomSource& r = contest.random;
  std::string call;
  do {
    // Truncation leaves 2, 3 or 4: a draw of 0 gives 2, and 0.99 gives 4.97, cut to 4.
    int digit = static_cast<int>(3 * r.uniform() + 2);
    call = std::string(kCallPrefixes[randomInt(r, 3)]) + static_cast<char>('0' + digit);
    call += threeLetters(contest);
  } while (call == contest.state.myCall);
  contest.stations.lastInventedCall = call;
  // Station 3000 keeps its own call while it is in contact and once it is
  // worked: the WORKED list, CHECK and a later dupe must name the station
  // that was logged, not an invented one.
  StationList& stations = contest.stations;
  if (contest.state.currentStation != kLastStation && !stations.isWorked(kLastStation))
    stations.stationCall[kLastStation] = call;
  return call;
}

void printCqLines(Contest& contest) {
  const std::string& call = contest.stations.stationCall[contest.state.currentStation];
  int n = randomInt(contest.random, 3);
  for (int i = 0; i <= n; ++i) {
    // The screen gets the call as shownCall returns it, while heard is given the call from the
    // station list.
    printBandLine(contest, "CQ CQ CQ DE " + shownCall(contest));
    heard(contest, "CQ CQ CQ DE " + call);
  }
  printBandLine(contest, "");
}

// The contact state is cleared before the search, so each early return (nobody heard, frequency
// busy, interference) ends without a contact. Only the last path hands the station to
// stationAnswers.
Flow cqCommand(Contest& contest) {
  ContestState& s = contest.state;
  s.callingCq = true;
  sent(contest, "CQ SS CQ SS DE " + s.myCall + " " + s.myCall + " K");
  // The previous station's copied exchange must not carry over to the next.
  resetExchange(s);
  s.contactState = ContactState::kNone;
  if (!searchStation(contest, 24)) return Flow::kMainLoop;
  setColours(contest, contest.colours.messageColours);
  RandomSource& r = contest.random;
  if (r.uniform() < 0.1) {
    printBandLine(contest, "FREQUENCY IS IN USE OM");
    heard(contest, "FREQUENCY IS IN USE OM");
    return Flow::kMainLoop;
  }
  bool qrm = r.uniform() < 0.1;
  // The second draw is taken only on 40 m from 20 GMT, and only when the first found no
  // interference. The share there is 0.1 + 0.9 x 0.5 = 55%, against 10% elsewhere. The hour is the
  // one reached after the search.
  if (!qrm) qrm = s.currentBand == 400 && s.gmtHour >= 20 && r.uniform() > 0.5;
  if (qrm) {
    printBandLine(contest, std::string(kNoiseText) + " QRM " + std::string(kNoiseText));
    heard(contest, {{"QRM", true}, {"QRM", true}, {"QRM", true}});
    return Flow::kMainLoop;
  }
  stationAnswers(contest, 1);
  return Flow::kMainLoop;
}

// A phone patch or broadcast returns before anything is reset, so the exchange, contact state and
// clock of the moment survive it.
Flow tuneCommand(Contest& contest) {
  ContestState& s = contest.state;
  RandomSource& r = contest.random;
  setColours(contest, contest.colours.messageColours);
  // Band and hour are tested before the draw, so it is taken only on 10, 15 and 20 m from 17 GMT.
  if (s.currentBand >= 100 && s.currentBand <= 300 && s.gmtHour > 16 && r.uniform() < 0.1) {
    phonePatch(contest);
    return Flow::kMainLoop;
  }
  // Here the draw comes first and is used up on any band; moving it behind the band test would
  // shift the draws that follow. On 40 m from 20 to 05 GMT it brings a broadcast in 40% of the
  // cases.
  if (r.uniform() >= 0.6 && s.currentBand == 400 && (s.gmtHour >= 20 || s.gmtHour < 6)) {
    broadcast(contest);
    return Flow::kMainLoop;
  }
  resetExchange(s);
  s.contactState = ContactState::kNone;
  if (!searchStation(contest, 26)) return Flow::kMainLoop;
  // A search whose last station was heard but not taken reports it without
  // building its exchange; the station shown must not send (to another
  // caller or to the operator) the exchange of the one before. Building
  // draws no random number.
  buildHisExchange(contest);
  s.markReceived(Received::kCall);
  constexpr ContactState kHeardDoing[] = {ContactState::kCallingCq, ContactState::kWorkingOther,
                                          ContactState::kAskingQrz};
  s.contactState = kHeardDoing[randomInt(r, 3)];
  const std::string& call = contest.stations.stationCall[s.currentStation];
  switch (s.contactState) {
    case ContactState::kCallingCq:
      printCqLines(contest);
      break;
    case ContactState::kWorkingOther: {
      // The reference call points into the list that makeRandomCall may write to. It keeps its
      // value because station 3000 is not renamed while it is the current station.
      std::string other = makeRandomCall(contest);
      printBandLine(contest, other + " DE " + shownCall(contest));
      heard(contest, other + " DE " + call);
      if (r.uniform() > 0.5) break;
      s.hisSerialKnown = true;
      newHisSerial(contest);
      // Built a second time because newHisSerial has run since the first build; sendHisExchange
      // would otherwise follow fields made before it.
      buildHisExchange(contest);
      sendHisExchange(contest, other);
      break;
    }
    default:
      printBandLine(contest, "QRZ DE " + shownCall(contest));
      heard(contest, "QRZ DE " + call);
      break;
  }
  return Flow::kMainLoop;
}

}  // namespace bravik
