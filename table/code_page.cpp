#include "table/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/char_width.h"
#include "platform/cp437.h"

namespace table {
namespace {

// A few names a person can try, for the usage error.
constexpr std::string_view kSomeNames = "cp437, cp850, cp1252, cp1251, iso-8859-1, utf-8, cp932";

// The UTF-8 bytes of one character, at most 4.
struct Utf8Code {
  char bytes[4];
  uint8_t size;
};

Utf8Code Utf8Of(char32_t ch) {
  std::string text;
  platform::AppendUtf8(text, ch);
  Utf8Code code{};
  code.size = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), code.bytes);
  return code;
}

bool EveryCharOneColumn(const std::array<char32_t, 256>& chars) {
  return std::all_of(chars.begin(), chars.end(),
                     [](char32_t ch) { return platform::CharColumns(ch) == 1; });
}

// One iconv conversion descriptor from a code page to UTF-32LE.
class Converter {
 public:
  explicit Converter(const std::string& from) : cd_(iconv_open("UTF-32LE", from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open's failure value is (iconv_t)-1.
  bool ok() const {
    return cd_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv's own
  }

  enum class Result { kChar, kInvalid, kIncomplete };
  // Converts the first character of in[0..size): its code point and how
  // many bytes it took. Starts from the initial state and flushes what a
  // composing converter holds back.
  Result First(const char* in, size_t size, char32_t* ch, size_t* taken) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* out_at = out;
    size_t out_left = 4;  // room for one character only: iconv stops after it
    char* in_at = const_cast<char*>(in);
    size_t in_left = size;
    const size_t result = iconv(cd_, &in_at, &in_left, &out_at, &out_left);
    const int error = result == static_cast<size_t>(-1) ? errno : 0;
    out_left += sizeof out - 4;
    iconv(cd_, nullptr, nullptr, &out_at, &out_left);
    *taken = size - in_left;
    if (out_at - out < 4 || *taken == 0) {
      return error == EINVAL ? Result::kIncomplete : Result::kInvalid;
    }
    const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<uint8_t>(out[i])); };
    *ch = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    return Result::kChar;
  }

 private:
  iconv_t cd_;
};

// Upper case of a character by Unicode's rules, whatever the user's locale.
class UnicodeCase {
 public:
  UnicodeCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
  ~UnicodeCase() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  UnicodeCase(const UnicodeCase&) = delete;
  UnicodeCase& operator=(const UnicodeCase&) = delete;
  char32_t Upper(char32_t ch) const {
    if (ch < 0x80 || locale_ == static_cast<locale_t>(0)) return platform::AsciiUpper(ch);
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(ch), locale_));
  }

 private:
  locale_t locale_;
};

