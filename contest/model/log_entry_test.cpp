/*
 * Checks the window line by exact text and by slices, with contacts that come from one helper and
 * are then changed only in the fields under test. The substr offsets are one less than the column
 * numbers, so offset 18 is column 19.
 */
#include "contest/model/log_entry.h"

#include <gtest/gtest.h>

namespace bravik {
namespace {

LoggedContact contact(int32_t hisSerial, std::string call) {
  LoggedContact c;
  c.day = 19;
  c.hour = 21;
  c.minute = 7;
  // Band code 300 is what puts "20" into the expected line.
  c.band = 300;
  c.sentSerial = 1;
  c.hisSerial = hisSerial;
  c.precedence = "A";
  c.call = std::move(call);
  c.check = " 52";
  c.section = 0;
  return c;
}

TEST(LogEntryTest, LineHasEachPartInItsColumns) {
  std::string line = formatLogEntry(contact(45, "W1ABC"), "CT");
  ASSERT_EQ(line.size(), 44u);
  EXPECT_EQ(line, "68/11/19 21:07 20  045A W1ABC      52 CT    ");
  EXPECT_EQ(line.substr(0, 8), "68/11/19");
  EXPECT_EQ(line.substr(9, 5), "21:07");
  EXPECT_EQ(line.substr(15, 2), "20");
  EXPECT_EQ(line.substr(18, 4), " 045");
  EXPECT_EQ(line.substr(22, 1), "A");
  EXPECT_EQ(line.substr(24, 5), "W1ABC");
  EXPECT_EQ(line.substr(34, 3), " 52");
  EXPECT_EQ(line.substr(38, 2), "CT");
}

TEST(LogEntryTest, SerialTakesFourPlaces) {
  struct Case {
    int32_t serial;
    const char* field;
  } cases[] = {{1, " 001"},   {7, " 007"},    {45, " 045"},   {123, " 123"},
               {999, " 999"}, {1234, "1234"}, {12345, "2345"}};
  for (const Case& c : cases) {
    EXPECT_EQ(formatLogEntry(contact(c.serial, "W1ABC"), "CT").substr(18, 4), c.field) << c.serial;
  }
}

TEST(LogEntryTest, LaterTextsOverwriteAndNothingPassesColumn44) {
  LoggedContact c = contact(45, "KL7/W1ABCDEF");
  // Only the last two digits of 120 reach the line, so the day cannot run into the time.
  c.day = 120;
  std::string line = formatLogEntry(c, "E BAY");
  ASSERT_EQ(line.size(), 44u);
  EXPECT_EQ(line.substr(0, 8), "68/11/20");
  // The call has twelve characters and fills columns 25 to 36; the check, placed later at 35,
  // replaces its "EF".
  EXPECT_EQ(line.substr(24, 14), "KL7/W1ABCD 52 ");
  EXPECT_EQ(line.substr(38), "E BAY ");
  c.check = " 5234567";
  // The check fills columns 35 to 42 until the section overwrites it from 39, leaving " 523" and
  // then "EMASS".
  EXPECT_EQ(formatLogEntry(c, "EMASS").substr(34), " 523EMASS ");
}

TEST(LogEntryTest, ClockValuesTakeTwoDigitsAndBandNamesComeFromCodes) {
  LoggedContact c = contact(45, "W1ABC");
  c.hour = 0;
  c.minute = 5;
  c.band = 500;
  EXPECT_EQ(formatLogEntry(c, "CT").substr(9, 8), "00:05 80");
  EXPECT_EQ(bandNameOfCode(100), "10");
  // Code 0 has no row in the band table, so the lookup's null becomes an empty name.
  EXPECT_EQ(bandNameOfCode(0), "");
}

}  // namespace
}  // namespace bravik
