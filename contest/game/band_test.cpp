/*
 * Checks propagation, the search, invented calls and the BAND, CQ and TUNE commands in two ways.
 * Many tests set band, hour and zone, repeat a call many times and compare the share heard with
 * the expected chance. Others use a ScriptedRandom, which hands out its list draw by draw and then
 * a fixed fallback value. Those depend on the exact number and order of draws in the code under
 * test, so adding or moving a draw there shifts their scripts.
 */
#include "contest/game/band.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "contest/game/commands.h"
#include "contest/screens/screen.h"
#include "contest/testing/test_contest.h"

namespace bravik {
namespace {

// Each test gets a new contest with the station list loaded; if loading fails, the fatal assertion
// in SetUp keeps the test body from running.
class BandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(t_.loadShipped()); }

  // Sets what isHeard reads besides the station. The default zone 0 matches none of the zones
  // named in the rules (1, 2, 3 and 5), so 10 m rules with a zone stay shut.
  void tune(int band, int hour, int zone = 0) {
    t_.state().currentBand = band;
    t_.state().gmtHour = hour;
    t_.state().tenMetreZone = zone;
  }
  // The first station of a region.
  int stationOf(int region) {
    // Stations 0 and 3000 are left out; makeRandomCall may rename the latter. The code goes to
    // regionOf as it is, which is right only for an unworked station: with a band added, 14
    // becomes 314, is out of range and counts as local.
    for (int i = 1; i < kLastStation; ++i)
      if (regionOf(t_.contest().stations.stationCode[i]) == region) return i;
    ADD_FAILURE() << "no station of region " << region;
    return 0;
  }
  // The share of `tries` propagation tests of one station that are heard.
  double heardShare(int station, int tries = 4000) {
    // isHeard does not change the state, so the tries differ only in their draws. For a chance of
    // 0.5, 4000 tries have a standard deviation of about 0.008, well inside the tolerance of 0.03
    // used below.
    t_.state().currentStation = station;
    int heard = 0;
    for (int i = 0; i < tries; ++i) heard += isHeard(t_.contest()) ? 1 : 0;
    return static_cast<double>(heard) / tries;
  }
  // Picks stations as a search does; the share heard by region.
  std::map<int, double> heardByRegion(int picks = 20000) {
    std::map<int, int> picked, heard;
    for (int i = 0; i < picks; ++i) {
      // The clock is not advanced, unlike in searchStation, so the hour stays as set for all
      // picks.
      pickStation(t_.contest());
      int region = regionOf(t_.contest().stations.stationCode[t_.state().currentStation]);
      ++picked[region];
      if (isHeard(t_.contest())) ++heard[region];
    }
    std::map<int, double> share;
    // A region is in picked only with a count of at least 1, so the division is valid.
    // heard[region] creates a 0 for a region that was picked but not heard; a region never picked
    // is missing from the result.
    for (auto [region, count] : picked) share[region] = static_cast<double>(heard[region]) / count;
    return share;
  }

  TestContest t_;
};

// The cases take the ends of longer runs in the table and entries that break a run, such as 14
// (local between two of region 3) and 51 (region 9 between two of region 10).
TEST_F(BandTest, RegionsOfSections) {
  struct Case {
    int section;
    int region;
  } const kCases[] = {{14, kLocal}, {24, kLocal}, {0, 1},   {7, 1},   {67, 1},  {8, 2},
                      {68, 2},      {12, 3},      {15, 3},  {16, 4},  {23, 4},  {25, 5},
                      {26, 6},      {32, 6},      {33, 7},  {34, 8},  {42, 8},  {43, 9},
                      {51, 9},      {44, 10},     {52, 10}, {72, 10}, {74, 10}, {53, 11},
                      {69, 11},     {56, 12},     {70, 12}, {59, 13}, {71, 13}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(regionOf(c.section), c.region);
  }
}

TEST_F(BandTest, LocalStationsAreHeardEverywhereAndR3FollowsItsRules) {
  const int local = stationOf(kLocal);
  const int r3 = stationOf(3);
  for (int band = 100; band <= 500; band += 100) {
    for (int hour = 0; hour < 24; ++hour) {
      SCOPED_TRACE(testing::Message() << "band " << band << " hour " << hour);
      tune(band, hour);
      EXPECT_EQ(heardShare(local, 20), 1.0);
      // Twenty tries are enough here because no draw is involved: region 3 has an all-day rule on
      // 80 m and no rule on 10, 15 or 20 m. Its 40 m rules vary with the hour and partly with
      // chance, so that band is not checked.
      if (band == 500) {
        EXPECT_EQ(heardShare(r3, 20), 1.0);
      }
      if (band <= 300) {
        EXPECT_EQ(heardShare(r3, 20), 0.0);
      }
    }
  }
}

