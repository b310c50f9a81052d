#include "platform/terminal_charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// The first character past the C1 controls: below it a byte is no character
// to show or type.
constexpr char32_t kFirstAfterC1 = 0xA0;

bool IsUtf8Name(std::string_view name) {
  std::string plain;
  for (char c : name)
    if (c != '-' && c != '_')
      plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return plain == "utf8";
}

// The character each byte 80h-FFh stands for in `codeset`, by iconv; 0
// where it stands for none (or where it only starts a longer sequence).
std::array<char32_t, 128> UpperHalf(const std::string& codeset) {
  std::array<char32_t, 128> half{};
  iconv_t to_utf32 = iconv_open("UTF-32LE", codeset.c_str());
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open says it failed so
  if (to_utf32 == reinterpret_cast<iconv_t>(-1)) return half;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    iconv(to_utf32, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each byte
    if (iconv(to_utf32, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1) ||
        sizeof out - out_left != 4)
      continue;
    const char32_t ch =
        char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
    if (ch >= kFirstAfterC1) half[byte - 0x80] = ch;
  }
  iconv_close(to_utf32);
  return half;
}

// Lines, corners, blocks and symbols, and the character of the VT100
// line-drawing set that stands for each. Double and mixed lines are drawn
// single: the set has no others.
struct LineDrawing {
  char32_t ch;
  char acs;
};
// clang-format off
constexpr LineDrawing kLineDrawing[] = {
    {U'\u2500', 'q'}, {U'\u2502', 'x'}, {U'\u250c', 'l'}, {U'\u2510', 'k'}, {U'\u2514', 'm'},
    {U'\u2518', 'j'}, {U'\u251c', 't'}, {U'\u2524', 'u'}, {U'\u252c', 'w'}, {U'\u2534', 'v'},
    {U'\u253c', 'n'},
    {U'\u2550', 'q'}, {U'\u2551', 'x'}, {U'\u2552', 'l'}, {U'\u2553', 'l'}, {U'\u2554', 'l'},
    {U'\u2555', 'k'}, {U'\u2556', 'k'}, {U'\u2557', 'k'}, {U'\u2558', 'm'}, {U'\u2559', 'm'},
    {U'\u255a', 'm'}, {U'\u255b', 'j'}, {U'\u255c', 'j'}, {U'\u255d', 'j'}, {U'\u255e', 't'},
    {U'\u255f', 't'}, {U'\u2560', 't'}, {U'\u2561', 'u'}, {U'\u2562', 'u'}, {U'\u2563', 'u'},
    {U'\u2564', 'w'}, {U'\u2565', 'w'}, {U'\u2566', 'w'}, {U'\u2567', 'v'}, {U'\u2568', 'v'},
    {U'\u2569', 'v'}, {U'\u256a', 'n'}, {U'\u256b', 'n'}, {U'\u256c', 'n'},
    {U'\u2591', 'a'}, {U'\u2592', 'a'}, {U'\u2593', 'a'},            // shades: the checkerboard
    {U'\u2588', '0'}, {U'\u2584', '0'}, {U'\u2580', '0'},            // blocks
    {U'\u258c', '0'}, {U'\u2590', '0'}, {U'\u25a0', '0'},
    {U'\u00b7', '~'}, {U'\u2022', '~'}, {U'\u2219', '~'},            // bullets
    {U'\u25c6', '`'}, {U'\u2666', '`'},                              // diamonds
    {U'\u00b0', 'f'}, {U'\u00b1', 'g'}, {U'\u2264', 'y'}, {U'\u2265', 'z'},
    {U'\u03c0', '{'}, {U'\u2260', '|'}, {U'\u00a3', '}'},
    {U'\u2190', ','}, {U'\u2192', '+'}, {U'\u2191', '-'}, {U'\u2193', '.'},
};

// The ASCII stand-ins of the line-drawing set, as terminals without one
// draw it.
struct Fallback {
  char acs;
  char ascii;
};
constexpr Fallback kFallbacks[] = {
    {'q', '-'}, {'x', '|'}, {'l', '+'}, {'k', '+'}, {'m', '+'}, {'j', '+'}, {'t', '+'},
    {'u', '+'}, {'w', '+'}, {'v', '+'}, {'n', '+'}, {'a', '#'}, {'0', '#'}, {'~', 'o'},
    {'`', '+'}, {'f', '\''}, {'g', '#'}, {'y', '<'}, {'z', '>'}, {'{', '*'}, {'|', '!'},
    {'}', 'f'}, {',', '<'}, {'+', '>'}, {'-', '^'}, {'.', 'v'},
};
// clang-format on

}  // namespace

TerminalCharset TerminalCharset::FromEnvironment() {
  locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return Named("ANSI_X3.4-1968");  // no such locale: C
  TerminalCharset charset = Named(nl_langinfo_l(CODESET, user));
  freelocale(user);
  return charset;
}

TerminalCharset TerminalCharset::Named(std::string_view codeset) {
  TerminalCharset charset;
  charset.name_ = std::string(codeset);
  charset.utf8_ = IsUtf8Name(codeset);
  if (charset.utf8_) return charset;
  charset.upper_half_ = UpperHalf(charset.name_);
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (const char32_t ch = charset.upper_half_[byte - 0x80]; ch != 0)
      charset.bytes_.emplace_back(ch, static_cast<uint8_t>(byte));
  std::sort(charset.bytes_.begin(), charset.bytes_.end());
  return charset;
}

std::optional<uint8_t> TerminalCharset::Encode(char32_t ch) const {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  const auto found = std::lower_bound(bytes_.begin(), bytes_.end(), std::make_pair(ch, uint8_t{0}));
  if (found == bytes_.end() || found->first != ch) return std::nullopt;
  return found->second;
}

std::optional<char32_t> TerminalCharset::Decode(uint8_t byte) const {
  if (byte < 0x80) return std::nullopt;
  const char32_t ch = upper_half_[byte - 0x80];
  if (ch == 0) return std::nullopt;
  return ch;
}

std::string TerminalCharset::LossNote() const {
  if (utf8_) return "";
  return "The terminal's character set is " + name_ + ": other characters show as ?";
}

std::optional<char> LineDrawingFor(char32_t ch) {
  for (const LineDrawing& d : kLineDrawing)
    if (d.ch == ch) return d.acs;
  return std::nullopt;
}

char LineDrawingFallback(char acs) {
  for (const Fallback& f : kFallbacks)
    if (f.acs == acs) return f.ascii;
  return '?';
}

}  // namespace platform
