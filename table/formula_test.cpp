/*
 * Checks formula values, error reports, key shapes and index key texts over in-memory records, so
 * no table file is needed. Each test builds its own fields, evaluates against the record last
 * loaded, and reads the recording sink where reports matter. The table-driven tests trace the
 * expression, so a failure names its row.
 */
#include "table/formula.h"

#include <gtest/gtest.h>

#include "table/fake_record_fields.h"

namespace table {
namespace {

using Entry = RecordingSink::Entry;

// Record 1 has every field filled and is the current one on return; record 2 leaves AMOUNT and
// BORN empty, which the blank date check relies on. The widths matter to the expected values,
// since NAME is always padded to 10 characters and CITY to 8.
FakeRecordFields People() {
  FakeRecordFields fields({{"NAME", 'C', 10},
                           {"CITY", 'C', 8},
                           {"AMOUNT", 'N', 8, 2},
                           {"BORN", 'D', 8},
                           {"OK", 'L', 1}});
  fields.Add({"Smith", "Boston", "  123.45", "20000101", "T"});
  fields.Add({"Jones", "Erie", "", "", "F"});
  fields.Load(1);
  return fields;
}

TEST(Formula, ValuesOfTerms) {
  struct Case {
    const char* formula;
    const char* value;
    char type;  // '?' when no field term sets it
  } const kCases[] = {
      {"NAME", "Smith     ", 'C'},
      {"NAME+CITY", "Smith     Boston  ", 'C'},
      {"name + city", "Smith     Boston  ", 'C'},
      {"CITY+AMOUNT", "Boston    123.45", 'N'},
      {"NAME+BORN", "Smith     20000101", 'D'},
      {"\"abc", "abc", '?'},
      {"\"abc\"", "abc", '?'},
      {"\"ab  \"", "ab  ", '?'},
      {"  \"abc   ", "abc", '?'},
      {"NAME+\"-\"+CITY", "Smith     -Boston  ", 'C'},
      {"NAME+ +CITY", "Smith     Boston  ", 'C'},
      {"", "", '?'},
      {"OK", "T", 'L'},
  };
  FakeRecordFields fields = People();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formula);
    // Reset for each row, so a formula without a field term must leave the '?' untouched.
    char type = '?';
    EXPECT_EQ(Formula(fields, c.formula, &type), c.value);
    EXPECT_EQ(type, c.type);
    EXPECT_TRUE(FormulaUsable(fields, c.formula));
  }
  // Checked once after the loop: neither evaluating nor testing any of the rows may have reported
  // an error.
  EXPECT_TRUE(fields.recorder().entries().empty());
}

TEST(Formula, ATermItCannotEvaluateIsReportedEachTimeAndGivesNothing) {
  FakeRecordFields fields = People();
  char type = ' ';
  EXPECT_EQ(Formula(fields, "NAME+UPPER(CITY)", &type), "Smith     ");
  EXPECT_EQ(Formula(fields, "NAME+UPPER(CITY)", &type), "Smith     ");
  // Two evaluations give two reports, each with the whole formula and then the bad term in
  // parentheses.
  EXPECT_EQ(fields.recorder().entries(),
            (std::vector<Entry>{{601, "NAME+UPPER(CITY) (UPPER(CITY))"},
                                {601, "NAME+UPPER(CITY) (UPPER(CITY))"}}));
  EXPECT_FALSE(FormulaUsable(fields, "NAME+UPPER(CITY)"));
  EXPECT_FALSE(FormulaUsable(fields, "NOSUCH"));
  // A leading blank is part of the first term's name.
  EXPECT_FALSE(FormulaUsable(fields, " NAME"));
}

TEST(Formula, ValuesAreCutTo255Characters) {
  FakeRecordFields fields({{"A", 'C', 200}, {"B", 'C', 200}});
  fields.Add({std::string(200, 'a'), std::string(200, 'b')});
  fields.Load(1);
  std::string value = Formula(fields, "A+B", nullptr);
  EXPECT_EQ(value.size(), 255u);
  // Positions 199 and 200 straddle the join: the last of 200 a's, then the first b. Only 55 of the
  // b's survive the cut.
  EXPECT_EQ(value.substr(199, 2), "ab");
}

TEST(KeyInfo, TypeAndLength) {
  struct Case {
    const char* expression;
    char type;
    int length;
  } const kCases[] = {
      {"NAME", 'C', 10},      {"AMOUNT", 'N', 8},       {"BORN", 'D', 8},
      {"NAME+CITY", 'C', 18}, {"name+born  ", 'C', 18}, {"AMOUNT+BORN", 'C', 16},
      {"NAME+\"x\"", 'C', 0}, {"NOPE", '*', 0},         {"", '*', 0},
  };
  FakeRecordFields fields = People();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.expression);
    KeyShape shape = KeyInfo(fields, c.expression);
    EXPECT_EQ(shape.length, c.length);
    // For an invalid key only the length is promised, so the type listed in those rows is not
    // compared.
    if (c.length != 0) {
      EXPECT_EQ(shape.type, c.type);
    }
  }
  EXPECT_TRUE(KeyInfo(fields, "BORN").numeric());
  EXPECT_FALSE(KeyInfo(fields, "NAME+BORN").numeric());
}

TEST(IndexKeyText, DateKeysAreDayNumbersOnlyInANumericIndexOfOneDateField) {
  FakeRecordFields fields = People();
  // 2451545 is the Julian day number of 1 January 2000, the date stored in record 1.
  EXPECT_EQ(IndexKeyText(fields, "BORN", true), "2451545");
  // A numeric field keeps its stored text, leading blanks included, even in a numeric index; only
  // a date is converted.
  EXPECT_EQ(IndexKeyText(fields, "AMOUNT", true), "  123.45");
  // A character key whose last field is a date keeps the date's text.
  EXPECT_EQ(IndexKeyText(fields, "NAME+BORN", false), "Smith     20000101");
  EXPECT_EQ(IndexKeyText(fields, "BORN", false), "20000101");
  fields.Load(2);
  EXPECT_EQ(IndexKeyText(fields, "BORN", true), "-1");  // no date
  EXPECT_TRUE(fields.recorder().entries().empty());
}

}  // namespace
}  // namespace table
