#include "table/table_text.h"

#include <algorithm>

#include "platform/char_width.h"

namespace table {

std::u32string TableToScreen(const CodePage& page, std::string_view table_text) {
  std::u32string shown;
  shown.reserve(table_text.size());
  if (page.kind() == CodePageKind::kSingleByte) {
    for (char c : table_text) shown.push_back(page.CharOfByte(static_cast<uint8_t>(c)));
    return shown;
  }
  for (size_t at = 0; at < table_text.size();) {
    const TextChar ch = page.CharAt(table_text, at);
    shown.push_back(ch.ch);
    at += ch.size;
  }
  return shown;
}

std::vector<size_t> CharacterStarts(const CodePage& page, std::string_view table_text) {
  std::vector<size_t> starts;
  starts.reserve(table_text.size() + 1);
  for (size_t at = 0; at < table_text.size(); at = NextCharStart(page, table_text, at))
    starts.push_back(at);
  starts.push_back(table_text.size());
  return starts;
}

size_t NextCharStart(const CodePage& page, std::string_view table_text, size_t at) {
  if (page.kind() == CodePageKind::kSingleByte) return at + 1;
  return at + page.CharAt(table_text, at).size;
}

size_t CharStartBefore(const CodePage& page, std::string_view table_text, size_t at) {
  switch (page.kind()) {
    case CodePageKind::kSingleByte:
      return at - 1;
    case CodePageKind::kUtf8: {
      // A character of n bytes is a lead byte and n - 1 bytes 80h-BFh; it
      // ends at `at` only when the lead byte really begins those n bytes
      // (else the byte before `at` stands alone, as one that is no
      // character).
      constexpr size_t kMaxUtf8Bytes = 4;
      for (size_t size = 2; size <= std::min(at, kMaxUtf8Bytes); ++size) {
        const auto byte = static_cast<uint8_t>(table_text[at - size + 1]);
        if ((byte & 0xC0) != 0x80) break;  // not a continuation: no longer character
        const TextChar ch = page.CharAt(table_text, at - size);
        if (ch.valid && ch.size == size) return at - size;
      }
      return at - 1;
    }
    case CodePageKind::kDoubleByte:
      break;
  }
  // A trail byte may look like a lead byte: only walking from the start
  // tells where the characters begin.
  size_t start = 0;
  for (size_t next = 0; next < at; next = NextCharStart(page, table_text, next)) start = next;
  return start;
}

int TextColumns(const CodePage& page, std::string_view table_text, size_t bytes) {
  bytes = std::min(bytes, table_text.size());
  if (page.one_column_per_byte()) return static_cast<int>(bytes);
  const bool single_byte = page.kind() == CodePageKind::kSingleByte;
  int columns = 0;
  for (size_t at = 0; at < bytes;) {
    const auto byte = static_cast<uint8_t>(table_text[at]);
    if (single_byte) {
      columns += platform::CharColumns(page.CharOfByte(byte));
      ++at;
    } else if (byte < 0x80) {
      ++columns;  // ASCII: one byte, one column, in UTF-8 and the double-byte pages alike
      ++at;
    } else {
      const TextChar ch = page.CharAt(table_text, at);
      columns += platform::CharColumns(ch.ch);
      at += ch.size;
    }
  }
  return columns;
}

size_t PrefixWithin(const CodePage& page, std::string_view table_text, int columns,
                    size_t max_bytes, int* used_columns) {
  const size_t bytes = std::min(table_text.size(), max_bytes);
  if (page.one_column_per_byte()) {
    const size_t prefix = std::min(static_cast<size_t>(std::max(columns, 0)), bytes);
    if (used_columns != nullptr) *used_columns = static_cast<int>(prefix);
    return prefix;
  }
  const bool single_byte = page.kind() == CodePageKind::kSingleByte;
  int used = 0;
  size_t at = 0;
  while (at < table_text.size()) {
    const auto byte = static_cast<uint8_t>(table_text[at]);
    size_t size = 1;
    int width = 1;  // ASCII, as in TextColumns
    if (single_byte) {
      width = platform::CharColumns(page.CharOfByte(byte));
    } else if (byte >= 0x80) {
      const TextChar ch = page.CharAt(table_text, at);
      width = platform::CharColumns(ch.ch);
      size = ch.size;
    }
    if (used + width > columns || at + size > bytes) break;
    used += width;
    at += size;
  }
  if (used_columns != nullptr) *used_columns = used;
  return at;
}

std::string TypedToTable(const CodePage& page, char32_t typed) { return page.EncodeTyped(typed); }

}  // namespace table
