/*
 * Converts between CP437 bytes, Unicode characters and UTF-8. Two tables give the glyphs of the
 * codes outside ASCII, and UnicodeToCp437 searches the same tables backwards, so both directions
 * agree. AppendUtf8 encodes one character and Utf8CharAt decodes one; the text functions loop over
 * these. Those that read UTF-8 step over one byte when Utf8CharAt returns 0, so they get past
 * malformed input and end.
 */
#include "platform/cp437.h"

#include <array>

namespace platform {
namespace {

// Glyphs of codes 0-31 (0 shown blank) and 128-255; 32-127 are ASCII
// except 127, the house.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the code less 128: code 130 is entry 2, U+00E9. The order is the mapping, so an entry
// may not be moved.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLowGlyphs[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHighGlyphs[code - 128];
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch < 32) return std::nullopt;
  if (ch < 127) return static_cast<uint8_t>(ch);
  // The house glyph and the character U+007F both give code 127.
  if (ch == 0x2302 || ch == 127) return 127;
  for (int i = 0; i < 128; ++i)
    if (kHighGlyphs[i] == ch) return static_cast<uint8_t>(128 + i);
  // Starts at 1 because code 0 shows as a space, and a space already has code 32.
  for (int i = 1; i < 32; ++i)
    if (kLowGlyphs[i] == ch) return static_cast<uint8_t>(i);
  return std::nullopt;
}

std::optional<uint8_t> TypedCp437(char32_t ch) {
  std::optional<uint8_t> code = UnicodeToCp437(ch);
  if (!code || *code < 32 || *code == 127) return std::nullopt;
  return code;
}

std::u32string Cp437ToCodePoints(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char c : bytes) out.push_back(Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    // U+00E9 gives C3 A9: the upper bits, 3, go into the lead byte and the lower six, 29h, into
    // the next.
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    // U+2554 gives E2 95 94: 4, 6 and 6 bits, from the top down.
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

namespace {

// The UTF-8 character at byte `at` of `text` into *ch; its size in bytes,
// or 0 when the bytes there form none.
size_t Utf8CharAt(std::string_view text, size_t at, char32_t* ch) {
  // `at` must be below the size of `text`; the callers' loops see to that.
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  // Stays -1 for a byte that cannot start a character: 80h to BFh, or F8h and above.
  int extra = -1;
  char32_t value = 0;
  if (lead < 0x80) {
    extra = 0;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  }
  // Also refuses a character cut off by the end of the text: in "end\xC3" the lead at 3 needs a
  // byte at 4, and the size is 4.
  if (extra < 0 || at + static_cast<size_t>(extra) >= text.size()) return 0;
  for (int k = 1; k <= extra; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[at + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 29h is E9h.
    value = (value << 6) | (next & 0x3F);
  }
  *ch = value;
  return static_cast<size_t>(extra) + 1;
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t ch = 0;
    const size_t size = Utf8CharAt(utf8, i, &ch);
    if (size == 0) {
      out.push_back('?');
      // Only the one byte is given up, since the next may start a character: in "a\xE9z" the z is
      // kept.
      ++i;
      continue;
    }
    std::optional<uint8_t> code = UnicodeToCp437(ch);
    out.push_back(code ? static_cast<char>(*code) : '?');
    i += size;
  }
  return out;
}

// A lone 82h and the pair C3 A9 both come out as U+00E9, the first through the CP437 table and the
// second as UTF-8.
std::u32string ReportTextToCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t ch = 0;
    const size_t size = Utf8CharAt(text, i, &ch);
    // Bytes below 80h stay themselves: the controls act where they are written.
    out.push_back(size > 0 ? ch : Cp437ToUnicode(static_cast<uint8_t>(text[i])));
    i += size > 0 ? size : 1;
  }
  return out;
}

std::string ReportTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Control bytes as their glyphs, as on the screen's text: nothing acts
  // on the terminal standard error goes to.
  for (char32_t ch : ReportTextToCodePoints(text))
    AppendUtf8(out, ch < 0x80 ? Cp437ToUnicode(static_cast<uint8_t>(ch)) : ch);
  return out;
}

size_t ReportTextFit(std::string_view text, size_t max_bytes) {
  size_t at = 0;
  while (at < text.size()) {
    char32_t ch = 0;
    // A byte that forms no character counts as a unit of one byte, which also keeps the loop
    // moving.
    const size_t size = std::max<size_t>(Utf8CharAt(text, at, &ch), 1);
    // Three characters of 3 bytes with a limit of 8 end at 6, since the third would reach 9.
    if (at + size > max_bytes) break;
    at += size;
  }
  return at;
}

// Counts units, not bytes: two units of "a\x82b" end at 2, as 82h alone is a unit, while two
// 3-byte characters end at 6.
size_t ReportTextCut(std::string_view text, size_t count) {
  size_t at = 0;
  for (size_t units = 0; units < count && at < text.size(); ++units) {
    char32_t ch = 0;
    const size_t size = Utf8CharAt(text, at, &ch);
    at += size > 0 ? size : 1;
  }
  return at;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  // The overload for one byte does the mapping, so 82h stays as it is.
  for (char& c : out) c = static_cast<char>(AsciiUpper(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace platform
