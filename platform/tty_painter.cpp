#include "platform/tty_painter.h"

#include <term.h>
// term.h names every capability as a macro; these two are ordinary words here.
#undef columns
#undef lines

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/char_width.h"
#include "platform/cp437.h"

namespace platform {
namespace {

// TERM names (prefixes) of terminals that take DECSCUSR ("ESC [ n SP q")
// for the cursor shape even where their terminfo entry has no Ss.
constexpr std::string_view kDecscusrTerms[] = {
    "xterm", "tmux",    "rxvt",  "alacritty", "foot",    "vte",
    "gnome", "konsole", "kitty", "st-",       "wezterm", "contour",
};

// DECSCUSR styles: 4 steady underline (overwrite), 2 steady block (insert),
// 0 the terminal's default.
constexpr int kShapeUnderline = 4;
constexpr int kShapeBlock = 2;
constexpr std::string_view kDecscusrReset = "\x1b[0 q";
// The Linux console's own cursor sizes: 2 underline, 4 lower half (the
// insert shape), 0 default.
constexpr std::string_view kLinuxUnderline = "\x1b[?2c";
constexpr std::string_view kLinuxHalf = "\x1b[?4c";
constexpr std::string_view kLinuxReset = "\x1b[?0c";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string StringCap(const char* name) {
  char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): (char*)-1 is tigetstr's "not a string cap"
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return StripPadding(value);
}

std::string Expand(const std::string& cap, int a) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a);
  return s ? s : "";
}

std::string Expand(const std::string& cap, int a, int b) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

}  // namespace

std::string StripPadding(std::string_view cap) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const size_t close = cap.find('>', i + 2);
      if (close != std::string_view::npos &&
          cap.substr(i + 2, close - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out.push_back(cap[i]);
  }
  return out;
}

ColourDepth ChooseColourDepth(int colours, const char* no_color) {
  if (no_color != nullptr && no_color[0] != '\0') return ColourDepth::kMonochrome;
  if (colours < 8) return ColourDepth::kMonochrome;
  if (colours < 16) return ColourDepth::kEight;
  return ColourDepth::kSixteen;
}

TermStyle StyleForAttr(uint8_t attr, ColourDepth depth) {
  const int fg = AttrForeground(attr);
  const int bg = AttrBackground(attr);
  const bool bright = fg >= 8;
  TermStyle style;
  style.blink = AttrBlinks(attr);
  switch (depth) {
    case ColourDepth::kSixteen:
      style.foreground = TerminalColour(fg) + (bright ? 8 : 0);
      style.background = TerminalColour(bg);
      break;
    case ColourDepth::kEight:
      style.foreground = TerminalColour(fg);
      style.background = TerminalColour(bg);
      style.bold = bright;
      break;
    case ColourDepth::kMonochrome:
      style.bold = bright;
      style.reverse = bg != 0;
      break;
  }
  return style;
}

TermCaps LoadTermCaps(const char* term, const char* no_color) {
  TermCaps caps;
  caps.clear = StringCap("clear");
  caps.cup = StringCap("cup");
  caps.sgr0 = StringCap("sgr0");
  caps.bold = StringCap("bold");
  caps.blink = StringCap("blink");
  caps.rev = StringCap("rev");
  caps.setaf = StringCap("setaf");
  caps.setab = StringCap("setab");
  caps.setf = StringCap("setf");
  caps.setb = StringCap("setb");
  caps.civis = StringCap("civis");
  caps.cnorm = StringCap("cnorm");
  caps.rmam = StringCap("rmam");
  caps.smam = StringCap("smam");
  caps.smacs = StringCap("smacs");
  caps.rmacs = StringCap("rmacs");
  caps.acsc = StringCap("acsc");
  caps.wraps_at_margin = tigetflag("am") > 0;
  caps.deferred_wrap = tigetflag("xenl") > 0;
  const int colours = tigetnum("colors");
  caps.depth = ChooseColourDepth(colours, no_color);
  caps.direct_colour = colours > 256 || tigetflag("RGB") > 0;

  const std::string_view name = term ? term : "";
  const std::string ss = StringCap("Ss");
  bool decscusr = false;
  for (std::string_view prefix : kDecscusrTerms) decscusr = decscusr || StartsWith(name, prefix);
  // tmux takes DECSCUSR whatever TERM its panes are given ("screen" by default).
  const char* tmux = std::getenv("TMUX");
  decscusr = decscusr || (StartsWith(name, "screen") && tmux != nullptr && tmux[0] != '\0');
  if (!ss.empty()) {
    caps.cursor_underline = Expand(ss, kShapeUnderline);
    caps.cursor_insert = Expand(ss, kShapeBlock);
    caps.cursor_reset = StringCap("Se");
    if (caps.cursor_reset.empty()) caps.cursor_reset = kDecscusrReset;
  } else if (decscusr) {
    caps.cursor_underline = "\x1b[" + std::to_string(kShapeUnderline) + " q";
    caps.cursor_insert = "\x1b[" + std::to_string(kShapeBlock) + " q";
    caps.cursor_reset = kDecscusrReset;
  } else if (StartsWith(name, "linux")) {
    caps.cursor_underline = kLinuxUnderline;
    caps.cursor_insert = kLinuxHalf;
    caps.cursor_reset = kLinuxReset;
  }
  return caps;
}

