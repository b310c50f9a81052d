// Text as a table holds it, and text as the screen shows it.
//
// A table's bytes (field values, field names, memo texts) are in the
// table's code page (code_page.h); the screen's cells hold Unicode
// characters. Each place where table text is shown goes through
// TableToScreen, and each place where a typed character is stored into a
// table through TypedToTable, so that the code page decides both and the
// places that call them need not know it. None of them fails: bytes that
// are no character show as U+FFFD, and a character the code page lacks
// gives no bytes.
#ifndef TABLE_TABLE_TEXT_H_
#define TABLE_TABLE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "table/code_page.h"

namespace table {

// Table text as the characters the screen shows, one code point a
// character of the code page (a byte that is no character is one U+FFFD).
std::u32string TableToScreen(const CodePage& page, std::string_view table_text);

// Where each character of `table_text` starts (byte offsets), with the
// text's size last: the character i is bytes [starts[i], starts[i + 1]).
// TableToScreen gives one code point for each.
std::vector<size_t> CharacterStarts(const CodePage& page, std::string_view table_text);

// Stepping over the characters of table text, for every editor of it: the
// one place that knows how many bytes a character of the code page takes.
// A byte that is no character is a character of one byte, so that deleting
// it deletes that byte alone. Positions are byte offsets; `at` is always the
// start of a character or the text's size.

// Where the character after the one at `at` starts (`at` + its bytes).
// REQUIRES: at < table_text.size().
size_t NextCharStart(const CodePage& page, std::string_view table_text, size_t at);

// Where the character that ends at `at` starts. REQUIRES: 0 < at.
size_t CharStartBefore(const CodePage& page, std::string_view table_text, size_t at);

// The screen columns of the first `bytes` bytes of `table_text` (all of it
// by default), each character as wide as platform/char_width.h says.
int TextColumns(const CodePage& page, std::string_view table_text,
                size_t bytes = std::string_view::npos);

// The end of the longest start of `table_text` that takes at most
// `columns` screen columns and at most `max_bytes` bytes, zero-width
// characters right after its last character taken with it. It is also
// where a cursor standing `columns` columns from the start lands: on the
// character that covers that column (a column in the right half of a wide
// character lands on the character), or at the end of a narrower text.
// The columns it takes go to *used when `used` is given.
size_t PrefixWithin(const CodePage& page, std::string_view table_text, int columns,
                    size_t max_bytes = std::string_view::npos, int* used = nullptr);

// A typed character as the table's bytes; empty when the code page lacks it.
std::string TypedToTable(const CodePage& page, char32_t typed);

}  // namespace table

#endif  // TABLE_TABLE_TEXT_H_
