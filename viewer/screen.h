// The viewer's screen and keyboard layer: framed windows that save and
// restore the screen beneath them and form a stack, text output into the
// current window, direct recolouring of cells for highlight bars, the cursor
// shapes, key reading with extended keys, the beep, and the error box through
// which every part of the viewer reports a failure.
//
// `Screen` owns every piece of program-wide state of this layer: the current
// window and the root window, the text writer, the keyboard state (`last_key`,
// `InsertMode`, `AbortFlag`), the one line being edited by
// `LineEditor::EditLine` and the error window. The program makes exactly one
// and passes it by reference to everything that draws or reads keys.
//
// Coordinates: window corners (`Window::x1` ... `y2`), `SaveCells`,
// `RestoreCells` and `PutCell` are absolute 1-based screen positions
// (column 1-80, row 1-25). Text output, `GotoXY`, `PutText` and `Recolour`
// are 1-based and relative to the current screen window, which is the inside
// of the current window when it is framed. Nothing here fails: writes outside
// the screen window are clipped, and failures of the program are shown with
// `ErrorBox` and survived.
#ifndef VIEWER_SCREEN_H_
#define VIEWER_SCREEN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/session.h"
#include "platform/text_writer.h"

namespace viewer {

// `text` laid out in exactly `columns` columns of the screen: cut after the
// characters that fit (by their widths, platform/char_width.h), blanks after
// them. A table's text in a field of the form or a column of the grid.
std::u32string FitColumns(std::u32string_view text, int columns);

// Frame characters (code page 437, as every text of the viewer's own is;
// the writers below turn them into the characters the cells hold).
constexpr uint8_t kFrameTopLeft = 213;
constexpr uint8_t kFrameHorizontal = 205;
constexpr uint8_t kFrameTopRight = 184;
constexpr uint8_t kFrameVertical = 179;
constexpr uint8_t kFrameBottomLeft = 212;
constexpr uint8_t kFrameBottomRight = 190;

constexpr size_t kMaxTitleLength = 80;
constexpr size_t kMaxEditLineLength = 255;

// What DefineWindow takes: the outer corners (absolute, 1-based) and colours
// as colour numbers of platform/screen.h (text 0-15, 16-31 blinking;
// backgrounds 0-7).
struct WindowLayout {
  int x1 = 1, y1 = 1, x2 = platform::kColumns, y2 = platform::kRows;
  int text_colour = 7;
  int background = 0;
  int frame_colour = 7;
  int highlight_text = 0;
  int highlight_background = 7;
  bool framed = false;
  std::string_view title;  // at most kMaxTitleLength characters are kept
  bool save_screen = false;
};

// A window descriptor. The program defines each window once (DefineWindow)
// and opens and closes it many times, always in nested order. The fields are
// public so that callers can read corners and colours; change them only
// through DefineWindow and SetTitle. Not copyable or movable: an open window
// is linked into the window stack by address.
struct Window {
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int x1 = 1, y1 = 1, x2 = platform::kColumns, y2 = platform::kRows;  // outer corners
  uint8_t frame_colour = 7;
  uint8_t background = 0;
  uint8_t text_colour = 7;
  uint8_t highlight_background = 7;
  uint8_t highlight_text = 0;
  int saved_x = 1, saved_y = 1;  // absolute cursor, saved when another window opens over it
  bool framed = false;
  std::string title;  // shown centred in the top frame line
  bool save_screen = false;
  std::vector<platform::Cell> save_buffer;  // the cells beneath, while open
  Window* previous = nullptr;               // the window current when this one opened
  bool open = false;                        // between OpenWindow and CloseWindow

  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  // Width and height of the usable area (inside the frame when framed).
  int InsideWidth() const { return framed ? Width() - 2 : Width(); }
  int InsideHeight() const { return framed ? Height() - 2 : Height(); }
};

// The colours of a window, as WindowColours returns them.
struct WindowColourSet {
  int text_colour, background, frame_colour, highlight_text, highlight_background;
};
// The outer corners of a window, absolute 1-based.
struct WindowCornerSet {
  int x1, y1, x2, y2;
};

class Screen {
 public:
  // Takes over the session's grid: text colour 7 on 0, the keyboard state
  // cleared, the root window (1,1)-(80,25) open and current, the error window
  // defined. The monochrome scheme is used when session.Monochrome() says so.
  // `session` must outlive the screen.
  explicit Screen(platform::Session& session);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  platform::Session& session() { return session_; }
  platform::Grid& grid() { return session_.grid(); }
  // True when every window is shown light grey on black with inverse highlights.
  bool monochrome() const { return monochrome_; }

