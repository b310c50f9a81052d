/*
 * Checks the number readers and writers against fixed texts and results, with most rows chosen at
 * the edges: signed zeros, the limits of double and int64_t, and texts that are almost numbers.
 * The tests are independent of each other. Where a test runs through a table, SCOPED_TRACE names
 * the row, since the failing line is the same for all of them.
 */
#include "table/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace table {
namespace {

// "0.1e310" overflows although its first nonzero digit stands after the point, and "0.0001e-400"
// underflows, so the out-of-range rule is reached from both sides.
TEST(NumberText, ParseDecimal) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } const kCases[] = {
      {"12.50", 12.5},         {"  -3", -3},           {"+.5", 0.5},          {"7.", 7},
      {"1e3", 1000},           {"1E+3", 1000},         {"2.5e-2", 0.025},     {"-0.0", -0.0},
      {"1e999", HUGE_VAL},     {"-1e999", -HUGE_VAL},  {"1e-999", 0.0},       {"0.0001e-400", 0.0},
      {"0.1e310", HUGE_VAL},   {"", std::nullopt},     {"   ", std::nullopt}, {".", std::nullopt},
      {"-", std::nullopt},     {"1e", std::nullopt},   {"1e+", std::nullopt}, {"1 ", std::nullopt},
      {"1,5", std::nullopt},   {"0x10", std::nullopt}, {"inf", std::nullopt}, {"--1", std::nullopt},
      {"1.2.3", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::optional<double> value = ParseDecimal(c.text);
    // An ASSERT, because a row that expects nothing must not have its value dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_EQ(*value, *c.value);
      // 0.0 and -0.0 compare equal, so only the sign bit shows whether "-0.0" kept its sign.
      EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
    }
  }
}

TEST(NumberText, DecimalDigitsValue) {
  struct Case {
    const char* whole;
    const char* fraction;
    int64_t exponent;
    double value;
  } const kCases[] = {
      {"1", "", 0, 1},
      {"", "5", 0, 0.5},
      {"12", "34", -2, 0.1234},
      {"000", "25", 1, 2.5},
      {"0", "0", 0, 0},
      {"1", "", 308, 1e308},
      {"1", "", 309, HUGE_VAL},
      {"", "01", 310, 1e308},
      {"", "1", 310, HUGE_VAL},
      {"1", "", -400, 0},
      {"99", "", kMaxDecimalExponent, HUGE_VAL},
      {"", "99", -kMaxDecimalExponent, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.whole) + "." + c.fraction + "e" + std::to_string(c.exponent));
    EXPECT_EQ(DecimalDigitsValue(c.whole, c.fraction, c.exponent), c.value);
  }
}

TEST(NumberText, ParseWhole) {
  EXPECT_EQ(ParseWhole("        17"), 17);
  EXPECT_EQ(ParseWhole(" +5 "), 5);
  EXPECT_EQ(ParseWhole("-9223372036854775808"), INT64_MIN);
  // One more than the greatest int64_t; the line above is the least one, which still fits.
  EXPECT_EQ(ParseWhole("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ParseWhole("1 2"), std::nullopt);
  EXPECT_EQ(ParseWhole("1.0"), std::nullopt);
  EXPECT_EQ(ParseWhole("   "), std::nullopt);
}

// The double nearest to 0.005 is slightly above it, so -0.005 rounds to -0.01 and keeps its sign,
// while -0.004 rounds to zero and loses it.
TEST(NumberText, FormatDecimal) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } const kCases[] = {
      {3.14159, 6, 2, "  3.14"},
      {1234.5, 6, 2, "1234.50"},  // longer than the width: the caller decides
      {-2.26, 7, 1, "   -2.3"},
      {17, 10, 0, "        17"},
      // What rounds to zero is zero, stored without a sign.
      {-0.001, 6, 2, "  0.00"},
      {-0.0, 4, 0, "   0"},
      {-0.004, 4, 2, "0.00"},
      {-0.005, 5, 2, "-0.01"},
      {HUGE_VAL, 5, 0, "  inf"},
      {-HUGE_VAL, 5, 0, " -inf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatDecimal(c.value, c.width, c.decimals), c.text);
  }
}

// 9007199254740993 is 2^53 + 1, which no double can hold, so this row would come back with another
// last digit if the text went through a double.
TEST(NumberText, StoredDecimalForm) {
  struct Case {
    const char* text;
    int width, decimals;
    std::optional<std::string> kept;
  } const kCases[] = {
      {"1234567890123456789", 19, 0, "1234567890123456789"},
      {"  -12.50 ", 8, 2, "  -12.50"},
      {"-9007199254740993", 19, 0, "  -9007199254740993"},
      {"12.5", 8, 2, std::nullopt},    // decimals missing
      {"012", 5, 0, std::nullopt},     // leading zero
      {"+12", 5, 0, std::nullopt},     // a sign FormatDecimal never writes
      {"0.00", 6, 2, std::nullopt},    // zero goes through FormatDecimal
      {"123456", 5, 0, std::nullopt},  // too wide
      {"1e3", 5, 0, std::nullopt},
      {"", 5, 0, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StoredDecimalForm(c.text, c.width, c.decimals), c.kept);
  }
}

}  // namespace
}  // namespace table
