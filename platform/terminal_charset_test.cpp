#include "platform/terminal_charset.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"

namespace platform {
namespace {

TEST(TerminalCharset, UnicodeOrASingleByteSet) {
  // Case, dashes and underscores are dropped before comparing, so all three spellings reduce to
  // "utf8".
  for (const char* name : {"UTF-8", "utf8", "UTF8"}) {
    EXPECT_TRUE(TerminalCharset::Named(name).utf8()) << name;
    EXPECT_EQ(TerminalCharset::Named(name).LossNote(), "") << name;
  }
  struct Case {
    const char* charset;
    char32_t ch;
    std::optional<uint8_t> byte;  // Encode(ch), and Decode(byte) gives ch back
  } const kCases[] = {
      {"ISO-8859-1", U'\u00e9', 0xE9}, {"ISO-8859-1", U'\u00ff', 0xFF},
      {"ISO-8859-1", U'\u20ac', {}},   {"ISO-8859-15", U'\u20ac', 0xA4},
      {"CP1252", U'\u20ac', 0x80},     {"KOI8-R", U'\u0416', 0xF6},
      {"ANSI_X3.4-1968", U'a', 'a'},   {"ANSI_X3.4-1968", U'\u00e9', {}},
      {"NO-SUCH-SET", U'\u00e9', {}},  // unknown to iconv: ASCII
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.charset) + " " + std::to_string(static_cast<uint32_t>(c.ch)));
    const TerminalCharset charset = TerminalCharset::Named(c.charset);
    EXPECT_FALSE(charset.utf8());
    // Encode answers 20h-7Eh directly and searches the table built from iconv for the rest: the
    // euro sign is absent from ISO-8859-1, A4h in ISO-8859-15 and 80h in CP1252.
    EXPECT_EQ(charset.Encode(c.ch), c.byte);
    // Decode gives nothing below 80h, so the 'a' case has no way back to check.
    if (c.byte && *c.byte >= 0x80) EXPECT_EQ(charset.Decode(*c.byte), c.ch);
  }
  const TerminalCharset latin1 = TerminalCharset::Named("ISO-8859-1");
  EXPECT_EQ(latin1.Decode(0x85), std::nullopt);  // a C1 control is no character
  EXPECT_EQ(TerminalCharset::Named("CP1252").Decode(0x81), std::nullopt);  // undefined
  EXPECT_EQ(TerminalCharset::Named("ANSI_X3.4-1968").LossNote(),
            "The terminal's character set is ANSI_X3.4-1968: other characters show as ?");
}

TEST(TerminalCharset, LinesAndBlocksHaveLineDrawingCharacters) {
  EXPECT_EQ(LineDrawingFor(U'\u2554'), 'l');  // a double corner is drawn single
  EXPECT_EQ(LineDrawingFor(U'\u2502'), 'x');
  EXPECT_EQ(LineDrawingFor(U'\u256a'), 'n');
  EXPECT_EQ(LineDrawingFor(U'\u2591'), 'a');
  EXPECT_EQ(LineDrawingFor(U'\u00e9'), std::nullopt);
  EXPECT_EQ(LineDrawingFallback('l'), '+');
  EXPECT_EQ(LineDrawingFallback('q'), '-');
  EXPECT_EQ(LineDrawingFallback('x'), '|');
}

TEST(TerminalCharset, TypedBytesAreReadInTheSet) {
  const DecodedInput kUntypable{DecodedInput::Kind::kUntypable, Key{}};
  auto decode = [](const char* charset, std::string_view bytes) {
    // A new decoder for each call, so no unfinished sequence carries over into the next case.
    KeyDecoder decoder(TerminalCharset::Named(charset));
    decoder.Feed(bytes);
    std::vector<DecodedInput> inputs;
    while (std::optional<DecodedInput> input = decoder.Next()) inputs.push_back(*input);
    return inputs;
  };
  const auto key = [](char32_t ch) {
    return DecodedInput{DecodedInput::Kind::kKey, Key::Char(ch)};
  };
  EXPECT_EQ(
      decode("ISO-8859-1", "\xE9\x1b[A"),
      (std::vector<DecodedInput>{key(U'\u00e9'), {DecodedInput::Kind::kKey, Key::Extended(72)}}));
  // UTF-8 bytes in a Latin-1 terminal are two Latin-1 characters.
  EXPECT_EQ(decode("ISO-8859-1", "\xC3\xA9"),
            (std::vector<DecodedInput>{key(U'\u00c3'), key(U'\u00a9')}));
  // The literal is split because \x takes every hex digit after it, and 'a' is one. The untypable
  // byte must not swallow the 'a'.
  EXPECT_EQ(decode("ISO-8859-1",
                   "\x85"
                   "a"),
            (std::vector<DecodedInput>{kUntypable, key(U'a')}));
  EXPECT_EQ(decode("ANSI_X3.4-1968", "\xE9"), std::vector<DecodedInput>{kUntypable});
  // The same two bytes that made two characters in Latin-1 make one here.
  EXPECT_EQ(decode("UTF-8", "\xC3\xA9"), std::vector<DecodedInput>{key(U'\u00e9')});
}

}  // namespace
}  // namespace platform
