/*
 * Checks how bytes of a table become Unicode characters and back, in single-byte, double-byte and
 * UTF-8 code pages, and how a table's code page is chosen. Most tests run a list of cases through
 * one loop, with the failing case named by SCOPED_TRACE, and get their code pages by name from
 * Page. The later tests map the language-driver byte to a name and back, then weigh it against a
 * .cpg file kept in an in-memory file system.
 */
#include "table/code_page.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/file.h"
#include "table/code_page_choice.h"
#include "table/error_sink.h"

namespace table {
namespace {

// A name that is refused fails the test without stopping it: the caller goes on with the default
// code page, which is cp437, so further expectations may fail after the first.
CodePage Page(std::string_view name) {
  platform::StatusOr<CodePage> page = CodePage::Named(name);
  EXPECT_TRUE(page.ok()) << name << ": " << page.status().message();
  return page.ok() ? *page : CodePage();
}

// The single-byte code pages the tables of other tools come in.
constexpr const char* kSingleByte[] = {"cp437",  "cp850",  "cp852",     "cp866",
                                       "cp1250", "cp1251", "cp1252",    "iso-8859-1",
                                       "koi8-r", "cp865",  "macintosh", "cp1253"};

// The expected names show the rules: blanks and line ends go, letters become lower case, and a
// bare number gets its family's prefix, so 1252 gives cp1252 and 28592 gives iso-8859-2. Latin1
// keeps its own name and does not turn into iso-8859-1.
TEST(CanonicalNameTest, TheFormsOfCpgFilesAndOptions) {
  struct Case {
    const char* given;
    const char* canonical;
  } const kCases[] = {
      {" UTF-8\r\n", "utf-8"},      {"utf8", "utf-8"},          {"65001", "utf-8"},
      {"1252", "cp1252"},           {"CP1252", "cp1252"},       {"ANSI 1251", "cp1251"},
      {"OEM 866", "cp866"},         {"windows-1250", "cp1250"}, {"IBM850", "cp850"},
      {"88591", "iso-8859-1"},      {"8859-5", "iso-8859-5"},   {"28592", "iso-8859-2"},
      {"ISO-8859-1", "iso-8859-1"}, {"Latin1", "latin1"},       {"KOI8-R", "koi8-r"},
  };
  for (const Case& c : kCases) EXPECT_EQ(CanonicalName(c.given), c.canonical) << c.given;
}

TEST(CodePageTest, UnknownNamesAndCodePagesUnfitForTablesAreRefused) {
  // UTF-16 and UCS-4 are real encodings, but they take two or four bytes even for an ASCII letter,
  // so they are refused like an unknown name.
  for (const char* name : {"", "nonsense", "cp99999", "UTF-16", "UCS-4"}) {
    platform::StatusOr<CodePage> page = CodePage::Named(name);
    ASSERT_FALSE(page.ok()) << name;
    EXPECT_EQ(page.status().kind(), platform::Status::Kind::kInvalidArgument);
    EXPECT_NE(page.status().message().find("(try cp437, cp850, cp1252"), std::string::npos)
        << page.status().message();
  }
}

TEST(CodePageTest, Cp437IsTheScreensOwnTable) {
  for (const CodePage& page : {CodePage(), Page("cp437"), Page("IBM437")}) {
    EXPECT_EQ(page.name(), "cp437");
    EXPECT_EQ(page.kind(), CodePageKind::kSingleByte);
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(b);
      EXPECT_EQ(page.CharOfByte(static_cast<uint8_t>(b)),
                platform::Cp437ToUnicode(static_cast<uint8_t>(b)));
      const std::string text(1, static_cast<char>(b));
      EXPECT_EQ(page.ToUtf8(text), platform::Cp437ToUtf8(text));
    }
  }
}

TEST(CodePageTest, EveryCharacterOfASingleByteCodePageEncodesBackToItsByte) {
  for (const char* name : kSingleByte) {
    SCOPED_TRACE(name);
    const CodePage page = Page(name);
    EXPECT_EQ(page.kind(), CodePageKind::kSingleByte);
    // Byte 0 is left out: it reads as a blank, as a cp1252 case in the next test shows, and a
    // blank is stored as 20h.
    for (int b = 1; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      const TextChar ch = page.CharAt(byte, 0);
      if (!ch.valid) {
        EXPECT_EQ(ch.ch, kReplacementChar);
        continue;
      }
      std::string back;
      EXPECT_TRUE(page.FromUtf8(page.ToUtf8(byte), &back)) << b;
      EXPECT_EQ(back, page.Encode(ch.ch)) << b;
      // A control byte's glyph may be a letter of the code page too: that
      // letter's byte is stored for it.
      if (b < 0x20 || b == 0x7F) {
        // Byte 14h of cp1252 shows ¶, which that code page also has as a letter at B6h. The way
        // back gives B6h, so the characters are compared here and not the bytes.
        EXPECT_EQ(page.CharOfByte(static_cast<uint8_t>(back[0])), ch.ch) << b;
      } else {
        EXPECT_EQ(back, byte) << b;
      }
    }
  }
}

TEST(CodePageTest, CharactersOfKnownBytes) {
  struct Case {
    const char* page;
    // A std::string, since one case starts with a zero byte and needs its length given. The splits
    // before a d are needed because an escape takes in every hex digit after it: \xA2d would be
    // one number.
    std::string bytes;
    const char* utf8;
  } const kCases[] = {
      {"cp1252", "Caf\xE9 M\xFCller \x80", "Café Müller €"},
      {"cp1252", "\x81\x8D", "\uFFFD\uFFFD"},  // no characters in cp1252
      {"cp850",
       "\x9D"
       "stby",
       "Østby"},
      {"cp852",
       "\x9D\xA2"
       "d\xAB",
       "Łódź"},
      {"cp866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
      {"cp1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"cp1250",
       "\xA3\xF3"
       "d\x9F",
       "Łódź"},
      {"cp1252", std::string("\x00\x01\x1F\x7F", 4), " ☺▼⌂"},  // the screen's glyphs
      {"utf-8", "S\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x93\xBB", "São € 📻"},
      {"utf-8",
       "a\xFF"
       "b\xC3",
       "a\uFFFDb\uFFFD"},                               // bytes that are no UTF-8
      {"utf-8", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"utf-8", "\xC0\xAF", "\uFFFD\uFFFD"},            // an overlong form
      {"cp932", "\x93\x8C\x8B\x9E \xB1", "東京 ｱ"},
      {"cp936", "\xB1\xB1\xBE\xA9", "北京"},
      {"cp949", "\xBC\xAD\xBF\xEF", "서울"},
      {"cp950", "\xA5\x78\xA5\x5F", "台北"},
      {"cp932", "\x93", "\uFFFD"},  // a lead byte without its trail
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.utf8);
    // Broken UTF-8 costs one replacement character for each byte that cannot be read: the
    // surrogate ED A0 80 gives three, and a FF b C3 gives two with its letters kept.
    EXPECT_EQ(Page(c.page).ToUtf8(c.bytes), c.utf8);
  }
}

TEST(CodePageTest, CharactersTakeTheirBytes) {
  const CodePage utf8 = Page("utf-8");
  const std::string text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xBBx\xFF";
  struct Case {
    size_t at;
    char32_t ch;
    uint8_t size;
    bool valid;
  } const kCases[] = {
      {0, 0xE9, 2, true},
      {2, 0x20AC, 3, true},
      {5, 0x1F4FB, 4, true},
      {9, 'x', 1, true},
      {10, kReplacementChar, 1, false},
  };
  // Each offset but the first is the one before it plus that character's size: 0 + 2 = 2, 2 + 3 =
  // 5, 5 + 4 = 9, 9 + 1 = 10. The stray FFh also has size 1, so a loop that steps by size gets
  // past it.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.at);
    const TextChar ch = utf8.CharAt(text, c.at);
    EXPECT_EQ(ch.ch, c.ch);
    EXPECT_EQ(ch.size, c.size);
    EXPECT_EQ(ch.valid, c.valid);
  }
  const TextChar pair = Page("cp932").CharAt("\x93\x8C", 0);
  EXPECT_EQ(pair.ch, U'東');
  EXPECT_EQ(pair.size, 2);
}

