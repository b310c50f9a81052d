#include "viewer/pick_list.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace viewer {
namespace {

namespace scan = platform::scan;

// The text of a slot: `text` followed by blanks up to `size` characters.
std::string Padded(std::string_view text, int size) {
  std::string out(text);
  if (size > 0 && out.size() < static_cast<size_t>(size))
    out.resize(static_cast<size_t>(size), ' ');
  return out;
}

// Moves that the vertical list's extended keys make.
enum class ListMove { kHome, kEnd, kPageUp, kPageDown, kUp, kDown };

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

int32_t PickList(Screen& screen, const std::vector<std::string>& items, int item_size,
                 int32_t start) {
  screen.HideCursor();
  screen.SetExtendedKey(false);
  const WindowColourSet colours = screen.WindowColours();
  const Window& window = screen.current_window();
  const int32_t count = static_cast<int32_t>(items.size());
  // The last row is the "-- more --" row; a window of one row still lists.
  const int32_t page = std::max(window.InsideHeight() - 1, 1);
  const int width = window.InsideWidth();

  int32_t top = (start / page) * page;
  int32_t row = 1;
  int32_t search = start;  // the item of the last letter search
  int32_t drawn_top = -1;  // the top item of the page on screen (-1: none yet)
  int32_t result = 0;

  for (;;) {
    // Keep the page inside the list.
    if (top + page - 1 > count) top = count - page + 1;
    if (top < 1) top = 1;
    // Place the start item, and later the item a letter search found.
    if (!screen.ExtendedKey() && search <= count) row = search - top + 1;
    // Whatever happened, the cursor stays on a listed row of the page.
    row = std::clamp<int32_t>(row, 1, std::max<int32_t>(std::min(page, count - top + 1), 1));

    if (top != drawn_top) {
      screen.NormalColours();
      for (int32_t r = 1; r <= page && top + r - 1 <= count; ++r) {
        screen.PutText(2, static_cast<int>(r),
                       Padded(items[static_cast<size_t>(top + r - 2)], item_size));
      }
      if (top + page - 1 < count) {
        screen.PutText(1, static_cast<int>(page + 1),
                       std::string(static_cast<size_t>(std::max((width - 10) / 2, 0)), ' ') +
                           std::string(kMoreText));
      } else {
        screen.PutText(1, static_cast<int>(page + 1),
                       std::string(static_cast<size_t>(std::max(width - 1, 0)), ' '));
      }
      drawn_top = top;
    }

    const int bar = static_cast<int>(row);
    if (count > 0)
      screen.Recolour(1, bar, width, bar, colours.highlight_text, colours.highlight_background);
    const uint8_t key = screen.ReadKeyCode();
    if (count > 0) screen.Recolour(1, bar, width, bar, colours.text_colour, colours.background);

    if (screen.ExtendedKey()) {
      const ListKey* found = nullptr;
      for (const ListKey& entry : kListKeys)
        if (entry.scan == key) found = &entry;
      if (found == nullptr) {
        screen.Beep();
      } else {
        switch (found->move) {
          case ListMove::kHome:
            top = 1;
            row = 1;
            break;
          case ListMove::kEnd:
            top = count;
            row = page;
            break;
          case ListMove::kPageUp:
            top -= page;
            break;
          case ListMove::kPageDown:
            top += page;
            break;
          case ListMove::kUp:
            if (row > 1) {
              --row;
            } else {
              --top;
            }
            break;
          case ListMove::kDown:
            if (row < page) {
              ++row;
            } else {
              ++top;
            }
            break;
        }
      }
      row = std::min(row, std::max<int32_t>(count, 1));
    } else if (key == platform::ch::kEnter) {
      result = count > 0 ? top + row - 1 : 0;
      break;
    } else if (key == platform::ch::kEsc) {
      result = 0;
      break;
    } else {
      const uint8_t upper = platform::AsciiUpper(key);
      int32_t match = 0;
      for (int32_t i = 1; i <= count && match == 0; ++i) {
        const std::string& text = items[static_cast<size_t>(i - 1)];
        if (!text.empty() &&
            (static_cast<uint8_t>(text[0]) == key || static_cast<uint8_t>(text[0]) == upper)) {
          match = i;
        }
      }
      if (match > 0) {
        top = match;
        search = match;
      } else {
        // The selection stays where it is (not on the item of an earlier
        // search, which may lie on another page).
        screen.Beep();
        search = top + row - 1;
      }
    }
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
  const int last_column = item_size * (std::max(count, 1) - 1) + 1;
  int column = item_size * (start - 1) + 1;
  if (column > last_column) column = last_column;
  if (column < 1) column = 1;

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
    const uint8_t key = screen.ReadKeyCode();
    screen.Recolour(column, 1, column + item_size - 1, 1, colours.text_colour, colours.background);
    if (screen.ExtendedKey()) {
      switch (key) {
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
    } else if (key == platform::ch::kEnter) {
      // The item whose slot starts at the bar's column (also for slots of
      // one column, where column / item_size + 1 would be one too many).
      result = count > 0 ? (column - 1) / item_size + 1 : 0;
      break;
    } else if (key == platform::ch::kEsc) {
      result = 0;
      break;
    }
  }
  screen.ShowCursor();
  return result;
}

std::string FieldPicker(Screen& screen, Window& window, const std::vector<FieldChoice>& fields,
                        bool include_memo) {
  std::vector<std::string> names;
  for (const FieldChoice& field : fields) {
    if (names.size() >= kMaxPickedFields) break;
    if (field.type == 'M' && !include_memo) continue;
    names.push_back(field.name.substr(0, 12));
  }
  screen.OpenWindow(window);
  const int32_t chosen = PickList(screen, names, 13, 1);
  screen.CloseWindow(window);
  if (chosen < 1 || chosen > static_cast<int32_t>(names.size())) return std::string();
  return names[static_cast<size_t>(chosen - 1)];
}

}  // namespace viewer
