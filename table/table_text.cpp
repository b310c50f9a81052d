#include "table/table_text.h"

#include "platform/cp437.h"

namespace table {

// Tables are read as code page 437, the screen's own: the bytes stay.
std::string TableToScreen(std::string_view table_text) { return std::string(table_text); }

std::string ScreenToTable(std::string_view screen_text) { return std::string(screen_text); }

uint8_t ScreenCharToTable(uint8_t screen_char) { return screen_char; }

std::string TableToUtf8(std::string_view table_text) {
  return platform::Cp437ToUtf8(TableToScreen(table_text));
}

}  // namespace table
