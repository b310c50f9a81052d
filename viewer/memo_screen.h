// The memo editor on screen: full-screen editing of a memo text.
//
// The edit area (1,1)-(80,22) shows 22 lines of the memo from the window's
// top line; the status window (1,23)-(80,25) shows the keys and the cursor's
// column and line; F1 opens the help box. Keys are read through the viewer's
// Screen (Ctrl-W counts as Ctrl-End there), and every key is handled by the
// editor's model (memo_editor.h). Inconsistencies of the line list and a
// lost first line are shown in the error box (codes 710 and 750) and the
// editing carries on.
//
// The record form opens the editor on a memo field:
//
//   table.ReadMemo(reference);                      // fills table.memo_lines()
//   if (viewer::EditMemo(screen, table.memo_lines())) {  // Ctrl-End: keep the text
//     reference = table.WriteMemo();
//   }                                                // ESC: the lines are as they came
//
// Afterwards the screen's AbortFlag is set when the user left with ESC and
// clear when he left with Ctrl-End, InsertMode is off, and the screen under
// the editor's windows is restored.
#ifndef VIEWER_MEMO_SCREEN_H_
#define VIEWER_MEMO_SCREEN_H_

#include <string>
#include <string_view>

#include "table/code_page.h"
#include "table/memo_lines.h"
#include "viewer/memo_editor.h"
#include "viewer/screen.h"

namespace viewer {

// The texts the editor shows.
constexpr std::string_view kMemoStatusText = " F1 for Help    CTRL-END to Quit    ESC to Abort";
constexpr std::string_view kMemoHelpTitle = "[ Edit Help ]";
// The status text of a memo shown but not edited (double-byte code pages).
constexpr std::string_view kMemoReadOnlyText = " F1 for Help    ESC to Quit    Not edited here";

// The editor's three windows, defined once, and the key loop.
class MemoScreen {
 public:
  // Defines the windows. `screen` must outlive the memo screen.
  explicit MemoScreen(Screen& screen);
  MemoScreen(const MemoScreen&) = delete;
  MemoScreen& operator=(const MemoScreen&) = delete;

  // Edits `lines` (wrapped at lines.line_width, limited to 1 .. 252) until
  // the user presses Ctrl-End (true: the edited text is in `lines`) or ESC
  // (false: `lines` is given back exactly as it came). An empty list comes
  // back from Ctrl-End as one empty line when nothing was typed. The text
  // is in the code page `page` (see MemoEditor::set_code_page).
  bool Edit(table::MemoLines& lines, const table::CodePage& page = table::CodePage());

  // Implementation details.
 private:
  void Draw(const MemoEditor& editor);
  void DrawStatus(const MemoEditor& editor);
  void ShowHelp();

  Screen& screen_;
  table::CodePage code_page_;  // of the memo being edited
  Window status_window_;
  Window edit_window_;
  Window help_window_;
};

// Runs the editor once on `lines` with a MemoScreen of its own; the result
// is that of MemoScreen::Edit.
bool EditMemo(Screen& screen, table::MemoLines& lines,
              const table::CodePage& page = table::CodePage());

}  // namespace viewer

#endif  // VIEWER_MEMO_SCREEN_H_
