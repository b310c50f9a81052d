/*
 * Two menus and a field chooser that share one pattern: draw, highlight, read a key, restore the
 * normal colours, then act on the key. The vertical list splits each turn in two: ListStepForKey
 * may leave the view outside the list, and SettleListView brings it back before anything is drawn
 * or indexed. The one-line menu keeps just the screen column of its bar and derives the item
 * number from it. The field chooser filters and shortens names, then runs the vertical list on
 * them in a window of its own.
 */
#include "viewer/pick_list.h"

#include <algorithm>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "table/table_text.h"

namespace viewer {
namespace {

namespace scan = platform::scan;

// The text of a slot: `text` followed by blanks up to `size` characters.
std::string Padded(std::string_view text, int size) {
  std::string out(text);
  // The test for a positive size comes first because a negative one cast to size_t would become a
  // huge length. Text longer than the slot is returned uncut.
  if (size > 0 && out.size() < static_cast<size_t>(size))
    out.resize(static_cast<size_t>(size), ' ');
  return out;
}

// Moves that the vertical list's extended keys make.
enum class ListMove { kHome, kEnd, kPageUp, kPageDown, kUp, kDown };

// Pairs an extended key's scan code with its move; a scan code absent from the table makes the
// list beep.
struct ListKey {
  uint8_t scan;
  ListMove move;
};

constexpr ListKey kListKeys[] = {
    {scan::kHome, ListMove::kHome},   {scan::kEnd, ListMove::kEnd},
    {scan::kPgUp, ListMove::kPageUp}, {scan::kPgDn, ListMove::kPageDown},
    {scan::kUp, ListMove::kUp},       {scan::kDown, ListMove::kDown},
};

}  // namespace

// The order of the steps matters: top is settled first, since the row is computed from it. With 30
// items, pages of 10 and a search hit on item 28, top 28 becomes 21 and the row 28 - 21 + 1 = 8.
ListView SettleListView(ListView view, int32_t page, int32_t count) {
  // Keep the page inside the list.
  if (view.top + page - 1 > count) view.top = count - page + 1;
  // Must follow the pull back from the end, which gives a top below 1 when the list is shorter
  // than the page: 3 items on a page of 5 give -1, raised here to 1.
  if (view.top < 1) view.top = 1;
  // Place the start item, and later the item a letter search found.
  if (view.place_search && view.search <= count) view.row = view.search - view.top + 1;
  // Whatever happened, the cursor stays on a listed row of the page.
  view.row =
      std::clamp<int32_t>(view.row, 1, std::max<int32_t>(std::min(page, count - view.top + 1), 1));
  return view;
}

// Expects a settled view, because Enter computes the item from top and row as they stand. The
// moves do no bounds checks on top; the caller must settle the returned view before using it.
ListStep ListStepForKey(ListView view, int32_t page, const std::vector<std::string>& items,
                        platform::Key key, const table::CodePage& code_page) {
  const int32_t count = static_cast<int32_t>(items.size());
  ListStep step;
  // After an extended key the row set by the move counts; after a character the next settling puts
  // the bar on the search item instead.
  view.place_search = !key.extended();
  if (key.extended()) {
    const ListKey* found = nullptr;
    for (const ListKey& entry : kListKeys)
      if (entry.scan == key.scan) found = &entry;
    if (found == nullptr) {
      step.beep = true;
    } else {
      switch (found->move) {
        case ListMove::kHome:
          view.top = 1;
          view.row = 1;
          break;
        case ListMove::kEnd:
          // Deliberately too far down: with 30 items and pages of 10, settling turns top 30 into
          // 21, and row 10 is then item 30.
          view.top = count;
          view.row = page;
          break;
        case ListMove::kPageUp:
          // Only the page moves and the bar keeps its row; a top below 1 is settled to 1.
          view.top -= page;
          break;
        case ListMove::kPageDown:
          view.top += page;
          break;
        case ListMove::kUp:
          if (view.row > 1) {
            --view.row;
          } else {
            --view.top;
          }
          break;
        case ListMove::kDown:
          if (view.row < page) {
            ++view.row;
          } else {
            ++view.top;
          }
          break;
      }
    }
    // In a list shorter than the page, End and Down can point below the last item: with 3 items on
    // a page of 10, End asks for row 10 and gets 3.
    view.row = std::min(view.row, std::max<int32_t>(count, 1));
  } else if (key.code == platform::ch::kEnter) {
    step.done = true;
    step.chosen = count > 0 ? view.top + view.row - 1 : 0;
  } else if (key.code == platform::ch::kEsc) {
    step.done = true;
    step.chosen = 0;
  } else {
    // The items are text of the code page; a character it lacks finds none.
    const std::string typed = table::TypedToTable(code_page, key.code);
    const std::string upper = code_page.UpperText(typed);
    int32_t match = 0;
    // The search runs from the first item, not from the bar, so repeating a letter finds the same
    // item again. Empty typed text must be excluded, as every string starts with it.
    for (int32_t i = 1; i <= count && match == 0 && !typed.empty(); ++i) {
      const std::string& text = items[static_cast<size_t>(i - 1)];
      if (text.starts_with(typed) || text.starts_with(upper)) match = i;
    }
    if (match > 0) {
      view.top = match;
      view.search = match;
    } else {
      // The selection stays where it is (not on the item of an earlier
      // search, which may lie on another page).
      step.beep = true;
      view.search = view.top + view.row - 1;
    }
  }
  step.view = view;
  return step;
}

namespace {

// Draws the page of items from `top` and the "-- more --" row beneath.
void DrawListPage(Screen& screen, const std::vector<std::string>& items, int item_size, int32_t top,
                  int32_t page, const table::CodePage& code_page) {
  const int32_t count = static_cast<int32_t>(items.size());
  const int width = screen.current_window().InsideWidth();
  screen.NormalColours();
  for (int32_t r = 1; r <= page && top + r - 1 <= count; ++r) {
    std::u32string shown = table::TableToScreen(code_page, items[static_cast<size_t>(top + r - 2)]);
    // Measured in screen columns, not characters, so wide characters pad correctly. The padding
    // also overwrites what a longer item of the previous page left in the slot.
    if (item_size > 0 && platform::TextColumns(shown) < item_size)
      shown = FitColumns(shown, item_size);
    screen.PutChars(2, static_cast<int>(r), shown);
  }
  // The text is 10 columns wide, hence the 10 in the centring: a width of 30 puts 10 blanks before
  // it. On the last page blanks erase it.
  if (top + page - 1 < count) {
    screen.PutText(1, static_cast<int>(page + 1),
                   std::string(static_cast<size_t>(std::max((width - 10) / 2, 0)), ' ') +
                       std::string(kMoreText));
  } else {
    screen.PutText(1, static_cast<int>(page + 1),
                   std::string(static_cast<size_t>(std::max(width - 1, 0)), ' '));
  }
}

}  // namespace

int32_t PickList(Screen& screen, const std::vector<std::string>& items, int item_size,
                 int32_t start, const std::function<void(int32_t item)>& highlighted,
                 const table::CodePage& code_page) {
  screen.HideCursor();
  const WindowColourSet colours = screen.WindowColours();
  const Window& window = screen.current_window();
  const int32_t count = static_cast<int32_t>(items.size());
  // The last row is the "-- more --" row; a window of one row still lists.
  const int32_t page = std::max(window.InsideHeight() - 1, 1);
  const int width = window.InsideWidth();

  // Pages are counted from multiples of the page size: start 25 with pages of 10 gives top 20, and
  // settling puts the bar on row 6.
  ListView view{(start / page) * page, 1, start, true};
  int32_t drawn_top = -1;  // the top item of the page on screen (-1: none yet)
  int32_t result = 0;
  for (;;) {
    view = SettleListView(view, page, count);
    // Moving the bar within a page needs no redraw, since the old bar is recoloured after each
    // key.
    if (view.top != drawn_top) {
      DrawListPage(screen, items, item_size, view.top, page, code_page);
      drawn_top = view.top;
    }
    const int bar = static_cast<int>(view.row);
    if (count > 0)
      screen.Recolour(1, bar, width, bar, colours.highlight_text, colours.highlight_background);
    if (count > 0 && highlighted) highlighted(view.top + view.row - 1);
    const platform::Key key = screen.ReadKey();
    if (count > 0) screen.Recolour(1, bar, width, bar, colours.text_colour, colours.background);

    const ListStep step = ListStepForKey(view, page, items, key, code_page);
    if (step.beep) screen.Beep();
    if (step.done) {
      result = step.chosen;
      break;
    }
    view = step.view;
  }
  screen.ShowCursor();
  return result;
}

int QZ_Pick_Line_Item(Screen& screen, const std::vector<std::string>& items, int item_size,
                      int start) {
  screen.HideCursor();
  const WindowColourSet colours = screen.WindowColours();
  const int count = static_cast<int>(items.size());
  item_size = std::max(item_size, 1);
  // The bar's column is kept in the form item_size * k + 1, from 1 to this value, so Left and
  // Right land exactly on slots. An empty menu counts as one slot.
  const int last_column = item_size * (std::max(count, 1) - 1) + 1;
  int column = item_size * (start - 1) + 1;
  if (column > last_column) column = last_column;
  if (column < 1) column = 1;

  // The items are redrawn for each key, so this flag keeps a long item from raising the error box
  // again.
  bool reported = false;
  int result = 0;
  for (;;) {
    screen.NormalColours();
    for (int i = 1; i <= count; ++i) {
      std::string_view text = items[static_cast<size_t>(i - 1)];
      if (static_cast<int>(text.size()) > item_size - 1) {
        if (!reported) {
          reported = true;
          screen.ErrorBox(kErrorMenuItemLength, kMenuItemLengthText);
          screen.NormalColours();
        }
        text = text.substr(0, static_cast<size_t>(item_size - 1));
      }
      screen.PutText(item_size * (i - 1) + 1, 1, Padded(text, item_size - 1));
    }
    screen.Recolour(column, 1, column + item_size - 1, 1, colours.highlight_text,
                    colours.highlight_background);
    const platform::Key key = screen.ReadKey();
    screen.Recolour(column, 1, column + item_size - 1, 1, colours.text_colour, colours.background);
    if (key.extended()) {
      switch (key.scan) {
        case scan::kHome:
          column = 1;
          break;
        case scan::kLeft:
          column = column > 1 ? column - item_size : last_column;
          break;
        case scan::kRight:
          column = column < last_column ? column + item_size : 1;
          break;
        case scan::kEnd:
          column = last_column;
          break;
        default:
          break;
      }
    } else if (key.code == platform::ch::kEnter) {
      // The item whose slot starts at the bar's column (also for slots of
      // one column, where column / item_size + 1 would be one too many).
      result = count > 0 ? (column - 1) / item_size + 1 : 0;
      break;
    } else if (key.code == platform::ch::kEsc) {
      result = 0;
      break;
    }
  }
  screen.ShowCursor();
  return result;
}

std::string FieldPicker(Screen& screen, Window& window, const std::vector<FieldChoice>& fields,
                        bool include_memo, const table::CodePage& page) {
  constexpr size_t kShownNameBytes = 12;
  std::vector<std::string> names;
  for (const FieldChoice& field : fields) {
    // Counts the names taken so far, so skipped memo fields do not use up the limit.
    if (names.size() >= kMaxPickedFields) break;
    if (field.type == 'M' && !include_memo) continue;
    // Cut between characters, never inside one.
    size_t end = 0;
    // Keeps the last character start that is not beyond byte 12: starts at 0, 1, 4, 7, 10 and 13
    // cut the name at 10.
    for (size_t start : table::CharacterStarts(page, field.name))
      if (start <= kShownNameBytes) end = start;
    names.push_back(field.name.substr(0, end));
  }
  screen.OpenWindow(window);
  const int32_t chosen = PickList(screen, names, 13, 1, {}, page);
  screen.CloseWindow(window);
  // Covers ESC and an empty list, both 0, before the number is used as an index. The name returned
  // is the shortened one from the list.
  if (chosen < 1 || chosen > static_cast<int32_t>(names.size())) return std::string();
  return names[static_cast<size_t>(chosen - 1)];
}

}  // namespace viewer