bool IsControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The bytes of a table's numbers, dates and blanks, which every code page
// must hold as ASCII.
bool HoldsAsciiDigitsAndLetters(const std::array<char32_t, 256>& chars) {
  for (int b = 0x20; b < 0x7F; ++b) {
    const bool needed = b == ' ' || b == '.' || b == '-' || b == '+' || (b >= '0' && b <= '9') ||
                        (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    if (needed && chars[static_cast<size_t>(b)] != static_cast<char32_t>(b)) return false;
  }
  return true;
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

struct CodePage::Tables {
  std::string name;
  CodePageKind kind = CodePageKind::kSingleByte;
  std::array<char32_t, 256> chars{};  // the character of each byte (single-byte positions)
  std::array<bool, 256> valid{};      // whether the byte is a character
  std::array<bool, 256> lead{};       // double-byte: the byte starts a pair
  std::vector<char32_t> pairs;        // lead << 8 | trail; 0 for no character
  std::vector<char32_t> triples;      // utf-8: E0h-EFh, 80h-BFh, 80h-BFh by their 16 bits
  std::array<Utf8Code, 256> utf8{};   // single-byte: each byte's UTF-8 form
  std::array<uint8_t, 256> upper{};   // single-byte: each byte's upper-case byte
  std::vector<std::pair<char32_t, std::string>> encode;  // sorted by character
  std::unique_ptr<Converter> decoder;                    // utf-8: the decoder
  std::shared_ptr<const UnicodeCase> letter_case;        // utf-8, double-byte: for UpperText
  bool one_column_per_byte = false;                      // single-byte: no byte 0 or 2 wide
};

std::string CanonicalName(std::string_view name) {
  while (!name.empty() && static_cast<uint8_t>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<uint8_t>(name.back()) <= ' ') name.remove_suffix(1);
  std::string upper = platform::AsciiUpper(name);
  std::string_view text = upper;
  if (text == "UTF-8" || text == "UTF8" || text == "65001") return "utf-8";
  // "8859-5", "88595" and the Windows numbers of the ISO code pages, 2859x.
  for (std::string_view iso : {"8859-", "8859", "ISO8859-", "2859"}) {
    if (StartsWith(text, iso) && IsDigits(text.substr(iso.size())) && text.size() - iso.size() <= 2)
      return "iso-8859-" + std::string(text.substr(iso.size()));
  }
  for (std::string_view prefix :
       {"ANSI ", "OEM ", "ANSI", "OEM", "CP", "IBM", "WINDOWS-", "WINDOWS", "MS", "DOS"}) {
    if (StartsWith(text, prefix) && IsDigits(text.substr(prefix.size())))
      return "cp" + std::string(text.substr(prefix.size()));
  }
  if (IsDigits(text)) return "cp" + std::string(text);
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(platform::AsciiLower(static_cast<uint8_t>(c)));
  return lower;
}

platform::StatusOr<CodePage> CodePage::Named(std::string_view given) {
  const std::string name = CanonicalName(given);
  // UTF-8's tables are the largest; one copy serves every table.
  if (name == "utf-8") {
    static const platform::StatusOr<CodePage> kUtf8 = Build(given, name);
    return kUtf8;
  }
  return Build(given, name);
}

platform::StatusOr<CodePage> CodePage::Build(std::string_view given, const std::string& name) {
  auto unknown = [&](std::string_view why) {
    return platform::Status::InvalidArgument("unknown code page \"" + std::string(given) + "\"" +
                                             std::string(why) + " (try " + std::string(kSomeNames) +
                                             ")");
  };
  if (name.empty()) return unknown("");
  auto converter = std::make_unique<Converter>(name);
  if (!converter->ok()) return unknown("");
  auto tables = std::make_shared<Tables>();
  tables->name = name;
  tables->kind = name == "utf-8" ? CodePageKind::kUtf8 : CodePageKind::kSingleByte;

  // Every byte alone: a character, no character, or the start of a longer one.
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    char32_t ch = 0;
    size_t taken = 0;
    switch (converter->First(&byte, 1, &ch, &taken)) {
      case Converter::Result::kChar:
        tables->chars[static_cast<size_t>(b)] = ch;
        tables->valid[static_cast<size_t>(b)] = true;
        break;
      case Converter::Result::kInvalid:
        tables->chars[static_cast<size_t>(b)] = kReplacementChar;
        break;
      case Converter::Result::kIncomplete:
        tables->chars[static_cast<size_t>(b)] = kReplacementChar;
        tables->lead[static_cast<size_t>(b)] = true;
        if (tables->kind == CodePageKind::kSingleByte) tables->kind = CodePageKind::kDoubleByte;
        break;
    }
  }
  if (!HoldsAsciiDigitsAndLetters(tables->chars)) return unknown(": not a code page for tables");
  // Pairs of bytes: double-byte characters, and the UTF-8 ones of two
  // bytes (leads C2h-DFh); UTF-8's of three bytes in a table of their own.
  if (tables->kind != CodePageKind::kSingleByte) {
    tables->pairs.assign(65536, 0);
    for (int lead = 0; lead < 256; ++lead) {
      if (!tables->lead[static_cast<size_t>(lead)]) continue;
      if (tables->kind == CodePageKind::kUtf8 && lead >= 0xE0) continue;
      for (int trail = 0; trail < 256; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t ch = 0;
        size_t taken = 0;
        if (converter->First(pair, 2, &ch, &taken) == Converter::Result::kChar && taken == 2)
          tables->pairs[static_cast<size_t>(lead << 8 | trail)] = ch;
      }
    }
  }
  if (tables->kind == CodePageKind::kUtf8) {
    tables->triples.assign(65536, 0);
    for (int index = 0; index < 65536; ++index) {
      const char triple[3] = {static_cast<char>(0xE0 | index >> 12),
                              static_cast<char>(0x80 | (index >> 6 & 0x3F)),
                              static_cast<char>(0x80 | (index & 0x3F))};
      char32_t ch = 0;
      size_t taken = 0;
      if (converter->First(triple, 3, &ch, &taken) == Converter::Result::kChar && taken == 3)
        tables->triples[static_cast<size_t>(index)] = ch;
    }
    tables->decoder = std::move(converter);
  }
  // The screen's glyphs for the control bytes; byte 0 a blank.
  for (int b = 0; b < 256; ++b) {
    if (!IsControlByte(static_cast<uint8_t>(b))) continue;
    tables->chars[static_cast<size_t>(b)] = platform::Cp437ToUnicode(static_cast<uint8_t>(b));
    tables->valid[static_cast<size_t>(b)] = true;
  }
  for (int b = 0; b < 256; ++b)
    tables->utf8[static_cast<size_t>(b)] = Utf8Of(tables->chars[static_cast<size_t>(b)]);
  tables->one_column_per_byte =
      tables->kind == CodePageKind::kSingleByte && EveryCharOneColumn(tables->chars);

  // Encoding: real characters first (20h-FFh), then the control glyphs, so
  // that a character the code page has as a letter is stored as that letter.
  if (tables->kind != CodePageKind::kUtf8) {
    auto add = [&](char32_t ch, std::string bytes) {
      if (ch == kReplacementChar) return;
      tables->encode.emplace_back(ch, std::move(bytes));
    };
    for (int b = 0x20; b < 0x100; ++b)
      if (tables->valid[static_cast<size_t>(b)])
        add(tables->chars[static_cast<size_t>(b)], std::string(1, static_cast<char>(b)));
    for (size_t p = 0; p < tables->pairs.size(); ++p)
      if (tables->pairs[p] != 0)
        add(tables->pairs[p], std::string{static_cast<char>(p >> 8), static_cast<char>(p & 0xFF)});
    for (int b = 1; b < 0x20; ++b)
      add(tables->chars[static_cast<size_t>(b)], std::string(1, static_cast<char>(b)));
    std::stable_sort(tables->encode.begin(), tables->encode.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Of two bytes with one character, the first added stays.
    tables->encode.erase(
        std::unique(tables->encode.begin(), tables->encode.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first; }),
        tables->encode.end());
  }

  // Upper case, byte to byte, where the upper-case letter is in the code page.
  auto letter_case = std::make_shared<const UnicodeCase>();
  if (tables->kind != CodePageKind::kSingleByte) tables->letter_case = letter_case;
  CodePage page(tables);
  for (int b = 0; b < 256; ++b) {
    uint8_t upper = static_cast<uint8_t>(b);
    if (tables->kind == CodePageKind::kSingleByte && tables->valid[static_cast<size_t>(b)] &&
        !IsControlByte(static_cast<uint8_t>(b))) {
      const std::string bytes =
          page.Encode(letter_case->Upper(tables->chars[static_cast<size_t>(b)]));
      if (bytes.size() == 1) upper = static_cast<uint8_t>(bytes[0]);
    } else if (b < 0x80) {
      upper = platform::AsciiUpper(static_cast<uint8_t>(b));
    }
    tables->upper[static_cast<size_t>(b)] = upper;
  }
  return page;
}

CodePage::CodePage() {
  static const std::shared_ptr<const Tables> kCp437 = [] {
    platform::StatusOr<CodePage> page = Named("cp437");
    // Without the system's CP437 converter the screen's own table serves.
    if (page.ok()) return page->tables_;
    auto tables = std::make_shared<Tables>();
    tables->name = "cp437";
    for (int b = 0; b < 256; ++b) {
      const char32_t ch = platform::Cp437ToUnicode(static_cast<uint8_t>(b));
      tables->chars[static_cast<size_t>(b)] = ch;
      tables->valid[static_cast<size_t>(b)] = true;
      tables->utf8[static_cast<size_t>(b)] = Utf8Of(ch);
      tables->upper[static_cast<size_t>(b)] = platform::AsciiUpper(static_cast<uint8_t>(b));
      if (b > 0) tables->encode.emplace_back(ch, std::string(1, static_cast<char>(b)));
    }
    std::sort(tables->encode.begin(), tables->encode.end());
    tables->one_column_per_byte = EveryCharOneColumn(tables->chars);
    return std::shared_ptr<const Tables>(tables);
  }();
  tables_ = kCp437;
  one_column_per_byte_ = tables_->one_column_per_byte;
}

CodePage::CodePage(std::shared_ptr<const Tables> tables)
    : tables_(std::move(tables)), one_column_per_byte_(tables_->one_column_per_byte) {}

const std::string& CodePage::name() const { return tables_->name; }

CodePageKind CodePage::kind() const { return tables_->kind; }

char32_t CodePage::CharOfByte(uint8_t byte) const { return tables_->chars[byte]; }

std::span<const char32_t, 256> CodePage::ByteChars() const { return tables_->chars; }

TextChar CodePage::CharAt(std::string_view text, size_t at) const {
  const Tables& t = *tables_;
  const uint8_t byte = static_cast<uint8_t>(text[at]);
  switch (t.kind) {
    case CodePageKind::kSingleByte:
      return TextChar{t.chars[byte], 1, t.valid[byte]};
    case CodePageKind::kDoubleByte:
      if (t.lead[byte]) {
        if (at + 1 < text.size()) {
          const char32_t ch =
              t.pairs[static_cast<size_t>(byte) << 8 | static_cast<uint8_t>(text[at + 1])];
          if (ch != 0) return TextChar{ch, 2, true};
        }
        return TextChar{kReplacementChar, 1, false};
      }
      return TextChar{t.chars[byte], 1, t.valid[byte]};
    case CodePageKind::kUtf8:
      break;
  }
  if (byte < 0x80) return TextChar{t.chars[byte], 1, true};
  const size_t left = text.size() - at;
  if (!t.lead[byte] || left < 2) return TextChar{kReplacementChar, 1, false};
  const uint8_t second = static_cast<uint8_t>(text[at + 1]);
  if (byte < 0xE0) {
    const char32_t ch = t.pairs[static_cast<size_t>(byte) << 8 | second];
    if (ch != 0) return TextChar{ch, 2, true};
  } else if (byte < 0xF0) {
    const uint8_t third = left >= 3 ? static_cast<uint8_t>(text[at + 2]) : 0;
    if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
      const char32_t ch = t.triples[static_cast<size_t>((byte & 0x0F) << 12 | (second & 0x3F) << 6 |
                                                        (third & 0x3F))];
      if (ch != 0) return TextChar{ch, 3, true};
    }
  } else {
    // Four bytes (characters beyond U+FFFF): rare, so iconv decodes them.
    char32_t ch = 0;
    size_t taken = 0;
    if (t.decoder->First(text.data() + at, std::min<size_t>(4, left), &ch, &taken) ==
        Converter::Result::kChar)
      return TextChar{ch, static_cast<uint8_t>(taken), true};
  }
  return TextChar{kReplacementChar, 1, false};
}

