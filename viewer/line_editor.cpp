#include "viewer/line_editor.h"

#include <algorithm>

#include "platform/keys.h"

namespace viewer {
namespace {

enum class Action {
  kBackspace,   // delete the character before the cursor
  kEndEntry,    // end the entry as Enter does
  kAbort,       // ESC: empty the line, set AbortFlag
  kHome,        // cursor to the first character
  kLeft,        // one to the left, not before the first
  kRight,       // one to the right, at most just past the end
  kEnd,         // just past the last character
  kToggleMode,  // insert / overwrite
  kDelete,      // delete the character at the cursor
};

struct KeyBinding {
  bool extended;  // a scan code (true) or a control character
  uint8_t code;
  Action action;
};

namespace scan = platform::scan;

constexpr KeyBinding kBindings[] = {
    {false, 8, Action::kBackspace},
    {false, 9, Action::kEndEntry},   // Tab
    {false, 13, Action::kEndEntry},  // Enter
    {false, 15, Action::kEndEntry},  // Ctrl-O
    {false, 27, Action::kAbort},     // ESC
    {true, scan::kShiftTab, Action::kEndEntry},
    {true, scan::kUp, Action::kEndEntry},
    {true, scan::kPgUp, Action::kEndEntry},
    {true, scan::kDown, Action::kEndEntry},
    {true, scan::kPgDn, Action::kEndEntry},
    {true, scan::kCtrlEnd, Action::kEndEntry},
    {true, scan::kCtrlHome, Action::kEndEntry},
    {true, scan::kHome, Action::kHome},
    {true, scan::kLeft, Action::kLeft},
    {true, scan::kRight, Action::kRight},
    {true, scan::kEnd, Action::kEnd},
    {true, scan::kIns, Action::kToggleMode},
    {true, scan::kDel, Action::kDelete},
};

}  // namespace

LineEditor::LineEditor(Screen& screen) : screen_(screen) {}

std::string LineEditor::EditLine(std::string_view start, int x, int y, int width, int view_width) {
  Screen& screen = screen_;
  std::string& line = screen.edit_line();
  width = std::clamp(width, 1, static_cast<int>(kMaxEditLineLength));
  const int view = (view_width <= 0 || view_width >= width) ? width : view_width;
  int offset = 0;  // index of the first character shown (horizontal scrolling)

  screen.SetInsertMode(true);
  screen.SetAbortFlag(false);
  changed_ = false;
  first_key_ = true;
  // The line holds at most `width` characters from the start on, so that
  // a start text longer than the field cannot push the cursor before the
  // first column.
  line.assign(start.substr(0, static_cast<size_t>(width)));
  screen.SetCursorShape(true);
  position_ = 1;

  do {
    // Keep the cursor inside the columns shown.
    const int cursor = std::clamp(position_ - 1, 0, width - 1);
    if (cursor < offset) offset = cursor;
    if (cursor >= offset + view) offset = cursor - view + 1;
    std::string shown =
        offset < static_cast<int>(line.size()) ? line.substr(offset, view) : std::string();
    shown.resize(static_cast<size_t>(view), ' ');
    screen.PutText(x, y, shown);
    screen.GotoXY(x + cursor - offset, y);

    key_ = screen.ReadKeyCode();
    if (screen.ExtendedKey() || key_ < 32) {
      SpecialKey();
    } else {
      if (first_key_) line.clear();
      const size_t at = static_cast<size_t>(std::min<int>(position_ - 1, line.size()));
      if (screen.InsertMode() || at >= line.size()) {
        line.insert(at, 1, static_cast<char>(key_));
      } else {
        line[at] = static_cast<char>(key_);
      }
      ++position_;
    }
    first_key_ = false;

    if (static_cast<int>(line.size()) > width) {
      screen.Beep();
      line.pop_back();
      --position_;
    }
    if (position_ > width) {
      if (stay_in_field_ || (screen.ExtendedKey() && key_ == platform::scan::kEnd)) {
        position_ = width;
      } else {
        key_ = platform::ch::kEnter;  // the field is full: the entry ends by itself
      }
    }
  } while (key_ != platform::ch::kEnter && key_ != platform::ch::kEsc);

  screen.SetCursorShape(false);
  std::string result = screen.AbortFlag() ? std::string(start) : line;
  changed_ = result != start;
  return result;
}

void LineEditor::SpecialKey() {
  Screen& screen = screen_;
  std::string& line = screen.edit_line();
  const int length = static_cast<int>(line.size());
  const bool extended = screen.ExtendedKey();
  for (const KeyBinding& binding : kBindings) {
    if (binding.extended != extended || binding.code != key_) continue;
    switch (binding.action) {
      case Action::kBackspace:
        if (position_ >= 2 && position_ - 2 < length) {
          line.erase(static_cast<size_t>(position_ - 2), 1);
          --position_;
        } else if (position_ >= 2) {
          --position_;
        }
        break;
      case Action::kEndEntry:
        EndEntry();
        break;
      case Action::kAbort:
        line.clear();
        screen.SetAbortFlag(true);
        break;
      case Action::kHome:
        position_ = 1;
        break;
      case Action::kLeft:
        if (position_ > 1) --position_;
        break;
      case Action::kRight:
        if (position_ <= length) ++position_;
        break;
      case Action::kEnd:
        position_ = length + 1;
        break;
      case Action::kToggleMode:
        screen.SetInsertMode(!screen.InsertMode());
        screen.SetCursorShape(screen.InsertMode());
        break;
      case Action::kDelete:
        if (position_ >= 1 && position_ <= length)
          line.erase(static_cast<size_t>(position_ - 1), 1);
        break;
    }
    return;
  }
}

}  // namespace viewer