int BrightRgb(int terminal_colour) {
  // The light colours: 0x55 in each primary the colour lacks, 0xFF in those it has.
  const int bits = terminal_colour & 7;  // ANSI: 1 red, 2 green, 4 blue
  return ((bits & 1) ? 0xFF0000 : 0x550000) | ((bits & 2) ? 0x00FF00 : 0x005500) |
         ((bits & 4) ? 0x0000FF : 0x000055);
}

std::string TooSmallMessage(int columns, int rows) {
  return "this program needs a terminal of at least " + std::to_string(kColumns) + " x " +
         std::to_string(kRows) + "; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows);
}

std::string TooSmallNotice(int columns, int rows) {
  return "Enlarge the terminal to at least " + std::to_string(kColumns) + " x " +
         std::to_string(kRows) + " (now " + std::to_string(columns) + " x " + std::to_string(rows) +
         ")";
}

TtyPainter::TtyPainter(TermCaps caps, int columns, int rows)
    : caps_(std::move(caps)), columns_(columns), rows_(rows) {}

void TtyPainter::Invalidate() {
  shadow_valid_ = false;
  pen_.reset();
  cursor_x_ = cursor_y_ = -1;
  cursor_visible_.reset();
  cursor_shape_.reset();
}

void TtyPainter::Start(std::string* out) {
  if (!caps_.rmam.empty() && !caps_.smam.empty()) {
    *out += caps_.rmam;
    margins_off_ = true;
  }
  Resize(columns_, rows_, out);
}

void TtyPainter::Resize(int columns, int rows, std::string* out) {
  columns_ = columns;
  rows_ = rows;
  Invalidate();
  // Reset first: many terminals clear in the current background colour.
  *out += caps_.sgr0;
  ForgetLineDrawing();
  *out += caps_.clear;
  pen_ = TermStyle{};
  cursor_x_ = cursor_y_ = 0;
  if (TooSmall()) {
    std::string notice = TooSmallNotice(columns_, rows_);
    // Never into the last column, so it cannot wrap whatever the margins do.
    if (static_cast<int>(notice.size()) > columns_ - 1) notice.resize(std::max(columns_ - 1, 0));
    *out += notice;
    cursor_x_ = cursor_y_ = -1;
  }
}

std::string TtyPainter::Cup(int row, int column) const { return Expand(caps_.cup, row, column); }

std::string TtyPainter::Colour(const std::string& cap, const std::string& pc_ordered_cap,
                               int colour) const {
  if (!cap.empty())
    return Expand(cap, caps_.direct_colour && colour >= 8 ? BrightRgb(colour) : colour);
  // setf and setb number the colours as colour numbers do; the map is its own inverse.
  return Expand(pc_ordered_cap, TerminalColour(colour & 7) + (colour & 8));
}

void TtyPainter::SetPen(const TermStyle& want, std::string* out) {
  if (pen_ && *pen_ == want) return;
  // A flag can only be turned off by turning everything off.
  const bool reset = !pen_ || (pen_->bold && !want.bold) || (pen_->blink && !want.blink) ||
                     (pen_->reverse && !want.reverse);
  TermStyle now = reset ? TermStyle{} : *pen_;
  if (reset) {
    *out += caps_.sgr0;
    ForgetLineDrawing();
  }
  if (want.bold && !now.bold) *out += caps_.bold;
  if (want.blink && !now.blink) *out += caps_.blink;
  if (want.reverse && !now.reverse) *out += caps_.rev;
  if (want.foreground >= 0 && want.foreground != now.foreground)
    *out += Colour(caps_.setaf, caps_.setf, want.foreground);
  if (want.background >= 0 && want.background != now.background)
    *out += Colour(caps_.setab, caps_.setb, want.background);
  pen_ = want;
}

void TtyPainter::LineDrawing(bool on, std::string* out) {
  if (line_drawing_ == on) return;
  *out += on ? caps_.smacs : caps_.rmacs;
  line_drawing_ = on;
}

void TtyPainter::AppendShown(char32_t shown, std::string* out) {
  if (caps_.charset.utf8()) {
    AppendUtf8(*out, shown);
    return;
  }
  if (std::optional<uint8_t> byte = caps_.charset.Encode(shown)) {
    if (!caps_.rmacs.empty()) LineDrawing(false, out);
    out->push_back(static_cast<char>(*byte));
    return;
  }
  if (std::optional<char> acs = LineDrawingFor(shown)) {
    const size_t at = caps_.acsc.find(*acs);
    // acsc is pairs; the terminal's character follows the VT100 one.
    if (!caps_.smacs.empty() && at != std::string::npos && at % 2 == 0 &&
        at + 1 < caps_.acsc.size()) {
      LineDrawing(true, out);
      out->push_back(caps_.acsc[at + 1]);
      return;
    }
    if (!caps_.rmacs.empty()) LineDrawing(false, out);
    out->push_back(LineDrawingFallback(*acs));
    return;
  }
  if (!caps_.rmacs.empty()) LineDrawing(false, out);
  out->push_back('?');
  if (CharColumns(shown) == 2) out->push_back(' ');
}

