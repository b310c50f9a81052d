// CodePage: how the bytes of a table's text are characters.
//
// A code page is built once from a name the system's iconv knows ("cp1252",
// "CP850", "windows-1251", "latin1", "utf-8", "cp932"...) and then answers
// without iconv: every byte, every lead and trail byte pair, and every
// UTF-8 character of two or three bytes is looked up in tables iconv filled
// at the start (UTF-8's four-byte characters go through iconv one at a
// time). Three kinds:
//   single-byte  every byte one character (cp437, cp850, cp1252, koi8-r...)
//   utf-8        one character in 1 to 4 bytes
//   double-byte  a lead byte and a trail byte, or one byte (cp932, cp936,
//                cp949, cp950)
// In every code page the control bytes 01h-1Fh and 7Fh are the screen's
// CP437 glyphs (platform/cp437.h) and byte 0 is a blank, as the screen has
// always shown them: no control character reaches the screen or an export.
// Bytes that are no character of the code page decode as U+FFFD and stay
// marked as such, so that their bytes can be kept.
//
// A CodePage is a small value; copies share their tables. Building one is
// the only thing here that fails: a name iconv does not know, or a code
// page whose digits, letters and blank are not ASCII (the numbers and dates
// of a table are), is InvalidArgument with a line naming a few valid names.
#ifndef TABLE_CODE_PAGE_H_
#define TABLE_CODE_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace table {

enum class CodePageKind { kSingleByte, kUtf8, kDoubleByte };

// What is shown for bytes that are no character.
constexpr char32_t kReplacementChar = 0xFFFD;

// One character of a text: what it shows and how many bytes it takes.
struct TextChar {
  char32_t ch = 0;    // kReplacementChar when !valid
  uint8_t size = 1;   // bytes taken, 1 to 4
  bool valid = true;  // false: a byte that is no character (or starts none)
};

class CodePage {
 public:
  // Code page 437, the default of tables that name none.
  CodePage();
  // The code page `name` names: an iconv name in any case, or one of the
  // forms GIS tools write into .cpg files (see CanonicalName).
  static platform::StatusOr<CodePage> Named(std::string_view name);
  // The name as shown and written: "cp1252", "utf-8", "iso-8859-1", or the
  // given name in lower case.
  const std::string& name() const;
  CodePageKind kind() const;
  // True for a single-byte code page whose every byte shows in one screen
  // column (not one with combining marks, such as cp1255): its text takes
  // as many columns as it has bytes.
  bool one_column_per_byte() const { return one_column_per_byte_; }
  bool operator==(const CodePage& other) const { return name() == other.name(); }

  // The character at byte `at` of `text`. REQUIRES: at < text.size().
  TextChar CharAt(std::string_view text, size_t at) const;
  // Single-byte code pages: the character of a byte.
  char32_t CharOfByte(uint8_t byte) const;
  // Single-byte code pages: the characters of the 256 bytes, for text
  // decoded byte by byte in a loop.
  std::span<const char32_t, 256> ByteChars() const;

  // The bytes of `ch` in this code page; empty when the code page has no
  // such character (and for U+0000-U+001F, which are keys, not text).
  std::string Encode(char32_t ch) const;

  // The bytes a typed character `ch` is stored as: Encode's, but nothing
  // for the control bytes (a typed glyph of one, the smiley or the house,
  // would act as that control).
  std::string EncodeTyped(char32_t ch) const;

  // The text of `utf8` in this code page into *out. False when it holds a
  // character this code page lacks, a control character or bytes that are
  // no UTF-8 (*out is then unspecified).
  bool FromUtf8(std::string_view utf8, std::string* out) const;

  // Appends `text` as UTF-8 (bytes that are no character as U+FFFD).
  void AppendUtf8(std::string& out, std::string_view text) const;
  std::string ToUtf8(std::string_view text) const;

  // Single-byte code pages: the byte of the upper-case letter of `byte`'s
  // character when this code page has it, else `byte` (letter case as
  // Unicode gives it, never the host locale's).
  uint8_t UpperByte(uint8_t byte) const;

  // `text` with each letter in upper case where the code page has the
  // upper-case letter in as many bytes (else kept), character by character:
  // never a trail byte of a double-byte character taken for a letter. The
  // result is as long as `text`.
  std::string UpperText(std::string_view text) const;

  // Implementation details.
  struct Tables;

 private:
  explicit CodePage(std::shared_ptr<const Tables> tables);
  static platform::StatusOr<CodePage> Build(std::string_view given, const std::string& name);
  std::shared_ptr<const Tables> tables_;
  bool one_column_per_byte_ = false;  // of the tables, at hand for the editors' every step
};

// The name under which iconv knows what `name` means, for the forms .cpg
// files hold: blanks around it ignored, any case; "UTF-8", "UTF8" and
// "65001" are "utf-8"; "1252", "CP1252", "ANSI 1252", "OEM 866", "IBM850",
// "WINDOWS-1251" are "cpNNN"; "8859-1", "88591", "28591" are "iso-8859-1";
// anything else is kept, in lower case.
std::string CanonicalName(std::string_view name);

}  // namespace table

#endif  // TABLE_CODE_PAGE_H_
