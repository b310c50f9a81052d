#include "platform/key_script.h"

namespace platform {
namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed bytes are
// taken one at a time as Latin-1 so nothing is lost silently.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t b0 = byte(i);
  int length = b0 < 0x80           ? 1
               : (b0 >> 5) == 0x6  ? 2
               : (b0 >> 4) == 0xE  ? 3
               : (b0 >> 3) == 0x1E ? 4
                                   : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return b0;
  }
  char32_t cp = length == 1   ? b0
                : length == 2 ? (b0 & 0x1F)
                : length == 3 ? (b0 & 0x0F)
                              : (b0 & 0x07);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

}  // namespace

std::vector<ScriptEvent> ParseKeyScript(std::string_view text) {
  std::vector<ScriptEvent> events;
  const auto key = [&](Key k) { events.push_back({ScriptEvent::Kind::kKey, k}); };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      key(Key::Char(ch::kEnter));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && close - i <= 12) {
        std::string_view name = text.substr(i + 1, close - i - 1);
        if (name == "dump") {
          events.push_back({ScriptEvent::Kind::kDump, Key{}});
          i = close + 1;
          continue;
        }
        if (auto named = KeyFromName(name)) {
          key(*named);
          i = close + 1;
          continue;
        }
      }
      key(Key::Char(U'<'));
      ++i;
      continue;
    }
    char32_t cp = NextCodePoint(text, i);
    // Every character is its own key but NUL and the C1 controls, which no
    // keyboard types.
    if (cp != 0 && !(cp >= 0x80 && cp < 0xA0)) key(Key::Char(cp));
  }
  return events;
}

}  // namespace platform