  // ---- Windows ---------------------------------------------------------

  // Fills the descriptor (on a monochrome display: frame 7, background 0,
  // text 7, highlight 0 on 7 whatever was asked), takes at most 80
  // characters of the title and prepares the save buffer. Does not draw.
  // REQUIRES: `window` is not open.
  void DefineWindow(Window& window, const WindowLayout& layout);
  void DefineWindow(Window& window, int x1, int y1, int x2, int y2, int text_colour, int background,
                    int frame_colour, int highlight_text, int highlight_background, bool framed,
                    std::string_view title, bool save_screen);

  // Makes `window` current: saves the cursor into the previous window, saves
  // the screen beneath (when asked), draws the frame with its title (when
  // framed), makes the inside the screen window and clears it in the
  // window's text colour on its background; cursor at (1,1).
  // REQUIRES: `window` is defined, not open, and outlives its being open.
  void OpenWindow(Window& window);
  // Restores the screen beneath (when saved), makes the previous window
  // current again with its normal colours, its screen window and the cursor
  // it had when `window` opened. REQUIRES: `window` is the current window.
  void CloseWindow(Window& window);
  // Replaces the title (at most 80 characters); shown at the next opening.
  void SetTitle(Window& window, std::string_view title);

  Window& current_window() { return *current_; }
  Window& root_window() { return root_; }

  // The text and background for writing become the current window's normal
  // pair, or its highlight pair.
  void NormalColours();
  void HighlightColours();
  WindowColourSet WindowColours() const;
  WindowCornerSet WindowCorners() const;

  // Gives the cells (x1,y1)-(x2,y2), relative to the screen window and
  // clipped to it, the attribute of `text_colour` (16-31 blink) on
  // `background`, keeping their characters. The cursor does not move.
  void Recolour(int x1, int y1, int x2, int y2, int text_colour, int background);
  // Copies the cells of the absolute rectangle, rows top to bottom, each
  // left to right; RestoreCells puts back what SaveCells took of the same
  // rectangle.
  std::vector<platform::Cell> SaveCells(int x1, int y1, int x2, int y2) const;
  void RestoreCells(int x1, int y1, int x2, int y2, const std::vector<platform::Cell>& cells);
  // Writes one cell, a CP437 code, at an absolute position in the current
  // text attribute; never moves the cursor or scrolls (the bottom-right
  // corner is safe).
  void PutCell(int column, int row, uint8_t ch);
  // Writes code points from an absolute position as PutChars lays them
  // out, clipped at the screen's right edge; the cursor stays.
  void PutCharsAt(int column, int row, std::u32string_view text);

  // ---- Text output into the current screen window ------------------------
  // Console-style output: wraps at the right edge and scrolls the screen
  // window at the bottom. Bell (7), backspace, CR and LF act in Write.
  // Texts are CP437 bytes; the ...Chars forms take code points, for text in
  // another character set (a table's, converted by the caller).

