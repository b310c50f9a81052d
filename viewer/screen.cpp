#include "viewer/screen.h"

#include <algorithm>
#include <cassert>

#include "platform/char_width.h"
#include "platform/cp437.h"
#include "table/error_sink.h"

namespace viewer {
namespace {

using platform::Cell;
using platform::MakeAttr;

// The error window: (8,10)-(73,16), yellow on black, framed, saving.
constexpr std::string_view kNoticeTitle = "[ NOTICE ]";
constexpr WindowLayout kErrorWindowLayout{8, 10, 73, 16, 14, 0, 14, 0, 14, true, "[ ERROR ]", true};

// On a monochrome display every window is light grey on black with an
// inverse highlight.
constexpr int kMonoText = 7, kMonoBackground = 0, kMonoFrame = 7;
constexpr int kMonoHighlightText = 0, kMonoHighlightBackground = 7;

}  // namespace

Screen::Screen(platform::Session& session)
    : session_(session),
      writer_(session.grid(), [&session] { session.Bell(); }),
      monochrome_(session.Monochrome()) {
  // The root window is the whole screen, 7 on 0, no frame, nothing saved.
  DefineWindow(root_, WindowLayout{});
  root_.open = true;
  current_ = &root_;
  SetScreenWindow(root_);
  writer_.SetAttr(MakeAttr(7, 0));
  DefineWindow(error_window_, kErrorWindowLayout);
}

// ---- Windows ---------------------------------------------------------------

void Screen::DefineWindow(Window& window, const WindowLayout& layout) {
  assert(!window.open);
  window.x1 = layout.x1;
  window.y1 = layout.y1;
  window.x2 = layout.x2;
  window.y2 = layout.y2;
  if (monochrome_) {
    window.text_colour = kMonoText;
    window.background = kMonoBackground;
    window.frame_colour = kMonoFrame;
    window.highlight_text = kMonoHighlightText;
    window.highlight_background = kMonoHighlightBackground;
  } else {
    window.text_colour = static_cast<uint8_t>(layout.text_colour);
    window.background = static_cast<uint8_t>(layout.background);
    window.frame_colour = static_cast<uint8_t>(layout.frame_colour);
    window.highlight_text = static_cast<uint8_t>(layout.highlight_text);
    window.highlight_background = static_cast<uint8_t>(layout.highlight_background);
  }
  window.framed = layout.framed;
  window.title = std::string(layout.title.substr(0, kMaxTitleLength));
  window.save_screen = layout.save_screen;
  window.save_buffer.clear();
  window.saved_x = window.x1;
  window.saved_y = window.y1;
  window.previous = nullptr;
}

void Screen::DefineWindow(Window& window, int x1, int y1, int x2, int y2, int text_colour,
                          int background, int frame_colour, int highlight_text,
                          int highlight_background, bool framed, std::string_view title,
                          bool save_screen) {
  DefineWindow(window,
               WindowLayout{x1, y1, x2, y2, text_colour, background, frame_colour, highlight_text,
                            highlight_background, framed, title, save_screen});
}

void Screen::SetScreenWindow(const Window& window) {
  if (window.framed) {
    writer_.SetWindow(window.x1 + 1, window.y1 + 1, window.x2 - 1, window.y2 - 1);
  } else {
    writer_.SetWindow(window.x1, window.y1, window.x2, window.y2);
  }
}

void Screen::OpenWindow(Window& window) {
  assert(!window.open);
  if (window.open) return;
  window.previous = current_;
  current_ = &window;
  window.open = true;
  const platform::Cursor& cursor = grid().cursor();
  window.previous->saved_x = cursor.x + 1;
  window.previous->saved_y = cursor.y + 1;
  if (window.save_screen) {
    window.save_buffer = SaveCells(window.x1, window.y1, window.x2, window.y2);
  }
  writer_.SetAttr(MakeAttr(window.frame_colour, window.background));
  if (window.framed) DrawFrame(window);
  SetScreenWindow(window);
  writer_.SetAttr(MakeAttr(window.text_colour, window.background));
  writer_.ClrScr();
}

void Screen::CloseWindow(Window& window) {
  assert(window.open && current_ == &window);
  if (!window.open || window.previous == nullptr) return;
  if (window.save_screen) {
    RestoreCells(window.x1, window.y1, window.x2, window.y2, window.save_buffer);
    window.save_buffer.clear();
  }
  window.open = false;
  current_ = window.previous;
  window.previous = nullptr;
  Window& back = *current_;
  writer_.SetAttr(MakeAttr(back.text_colour, back.background));
  SetScreenWindow(back);
  // The saved cursor is absolute; put it back as it was.
  grid().cursor().x = std::clamp(back.saved_x, 1, platform::kColumns) - 1;
  grid().cursor().y = std::clamp(back.saved_y, 1, platform::kRows) - 1;
}

void Screen::SetTitle(Window& window, std::string_view title) {
  window.title = std::string(title.substr(0, kMaxTitleLength));
}

// The frame goes straight into the grid in the current attribute (frame
// colour on the window's background); the screen window, attribute and
// cursor stay as they are, and the bottom-right corner cannot scroll.
void Screen::DrawFrame(Window& window) {
  const uint8_t attr = writer_.attr();
  auto put = [&](int column, int row, uint8_t ch) {
    grid().Set(column - 1, row - 1, Cell{platform::Cp437ToUnicode(ch), attr});
  };
  const int w = window.Width();
  // Top line with the title centred; a title too long is cut to w - 2
  // characters, and the stored title with it.
  put(window.x1, window.y1, kFrameTopLeft);
  for (int x = window.x1 + 1; x < window.x2; ++x) put(x, window.y1, kFrameHorizontal);
  put(window.x2, window.y1, kFrameTopRight);
  if (!window.title.empty()) {
    if (static_cast<int>(window.title.size()) > w - 2) {
      window.title.resize(static_cast<size_t>(std::max(w - 2, 0)));
    }
    const int length = static_cast<int>(window.title.size());
    const int start = (w - length) / 2 + 1;  // character of the line, 1-based
    for (int i = 0; i < length; ++i) {
      put(window.x1 + start - 1 + i, window.y1, static_cast<uint8_t>(window.title[i]));
    }
  }
  for (int y = window.y1 + 1; y < window.y2; ++y) {
    put(window.x1, y, kFrameVertical);
    put(window.x2, y, kFrameVertical);
  }
  put(window.x1, window.y2, kFrameBottomLeft);
  for (int x = window.x1 + 1; x < window.x2; ++x) put(x, window.y2, kFrameHorizontal);
  PutCell(window.x2, window.y2, kFrameBottomRight);
}

void Screen::NormalColours() {
  writer_.SetAttr(MakeAttr(current_->text_colour, current_->background));
}

void Screen::HighlightColours() {
  writer_.SetAttr(MakeAttr(current_->highlight_text, current_->highlight_background));
}

WindowColourSet Screen::WindowColours() const {
  return WindowColourSet{current_->text_colour, current_->background, current_->frame_colour,
                         current_->highlight_text, current_->highlight_background};
}

WindowCornerSet Screen::WindowCorners() const {
  return WindowCornerSet{current_->x1, current_->y1, current_->x2, current_->y2};
}

void Screen::Recolour(int x1, int y1, int x2, int y2, int text_colour, int background) {
  const uint8_t attr = MakeAttr(text_colour, background);
  const int left = writer_.WindowLeft(), top = writer_.WindowTop();
  const int right = writer_.WindowRight(), bottom = writer_.WindowBottom();
  for (int y = std::max(top + y1 - 1, top); y <= std::min(top + y2 - 1, bottom); ++y) {
    for (int x = std::max(left + x1 - 1, left); x <= std::min(left + x2 - 1, right); ++x) {
      grid().SetAttr(x - 1, y - 1, attr);
    }
  }
}

std::vector<Cell> Screen::SaveCells(int x1, int y1, int x2, int y2) const {
  return session_.grid().Copy(platform::Rect{x1 - 1, y1 - 1, x2 - 1, y2 - 1});
}

void Screen::RestoreCells(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells) {
  const platform::Rect rect{x1 - 1, y1 - 1, x2 - 1, y2 - 1};
  if (cells.size() != static_cast<size_t>(rect.Width()) * rect.Height()) return;
  grid().Paste(rect, cells);
}

void Screen::PutCell(int column, int row, uint8_t ch) {
  grid().Set(column - 1, row - 1, Cell{platform::Cp437ToUnicode(ch), writer_.attr()});
}

// ---- Text output -------------------------------------------------------------

void Screen::InsertLine() {
  const int left = writer_.WindowLeft() - 1, right = writer_.WindowRight() - 1;
  const int row = grid().cursor().y, bottom = writer_.WindowBottom() - 1;
  for (int y = bottom; y > row; --y)
    for (int x = left; x <= right; ++x) grid().Set(x, y, grid().At(x, y - 1));
  grid().Fill(platform::Rect{left, row, right, row}, Cell{U' ', writer_.attr()});
}

void Screen::DeleteLine() {
  const int left = writer_.WindowLeft() - 1, right = writer_.WindowRight() - 1;
  const int row = grid().cursor().y, bottom = writer_.WindowBottom() - 1;
  grid().ScrollUp(platform::Rect{left, row, right, bottom}, Cell{U' ', writer_.attr()});
}

void Screen::PutText(int x, int y, std::string_view text) {
  PutChars(x, y, platform::Cp437ToCodePoints(text));
}

std::u32string FitColumns(std::u32string_view text, int columns) {
  columns = std::max(columns, 0);
  std::u32string fitted(text.substr(0, platform::CharsThatFit(text, columns)));
  fitted.append(static_cast<size_t>(columns - platform::TextColumns(fitted)), U' ');
  return fitted;
}

void Screen::PutChars(int x, int y, std::u32string_view text) {
  const int width = writer_.WindowRight() - writer_.WindowLeft() + 1;
  const int height = writer_.WindowBottom() - writer_.WindowTop() + 1;
  if (x < 1 || y < 1 || x > width || y > height) return;
  const int used = LayOutChars(writer_.WindowLeft() - 1 + x - 1, writer_.WindowTop() - 1 + y - 1,
                               width - x + 1, text);
  writer_.GotoXY(std::min(x + used, width), y);
}

void Screen::PutCharsAt(int column, int row, std::u32string_view text) {
  if (column < 1 || row < 1 || column > platform::kColumns || row > platform::kRows) return;
  LayOutChars(column - 1, row - 1, platform::kColumns - column + 1, text);
}

int Screen::LayOutChars(int column, int row, int room, std::u32string_view text) {
  int used = 0;  // columns written
  for (size_t at = 0; at < text.size(); ++at) {
    // A run of one-column characters goes into the cells at once.
    size_t run = 0;
    while (at + run < text.size() && run < static_cast<size_t>(room - used) &&
           text[at + run] < platform::kFirstNotNarrow)
      ++run;
    if (run > 0) {
      grid().SetNarrow(column + used, row, text.substr(at, run), writer_.attr());
      used += static_cast<int>(run);
      at += run - 1;
      continue;
    }
    const char32_t c = text[at];
    const int columns = platform::CharColumns(c);
    if (used + columns > room) {
      // A wide character cut by the edge: a blank in the last column instead.
      if (used < room) grid().Set(column + used++, row, Cell{U' ', writer_.attr()});
      break;
    }
    if (columns == 0) continue;
    grid().Set(column + used, row, Cell{c, writer_.attr()});
    if (columns == 2)
      grid().Set(column + used + 1, row, Cell{platform::kWideContinuation, writer_.attr()});
    used += columns;
  }
  return used;
}

// ---- Cursor shape ------------------------------------------------------------

void Screen::HideCursor() { grid().cursor().visible = false; }
void Screen::ShowCursor() { grid().cursor().visible = true; }

void Screen::SetCursorShape(bool insert) {
  grid().cursor().shape =
      insert ? platform::CursorShape::kHalfBlock : platform::CursorShape::kUnderline;
}

// ---- Keyboard ----------------------------------------------------------------

platform::Key Screen::ReadKey() {
  platform::Key key = session_.ReadKey();
  if (key == platform::Key::Char(platform::ch::kCtrlW))
    key = platform::Key::Extended(platform::scan::kCtrlEnd);
  last_key_ = key;
  return key;
}

// ---- Error box ---------------------------------------------------------------

void Screen::ErrorBox(int code, std::string_view text) { MessageBox(code, text); }

void Screen::NoticeBox(std::string_view text) { MessageBox(std::nullopt, text); }

void Screen::MessageBox(std::optional<int> code, std::string_view text) {
  // An error while the error box itself is up (it reads a key and nothing
  // else) cannot happen; never open the window twice.
  if (error_window_.open) return;
  const platform::Key saved_key = last_key_;
  const bool cursor_visible = grid().cursor().visible;
  const uint8_t attr = writer_.attr();
  // A notice is no failure: its box says so in its title.
  if (!code) SetTitle(error_window_, kNoticeTitle);
  OpenWindow(error_window_);
  if (code) {
    Write("Error " + std::to_string(*code));
    WriteLn();
    std::string_view message = table::MessageOfCode(*code);
    if (!message.empty()) WriteLn(message);
  }
  // The text wraps in the box; one too long for it (a deep directory path)
  // would scroll the code out of sight, so it ends where the last row of
  // the box begins.
  const int last_row = error_window_.InsideHeight();
  for (char32_t ch : platform::ReportTextToCodePoints(text)) {
    if (WhereY() >= last_row && ch != 7 && ch != 8 && ch != 13) break;
    if (ch < 0x80) {
      const char byte = static_cast<char>(ch);  // a control acts
      Write(std::string_view(&byte, 1));
    } else {
      WriteChars(std::u32string_view(&ch, 1));
    }
  }
  if (WhereY() < last_row) WriteLn();
  error_key_ = ReadKey();
  CloseWindow(error_window_);
  SetTitle(error_window_, kErrorWindowLayout.title);
  // The box interrupts whatever the caller was writing: its colours and
  // cursor come back as they were.
  writer_.SetAttr(attr);
  grid().cursor().visible = cursor_visible;
  // The caller's own last key is left as the error box found it; the box's
  // key is kept in error_box_key.
  last_key_ = saved_key;
}

}  // namespace viewer