TEST(CodePageTest, EncodingACharacter) {
  struct Case {
    const char* page;
    char32_t ch;
    std::string bytes;  // empty: the code page lacks it
  } const kCases[] = {
      {"cp1252", U'é', "\xE9"},     {"cp1252", U'€', "\x80"},    {"cp1252", U'Ж', ""},
      {"cp437", U'é', "\x82"},      {"cp437", U'☺', "\x01"},     {"cp1252", U'☺', "\x01"},
      {"cp1252", U'¶', "\xB6"},  // the letter, not the glyph of byte 14h
      {"cp866", U'Ж', "\x86"},      {"utf-8", U'Ж', "\xD0\x96"}, {"utf-8", 0xD800, ""},
      {"cp932", U'東', "\x93\x8C"}, {"cp1252", U'\n', ""},       {"utf-8", U'\t', ""},
  };
  // A screen glyph without a letter in the code page takes its control byte, ☺ giving 01h in
  // cp1252. Line feed, tab and the lone surrogate D800h give nothing.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.ch));
    EXPECT_EQ(Page(c.page).Encode(c.ch), c.bytes);
  }
  std::string out;
  EXPECT_TRUE(Page("cp1251").FromUtf8("Привет, A", &out));
  EXPECT_EQ(out, "\xCF\xF0\xE8\xE2\xE5\xF2, A");
  for (const char* lacking : {"Café Ж", "tab\there", "\xC3"})
    EXPECT_FALSE(Page("cp1252").FromUtf8(lacking, &out)) << lacking;
}

