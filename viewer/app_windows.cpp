/*
 * Keeps the corners, colours and titles of the fixed windows in one table and defines the windows
 * from it. DefineAppWindows walks the table and defines the matching member of the caller's
 * AppWindows; WriteRightAligned places a text by its last column.
 */
#include "viewer/app_windows.h"

#include <array>

namespace viewer {
namespace {

struct WindowRow {
  // A pointer to member, so that one constant table serves any AppWindows object; a window without
  // a row in kWindows is not defined here.
  Window AppWindows::*window;
  WindowLayout layout;
};

//      corners            text bg frame hi-text hi-bg framed title        save
const std::array<WindowRow, 11> kWindows = {{
    {&AppWindows::information, {18, 3, 63, 23, 14, 2, 7, 1, 7, true, "", true}},
    {&AppWindows::record_form, {1, 1, 80, 24, 14, 1, 7, 1, 7, true, "", true}},
    {&AppWindows::prompt_box, {20, 8, 60, 11, 1, 7, 14, 7, 0, true, "", true}},
    {&AppWindows::status_line, {1, 25, 80, 25, 14, 4, 14, 4, 7, false, "", true}},
    {&AppWindows::file_picker, {5, 5, 55, 20, 14, 1, 7, 0, 3, true, "[ FILE SELECT ]", true}},
    {&AppWindows::field_picker, {32, 2, 48, 15, 14, 0, 14, 0, 7, true, "[ FIELD SELECT ]", true}},
    {&AppWindows::print_fields,
     {1, 16, 80, 24, 14, 1, 14, 0, 7, true, "[ PRINT FIELDS SELECT ]", true}},
    {&AppWindows::progress, {10, 10, 70, 15, 1, 7, 14, 7, 0, true, "", true}},
    {&AppWindows::select_list, {10, 2, 70, 22, 14, 1, 7, 1, 7, true, "[ ITEMS ]", true}},
    {&AppWindows::browse_grid, {1, 1, 80, 24, 14, 1, 7, 1, 7, true, "", true}},
    {&AppWindows::help_box, {16, 2, 64, 24, 1, 7, 14, 7, 0, true, "[ KEYS ]", true}},
}};

}  // namespace

void DefineAppWindows(Screen& screen, AppWindows& windows) {
  for (const WindowRow& row : kWindows) screen.DefineWindow(windows.*(row.window), row.layout);
}

void WriteRightAligned(Screen& screen, std::string_view text, int last_column) {
  // A text of 10 bytes that ends in column 80 starts at 80 - 10 + 1 = 71.
  int x = last_column - static_cast<int>(text.size()) + 1;
  if (x < 1) x = 1;
  screen.GotoXY(x, 1);
  screen.Write(text);
}

}  // namespace viewer
