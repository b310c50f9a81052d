// Code page 437, the glyph set of the programs' own texts and frames, and its
// mapping to the Unicode characters the screen's cells hold. Every one of the 256 codes
// has a glyph: 1-31 and 127 are the control glyphs (smileys, arrows, the
// house), 0 shows as a blank. Case mapping changes only a-z and A-Z (names,
// keys and letter searches compare that way whatever the letters above 127
// are) and never consults the host locale.
#ifndef PLATFORM_CP437_H_
#define PLATFORM_CP437_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for a CP437 code (0 gives U+0020).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of a Unicode character, when code page 437 has one.
// Plain ASCII maps to itself; U+0000-U+001F map to nothing (they are keys).
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

// The CP437 code of a typed character (a key's code point of 32 or more), to
// be stored in CP437 text: nothing when code page 437 lacks it, and nothing
// for the glyphs of the control codes (the smiley, the house), which as
// bytes would act as those controls.
std::optional<uint8_t> TypedCp437(char32_t ch);

// The code points of CP437 bytes as the screen shows them, one a byte.
std::u32string Cp437ToCodePoints(std::string_view bytes);

// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t ch);

// The UTF-8 text showing CP437 bytes as the screen shows them.
std::string Cp437ToUtf8(std::string_view bytes);

// The CP437 text of a UTF-8 text (a screen dump, a name from the system):
// each character becomes its CP437 code; a character code page 437 lacks,
// a control character, and a byte that is not part of a UTF-8 character
// each become "?".
std::string Utf8ToCp437(std::string_view utf8);

// A report's text (an error's detail, a notice): UTF-8 where its bytes
// form UTF-8 characters (names from the system), and any other byte as its
// CP437 glyph (bytes read from a file, shown as they always were), so that
// no byte is lost from sight. One code point each.
std::u32string ReportTextToCodePoints(std::string_view text);
// The same as UTF-8, for standard error; control bytes as their glyphs.
std::string ReportTextToUtf8(std::string_view text);
// Where a report's text may be cut: the end of its first `count` units (a
// UTF-8 character or a byte that is none), or its size.
size_t ReportTextCut(std::string_view text, size_t count);
// The end of the most whole units that fit into `max_bytes` bytes.
size_t ReportTextFit(std::string_view text, size_t max_bytes);

// ASCII case mapping: only a-z and A-Z change.
constexpr uint8_t AsciiUpper(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c; }
constexpr uint8_t AsciiLower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? uint8_t(c + 32) : c; }
std::string AsciiUpper(std::string_view text);

}  // namespace platform

#endif  // PLATFORM_CP437_H_
