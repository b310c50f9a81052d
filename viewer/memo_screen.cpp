#include "viewer/memo_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/char_width.h"
#include "platform/screen.h"
#include "table/table_text.h"
#include "viewer/error_box_sink.h"

namespace viewer {
namespace {

// Windows of the editor (colour numbers of platform/screen.h).
constexpr WindowLayout kStatusWindowLayout{1, 23, 80, 25, 14, 0, 7, 0, 7, true, "", true};
constexpr WindowLayout kEditWindowLayout{1, 1, 80, 22, 7, 0, 7, 0, 7, false, "", true};
constexpr WindowLayout kHelpWindowLayout{29,  2, 51, 20, 14, 0, 14, 0, 7, true, kMemoHelpTitle,
                                         true};

// The status line: row 24 of the screen, column and line from column 55.
// Column 80 is the status window's frame and is left alone.
constexpr int kStatusRow = 24;
constexpr int kStatusColumn = 55;
constexpr int kStatusLastColumn = 79;

// The help box's lines. Ctrl-W is there for terminals that cannot send
// Ctrl-End.
constexpr std::array<std::string_view, 6> kHelpLines = {{
    "Toggle Ins  - Ins",
    "Delete Char - Del",
    "Delete Line - Ctl-Y",
    "Quit        - Ctl-End",
    "           or Ctl-W",
    "Press any Key",
}};

// `text` from screen column `columns` on (0-based): the characters before
// it left out, and a wide character that the column cuts shown as a blank.
std::u32string FromColumn(std::u32string_view text, int columns) {
  int skipped = 0;
  size_t at = 0;
  while (at < text.size() && skipped < columns) skipped += platform::CharColumns(text[at++]);
  std::u32string shown(static_cast<size_t>(skipped - columns), U' ');
  while (at < text.size() && platform::CharColumns(text[at]) == 0) ++at;
  return shown.append(text.substr(at));
}

}  // namespace

MemoScreen::MemoScreen(Screen& screen) : screen_(screen) {
  screen_.DefineWindow(status_window_, kStatusWindowLayout);
  screen_.DefineWindow(edit_window_, kEditWindowLayout);
  screen_.DefineWindow(help_window_, kHelpWindowLayout);
}

bool MemoScreen::Edit(table::MemoLines& lines, const table::CodePage& page) {
  const table::MemoLines original = lines;
  const bool cursor_visible = screen_.grid().cursor().visible;

  ErrorBoxSink errors(screen_);
  MemoEditor editor(
      lines, errors, [this] { screen_.Beep(); }, edit_window_.InsideHeight());
  editor.set_code_page(page);
  code_page_ = page;
  screen_.OpenWindow(status_window_);
  screen_.Write(editor.editable() ? kMemoStatusText : kMemoReadOnlyText);
  screen_.OpenWindow(edit_window_);

  editor.Start();
  screen_.SetInsertMode(true);
  screen_.SetAbortFlag(false);
  screen_.SetCursorShape(true);
  screen_.ShowCursor();

  for (;;) {
    Draw(editor);
    const platform::Key key = screen_.ReadKey();
    const MemoKeyResult result = editor.HandleKey(key);
    if (editor.insert_mode() != screen_.InsertMode()) {
      screen_.SetInsertMode(editor.insert_mode());
      screen_.SetCursorShape(editor.insert_mode());
    }
    if (result == MemoKeyResult::kHelp) ShowHelp();
    if (result == MemoKeyResult::kAbort) screen_.SetAbortFlag(true);
    if (result == MemoKeyResult::kQuit || result == MemoKeyResult::kAbort) break;
  }

  screen_.SetCursorShape(false);
  screen_.SetInsertMode(false);
  screen_.CloseWindow(edit_window_);
  screen_.CloseWindow(status_window_);
  if (cursor_visible) {
    screen_.ShowCursor();
  } else {
    screen_.HideCursor();
  }
  if (screen_.AbortFlag()) {
    lines = original;
    return false;
  }
  return true;
}

// The whole edit area from the top line, then the status and the cursor.
// Lines wider than the window (a wrap width above 80) are shown from the
// screen column that keeps the cursor on the screen; a wide character is
// never shown cut in two at either edge.
void MemoScreen::Draw(const MemoEditor& editor) {
  const int width = edit_window_.InsideWidth();
  const int offset = std::max(0, editor.cursor_column() - width);
  screen_.NormalColours();
  for (int row = 1; row <= editor.window_height(); ++row) {
    const int32_t number = editor.top_line() + row - 1;
    std::u32string shown;
    if (number >= 1 && number <= editor.line_count()) {
      shown = FromColumn(table::TableToScreen(code_page_, editor.lines().lines[number - 1].text),
                         offset);
    }
    screen_.PutChars(1, row, FitColumns(shown, width));
  }
  DrawStatus(editor);
  screen_.GotoXY(editor.cursor_column() - offset, editor.cursor_row());
}

void MemoScreen::DrawStatus(const MemoEditor& editor) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "Col: %2d   Line: %ld    ", editor.cursor_column(),
                static_cast<long>(editor.current_line()));
  // Blank to the end of the row, so that nothing of a longer column or line
  // number shown before is left behind.
  std::string status = numbers;
  status.resize(static_cast<size_t>(kStatusLastColumn - kStatusColumn + 1), ' ');
  platform::TextWriter& writer = screen_.writer();
  writer.SetWindow(1, kStatusRow, kStatusLastColumn, kStatusRow);
  screen_.SetTextAttr(platform::MakeAttr(status_window_.text_colour, status_window_.background));
  screen_.PutText(kStatusColumn, 1, status);
  // Back to the edit area.
  writer.SetWindow(edit_window_.x1, edit_window_.y1, edit_window_.x2, edit_window_.y2);
  screen_.NormalColours();
}

void MemoScreen::ShowHelp() {
  screen_.OpenWindow(help_window_);
  int row = 1;
  for (std::string_view line : kHelpLines) screen_.PutText(1, row++, line);
  screen_.GotoXY(1, row);
  screen_.WaitKey();
  screen_.CloseWindow(help_window_);
}

bool EditMemo(Screen& screen, table::MemoLines& lines, const table::CodePage& page) {
  MemoScreen memo_screen(screen);
  return memo_screen.Edit(lines, page);
}

}  // namespace viewer