// The rule numbers in the names count the rows of that region in kRules. 0.75 comes from two
// separate draws, 1 - 0.5 x 0.5. A share of 1.0 may include a chance rule tried first, as for
// region 1 at 14 GMT, where a rule without chance follows it.
TEST_F(BandTest, ChancesOfSingleRules) {
  struct Case {
    const char* name;
    int region, band, hour, zone;
    double share;
  } const kCases[] = {
      {"R1 20m 21h: rules 3 and 4 each r > 0.5", 1, 300, 21, 0, 0.75},
      {"R1 20m 14h: rule 5", 1, 300, 14, 0, 1.0},
      {"R1 15m 03h", 1, 200, 3, 0, 0.0},
      {"R4 15m 03h: rule 6", 4, 200, 3, 0, 0.5},
      {"R13 15m 03h: rule 2", 13, 200, 3, 0, 0.5},
      {"R5 40m 02h: rule 5 r < 0.1", 5, 400, 2, 0, 0.1},
      {"R2 10m 13h zone 1: rule 3 r < 0.5", 2, 100, 13, 1, 0.5},
      {"R2 10m 13h zone 2", 2, 100, 13, 2, 0.0},
      {"R1 10m 13h zone 2: rule 9", 1, 100, 13, 2, 1.0},
      {"R1 10m 13h zone 4", 1, 100, 13, 4, 0.0},
      {"R13 10m 13h zone 5: rule 3", 13, 100, 13, 5, 0.5},
      {"R9 20m 09h: rule 3 r < 0.1", 9, 300, 9, 0, 0.1},
      {"R7 15m 13h: rule 2", 7, 200, 13, 0, 1.0},
      {"R11 40m 03h: rule 3", 11, 400, 3, 0, 0.5},
      {"R12 80m 09h: rule 3", 12, 500, 9, 0, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tune(c.band, c.hour, c.zone);
    EXPECT_NEAR(heardShare(stationOf(c.region)), c.share, 0.03);
  }
}

TEST_F(BandTest, WhoIsHeardOn15MetresAt03) {
  tune(200, 3);
  std::map<int, double> share = heardByRegion();
  std::set<int> heard;
  for (auto [region, s] : share)
    if (s > 0) heard.insert(region);
  // Regions 4 and 13 have a kAnyBand rule that covers 03 GMT, with chance 0.5; no other region has
  // a rule for 15 m at that hour.
  EXPECT_EQ(heard, (std::set<int>{kLocal, 4, 13}));
  EXPECT_EQ(share[kLocal], 1.0);
  EXPECT_NEAR(share[4], 0.5, 0.05);
  EXPECT_NEAR(share[13], 0.5, 0.05);
}

TEST_F(BandTest, WhoIsHeardOn20MetresAt14) {
  tune(300, 14);
  std::map<int, double> share = heardByRegion();
  // Open by a rule without chance: R1, R4, R5, R6, R8, R10, R12, R13.
  for (int region : {kLocal, 1, 4, 5, 6, 8, 10, 12, 13}) EXPECT_EQ(share[region], 1.0) << region;
  // R2 only at 8-11 and 20-23, R3 never on 20, R7 from 16, R11 not on 20.
  for (int region : {2, 3, 7, 11}) EXPECT_EQ(share[region], 0.0) << region;
  // Only sections 43 and 51 belong to region 9, so its share can rest on few picks; the tolerance
  // is wider to match.
  EXPECT_NEAR(share[9], 0.5, 0.1);  // R9 rule 2
}

TEST_F(BandTest, TenMetreZoneRotates) {
  tune(100, 13);
  t_.state().tenMetreZone = 0;
  std::vector<int> zones;
  ScriptedRandom high({}, 0.5);  // every draw 0.5: above 0.01, the zone moves
  Contest& c = t_.contest();
  for (int i = 0; i < 6; ++i) {
    // pickStation with a source that always moves the zone.
    TestContest local("", 1, &high);
    local.state().currentBand = 100;
    // Each round has a new contest, so the zone is carried over by hand. No station list is
    // loaded, since pickStation needs only the state and the random source.
    local.state().tenMetreZone = i == 0 ? 0 : zones.back();
    pickStation(local.contest());
    zones.push_back(local.state().tenMetreZone);
  }
  // 0 + 4 = 4, then 4 + 4 - 5 = 3, and so on down to 1; 1 + 4 = 5 stays, because only values above
  // 5 wrap.
  EXPECT_EQ(zones, (std::vector<int>{4, 3, 2, 1, 5, 4}));
  // On other bands the zone stays.
  t_.state().currentBand = 300;
  t_.state().tenMetreZone = 2;
  pickStation(c);
  EXPECT_EQ(t_.state().tenMetreZone, 2);
}

TEST(BandCommand, SameBandKeepsTheExchangeAnotherResetsIt) {
  // The two lines are the answers to the band prompt, one for each bandCommand below: first the
  // band already set, then a new one.
  TestContest t("20\n40\n");
  ASSERT_TRUE(t.loadShipped());
  ContestState& s = t.state();
  s.currentBand = 300;
  s.bandName = "20";
  s.contactState = ContactState::kInContact;
  s.received.fill(1);
  s.reportSent = 1;
  bandCommand(t.contest());
  EXPECT_EQ(s.received[0], 1);
  EXPECT_EQ(s.reportSent, 1);
  bandCommand(t.contest());
  EXPECT_EQ(s.currentBand, 400);
  EXPECT_EQ(s.bandName, "40");
  EXPECT_EQ(s.received, (std::array<bool, 8>{}));
  EXPECT_EQ(s.reportSent, 0);
  EXPECT_EQ(s.contactState, ContactState::kInContact);  // a band change leaves the contact state
}

TEST_F(BandTest, PickStationStaysInTheList) {
  tune(300, 14);
  for (int i = 0; i < 5000; ++i) {
    pickStation(t_.contest());
    // Both ends are valid: 0 results when the draws sum to 0, and 3000 is not reduced further.
    ASSERT_GE(t_.state().currentStation, 0);
    ASSERT_LE(t_.state().currentStation, kLastStation);
  }
}

TEST_F(BandTest, InventedCallsAreNeverTheOperatorsAndNeverRenameAStationInContactOrWorked) {
  // All draws 0 give W2QQQ, which is the operator's call: drawn again.
  ScriptedRandom draws({0, 0, 0, 0, 0}, 0.99);
  TestContest t("", 1, &draws);
  ASSERT_TRUE(t.loadShipped());
  t.state().myCall = "W2QQQ";
  t.state().currentStation = 17;
  // Kept before the first invented call replaces it, so that the later steps can put it back and
  // compare.
  const std::string own = t.contest().stations.stationCall[kLastStation];
  // The first pass uses up the five zeros and is refused. The second runs on the fallback 0.99:
  // digit 4, prefix index 2 (WA) and letter index 25 (M) three times.
  EXPECT_EQ(makeRandomCall(t.contest()), "WA4MMM");
  EXPECT_EQ(t.contest().stations.stationCall[kLastStation], "WA4MMM");
  EXPECT_EQ(t.contest().stations.lastInventedCall, "WA4MMM");

  // Station 3000 in contact keeps its own call.
  t.contest().stations.stationCall[kLastStation] = own;
  t.state().currentStation = kLastStation;
  EXPECT_EQ(makeRandomCall(t.contest()), "WA4MMM");
  EXPECT_EQ(t.contest().stations.stationCall[kLastStation], own);

  // Station 3000 worked on 20 metres keeps the call it was logged with.
  t.state().currentStation = 17;
  t.contest().stations.stationCode[kLastStation] += 300;
  EXPECT_EQ(makeRandomCall(t.contest()), "WA4MMM");
  EXPECT_EQ(t.contest().stations.stationCall[kLastStation], own);
  EXPECT_EQ(t.contest().stations.lastInventedCall, "WA4MMM");
}

TEST_F(BandTest, CqStartsFromAClearExchange) {
  tune(300, 14);
  for (int i = 0; i < 200; ++i) {
    ContestState& s = t_.state();
    // Set again in every round, so that a clear exchange afterwards can only come from this
    // cqCommand and not from an earlier one.
    s.received.fill(1);
    s.reportSent = 1;
    s.contactState = ContactState::kInContact;
    cqCommand(t_.contest());
    EXPECT_EQ(s.callingCq, 1);
    EXPECT_EQ(s.reportSent, 0);
    // kNone covers a failed search as well as a busy frequency and interference.
    if (s.contactState == ContactState::kNone) {
      // No station answered: nothing of the previous one is left copied.
      for (int flag : s.received) EXPECT_EQ(flag, 0);
    } else {
      EXPECT_EQ(s.contactState, ContactState::kInContact);
      EXPECT_EQ(s.received[2], 1);
    }
  }
}

TEST_F(BandTest, TuneFindsStationsInStatesTwoToFour) {
  tune(300, 14);
  std::set<ContactState> states;
  for (int i = 0; i < 300; ++i) {
    tuneCommand(t_.contest());
    states.insert(t_.state().contactState);
    // Once the clock reaches 17 GMT, a phone patch may come instead of a search. It leaves
    // contactState and the flags of the round before, so the check of the call's flag still holds.
    if (t_.state().contactState != ContactState::kNone) {
      EXPECT_EQ(t_.state().received[2], 1);
    }
  }
  EXPECT_EQ(states,
            (std::set<ContactState>{ContactState::kNone, ContactState::kCallingCq,
                                    ContactState::kWorkingOther, ContactState::kAskingQrz}));
}

TEST(TuneCommand, AStationHeardOnTheLastTryCarriesItsOwnExchange) {
  // Three tries, each station heard but not taken (0.05 < 0.1): the search
  // still reports the last one heard, and TUNE shows it asking QRZ.
  std::vector<double> draws = {0.5, 0};  // no broadcast; the step
  // On 20 m pickStation takes seven draws, and a local station takes none in isHeard, so the
  // eighth number of each try is the one that passes the station over.
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (int i = 0; i < 7; ++i) draws.push_back(0);  // station 0
    draws.push_back(0.05);
  }
  draws.push_back(0.99);  // contactState 4
  ScriptedRandom random(draws, 0.99);
  TestContest t("", 1, &random);
  ASSERT_TRUE(t.loadShipped());
  t.contest().stations.stationCode[0] = 14;  // M.DC, heard everywhere
  ContestState& s = t.state();
  // At 14 GMT the phone patch test takes no draw, so the first number of the script goes to the
  // broadcast test.
  s.currentBand = 300;
  s.gmtHour = 14;
  // Planted so that a missing rebuild after the search would show: W1OLD and CT would still be in
  // the fields.
  s.hisFields = {" 7", "A", "W1OLD", "CK", " 52", "CT"};  // the station before
  tuneCommand(t.contest());
  ASSERT_EQ(s.contactState, ContactState::kAskingQrz);
  EXPECT_EQ(s.currentStation, 0);
  // What it sends next (to another caller, or to the operator) is its own.
  EXPECT_EQ(s.hisFields[2], t.contest().stations.stationCall[0]);
  EXPECT_EQ(s.hisFields[5], "M.DC");
}

