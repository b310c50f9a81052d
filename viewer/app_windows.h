// The fixed windows of tablepen, defined once at start and opened and closed
// by the menu actions in nested order.
#ifndef VIEWER_APP_WINDOWS_H_
#define VIEWER_APP_WINDOWS_H_

#include "viewer/screen.h"

namespace viewer {

struct AppWindows {
  Window information;   // the information screen
  Window record_form;   // the record form, (1,1)-(80,24)
  Window prompt_box;    // questions; title set per use
  Window status_line;   // row 25
  Window file_picker;   // "[ FILE SELECT ]", later "[ INDEX ]"
  Window field_picker;  // "[ FIELD SELECT ]"
  Window print_fields;  // "[ PRINT FIELDS SELECT ]"
  Window progress;      // pack and index progress; title set per use
  Window select_list;   // "[ ITEMS ]"
  Window browse_grid;   // the browse grid, (1,1)-(80,24)
  Window help_box;      // "[ KEYS ]", the keys of the form or the grid
};

// Defines every window of `windows` with its corners, colours and title.
void DefineAppWindows(Screen& screen, AppWindows& windows);

// Writes `text` on the status line so that it ends in column `last_column`.
// REQUIRES: the status line is the current window.
void WriteRightAligned(Screen& screen, std::string_view text, int last_column);

}  // namespace viewer

#endif  // VIEWER_APP_WINDOWS_H_
