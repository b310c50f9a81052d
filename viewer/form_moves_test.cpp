/*
 * Checks the record form's cursor rules as plain functions, with no screen and no key reading.
 * Tables of cases give a page (top field, current field) and a key, and compare the page and step
 * that come back, or the answer whether a repeated key moves on within the form. The cases cluster
 * at the edges: first and last field, top and bottom of a page, and keys that are no movement.
 */
#include "viewer/form_moves.h"

#include <gtest/gtest.h>

#include <string>

namespace viewer {
namespace {

using platform::Key;
namespace ch = platform::ch;
namespace scan = platform::scan;

const Key kEnter = Key::Char(ch::kEnter);
const Key kTab = Key::Char(ch::kTab);
const Key kEsc = Key::Char(ch::kEsc);
const Key kUp = Key::Extended(scan::kUp);
const Key kDown = Key::Extended(scan::kDown);
const Key kRight = Key::Extended(scan::kRight);
const Key kPgUp = Key::Extended(scan::kPgUp);
const Key kPgDn = Key::Extended(scan::kPgDn);
const Key kF9 = Key::Extended(scan::kF9);
const Key kF10 = Key::Extended(scan::kF10);
// Stands for a key that the form gives no movement of its own.
const Key kShiftTab = Key::Extended(scan::kShiftTab);

TEST(FormMoves, AsFormKeyTakesAFullFieldsCharacterForEnter) {
  EXPECT_EQ(AsFormKey(Key::Char(U'x')), kEnter);
  // The blank has code 32, the lowest that counts as Enter; Tab and ESC lie below it and stay
  // themselves, as do extended keys.
  EXPECT_EQ(AsFormKey(Key::Char(U' ')), kEnter);
  EXPECT_EQ(AsFormKey(Key::Char(U'\u00e9')), kEnter);
  EXPECT_EQ(AsFormKey(kTab), kTab);
  EXPECT_EQ(AsFormKey(kEsc), kEsc);
  EXPECT_EQ(AsFormKey(kUp), kUp);
  EXPECT_EQ(AsFormKey(Key{}), Key{});
}

// Pages of 3 rows over 7 fields unless a row says otherwise.
TEST(FormMoves, MoveForKey) {
  // `rows` and `fields` come last with defaults, so a case names them only when its form differs.
  // In "PgDn never past the last page" the bottom field 6 is current, so the page moves on, but
  // the new top is min(4 + 3, 7 - 3 + 1) = 5 and field 6 keeps the cursor. PgUp from {3, 3} gives
  // top max(1, 0) = 1, and field 3 is still on that page.
  struct Case {
    const char* name;
    FormPage page;
    Key key;
    FormMove move;
    int rows = 3, fields = 7;
  } const kCases[] = {
      {"Enter: next field", {1, 1}, kEnter, {{1, 2}, FormStep::kEdit}},
      {"Tab, Right and Down as Enter", {1, 2}, kTab, {{1, 3}, FormStep::kEdit}},
      {"Right", {1, 2}, kRight, {{1, 3}, FormStep::kEdit}},
      {"Down past the page scrolls by one", {1, 3}, kDown, {{2, 4}, FormStep::kRedraw}},
      {"Enter on the last field stays", {5, 7}, kEnter, {{5, 7}, FormStep::kEdit}},
      {"Up", {2, 3}, kUp, {{2, 2}, FormStep::kEdit}},
      {"Up above the page scrolls back by one", {2, 2}, kUp, {{1, 1}, FormStep::kRedraw}},
      {"Up on field 1 stays", {1, 1}, kUp, {{1, 1}, FormStep::kEdit}},
      {"PgUp to the top field", {4, 6}, kPgUp, {{4, 4}, FormStep::kEdit}},
      {"PgUp on the top field: a page back, to its top",
       {4, 4},
       kPgUp,
       {{1, 1}, FormStep::kRedraw}},
      {"PgUp keeps a field the page still reaches", {3, 3}, kPgUp, {{1, 3}, FormStep::kRedraw}},
      {"PgUp never before field 1", {2, 2}, kPgUp, {{1, 2}, FormStep::kRedraw}},
      {"PgUp on field 1 leaves", {1, 1}, kPgUp, {{1, 1}, FormStep::kExit}},
      {"PgDn to the bottom field", {1, 1}, kPgDn, {{1, 3}, FormStep::kEdit}},
      {"PgDn on the bottom field: a page on", {1, 3}, kPgDn, {{4, 3}, FormStep::kRedraw}},
      {"PgDn never past the last page", {4, 6}, kPgDn, {{5, 6}, FormStep::kRedraw}},
      {"PgDn on the last field leaves", {5, 7}, kPgDn, {{5, 7}, FormStep::kExit}},
      {"PgDn on a short page", {1, 1}, kPgDn, {{1, 2}, FormStep::kEdit}, 2, 2},
      {"F9 shows the deletion mark", {1, 2}, kF9, {{1, 2}, FormStep::kShowDeletedMark}},
      {"F10 leaves", {1, 2}, kF10, {{1, 2}, FormStep::kExit}},
      {"ESC leaves", {1, 2}, kEsc, {{1, 2}, FormStep::kExit}},
      {"Shift-Tab edits the field again", {1, 2}, kShiftTab, {{1, 2}, FormStep::kEdit}},
      {"no key edits the field again", {1, 2}, Key{}, {{1, 2}, FormStep::kEdit}},
      {"a character is no movement", {1, 2}, Key::Char(U'x'), {{1, 2}, FormStep::kEdit}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Page and step are compared together, so a right position with the wrong step fails as well.
    EXPECT_EQ(MoveForKey(c.page, c.rows, c.fields, c.key), c.move);
  }
}

// PgDn passes on {5, 6}, where the bottom field 7 is still ahead, but not on {5, 7}, where it
// would leave the form. PgUp likewise fails only on {1, 1} here.
TEST(FormMoves, PassesOverOnlyWhereTheKeyMovesInsideTheForm) {
  struct Case {
    FormPage page;
    Key key;
    bool passes;
  } const kCases[] = {
      {{1, 1}, kEnter, true}, {{5, 7}, kEnter, false}, {{5, 7}, kDown, false},
      {{1, 2}, kUp, true},    {{1, 1}, kUp, false},    {{1, 1}, kPgUp, false},
      {{1, 2}, kPgUp, true},  {{4, 4}, kPgUp, true},   {{1, 1}, kPgDn, true},
      {{5, 7}, kPgDn, false}, {{5, 6}, kPgDn, true},   {{1, 3}, kPgDn, true},
      {{1, 2}, kF9, false},   {{1, 2}, kEsc, false},   {{1, 2}, kF10, false},
      {{1, 2}, Key{}, false},
  };
  for (const Case& c : kCases) {
    // These cases have no names, so a failure is labelled with top, current and the key.
    SCOPED_TRACE(std::to_string(c.page.top) + "/" + std::to_string(c.page.current) + " " +
                 platform::KeyName(c.key));
    EXPECT_EQ(PassesOver(c.page, 3, 7, c.key), c.passes);
  }
}

}  // namespace
}  // namespace viewer
