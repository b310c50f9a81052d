// Choosing from lists: the vertical scrolling list (`PickList`), the one-line
// menu (`QZ_Pick_Line_Item`) and the field chooser (`FieldPicker`).
//
// Each draws into the current window of the Screen, reads keys through it
// and returns the 1-based number of the chosen item, or 0 for ESC. Items are
// texts shown in slots of `item_size` columns; every write is clipped to the
// window's inside, so a slot wider than the window never wraps or runs into
// the frame. The only failure, a menu item too long for its slot, is shown
// with the error box (code 851) and survived.
#ifndef VIEWER_PICK_LIST_H_
#define VIEWER_PICK_LIST_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/code_page.h"
#include "viewer/screen.h"

namespace viewer {

constexpr int kErrorWindowTooSmall = 777;  // file picker
constexpr int kErrorMenuItemLength = 851;  // QZ_Pick_Line_Item
constexpr std::string_view kMenuItemLengthText = "Error in QZ_Pick_Line_Item Length";
constexpr std::string_view kMoreText = "-- more --";

// A vertical list in the current window: rows 1 to height - 1 show the page
// of items (each at column 2, padded to `item_size`), the last row shows
// "-- more --" when items follow the page. Home, End, PgUp, PgDn, Up and Down
// move (the page stays inside the list), a character jumps to the first item
// starting with it or its upper-case form, Enter chooses, ESC gives 0; other
// extended keys and letters without a match beep. The cursor is hidden while
// the list runs. `start` is the item highlighted first (clamped to the
// list). Returns the chosen item number, or 0 for ESC or an empty list.
// `highlighted`, when given, is called with the highlighted item before
// each key is read (the window current again afterwards is the caller's).
// The items are text in `code_page` (code page 437, the viewer's own, unless
// a table's is given): shown in its characters, and a typed character
// searched for as its bytes there.
// REQUIRES: the current window is at least 2 rows high inside.
int32_t PickList(Screen& screen, const std::vector<std::string>& items, int item_size,
                 int32_t start, const std::function<void(int32_t item)>& highlighted = {},
                 const table::CodePage& code_page = table::CodePage());

// The vertical list's state between two keys, and what a key does to it:
// PickList is a loop of SettleListView, drawing, reading a key and
// ListStepForKey. Both are pure, so the list's movements are tested without
// a screen.
struct ListView {
  int32_t top = 1;           // the item on the first row
  int32_t row = 1;           // the highlighted row (1-based)
  int32_t search = 1;        // the item of the start, or of the last letter search
  bool place_search = true;  // the last key was no extended key: put the bar on `search`
  bool operator==(const ListView&) const = default;
};
struct ListStep {
  ListView view;
  bool beep = false;   // an unknown extended key, or a letter without a match
  bool done = false;   // Enter or ESC
  int32_t chosen = 0;  // when done: the chosen item, 0 for ESC or an empty list
};
// Keeps the page of `page` rows inside a list of `count` items and the bar
// on a listed row (on `search` after a start or a letter search).
ListView SettleListView(ListView view, int32_t page, int32_t count);
// What `key` does to a settled view of `items` in pages of `page` rows.
ListStep ListStepForKey(ListView view, int32_t page, const std::vector<std::string>& items,
                        platform::Key key, const table::CodePage& code_page = table::CodePage());

// The one-line menu on row 1 of the current window: item i at column
// item_size * (i - 1) + 1, padded to item_size - 1 characters; Home, Left,
// Right (both wrap around) and End move, Enter chooses, ESC gives 0, other
// keys do nothing. An item longer than item_size - 1 characters is shown cut
// after the error box 851 "Error in QZ_Pick_Line_Item Length" (once a call).
// Returns the chosen item number (1-based), or 0 for ESC.
// REQUIRES: item_size >= 1.
int QZ_Pick_Line_Item(Screen& screen, const std::vector<std::string>& items, int item_size,
                      int start);

// One field of a table as the field chooser sees it.
struct FieldChoice {
  std::string name;  // the field name (at most 12 characters are listed)
  char type = 'C';   // dBase type letter: C, N, D, L, M, ...
};

constexpr size_t kMaxPickedFields = 128;

// Lists the names of `fields` in their order (memo fields, type 'M', only
// when `include_memo`; at most 128 names) in `window` (the field picker
// window, opened and closed here) and returns the chosen name, or empty text
// for ESC or when there is nothing to choose. The names are shown in the
// table's code page `page`, as its values are.
std::string FieldPicker(Screen& screen, Window& window, const std::vector<FieldChoice>& fields,
                        bool include_memo, const table::CodePage& page = table::CodePage());

}  // namespace viewer

#endif  // VIEWER_PICK_LIST_H_
