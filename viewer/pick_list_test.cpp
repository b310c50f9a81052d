/*
 * Runs the pick lists on scripted keys and compares the item returned, the beeps and the screen as
 * it stood at a given key. The list's logic is checked first without a screen: SettleListView
 * brings a view into range, and ListStepForKey turns one key into the next, still unsettled view.
 * PickList, QZ_Pick_Line_Item and FieldPicker then run whole on a ScriptedScreen, with scripts
 * that end in Enter or ESC. Row and the window bounds count from 1, but At counts from 0, so
 * column 11, row 3 is At(10, 2).
 */
#include "viewer/pick_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "viewer/screen_fixture.h"

namespace viewer {
namespace {

using platform::MakeAttr;

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> items;
  for (int i = 1; i <= count; ++i) items.push_back("item " + std::to_string(i));
  return items;
}

// A list window (10,2)-(30,13): framed, inside 19 x 10, so a page is 9 rows.
class PickListTest : public ::testing::Test {
 protected:
  // The colours are text 14 on 1, frame 7 on 1 and bar 1 on 7, which the attribute checks rely on.
  void Open(ScriptedScreen& s) {
    window_ = std::make_unique<Window>();  // a fresh window for each screen
    s.screen().DefineWindow(*window_, 10, 2, 30, 13, 14, 1, 7, 1, 7, true, "", true);
    s.screen().OpenWindow(*window_);
  }
  // Row r of the list's inside (1-based) as it stood at key n.
  static std::string Inside(ScriptedScreen& s, size_t n, int r) {
    // The frame takes row 2, so inside row 1 is screen row 3; columns 11 to 29 leave out both
    // sides of the frame.
    return ScriptedScreen::Row(s.Shot(n), 2 + r, 11, 29);
  }
  std::unique_ptr<Window> window_;
};

// The list's movements without a screen: a view settled, a key, the next view.
TEST(ListStepTest, KeysMoveTheViewOfAPagedList) {
  using platform::Key;
  namespace scan = platform::scan;
  // "Banana" stands before "Berry", so a search for b has two matches and must stop at the first.
  const std::vector<std::string> items = {"apple", "Banana", "cherry", "date", "elder",
                                          "fig",   "grape",  "Berry",  "kiwi"};
  // A view holds the first item shown, the bar's row, the searched item and a flag that makes
  // settling put the bar on that item. Enter on {5, 3} chooses 5 + 3 - 1 = 7. A failed search
  // names the bar's own item, again 7, so settling leaves the bar there.
  struct Case {
    const char* name;
    ListView view;  // settled, pages of 4 rows
    Key key;
    // The expected view is not settled yet and may lie out of range: End gives first item 9 with
    // bar row 4, which settling turns into first item 6, and 6 + 4 - 1 is item 9.
    ListStep step;
  } const kCases[] = {
      {"Down", {1, 1, 1, false}, Key::Extended(scan::kDown), {{1, 2, 1, false}}},
      {"Down on the last row scrolls",
       {1, 4, 1, false},
       Key::Extended(scan::kDown),
       {{2, 4, 1, false}}},
      {"Up on the first row scrolls",
       {3, 1, 1, false},
       Key::Extended(scan::kUp),
       {{2, 1, 1, false}}},
      {"PgDn", {1, 2, 1, false}, Key::Extended(scan::kPgDn), {{5, 2, 1, false}}},
      {"End", {1, 2, 1, false}, Key::Extended(scan::kEnd), {{9, 4, 1, false}}},
      {"Home", {5, 3, 1, false}, Key::Extended(scan::kHome), {{1, 1, 1, false}}},
      {"an unknown extended key beeps",
       {1, 2, 1, true},
       Key::Extended(scan::kF1),
       {{1, 2, 1, false}, true}},
      {"a letter finds its upper case", {1, 1, 1, false}, Key::Char(U'b'), {{2, 1, 2, true}}},
      {"a letter without a match beeps and keeps the bar",
       {5, 3, 2, false},
       Key::Char(U'z'),
       {{5, 3, 7, true}, true}},
      {"Enter chooses the bar's item",
       {5, 3, 1, false},
       Key::Char(platform::ch::kEnter),
       {{5, 3, 1, true}, false, true, 7}},
      {"ESC gives 0",
       {5, 3, 1, false},
       Key::Char(platform::ch::kEsc),
       {{5, 3, 1, true}, false, true, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ListStep step = ListStepForKey(c.view, 4, items, c.key);
    EXPECT_EQ(step.view, c.step.view);
    EXPECT_EQ(step.beep, c.step.beep);
    EXPECT_EQ(step.done, c.step.done);
    EXPECT_EQ(step.chosen, c.step.chosen);
  }
}

// A letter finds its upper case in the list's code page: a UTF-8 é finds
// "École" (two bytes each), a cp1252 é the byte of É, a cp437 one 90h.
TEST(ListStepTest, ALetterFindsItsUpperCaseInTheListsCodePage) {
  using platform::Key;
  struct Case {
    const char* page;
    std::string upper_e;  // É in that code page
  } const kCases[] = {{"utf-8", "\xC3\x89"}, {"cp1252", "\xC9"}, {"cp437", "\x90"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.page);
    auto page = table::CodePage::Named(c.page);
    ASSERT_TRUE(page.ok());
    // The item holds bytes of the code page while the key is a Unicode character, so the search
    // has to bring both to one form to reach item 3.
    const std::vector<std::string> items = {"apple", "Banana", c.upper_e + "cole", "fig"};
    ListStep step = ListStepForKey({1, 1, 1, false}, 4, items, Key::Char(U'\u00E9'), *page);
    EXPECT_FALSE(step.beep);
    EXPECT_EQ(step.view.search, 3);
  }
}

// With 9 items and 4 rows the last page starts at 9 - 4 + 1 = 6. Search 8 on that page puts the
// bar on row 8 - 6 + 1 = 3; search 12 names no item, so the row is kept. With the flag clear, the
// row is held to the listed items: row 4 of two items becomes 2.
TEST(ListStepTest, SettleKeepsThePageInsideAndTheBarOnAListedRow) {
  struct Case {
    const char* name;
    ListView view;
    int32_t count;
    ListView settled;
  } const kCases[] = {
      {"a page past the end comes back", {8, 1, 1, false}, 9, {6, 1, 1, false}},
      {"before the first item", {-3, 2, 1, false}, 9, {1, 2, 1, false}},
      {"a search places the bar", {7, 1, 8, true}, 9, {6, 3, 8, true}},
      {"a start past the list leaves the bar", {1, 3, 12, true}, 9, {1, 3, 12, true}},
      {"a short list keeps the bar on its items", {1, 4, 1, false}, 2, {1, 2, 1, false}},
      {"an empty list", {1, 3, 1, true}, 0, {1, 1, 1, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettleListView(c.view, 4, c.count), c.settled);
  }
}

TEST_F(PickListTest, PagesStayInsideTheList) {
  ScriptedScreen s("<PgDn><PgDn><Enter>");
  Open(s);
  const auto items = Numbered(25);
  // PgDn moves the first item from 1 to 10 and then to 19, which is pulled back to 25 - 9 + 1 = 17
  // so that the last page is full.
  EXPECT_EQ(PickList(s.screen(), items, 13, 1), 17);  // the bar stays on row 1
  // First page: items 1-9 and "-- more --" ((19 - 10) div 2 = 4 blanks).
  EXPECT_EQ(Inside(s, 0, 1), " item 1            ");
  EXPECT_EQ(Inside(s, 0, 9), " item 9            ");
  EXPECT_EQ(Inside(s, 0, 10), "    -- more --     ");
  // The highlight bar is on row 1 across the inside.
  EXPECT_EQ(s.Shot(0).At(10, 2).attr, MakeAttr(1, 7));
  EXPECT_EQ(s.Shot(0).At(28, 2).attr, MakeAttr(1, 7));
  EXPECT_EQ(s.Shot(0).At(10, 3).attr, MakeAttr(14, 1));
  EXPECT_EQ(s.Shot(0).At(29, 2).attr, MakeAttr(7, 1));  // the frame is not touched
  // PgDn: 10-18, still more.
  EXPECT_EQ(Inside(s, 1, 1), " item 10           ");
  EXPECT_EQ(Inside(s, 1, 9), " item 18           ");
  EXPECT_EQ(Inside(s, 1, 10), "    -- more --     ");
  // PgDn again: 17-25, the last page, no "-- more --".
  EXPECT_EQ(Inside(s, 2, 1), " item 17           ");
  EXPECT_EQ(Inside(s, 2, 9), " item 25           ");
  EXPECT_EQ(Inside(s, 2, 10), "                   ");
  EXPECT_FALSE(s.Shot(0).cursor().visible);  // hidden while the list runs
  EXPECT_TRUE(s.grid().cursor().visible);    // shown again afterwards
}

// One run of PickList: the item number it must return, 0 for no choice, and how often it must
// beep.
struct MoveCase {
  const char* name;
  int count;
  int32_t start;
  const char* keys;
  int32_t result;
  int beeps;
};

// In the 12-item list eight Downs bring the bar to row 9 and the ninth makes the page start at 2,
// giving 2 + 9 - 1 = 10. An empty list returns 0 for Enter too, so the result alone does not tell
// that from ESC.
const MoveCase kMoves[] = {
    {"Enter on the start item", 25, 1, "<Enter>", 1, 0},
    {"start item placed on its page", 25, 12, "<Enter>", 12, 0},
    {"start past the list keeps row 1 of the last page", 25, 40, "<Enter>", 17, 0},
    {"Up on the first item changes nothing", 25, 1, "<Up><Enter>", 1, 0},
    {"Down on the last item changes nothing", 25, 1, "<End><Down><Enter>", 25, 0},
    {"Down moves the bar, then the page", 12, 1, "<Down><Down><Enter>", 3, 0},
    {"Down on the last page row scrolls by one", 12, 1,
     "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>", 10, 0},
    {"Up on row 1 scrolls back by one", 25, 1, "<PgDn><Up><Enter>", 9, 0},
    {"End then Home", 25, 5, "<End><Home><Enter>", 1, 0},
    {"End on a short list", 4, 1, "<End><Enter>", 4, 0},
    {"PgUp on the first page", 25, 3, "<PgUp><Enter>", 3, 0},
    {"ESC gives 0", 25, 3, "<Down><Esc>", 0, 0},
    {"other extended keys beep", 25, 1, "<F3><Left><Enter>", 1, 2},
    {"an empty list gives 0 for Enter", 0, 1, "<Enter>", 0, 0},
    {"an empty list gives 0 for ESC", 0, 1, "<Esc>", 0, 0},
    {"a letter without a match keeps the selection", 25, 1, "<PgDn><Down>z<Enter>", 11, 1},
};

TEST_F(PickListTest, Moves) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.name);
    ScriptedScreen s(c.keys);
    Open(s);
    EXPECT_EQ(PickList(s.screen(), Numbered(c.count), 13, c.start), c.result);
    EXPECT_EQ(s.beeps(), c.beeps);
    // A list that returned before its closing key would leave keys unread.
    EXPECT_TRUE(s.AllKeysRead());
  }
}

TEST_F(PickListTest, LetterSearchMatchesTheLetterOrItsUpperCase) {
  // A small d stops at "dart", the first item with d or D; a capital D matches only itself and
  // goes on to "Dog".
  const std::vector<std::string> items = {"apple", "dart", "Dog", "zebra"};
  struct {
    const char* keys;
    int32_t result;
  } const kCases[] = {{"d<Enter>", 2}, {"D<Enter>", 3}, {"Z<Enter>", 0}, {"z<Enter>", 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    ScriptedScreen s(c.keys);
    Open(s);
    const int32_t result = PickList(s.screen(), items, 13, 1);
    // A 0 in this table marks a letter without a match, not PickList's own 0 for ESC.
    if (c.result == 0) {
      EXPECT_EQ(result, 1);  // no item starts with "Z": beep, the bar stays
      EXPECT_EQ(s.beeps(), 1);
    } else {
      EXPECT_EQ(result, c.result);
    }
  }
}

TEST_F(PickListTest, LetterSearchShowsTheFoundItemsPage) {
  auto items = Numbered(25);
  // Index 19 is item 20, the only one starting with t. Its page cannot start later than 17, so the
  // bar lands on row 20 - 17 + 1 = 4.
  items[19] = "target";
  ScriptedScreen s("t<Enter>");
  Open(s);
  EXPECT_EQ(PickList(s.screen(), items, 13, 1), 20);
  EXPECT_EQ(Inside(s, 1, 1), " item 17           ");
  EXPECT_EQ(Inside(s, 1, 4), " target            ");
  EXPECT_EQ(s.Shot(1).At(10, 5).attr, MakeAttr(1, 7));  // inside row 4 is screen row 6
}

TEST_F(PickListTest, SlotsWiderThanTheWindowAreClipped) {
  // The file picker's list: inside 13 columns, 13-column slots at column 2.
  ScriptedScreen s("<Enter>");
  Window narrow;
  // The inside is columns 7 to 19. A 13-column slot starting at column 8 would end on the frame in
  // column 20, so one blank and 12 of the 16 letters remain.
  s.screen().DefineWindow(narrow, 6, 6, 20, 17, 0, 3, 7, 14, 1, true, "", true);
  s.screen().OpenWindow(narrow);
  std::vector<std::string> items = {"ABCDEFGHIJKLMNOP", "short"};
  EXPECT_EQ(PickList(s.screen(), items, 13, 1), 1);
  EXPECT_EQ(s.Row(7, 6, 21), "│ ABCDEFGHIJKL│ ");
  EXPECT_EQ(s.Row(8, 6, 21), "│ short       │ ");
  EXPECT_EQ(s.Row(9, 6, 21), "│             │ ");
  EXPECT_EQ(s.Attr(20, 7), MakeAttr(7, 3));  // the frame keeps its colour
}

TEST(QZPickLineItemTest, MenuWrapsAndReturnsTheItem) {
  const std::vector<std::string> menu = {" Edit", " Append", " Select", " Print",
                                         " Pack", " Info",   " Exit"};
  // Left and Right wrap at the ends, while x and Up leave the bar where it is. A start outside 1
  // to 7 goes to the nearer end: 9 gives 7 and 0 gives 1.
  struct {
    const char* keys;
    int start;
    int result;
  } const kCases[] = {
      {"<Enter>", 1, 1},      {"<Left><Enter>", 1, 7}, {"<Right><Enter>", 7, 1},
      {"<End><Enter>", 2, 7}, {"<Home><Enter>", 5, 1}, {"<Right>x<Up><Enter>", 3, 4},
      {"<Esc>", 4, 0},        {"<Enter>", 9, 7},       {"<Enter>", 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    ScriptedScreen s(c.keys);
    Window status;
    s.screen().DefineWindow(status, 1, 25, 80, 25, 14, 4, 14, 4, 7, false, "", true);
    s.screen().OpenWindow(status);
    EXPECT_EQ(QZ_Pick_Line_Item(s.screen(), menu, 10, c.start), c.result);
    EXPECT_TRUE(s.AllKeysRead());
  }
}

TEST(QZPickLineItemTest, SlotsOfOneColumnGiveTheItemUnderTheBar) {
  // With empty texts and one-column slots, only the bar's column tells the items apart. No window
  // is opened here, so the menu runs on the bare screen.
  const std::vector<std::string> menu = {"", "", ""};
  struct {
    const char* keys;
    int result;
  } const kCases[] = {{"<Enter>", 1}, {"<Right><Enter>", 2}, {"<End><Enter>", 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    ScriptedScreen s(c.keys);
    EXPECT_EQ(QZ_Pick_Line_Item(s.screen(), menu, 1, 1), c.result);
  }
}

TEST(QZPickLineItemTest, DrawsItemsTenColumnsApartWithTheBar) {
  const std::vector<std::string> menu = {" Edit", " Append", " Select"};
  ScriptedScreen s("<Right><Enter>");
  Window status;
  s.screen().DefineWindow(status, 1, 25, 80, 25, 14, 4, 14, 4, 7, false, "", true);
  s.screen().OpenWindow(status);
  EXPECT_EQ(QZ_Pick_Line_Item(s.screen(), menu, 10, 1), 2);
  EXPECT_EQ(s.Row(s.Shot(0), 25, 1, 31), std::string(" Edit     ") + " Append   " + " Select    ");
  EXPECT_EQ(s.Shot(0).At(0, 24).attr, MakeAttr(4, 7));
  EXPECT_EQ(s.Shot(0).At(9, 24).attr, MakeAttr(4, 7));
  EXPECT_EQ(s.Shot(0).At(10, 24).attr, MakeAttr(14, 4));
  // Right has to recolour two slots: the new one gets the bar and the old one its ordinary colours
  // back.
  EXPECT_EQ(s.Shot(1).At(10, 24).attr, MakeAttr(4, 7));
  EXPECT_EQ(s.Shot(1).At(0, 24).attr, MakeAttr(14, 4));
  EXPECT_FALSE(s.Shot(0).cursor().visible);
  EXPECT_TRUE(s.grid().cursor().visible);
}

TEST(QZPickLineItemTest, ItemTooLongIsReportedOnceAndCut) {
  // Keys: one to close the error box, then Right, Enter.
  ScriptedScreen s(" <Right><Enter>");
  Window status;
  s.screen().DefineWindow(status, 1, 25, 80, 25, 14, 4, 14, 4, 7, false, "", true);
  s.screen().OpenWindow(status);
  // The first text has 14 characters for a slot of 10. A second error box would swallow Right and
  // leave the bar on item 1, so the result 2 also shows that the box came up once.
  EXPECT_EQ(QZ_Pick_Line_Item(s.screen(), {" Much too long", " Two"}, 10, 1), 2);
  EXPECT_EQ(s.Row(s.Shot(0), 11, 9, 18), "Error 851 ");
  EXPECT_EQ(s.Row(s.Shot(0), 12, 9, 41), "Error in QZ_Pick_Line_Item Length");
  EXPECT_EQ(s.Row(25, 1, 20), " Much too  Two      ");
  EXPECT_TRUE(s.AllKeysRead());
}

TEST(FieldPickerTest, ListsFieldsWithoutMemosAndReturnsTheName) {
  const std::vector<FieldChoice> fields = {
      {"NAME", 'C'}, {"NOTES", 'M'}, {"CITY", 'C'}, {"BORN", 'D'}};
  ScriptedScreen s("<Down><Down><Enter><Esc>");
  Window picker;
  s.screen().DefineWindow(picker, 32, 2, 48, 15, 14, 0, 14, 0, 7, true, "[ FIELD SELECT ]", true);
  // The window is only defined here; FieldPicker opens and closes it itself. With the M field left
  // out, two Downs from NAME reach BORN; were NOTES listed, they would stop at CITY.
  EXPECT_EQ(FieldPicker(s.screen(), picker, fields, false), "BORN");
  EXPECT_EQ(s.Row(s.Shot(0), 3, 33, 47), " NAME          ");
  EXPECT_EQ(s.Row(s.Shot(0), 4, 33, 47), " CITY          ");
  // The title is longer than the frame allows (16 > 17 - 2): cut to 15.
  EXPECT_EQ(s.Row(s.Shot(0), 2, 32, 48), "╒[ FIELD SELECT ╕");
  EXPECT_EQ(s.Row(3), std::string(80, ' '));  // closed again
  EXPECT_EQ(FieldPicker(s.screen(), picker, fields, true), "");
}

}  // namespace
}  // namespace viewer
