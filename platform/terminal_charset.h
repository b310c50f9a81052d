// The character set the terminal is spoken to in, as the user's locale
// names it.
//
// A terminal program follows its locale's character set (LC_ALL, LC_CTYPE,
// LANG): UTF-8 as almost every terminal is set today, or a single-byte set
// such as ISO-8859-1 or plain ASCII (the C locale). The painter sends each
// cell's character in that set; a character the set lacks goes through the
// terminal's own line-drawing set when it is a line or a block (terminfo
// acsc), else shows as "?". Keys typed are read in the same set. Sets of
// more than one byte other than UTF-8 are taken as their ASCII part. Built
// on the C library's iconv; nothing here fails: a set iconv does not know
// is taken as ASCII.
#ifndef PLATFORM_TERMINAL_CHARSET_H_
#define PLATFORM_TERMINAL_CHARSET_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class TerminalCharset {
 public:
  // UTF-8.
  TerminalCharset() = default;
  // The set of the locale in the environment (LC_ALL, LC_CTYPE, LANG), as
  // nl_langinfo(CODESET) names it. The program's own locale is not changed.
  static TerminalCharset FromEnvironment();
  // The set `codeset` names ("UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", ...).
  static TerminalCharset Named(std::string_view codeset);

  bool utf8() const { return utf8_; }
  // The name it was made from ("UTF-8" for the default).
  const std::string& name() const { return name_; }

  // The byte of `ch` in a single-byte set; nothing when the set lacks it.
  // REQUIRES: !utf8().
  std::optional<uint8_t> Encode(char32_t ch) const;
  // The character a byte of 80h or more stands for in a single-byte set;
  // nothing for a byte the set leaves undefined or a C1 control.
  // REQUIRES: !utf8().
  std::optional<char32_t> Decode(uint8_t byte) const;

  // The one-line note shown at start where characters will be lost, or ""
  // for UTF-8 ("The terminal's character set is ANSI_X3.4-1968: other
  // characters show as ?").
  std::string LossNote() const;

 private:
  bool utf8_ = true;
  std::string name_ = "UTF-8";
  std::array<char32_t, 128> upper_half_{};           // bytes 80h-FFh; 0 where undefined
  std::vector<std::pair<char32_t, uint8_t>> bytes_;  // sorted by character
};

// The character of the VT100 line-drawing set (terminfo acsc: "q" a
// horizontal line, "l" an upper left corner, "a" a checkerboard...) that
// stands for a line, corner, block or symbol; nothing when none does.
// Double lines stand as single ones.
std::optional<char> LineDrawingFor(char32_t ch);

// The ASCII stand-in for a character of the line-drawing set ("+" for the
// corners, "-", "|", "#"), for terminals without one.
char LineDrawingFallback(char acs);

}  // namespace platform

#endif  // PLATFORM_TERMINAL_CHARSET_H_
