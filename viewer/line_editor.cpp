#include "viewer/line_editor.h"

#include <algorithm>

#include "platform/char_width.h"
#include "platform/keys.h"
#include "table/table_text.h"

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
  platform::Key key;
  Action action;
};

using platform::Key;
namespace ch = platform::ch;
namespace scan = platform::scan;

constexpr KeyBinding kBindings[] = {
    {Key::Char(ch::kBackspace), Action::kBackspace},
    {Key::Char(ch::kTab), Action::kEndEntry},
    {Key::Char(ch::kEnter), Action::kEndEntry},
    {Key::Char(ch::kCtrlO), Action::kEndEntry},
    {Key::Char(ch::kEsc), Action::kAbort},
    {Key::Extended(scan::kShiftTab), Action::kEndEntry},
    {Key::Extended(scan::kUp), Action::kEndEntry},
    {Key::Extended(scan::kPgUp), Action::kEndEntry},
    {Key::Extended(scan::kDown), Action::kEndEntry},
    {Key::Extended(scan::kPgDn), Action::kEndEntry},
    {Key::Extended(scan::kCtrlEnd), Action::kEndEntry},
    {Key::Extended(scan::kCtrlHome), Action::kEndEntry},
    {Key::Extended(scan::kHome), Action::kHome},
    {Key::Extended(scan::kLeft), Action::kLeft},
    {Key::Extended(scan::kRight), Action::kRight},
    {Key::Extended(scan::kEnd), Action::kEnd},
    {Key::Extended(scan::kIns), Action::kToggleMode},
    {Key::Extended(scan::kDel), Action::kDelete},
};

}  // namespace

LineEditor::LineEditor(Screen& screen) : screen_(screen) {}

void LineEditor::EditRefused() { screen_.Beep(); }

bool LineEditor::MayChange() {
  if (edits_double_byte_ || code_page_.kind() != table::CodePageKind::kDoubleByte) return true;
  EditRefused();
  return false;
}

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
  // The line holds at most `width` bytes from the start on, so that a start
  // text longer than the field cannot push the cursor before the first
  // column.
  line.assign(start.substr(0, static_cast<size_t>(width)));
  screen.SetCursorShape(true);
  position_ = 1;

  do {
    // Keep the cursor inside the columns shown. Positions are characters;
    // a wide one takes two columns, a place past the text's end one.
    const int cursor = std::clamp(position_ - 1, 0, width - 1);
    const std::u32string chars = table::TableToScreen(code_page_, line);
    const auto columns_of = [&chars](int at) {
      return at < static_cast<int>(chars.size()) ? platform::CharColumns(chars[at]) : 1;
    };
    if (cursor < offset) offset = cursor;
    int used = 0;  // columns from the first shown to the cursor's, both in
    for (int at = offset; at <= cursor; ++at) used += columns_of(at);
    while (used > view && offset < cursor) used -= columns_of(offset++);
    std::u32string shown;
    if (offset < static_cast<int>(chars.size())) {
      const std::u32string_view rest = std::u32string_view(chars).substr(offset);
      shown = rest.substr(0, platform::CharsThatFit(rest, view));
    }
    shown.append(static_cast<size_t>(std::max(0, view - platform::TextColumns(shown))), U' ');
    screen.PutChars(x, y, shown);
    screen.GotoXY(x + used - columns_of(cursor), y);

    key_ = screen.ReadKey();
    if (key_.extended() || key_.code < 32) {
      SpecialKey();
    } else {
      // A character the code page lacks is no key.
      const std::string typed = table::TypedToTable(code_page_, key_.code);
      if (typed.empty()) {
        screen.Beep();
        continue;
      }
      if (!MayChange()) continue;
      if (first_key_) line.clear();
      const std::vector<size_t> starts = table::CharacterStarts(code_page_, line);
      const size_t count = starts.size() - 1;
      const size_t at = std::min(static_cast<size_t>(position_ - 1), count);
      if (screen.InsertMode() || at >= count) {
        line.insert(starts[at], typed);
      } else {
        line.replace(starts[at], starts[at + 1] - starts[at], typed);
      }
      ++position_;
    }
    first_key_ = false;

    if (static_cast<int>(line.size()) > width) {
      // What no longer fits goes, a whole character at a time.
      screen.Beep();
      while (static_cast<int>(line.size()) > width) {
        const std::vector<size_t> starts = table::CharacterStarts(code_page_, line);
        line.resize(starts[starts.size() - 2]);
      }
      --position_;
    }
    if (position_ > width) {
      if (stay_in_field_ || key_ == Key::Extended(scan::kEnd)) {
        position_ = width;
      } else {
        EndEntry();  // the field is full: the entry ends by itself
      }
    }
  } while (key_ != Key::Char(ch::kEnter) && key_ != Key::Char(ch::kEsc));

  screen.SetCursorShape(false);
  std::string result = screen.AbortFlag() ? std::string(start) : line;
  changed_ = result != start;
  return result;
}

void LineEditor::SpecialKey() {
  Screen& screen = screen_;
  std::string& line = screen.edit_line();
  const std::vector<size_t> starts = table::CharacterStarts(code_page_, line);
  const int length = static_cast<int>(starts.size()) - 1;  // in characters
  // Removes the character `index` (0-based).
  auto erase = [&](int index) {
    line.erase(starts[static_cast<size_t>(index)],
               starts[static_cast<size_t>(index) + 1] - starts[static_cast<size_t>(index)]);
  };
  for (const KeyBinding& binding : kBindings) {
    if (binding.key != key_) continue;
    switch (binding.action) {
      case Action::kBackspace:
        if (position_ >= 2 && position_ - 2 < length) {
          if (!MayChange()) break;
          erase(position_ - 2);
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
        if (position_ >= 1 && position_ <= length && MayChange()) erase(position_ - 1);
        break;
    }
    return;
  }
}

}  // namespace viewer