std::string CodePage::Encode(char32_t ch) const {
  if (ch < 0x20) return {};
  if (tables_->kind == CodePageKind::kUtf8) {
    if (ch == 0x7F || (ch >= 0xD800 && ch < 0xE000) || ch > 0x10FFFF) return {};
    std::string bytes;
    platform::AppendUtf8(bytes, ch);
    return bytes;
  }
  const auto& encode = tables_->encode;
  auto found = std::lower_bound(encode.begin(), encode.end(), ch,
                                [](const auto& entry, char32_t c) { return entry.first < c; });
  if (found == encode.end() || found->first != ch) return {};
  return found->second;
}

std::string CodePage::EncodeTyped(char32_t ch) const {
  std::string bytes = Encode(ch);
  if (bytes.size() == 1 && IsControlByte(static_cast<uint8_t>(bytes[0]))) bytes.clear();
  return bytes;
}

void CodePage::AppendUtf8(std::string& out, std::string_view text) const {
  const Tables& t = *tables_;
  // Most texts are plain ASCII: copy runs of it whole.
  size_t run = 0;
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    if (t.kind == CodePageKind::kSingleByte || (c < 0x80 && !t.lead[c])) {
      out.append(t.utf8[c].bytes, t.utf8[c].size);
      ++i;
    } else {
      const TextChar ch = CharAt(text, i);
      if (ch.valid && t.kind == CodePageKind::kUtf8) {
        out.append(text.data() + i, ch.size);
      } else {
        platform::AppendUtf8(out, ch.ch);
      }
      i += ch.size;
    }
    run = i;
  }
  out.append(text.data() + run, text.size() - run);
}