TEST(CodePageTest, TypedCharactersInCp437AreTheScreensOwn) {
  const CodePage cp437;
  for (char32_t ch = 0; ch < 0x2700; ++ch) {
    const std::optional<uint8_t> screen = platform::TypedCp437(ch);
    EXPECT_EQ(cp437.EncodeTyped(ch), screen ? std::string(1, static_cast<char>(*screen)) : "")
        << static_cast<uint32_t>(ch);
  }
  // Stricter than Encode, which gives 01h for ☺ in cp1252: typed there, it is refused, while UTF-8
  // has bytes of its own for it.
  EXPECT_EQ(Page("cp1252").EncodeTyped(U'☺'), "");
  EXPECT_EQ(Page("utf-8").EncodeTyped(U'☺'), "\xE2\x98\xBA");
}

TEST(CodePageTest, UpperCaseFollowsTheCodePage) {
  struct Case {
    const char* page;
    uint8_t byte;
    uint8_t upper;
  } const kCases[] = {
      {"cp1252", 0xE9, 0xC9},  // é É
      {"cp1252", 0xFF, 0x9F},  // ÿ Ÿ
      {"cp1252", 0xDF, 0xDF},  // ß has no single upper-case letter
      {"cp437", 0x82, 0x90},   // é É
      {"cp437", 0x84, 0x8E},   // ä Ä
      {"cp866", 0xA0, 0x80},   // а А
      {"cp1251", 0xE0, 0xC0},  // а А
      {"cp850", 'q', 'Q'},    {"cp850", '1', '1'},
  };
  // The same letter can have other bytes in each code page: é to É is E9h to C9h in cp1252 but 82h
  // to 90h in cp437. A byte without a one-byte capital, such as ß or a digit, comes back
  // unchanged.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.byte));
    EXPECT_EQ(Page(c.page).UpperByte(c.byte), c.upper);
  }
}

