#include "table/memo_lines.h"

#include "platform/char_width.h"
#include "table/table_text.h"

namespace table {

bool MemoLineFits(const CodePage& page, std::string_view text, int width) {
  if (text.empty() || NextCharStart(page, text, 0) == text.size()) return true;
  return text.size() <= static_cast<size_t>(kMaxMemoLineLength) && TextColumns(page, text) <= width;
}

bool SoftEndStandsForBlank(const CodePage& page, std::string_view text) {
  if (text.empty() || text.back() == ' ' || text.back() == '-') return false;
  const size_t last = CharStartBefore(page, text, text.size());
  return platform::CharColumns(page.CharAt(text, last).ch) < 2;
}

}  // namespace table
