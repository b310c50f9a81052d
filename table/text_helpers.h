// Small text helpers shared by the table engine and the viewer.
//
// Texts are byte strings (CP437). Case changes touch only the ASCII letters
// a-z, never the host locale; trimming removes only the blank (20h).
#ifndef TABLE_TEXT_HELPERS_H_
#define TABLE_TEXT_HELPERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace table {

// Letters a-z become A-Z; every other byte stays.
std::string UpperCase(std::string_view text);
// Without leading / trailing blanks.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// The `count` characters from 1-based position `start` (below 1 counts as
// 1); fewer at the end of the text, empty past it.
std::string SubText(std::string_view text, int start, int count);
// The first `n` bytes of `area` up to the first NUL (all n without one).
std::string NameFromBytes(const uint8_t* area, size_t n);
// Fills `n` bytes of `area` with zeros, then copies the first min(size, n)
// bytes of `text` into it.
void TextToFixed(std::string_view text, uint8_t* area, size_t n);
// -1, 0 or 1, comparing unsigned bytes; a prefix is the smaller.
int CompareText(std::string_view a, std::string_view b);

}  // namespace table

#endif  // TABLE_TEXT_HELPERS_H_
