// The one-line field editor of the viewer.
//
// `LineEditor::EditLine` edits a text of at most `width` characters at a
// position of the current window, with insert and overwrite modes, cursor
// keys and ESC. Keys that end or steer the entry (Tab, Enter, arrows, PgUp,
// PgDn, Ctrl-End, Ctrl-Home, ...) go through the virtual `SpecialKey`, which
// a record form overrides to add its own keys (F9, F10): the override looks
// at `key()` and ends the entry with `EndEntry()` (the key being handled
// becomes Enter while the screen's last_key() keeps the key that was pressed).
//
// Horizontal scrolling: when `view_width` is smaller than `width`, the text
// is shown in `view_width` columns and scrolls sideways with the cursor; the
// field still takes `width` characters. The record form uses this for
// character fields wider than its value columns (more than 66 characters):
// EditLine(text, 13, row, field_width, 66).
//
// The text is in a code page (set_code_page; code page 437, the viewer's
// own, unless a table's is set): `width` counts its bytes, positions count
// its characters, each shown as the screen shows it; a typed character is
// stored as its bytes there, and one the code page lacks beeps. A
// character whose bytes no longer fit beeps and is not kept.
//
// All keyboard state is the Screen's: after EditLine, screen.last_key() is
// the key that ended the entry (or the typed character that filled the
// field), and screen.AbortFlag() tells ESC.
#ifndef VIEWER_LINE_EDITOR_H_
#define VIEWER_LINE_EDITOR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "table/code_page.h"
#include "viewer/screen.h"

namespace viewer {

class LineEditor {
 public:
  // `screen` must outlive the editor. Stay in field starts set.
  explicit LineEditor(Screen& screen);
  virtual ~LineEditor() = default;
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Edits `start` at column x, row y of the current window (1-based,
  // relative to its inside), at most `width` characters, shown in
  // `view_width` columns (0 or >= width: `width` columns). Writes in the
  // current text attribute, clipped to the window. Returns the edited text,
  // or `start` after ESC. The first printable key replaces the whole text;
  // a start text longer than `width` is edited cut to `width` characters.
  // When the cursor runs past the last column the entry ends by itself
  // (last_key() keeps the typed character), unless stay in field is set or the
  // key was End; then the cursor stays on the last column.
  // REQUIRES: 1 <= width <= 255.
  virtual std::string EditLine(std::string_view start, int x, int y, int width, int view_width = 0);

  // Handles key() when it is an extended key or a control code below 32: Backspace, Home, Left,
  // Right, End, Ins, Del edit; Tab, Enter, Shift-Tab, Ctrl-O, Up, PgUp, Down, PgDn, Ctrl-End and
  // Ctrl-Home end the entry as Enter; ESC empties the line and sets
  // AbortFlag (the entry ends and returns its start text). Others: nothing.
  virtual void SpecialKey();

  // Whether typing past the last column keeps the cursor there (true) or
  // ends the entry (false).
  bool stay_in_field() const { return stay_in_field_; }
  void set_stay_in_field(bool stay) { stay_in_field_ = stay; }
  // The code page of the texts edited from now on. `page` is copied.
  void set_code_page(const table::CodePage& page) { code_page_ = page; }
  const table::CodePage& code_page() const { return code_page_; }
  // Whether double-byte text is edited (the prompts' search texts) or only
  // shown (a record form's fields, whose wide characters the columns do not
  // count): a key that would change it then calls EditRefused, which beeps
  // (a record form also says why).
  void set_edits_double_byte(bool edits) { edits_double_byte_ = edits; }
  virtual void EditRefused();

  // True when the last EditLine's result differs from its start text.
  bool changed() const { return changed_; }

  // For SpecialKey overrides: the key being handled, and the way to end the
  // entry as Enter does without touching the screen's last_key().
  platform::Key key() const { return key_; }
  void EndEntry() { key_ = platform::Key::Char(platform::ch::kEnter); }
  Screen& screen() { return screen_; }

 protected:
  // The 1-based cursor position in the edit line (screen().edit_line()).
  int position_ = 1;
  platform::Key key_;       // the key being handled
  bool first_key_ = false;  // the next typed character replaces the text
  bool changed_ = false;
  bool stay_in_field_ = true;

  // Implementation details.
 private:
  // Whether the key being handled may change the text; calls EditRefused
  // when it may not.
  bool MayChange();

  Screen& screen_;
  table::CodePage code_page_;
  bool edits_double_byte_ = true;
};

}  // namespace viewer

#endif  // VIEWER_LINE_EDITOR_H_