bool CodePage::FromUtf8(std::string_view utf8, std::string* out) const {
  static const CodePage kUtf8 = *Named("utf-8");
  out->clear();
  size_t i = 0;
  while (i < utf8.size()) {
    const uint8_t byte = static_cast<uint8_t>(utf8[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out->push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    if (byte < 0x80) return false;  // a control character
    const TextChar ch = kUtf8.CharAt(utf8, i);
    if (!ch.valid) return false;
    const std::string bytes = Encode(ch.ch);
    if (bytes.empty()) return false;
    *out += bytes;
    i += ch.size;
  }
  return true;
}

std::string CodePage::ToUtf8(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  AppendUtf8(out, text);
  return out;
}

uint8_t CodePage::UpperByte(uint8_t byte) const { return tables_->upper[byte]; }

std::string CodePage::UpperText(std::string_view text) const {
  std::string upper(text);
  if (kind() == CodePageKind::kSingleByte) {
    for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<uint8_t>(c)));
    return upper;
  }
  for (size_t at = 0; at < text.size();) {
    const TextChar c = CharAt(text, at);
    if (c.valid && c.ch < 0x80) {
      upper[at] = static_cast<char>(platform::AsciiUpper(static_cast<uint8_t>(text[at])));
    } else if (c.valid && tables_->letter_case) {
      // Only a letter of as many bytes: the text keeps its size, and so a
      // prefix of it stays a prefix.
      const std::string bytes = Encode(tables_->letter_case->Upper(c.ch));
      if (bytes.size() == c.size) upper.replace(at, c.size, bytes);
    }
    at += c.size;
  }
  return upper;
}

}  // namespace table