void TtyPainter::PutCell(int x, int y, Cell cell, char32_t shown, std::string* out) {
  AppendShown(shown, out);
  shadow_[y][x] = cell;
  // In the last column the cursor stays or wraps, depending on the margins
  // and the terminal: take it as unknown.
  const bool wide = shown >= kFirstWideChar && cell.ch == shown && CharColumns(shown) == 2;
  const int next = x + (wide ? 2 : 1);
  cursor_x_ = next < columns_ ? next : -1;
  if (cursor_x_ < 0) cursor_y_ = -1;
}

void TtyPainter::MoveTo(int x, int y, const Grid& grid, std::string* out) {
  if (cursor_x_ == x && cursor_y_ == y) return;
  std::string cup = Cup(y, x);
  if (cursor_y_ == y && cursor_x_ >= 0 && cursor_x_ < x && shadow_valid_ && pen_) {
    // Rewriting the few cells in between may be shorter than a move.
    std::string fill;
    bool same = true;
    for (int k = cursor_x_; k < x && same && fill.size() < cup.size(); ++k) {
      const Cell shown = shadow_[y][k];
      // Only cells of one column each, shown as they are, can be rewritten.
      same = shown == grid.At(k, y) && StyleForAttr(shown.attr, caps_.depth) == *pen_ &&
             grid.ShownAt(k, y) == shown.ch && CharColumns(shown.ch) == 1 &&
             (caps_.charset.utf8() || (shown.ch < 0x7F && line_drawing_ == false));
      AppendUtf8(fill, shown.ch);
    }
    if (same && fill.size() < cup.size()) {
      *out += fill;
      cursor_x_ = x;
      return;
    }
  }
  *out += cup;
  cursor_x_ = x;
  cursor_y_ = y;
}

void TtyPainter::SetCursorShape(CursorShape shape, std::string* out) {
  if (caps_.cursor_underline.empty() || cursor_shape_ == shape) return;
  *out += shape == CursorShape::kHalfBlock ? caps_.cursor_insert : caps_.cursor_underline;
  cursor_shape_ = shape;
  shape_changed_ = true;
}

void TtyPainter::Paint(const Grid& grid, std::string* out) {
  if (TooSmall()) return;
  // A terminal that wraps as soon as its bottom-right cell is written would
  // scroll: leave that cell alone there.
  const bool skip_corner = caps_.wraps_at_margin && !caps_.deferred_wrap && !margins_off_ &&
                           columns_ == kColumns && rows_ == kRows;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const Cell want = grid.At(x, y);
      if (shadow_valid_ && shadow_[y][x] == want) continue;
      if (skip_corner && x == kColumns - 1 && y == kRows - 1) {
        shadow_[y][x] = want;
        continue;
      }
      const char32_t shown = grid.ShownAt(x, y);
      if (shown == 0) {
        // The right half of a wide character: sent with the character.
        shadow_[y][x] = want;
        continue;
      }
      MoveTo(x, y, grid, out);
      SetPen(StyleForAttr(want.attr, caps_.depth), out);
      PutCell(x, y, want, shown, out);
    }
  }
  shadow_valid_ = true;

  const Cursor& cursor = grid.cursor();
  if (cursor.visible) {
    MoveTo(std::clamp(cursor.x, 0, kColumns - 1), std::clamp(cursor.y, 0, kRows - 1), grid, out);
    if (cursor_visible_ != true) {
      *out += caps_.cnorm;
      cursor_visible_ = true;
      cursor_shape_.reset();  // cnorm may set the shape too (the Linux console's does)
    }
    SetCursorShape(cursor.shape, out);
  } else if (cursor_visible_ != false) {
    *out += caps_.civis;
    cursor_visible_ = false;
  }
}

void TtyPainter::Finish(const Cursor& cursor, std::string* out) {
  if (!caps_.charset.utf8()) *out += caps_.rmacs;
  ForgetLineDrawing();
  *out += caps_.sgr0;
  pen_ = TermStyle{};
  *out += caps_.cnorm;
  cursor_visible_ = true;
  if (shape_changed_) *out += caps_.cursor_reset;
  shape_changed_ = false;
  cursor_shape_.reset();
  *out += Cup(std::clamp(cursor.y, 0, kRows - 1), std::clamp(cursor.x, 0, kColumns - 1));
  cursor_x_ = cursor_y_ = -1;
  if (margins_off_) *out += caps_.smam;
  margins_off_ = false;
}

std::string TtyPainter::EmergencyRestore() const {
  std::string out =
      (caps_.charset.utf8() ? "" : caps_.rmacs) + caps_.sgr0 + caps_.cnorm + caps_.cursor_reset;
  if (!caps_.rmam.empty() && !caps_.smam.empty()) out += caps_.smam;
  out += Cup(kRows - 1, 0);
  out += "\r\n";
  return out;
}

}  // namespace platform
