// Text as a table holds it, and text as the screen shows it.
//
// A table's bytes (field values, field names, memo texts) are in the
// table's code page; the screen's cells are CP437 codes (platform/cp437.h);
// standard output is UTF-8. Every table is read as code page 437 today, so
// table text and screen text have the same bytes, but they are not the same
// thing: each place where table text is shown or printed to standard
// output, and where typed text is stored into a table, goes through one of
// these functions, so that a table in another code page changes them and
// nothing at the places that call them. None of them fails: a character the
// other side cannot show becomes "?".
#ifndef TABLE_TABLE_TEXT_H_
#define TABLE_TABLE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace table {

// Table text as screen text (CP437 cell codes), byte for byte in length.
std::string TableToScreen(std::string_view table_text);
// Screen text (typed into a field or a memo) as table text.
std::string ScreenToTable(std::string_view screen_text);
// Table text as UTF-8, for standard output and files other tools read.
std::string TableToUtf8(std::string_view table_text);
// One typed character (a CP437 code of 32 or more) as the table's byte.
uint8_t ScreenCharToTable(uint8_t screen_char);

}  // namespace table

#endif  // TABLE_TABLE_TEXT_H_
