// How many columns of the cell grid a character takes.
//
// Most characters take one cell. East Asian wide and fullwidth characters
// (CJK ideographs, kana, hangul, fullwidth forms, most emoji) take two: the
// cell of the character and, to its right, a cell holding
// kWideContinuation (platform/screen.h). Combining marks and other
// zero-width characters take none; the screen cannot show them in a cell of
// their own. The widths are the C library's (wcwidth) in its UTF-8 locale,
// whatever locale the program runs in, so that layouts and screen dumps do
// not change with the user's settings. Nothing here fails.
#ifndef PLATFORM_CHAR_WIDTH_H_
#define PLATFORM_CHAR_WIDTH_H_

#include <cstddef>
#include <string_view>

namespace platform {

// 0, 1 or 2. Control characters and values that are no character count as
// one column: the screen shows them as one neutral glyph.
int CharColumns(char32_t ch);

// No character below this one is two columns wide (it is the first of the
// hangul jamo).
constexpr char32_t kFirstWideChar = 0x1100;
// Every character below this one (the first combining mark, U+0300) takes
// one column, so that text of the common scripts is laid out without a
// lookup.
constexpr char32_t kFirstNotNarrow = 0x300;

// The columns of a text laid out cell by cell: the sum of CharColumns.
int TextColumns(std::u32string_view text);

// How many characters from the start of `text` fit into `columns` columns
// (a wide character that would straddle the end does not fit; zero-width
// characters right after the last one that fits are taken with it).
size_t CharsThatFit(std::u32string_view text, int columns);

}  // namespace platform

#endif  // PLATFORM_CHAR_WIDTH_H_
