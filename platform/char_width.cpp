#include "platform/char_width.h"

#include <locale.h>
#include <wchar.h>

#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kPlaneSize = 0x10000;

// The C library's UTF-8 character classes, made once. Nothing when the
// system has no UTF-8 locale: then every character takes one column.
locale_t Utf8Locale() {
  static const locale_t kUtf8 = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (made == static_cast<locale_t>(nullptr))
      made = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    return made;
  }();
  return kUtf8;
}

int LibraryWidth(char32_t ch) {
  const locale_t utf8 = Utf8Locale();
  if (utf8 == static_cast<locale_t>(nullptr)) return 1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return width < 0 ? 1 : width;
}

// The widths of the first plane, asked of the library once: the painter and
// the dumps ask for every cell they show, and the library's answer costs a
// locale switch.
const std::array<uint8_t, kPlaneSize>& FirstPlaneWidths() {
  static const std::array<uint8_t, kPlaneSize> kWidths = [] {
    std::array<uint8_t, kPlaneSize> made{};
    for (char32_t ch = 0; ch < kPlaneSize; ++ch)
      made[ch] = static_cast<uint8_t>(ch < kFirstNotNarrow ? 1 : LibraryWidth(ch));
    return made;
  }();
  return kWidths;
}

}  // namespace

int CharColumns(char32_t ch) {
  if (ch < kFirstNotNarrow) return 1;
  if (ch < kPlaneSize) return FirstPlaneWidths()[ch];
  return LibraryWidth(ch);
}

int TextColumns(std::u32string_view text) {
  int columns = 0;
  for (char32_t ch : text) columns += CharColumns(ch);
  return columns;
}

size_t CharsThatFit(std::u32string_view text, int columns) {
  int used = 0;
  size_t count = 0;
  for (char32_t ch : text) {
    const int width = CharColumns(ch);
    if (used + width > columns) break;
    used += width;
    ++count;
  }
  return count;
}

}  // namespace platform
