/*
 * Judges a memo line by the characters of its code page: whether it fits a width, and whether a
 * soft end after it reads as a blank.
 */
#include "table/memo_lines.h"

#include "platform/char_width.h"
#include "table/table_text.h"

namespace table {

bool MemoLineFits(const CodePage& page, std::string_view text, int width) {
  return PrefixWithin(page, text, width, kMaxMemoLineLength) == text.size() ||
         NextCharStart(page, text, 0) == text.size();
}

bool SoftEndStandsForBlank(const CodePage& page, std::string_view text) {
  if (text.empty() || text.back() == ' ' || text.back() == '-') return false;
  // The last byte may be only part of a character, so its start is looked up first.
  const size_t last = CharStartBefore(page, text, text.size());
  return platform::CharColumns(page.CharAt(text, last).ch) < 2;
}

}  // namespace table