TEST_F(BandTest, SearchingMovesBothClocks) {
  tune(300, 14);
  ContestState& s = t_.state();
  // At most 100 x 90 seconds pass, so a clock starting at 14:00 reaches 16:30 at the latest. No
  // midnight is crossed, which the hour difference in the last check relies on.
  for (int i = 0; i < 100; ++i) {
    double before = 60 * (60 * s.elapsedHours + s.elapsedMinutes) + s.secondsCarry;
    tuneCommand(t_.contest());
    double after = 60 * (60 * s.elapsedHours + s.elapsedMinutes) + s.secondsCarry;
    // Nothing (interference), or one to three steps of 4 to 30 seconds.
    double moved = after - before;
    // 90 is three steps of at most 26 + 4 seconds; the 1e-9 allows for rounding in the sums.
    EXPECT_TRUE(moved == 0 || (moved >= 4 - 1e-9 && moved <= 90 + 1e-9)) << moved;
  }
  EXPECT_GT(s.elapsedMinutes + 60 * s.elapsedHours, 0);
  EXPECT_EQ(s.elapsedMinutes + 60 * s.elapsedHours,
            (s.gmtHour - 14) * 60 + s.gmtMinute);  // contest clock moved alike
}

// The texts of what fills the band besides the stations, with the chances
// at their edges. A search with all draws 0 picks station 0, made local so
// that it is heard without a draw of its own.
TEST(BandInterference, TextsOfCqAndTune) {
  // The first zero makes the step 4 seconds, the next seven pick station 0, and 0.5 accepts it
  // because it is not below 0.1. What is appended begins with CQ's draw for a busy frequency.
  const std::vector<double> kFind = {0, 0, 0, 0, 0, 0, 0, 0, 0.5};  // step, pick, accepted
  auto then = [&kFind](std::vector<double> more) {
    std::vector<double> draws = kFind;
    draws.insert(draws.end(), more.begin(), more.end());
    return draws;
  };
  // CQ scripts begin with the search, TUNE scripts with tuneCommand's own first draw. Many values
  // sit on a limit: 0.6 still starts a broadcast, 0.2 is no newsreel, and 0.3 gives Miami where
  // 0.31 gives Washington. Hour 17 is the first for a phone patch and 5 the last for a broadcast.
  // At 19 GMT the extra 40 m interference draw is not taken, so the station answers.
  struct Case {
    const char* name;
    bool cq;
    int band, hour;
    std::vector<double> draws;
    std::vector<std::string> lines;  // rows 18 on, from column 2
  } const kCases[] = {
      {"busy frequency", true, 300, 14, then({0.05}), {"FREQUENCY IS IN USE OM"}},
      {"QRM", true, 300, 14, then({0.5, 0.05}), {" !#* QRM  !#*"}},
      {"40 m QRM from 20 GMT", true, 400, 20, then({0.5, 0.5, 0.6}), {" !#* QRM  !#*"}},
      {"40 m at 19 GMT answers", true, 400, 19, then({0.5, 0.5, 0.6}), {"Q9XYZ DE "}},
      {"phone patch to LA",
       false,
       300,
       17,
       {0.05, 0.9, 0, 0, 0, 0.9},
       {"THIS IS HK3QQQ LOOKING FOR A PHONE PATCH", "INTO LOS ANGELES"}},
      {"phone patch to Washington",
       false,
       100,
       23,
       {0.05, 0.5, 0, 0, 0, 0.5, 0.31},
       {"THIS IS YV4QQQ LOOKING FOR A PHONE PATCH", "INTO WASHINGTON DC"}},
      {"phone patch to Miami",
       false,
       200,
       20,
       {0.05, 0.5, 0, 0, 0, 0.5, 0.3},
       {"THIS IS YV4QQQ LOOKING FOR A PHONE PATCH", "INTO MIAMI"}},
      {"broadcast at 0.6",
       false,
       400,
       5,
       {0.6, 0, 0.9, 0.1},
       {"THIS IS RADIO MOSCOW", "THIS IS RADIO NEWSREEL"}},
      {"news broadcast",
       false,
       400,
       20,
       {0.7, 0.3, 0.5, 0.2, 0.6},
       {"YOU ARE LISTENING TO RADIO PEKING", "A NEWS BROADCAST FOLLOWS"}},
      {"commentary",
       false,
       400,
       23,
       {0.9, 0.5, 0.9, 0.5, 0.5, 0.5},
       {"THIS IS RADIO ALBANIA", "YOU HAVE BEEN LISTENING", "TO A COMMENTARY ON THE NEWS"}},
      {"the BBC, nothing more",
       false,
       400,
       0,
       {0.99, 0.75, 0.9, 0.5, 0.5, 0.51},
       {"THIS IS THE BBC", ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom draws(c.draws, 0.99);
    TestContest t("", 1, &draws);
    ASSERT_TRUE(t.loadShipped());
    t.contest().stations.stationCode[0] = 14;  // M.DC, heard everywhere
    t.state().myCall = "Q9XYZ";
    t.state().currentBand = c.band;
    t.state().gmtHour = c.hour;
    redrawScreen(t.contest());
    if (c.cq) {
      cqCommand(t.contest());
    } else {
      tuneCommand(t.contest());
    }
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string shown = t.text(18 + static_cast<int>(i), 2, 44);
      // Only the start of the row is compared, so text after it goes unchecked. An empty expected
      // line would match any row this way, hence the separate check that all 44 columns are blank.
      EXPECT_EQ(shown.substr(0, c.lines[i].size()), c.lines[i]) << "row " << 18 + i;
      if (c.lines[i].empty()) {
        EXPECT_EQ(shown, std::string(44, ' '));
      }
    }
    if (!c.cq) {
      // These TUNE cases end before the search, so the contact state is still that of the new
      // contest.
      EXPECT_EQ(t.state().contactState, ContactState::kNone);
    }
  }
}

}  // namespace
}  // namespace bravik