  void GotoXY(int x, int y) { writer_.GotoXY(x, y); }
  int WhereX() const { return writer_.WhereX(); }
  int WhereY() const { return writer_.WhereY(); }
  void TextColor(int colour) { writer_.TextColor(colour); }
  void TextBackground(int colour) { writer_.TextBackground(colour); }
  void SetTextAttr(uint8_t attr) { writer_.SetAttr(attr); }
  uint8_t TextAttr() const { return writer_.attr(); }
  void Write(std::string_view text) { writer_.Write(text); }
  void WriteLn(std::string_view text = {}) {
    writer_.Write(text);
    writer_.WriteLn();
  }
  void WriteChars(std::u32string_view text) { writer_.WriteChars(text); }
  void ClrScr() { writer_.ClrScr(); }
  void ClrEol() { writer_.ClrEol(); }
  // Inserts a blank row at the cursor's row (rows below move down, the last
  // is lost) or deletes the cursor's row (rows below move up, a blank row
  // comes in at the bottom); blanks in the current attribute.
  void InsertLine();
  void DeleteLine();
  // Writes `text` at (x, y) of the screen window, every byte as its glyph,
  // clipped at the window's right edge: it never wraps or scrolls. The
  // cursor ends just after the text, or on the last column when the text
  // reaches the edge. Positions outside the window write nothing.
  void PutText(int x, int y, std::string_view text);
  // PutText of characters given as code points, laid out by their widths
  // (platform/char_width.h): a wide character takes two cells, one that
  // the edge would cut becomes a blank in the last column, a zero-width
  // one is dropped.
  void PutChars(int x, int y, std::u32string_view text);
  // The writer itself, for what the forwarders above do not cover.
  platform::TextWriter& writer() { return writer_; }
  // Shows the screen now (long operations show progress with it).
  void Refresh() { session_.Refresh(); }

  // ---- Cursor shape ------------------------------------------------------

  void HideCursor();
  void ShowCursor();
  // The insert shape (half block) or the overwrite shape (underline).
  void SetCursorShape(bool insert);

  // ---- Keyboard ----------------------------------------------------------

  // Waits for a key and returns it; last_key() becomes it. Ctrl-W is read
  // as Ctrl-End. At the end of input or on a signal the session's hooks run
  // and the program exits.
  platform::Key ReadKey();
  // ReadKey with the result ignored.
  void WaitKey() { ReadKey(); }
  // True when a key can be read without waiting.
  bool KeyWaiting() { return session_.KeyWaiting(); }
  // Whether ESC was typed ahead, taking it out of the keys waiting and
  // leaving every other key for ReadKey (a long search stops at it).
  bool EscTyped() { return session_.TakeTypedKey(platform::Key::Char(platform::ch::kEsc)); }
  // A 600 Hz tone for 200 ms (the terminal bell where there is no speaker).
  void Beep() { session_.Beep(600, 200); }

  // The key ReadKey returned last (the error box's own key excepted).
  platform::Key last_key() const { return last_key_; }
  // Insert (true) or overwrite; shared by EditLine and the memo editor.
  bool InsertMode() const { return insert_mode_; }
  void SetInsertMode(bool insert) { insert_mode_ = insert; }
  // Set by ESC inside EditLine and the memo editor.
  bool AbortFlag() const { return abort_flag_; }
  void SetAbortFlag(bool abort) { abort_flag_ = abort; }

  // The line being edited by LineEditor::EditLine (only one runs at a time).
  std::string& edit_line() { return edit_line_; }

  // ---- Error box ---------------------------------------------------------

  // Opens the error window (8,10)-(73,16) "[ ERROR ]", writes "Error " and
  // the code, the code's message from the table (table::MessageOfCode) when
  // it has one, and `text`, each on its own line (a text that would run
  // into the box's last row is cut there, so the code never scrolls out of
  // sight); waits for a key, closes
  // the window and returns. Never ends the program. last_key() is left
  // as it was, so a caller steering by the key that ended an
  // entry is not thrown off by the key that closed the box; so are the text
  // attribute, the cursor position and its visibility.
  void ErrorBox(int code, std::string_view text);
  // The same box with `text` alone, for a message that is no failure.
  void NoticeBox(std::string_view text);
  // The key that closed the last error box.
  platform::Key error_box_key() const { return error_key_; }

  // Implementation details.
 private:
  // Lays `text` out into the cells of 0-based (column, row) on, at most
  // `room` columns of it; returns the columns written.
  int LayOutChars(int column, int row, int room, std::u32string_view text);
  void MessageBox(std::optional<int> code, std::string_view text);
  void DrawFrame(Window& window);
  void SetScreenWindow(const Window& window);

  platform::Session& session_;
  platform::TextWriter writer_;
  bool monochrome_;
  Window root_;
  Window error_window_;
  Window* current_ = nullptr;
  platform::Key last_key_;
  bool insert_mode_ = false;
  bool abort_flag_ = false;
  std::string edit_line_;
  platform::Key error_key_;
};

}  // namespace viewer

#endif  // VIEWER_SCREEN_H_
