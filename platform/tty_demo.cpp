// tty_demo: a test-only program for the real terminal back end.
//
// Opens a session on the terminal, draws a known screen (a double-line box,
// CP437 glyphs, the 16 colours, a blinking word) and shows the name of each
// key pressed until Esc. Ins switches the cursor between the overwrite and
// insert shapes. `--pid-file FILE` writes the process id there (so a test
// can signal it). Ends with status 0 on Esc, 128 + n on signal n.
//
// Used by tty_e2e_test.cpp under tmux, and by hand:
//   build/tests/tty_demo
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/session.h"

namespace {

using platform::Cell;
using platform::Grid;
using platform::Key;

constexpr int kHistoryRow = 18;
constexpr int kLastKeyRow = 20;
constexpr int kModeRow = 21;
constexpr int kHelpRow = 23;
constexpr uint8_t kText = platform::MakeAttr(7, 0);

// Writes characters from (x, y) in one attribute.
void Put(Grid& grid, int x, int y, std::u32string_view text, uint8_t attr) {
  for (char32_t c : text) grid.Set(x++, y, Cell{c, attr});
}
// Writes CP437 bytes from (x, y) in one attribute.
void Put(Grid& grid, int x, int y, std::string_view bytes, uint8_t attr) {
  Put(grid, x, y, platform::Cp437ToCodePoints(bytes), attr);
}

void ClearRow(Grid& grid, int y) {
  grid.Fill(platform::Rect{0, y, platform::kColumns - 1, y}, platform::kBlankCell);
}

void DrawScreen(Grid& grid, bool monochrome) {
  const uint8_t frame = platform::MakeAttr(15, 1);
  const int x1 = 0, y1 = 0, x2 = 59, y2 = 7;
  grid.Fill(platform::Rect{x1, y1, x2, y2}, Cell{U' ', frame});
  for (int x = x1 + 1; x < x2; ++x) {
    grid.Set(x, y1, Cell{platform::Cp437ToUnicode(205), frame});
    grid.Set(x, y2, Cell{platform::Cp437ToUnicode(205), frame});
  }
  for (int y = y1 + 1; y < y2; ++y) {
    grid.Set(x1, y, Cell{platform::Cp437ToUnicode(186), frame});
    grid.Set(x2, y, Cell{platform::Cp437ToUnicode(186), frame});
  }
  grid.Set(x1, y1, Cell{platform::Cp437ToUnicode(201), frame});
  grid.Set(x2, y1, Cell{platform::Cp437ToUnicode(187), frame});
  grid.Set(x1, y2, Cell{platform::Cp437ToUnicode(200), frame});
  grid.Set(x2, y2, Cell{platform::Cp437ToUnicode(188), frame});
  Put(grid, 24, y1, " TTY DEMO ", platform::MakeAttr(14, 1));
  Put(grid, 2, 2, "Glyphs: ", frame);
  // Smileys, suits, bullet; shades and blocks; e acute, sharp s, half,
  // degree, plus-minus, pi, the house and the arrows.
  Put(grid, 10, 2,
      "\x01\x02\x03\x04\x05\x06\x07 \xb0\xb1\xb2\xdb\xdc\xdf "
      "\x82\xe1\xab\xf8\xf1\xe3\x7f\x18\x19\x1a\x1b",
      frame);
  Put(grid, 2, 4, "Colours:", frame);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int c = 0; c < 16; ++c)
    grid.Set(11 + c, 4, Cell{static_cast<char32_t>(kHex[c]), platform::MakeAttr(c, 0)});
  for (int c = 0; c < 8; ++c) Put(grid, 11 + 2 * c, 5, "  ", platform::MakeAttr(0, c));
  Put(grid, 30, 4, "red on blue", platform::MakeAttr(4, 1));
  Put(grid, 30, 5, "BLINK", platform::MakeAttr(14 + 16, 0));
  Put(grid, 2, 6, monochrome ? "Monochrome: yes" : "Monochrome: no", frame);

  Put(grid, 0, kHistoryRow - 1, "Keys:", kText);
  Put(grid, 0, kLastKeyRow, "Last key: (none)", kText);
  Put(grid, 0, kModeRow, "Mode: overwrite", kText);
  Put(grid, 0, kHelpRow, "Press keys; Ins switches the cursor; Esc ends.", kText);
  grid.cursor() = platform::Cursor{0, kHelpRow, true, platform::CursorShape::kUnderline};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--pid-file") {
      if (std::FILE* f = std::fopen(args[i + 1].c_str(), "w")) {
        std::fprintf(f, "%d\n", static_cast<int>(getpid()));
        std::fclose(f);
      }
    }
  }
  platform::StatusOr<std::unique_ptr<platform::Session>> opened = platform::Session::Create({});
  if (!opened.ok()) {
    std::fprintf(stderr, "tty_demo: %s\n", opened.status().message().c_str());
    return 1;
  }
  std::unique_ptr<platform::Session> session = std::move(opened).value();
  Grid& grid = session->grid();
  DrawScreen(grid, session->Monochrome());
  std::u32string history;
  bool insert = false;
  for (;;) {
    const Key key = session->ReadKey();
    if (key == Key::Char(platform::ch::kEsc)) break;
    // A character by itself, whatever its code; other keys by their names.
    const std::u32string name = !key.extended() && key.code >= 128
                                    ? U"'" + std::u32string(1, key.code) + U"'"
                                    : platform::Cp437ToCodePoints(platform::KeyName(key));
    if (key == Key::Extended(platform::scan::kIns)) {
      insert = !insert;
      ClearRow(grid, kModeRow);
      Put(grid, 0, kModeRow, insert ? "Mode: insert" : "Mode: overwrite", kText);
      grid.cursor().shape =
          insert ? platform::CursorShape::kHalfBlock : platform::CursorShape::kUnderline;
    }
    ClearRow(grid, kLastKeyRow);
    Put(grid, 0, kLastKeyRow, U"Last key: " + name, kText);
    history += (history.empty() ? U"" : U" ") + name;
    if (history.size() > platform::kColumns) history.erase(0, history.size() - platform::kColumns);
    ClearRow(grid, kHistoryRow);
    Put(grid, 0, kHistoryRow, history, kText);
  }
  ClearRow(grid, kHelpRow);
  Put(grid, 0, kHelpRow, "Bye.", kText);
  grid.cursor() = platform::Cursor{0, kHelpRow, true, platform::CursorShape::kUnderline};
  session->Exit(0);
}