// The language-driver table: every code page it names is one the system
// has, and the code written for one reads back as it (UTF-8 has none).
TEST(LanguageDriverTest, EveryRowNamesAKnownCodePage) {
  int rows = 0;
  for (int code = 1; code < 256; ++code) {
    std::optional<std::string_view> name = CodePageOfLanguageDriver(static_cast<uint8_t>(code));
    if (!name) continue;
    ++rows;
    SCOPED_TRACE(code);
    const CodePage page = Page(*name);
    EXPECT_EQ(page.name(), *name);
    // The code written need not be the code read, since 26h and 65h both name cp866; only the name
    // has to survive.
    std::optional<uint8_t> written = LanguageDriverOfCodePage(*name);
    if (*name == "utf-8") continue;  // read only: a .cpg marks UTF-8
    ASSERT_TRUE(written);
    EXPECT_EQ(CodePageOfLanguageDriver(*written), name);
  }
  // Codes without a name are skipped, so an empty table would pass the loop; this count rules that
  // out.
  EXPECT_GT(rows, 50);
  struct Case {
    uint8_t code;
    const char* page;
  } const kCases[] = {{0x01, "cp437"},  {0x02, "cp850"},  {0x03, "cp1252"}, {0x26, "cp866"},
                      {0x65, "cp866"},  {0x57, "cp1252"}, {0x64, "cp852"},  {0xC8, "cp1250"},
                      {0xC9, "cp1251"}, {0x4D, "cp936"},  {0x13, "cp932"},  {0x7B, "cp932"},
                      {0xF0, "utf-8"}};
  for (const Case& c : kCases) EXPECT_EQ(CodePageOfLanguageDriver(c.code), c.page) << c.code;
  EXPECT_FALSE(CodePageOfLanguageDriver(0));
  EXPECT_FALSE(LanguageDriverOfCodePage("utf-8"));
}

// Joins reports and notices into one text in the order they come, a line each, so an empty text
// proves that neither was called.
class RecordingSink : public ErrorSink {
 public:
  void Report(int code, std::string_view detail) override {
    reports += std::to_string(code) + " " + std::string(detail) + "\n";
  }
  void Notice(std::string_view text) override { reports += std::string(text) + "\n"; }
  std::string reports;
};

// A .cpg file that names a known code page wins over byte 29. With bogus in it, a notice is given
// and byte 29 decides, 02h giving cp850; a byte that is 0 or unknown leaves cp437.
TEST(CodePageChoiceTest, CpgFileThenByte29ThenCp437) {
  struct Case {
    const char* cpg_name;  // null: no .cpg file
    const char* cpg_text;
    uint8_t byte29;
    const char* described;
    const char* notice;
  } const kCases[] = {
      {nullptr, "", 0x00, "cp437 (default: byte 29 is 0)", ""},
      {nullptr, "", 0x03, "cp1252 (byte 29 = 03h)", ""},
      {nullptr, "", 0x68, "cp437 (default: byte 29 = 68h is not known)", ""},
      {"d/people.cpg", " utf-8\r\n", 0x03, "utf-8 (from people.cpg)", ""},
      {"d/PEOPLE.CPG", "ANSI 1251", 0x00, "cp1251 (from PEOPLE.CPG)", ""},
      {"d/people.cpg", "bogus\n", 0x02, "cp850 (byte 29 = 02h)",
       "people.cpg names no known code page: bogus\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.described);
    platform::MemoryFileSystem files;
    files.Bytes("d/people.dbf") = {};
    if (c.cpg_name != nullptr)
      files.Bytes(c.cpg_name) = std::vector<uint8_t>(c.cpg_text, c.cpg_text + strlen(c.cpg_text));
    RecordingSink sink;
    const CodePageChoice choice = ChooseCodePage(files, "d/people.dbf", c.byte29, sink);
    EXPECT_EQ(DescribeCodePage(choice), c.described);
    EXPECT_EQ(sink.reports, c.notice);
  }
}

TEST(CodePageChoiceTest, TheCpgFileIsNamedInTheCaseOfTheTablesExtension) {
  platform::MemoryFileSystem files;
  EXPECT_EQ(CpgPathOf(files, "d/people.dbf"), "d/people.cpg");
  EXPECT_EQ(CpgPathOf(files, "d/PEOPLE.DBF"), "d/PEOPLE.CPG");
  EXPECT_EQ(CpgPathOf(files, "d/people"), "d/people.cpg");
  // The names before this are built from the table's own name, as no .cpg file exists yet. Once
  // one does, its spelling is taken even when its case differs.
  files.Bytes("d/People.Cpg") = {};
  EXPECT_EQ(CpgPathOf(files, "d/people.dbf"), "d/People.Cpg");
}

}  // namespace
}  // namespace table
