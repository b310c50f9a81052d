#include "table/table_text.h"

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
  for (size_t at = 0; at < table_text.size();) {
    starts.push_back(at);
    at += page.kind() == CodePageKind::kSingleByte ? 1 : page.CharAt(table_text, at).size;
  }
  starts.push_back(table_text.size());
  return starts;
}

std::string TypedToTable(const CodePage& page, char32_t typed) { return page.EncodeTyped(typed); }

}  // namespace table
