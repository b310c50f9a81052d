/*
 * Drives the decoder from outside: bytes go in as successive reads, and the decoded inputs that
 * come out are compared with an expected list. The table test sends its cases through Decode,
 * which uses a fresh decoder per call and flushes once at the end. That shows what was typed but
 * not when it became available. The two tests after it therefore step one decoder by hand and look
 * at Ready, KeyReady and Partial between the feeds.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

DecodedInput K(Key key) { return {DecodedInput::Kind::kKey, key}; }
// The char32_t parameter widens a plain 'a' before Key::Char sees it, whose overload for other
// types is deleted. Characters beyond ASCII are written as U'' literals, because a plain char of
// 80h or more may be negative.
DecodedInput C(char32_t c) { return K(Key::Char(c)); }
DecodedInput X(uint8_t s) { return K(Key::Extended(s)); }
// Function keys have consecutive scan codes, so F(5) is 59 + 5 - 1 = 63. Holds for n from 1 to 10.
DecodedInput F(int n) { return X(static_cast<uint8_t>(scan::kF1 + n - 1)); }
// Equality compares the key as well as the kind, so an untypable event matches this only if its
// key was left at the default.
const DecodedInput kUntypable{DecodedInput::Kind::kUntypable, Key{}};

// Feeds the chunks in turn, then flushes (the timeout), and returns
// everything that came out.
std::vector<DecodedInput> Decode(const std::vector<std::string>& chunks) {
  // A new decoder per call keeps a held byte or a remembered CR from leaking into the next case.
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  for (const std::string& chunk : chunks) {
    // Keys are taken out after each chunk, so a split sequence decodes correctly only if its start
    // stays held from one Feed to the next.
    decoder.Feed(chunk);
    while (std::optional<DecodedInput> input = decoder.Next()) out.push_back(*input);
  }
  // The timeout comes once, after the last chunk, and never between chunks. That is why ESC and
  // Tab in separate chunks are still one Shift-Tab, while an ESC with nothing behind it becomes
  // Esc here.
  decoder.Flush();
  while (std::optional<DecodedInput> input = decoder.Next()) out.push_back(*input);
  // Flush must settle whatever was held, as a key, an untypable event or nothing. A failure here
  // does not stop the case, and its keys are still compared.
  EXPECT_FALSE(decoder.Partial());
  return out;
}

// Some rows pin down state between bytes. CR CR LF LF gives three Enters: one for each CR, none
// for the LF right after the second CR, and one for the last LF, which no longer follows a CR. A
// sequence cut short by CR or ESC loses its own bytes, but the byte that broke it still counts.
// Likewise C3h followed by "a" is one untypable event and then the letter.
TEST(KeyDecoder, BytesToKeys) {
  struct Case {
    const char* name;
    // Some literals are split before an "a" because a hex escape takes every hex digit that
    // follows, so the letter would join the number. The NUL row passes its length, since a string
    // built from a bare literal would end at the NUL.
    std::vector<std::string> chunks;  // what successive reads returned
    // An empty list means that the bytes produce nothing at all, not even an untypable event, as
    // for ESC [ 1 ; 5 P.
    std::vector<DecodedInput> keys;
  } const kCases[] = {
      // Plain bytes and control keys.
      {"printable", {"aZ 9~"}, {C('a'), C('Z'), C(' '), C('9'), C('~')}},
      {"enter CR", {"\r"}, {C(13)}},
      {"enter LF", {"\n"}, {C(13)}},
      {"CR LF is one Enter", {"a\r\nb"}, {C('a'), C(13), C('b')}},
      {"CR LF split", {"\r", "\n"}, {C(13)}},
      {"CR CR and LF LF", {"\r\r\n\n"}, {C(13), C(13), C(13)}},
      {"backspace 127 and 8", {"\x7f\b"}, {C(8), C(8)}},
      {"tab", {"\t"}, {C(9)}},
      {"ctrl letters",
       {"\x01\x03\x0f\x11\x13\x17\x19\x1a"},
       {C(1), C(3), C(15), C(17), C(19), C(23), C(25), C(26)}},
      {"ctrl backslash to underscore", {"\x1c\x1f"}, {C(28), C(31)}},
      {"NUL dropped", {std::string("a\0b", 3)}, {C('a'), C('b')}},
      // Esc.
      {"lone ESC after the timeout", {"\x1b"}, {C(27)}},
      {"ESC ESC", {"\x1b\x1b"}, {C(27), C(27)}},
      {"ESC then a letter (Alt-x)", {"\x1bx"}, {C(27), C('x')}},
      {"ESC then [ before the timeout", {"\x1b["}, {C(27), C('[')}},
      {"ESC then O before the timeout", {"\x1bO"}, {C(27), C('O')}},
      {"ESC before a sequence", {"\x1b\x1b[A"}, {C(27), X(scan::kUp)}},
      // Cursor keys, both modes.
      {"arrows",
       {"\x1b[A\x1b[B\x1b[C\x1b[D"},
       {X(scan::kUp), X(scan::kDown), X(scan::kRight), X(scan::kLeft)}},
      {"application arrows",
       {"\x1bOA\x1bOB\x1bOC\x1bOD"},
       {X(scan::kUp), X(scan::kDown), X(scan::kRight), X(scan::kLeft)}},
      {"home end xterm",
       {"\x1b[H\x1b[F\x1bOH\x1bOF"},
       {X(scan::kHome), X(scan::kEnd), X(scan::kHome), X(scan::kEnd)}},
      {"home end vt220 rxvt",
       {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
       {X(scan::kHome), X(scan::kEnd), X(scan::kHome), X(scan::kEnd)}},
      {"ins del pgup pgdn",
       {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
       {X(scan::kIns), X(scan::kDel), X(scan::kPgUp), X(scan::kPgDn)}},
      {"shift tab", {"\x1b[Z"}, {X(scan::kShiftTab)}},
      {"shift tab linux", {"\x1b\t", "\x1b", "\t"}, {X(scan::kShiftTab), X(scan::kShiftTab)}},
      {"keypad enter", {"\x1bOM"}, {C(13)}},
      {"keypad in application mode",
       {"\x1bOq\x1bOy\x1bOp\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo"},
       {C('1'), C('9'), C('0'), C('.'), C('+'), C('-'), C('*'), C('/')}},
      // Function keys.
      {"F1-F4 xterm", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {F(1), F(2), F(3), F(4)}},
      {"F1-F5 rxvt", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}, {F(1), F(2), F(3), F(4), F(5)}},
      {"F1-F5 linux", {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}, {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F10", {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}, {F(6), F(7), F(8), F(9), F(10)}},
      // Ctrl forms.
      {"ctrl home end xterm", {"\x1b[1;5H\x1b[1;5F"}, {X(scan::kCtrlHome), X(scan::kCtrlEnd)}},
      {"ctrl home end tmux", {"\x1b[1;5~\x1b[4;5~"}, {X(scan::kCtrlHome), X(scan::kCtrlEnd)}},
      {"ctrl home end rxvt", {"\x1b[7^\x1b[8^"}, {X(scan::kCtrlHome), X(scan::kCtrlEnd)}},
      {"ctrl arrows xterm", {"\x1b[1;5D\x1b[1;5C"}, {X(scan::kCtrlLeft), X(scan::kCtrlRight)}},
      {"ctrl arrows rxvt", {"\x1bOd\x1bOc"}, {X(scan::kCtrlLeft), X(scan::kCtrlRight)}},
      {"ctrl pgup pgdn",
       {"\x1b[5;5~\x1b[6;5~\x1b[5^\x1b[6^"},
       {X(scan::kCtrlPgUp), X(scan::kCtrlPgDn), X(scan::kCtrlPgUp), X(scan::kCtrlPgDn)}},
      // Split reads.
      {"sequence split after ESC", {"\x1b", "[A"}, {X(scan::kUp)}},
      {"sequence split after [", {"\x1b[", "A"}, {X(scan::kUp)}},
      {"sequence split in the parameters", {"\x1b[1", "5~x"}, {F(5), C('x')}},
      {"linux F key split", {"\x1b[", "[", "C"}, {F(3)}},
      {"ctrl home byte by byte", {"\x1b", "[", "1", ";", "5", "H"}, {X(scan::kCtrlHome)}},
      // Unknown sequences are swallowed whole.
      {"shift up", {"a\x1b[1;2Ab"}, {C('a'), C('b')}},
      {"ctrl F1", {"\x1b[1;5P"}, {}},
      {"unknown tilde key", {"\x1b[99~z"}, {C('z')}},
      {"unknown SS3 (keypad 5 without Num Lock)", {"\x1bOE"}, {}},
      {"rxvt shift ins", {"\x1b[2$q"}, {C('q')}},
      {"unknown linux", {"\x1b[[Z"}, {}},
      {"unfinished sequence at the timeout", {"\x1b[1;5"}, {}},
      {"sequence broken by a control byte", {"\x1b[1\r"}, {C(13)}},
      {"sequence broken by ESC", {"\x1b[2\x1b[B"}, {X(scan::kDown)}},
      {"long sequence", {"\x1b[" + std::string(40, '1') + "~z"}, {C('z')}},
      // UTF-8.
      {"e acute", {"\xc3\xa9"}, {C(U'\u00e9')}},
      {"double line and shade", {"\xe2\x95\x90\xe2\x96\x91"}, {C(U'\u2550'), C(U'\u2591')}},
      {"no-break space", {"\xc2\xa0"}, {C(U'\u00a0')}},
      {"utf-8 split", {"\xe2", "\x95", "\x90"}, {C(U'\u2550')}},
      {"euro sign, no CP437 character",
       {"\xe2\x82\xac"
        "a"},
       {C(U'\u20ac'), C('a')}},
      {"emoji", {"\xf0\x9f\x98\x80"}, {C(U'\U0001F600')}},
      {"smiley glyph is a character, not Ctrl-A", {"\xe2\x98\xba"}, {C(U'\u263a')}},
      {"stray continuation byte",
       {"\x80"
        "a"},
       {kUntypable, C('a')}},
      {"bad lead byte", {"\xff\xc0"}, {kUntypable, kUntypable}},
      {"truncated by a letter",
       {"\xc3"
        "a"},
       {kUntypable, C('a')}},
      {"truncated at the timeout", {"\xe2\x95"}, {kUntypable}},
      {"overlong", {"\xe0\x80\xa9"}, {kUntypable}},
      {"surrogate", {"\xed\xa0\x80"}, {kUntypable}},
      {"C1 control", {"\xc2\x85"}, {kUntypable}},
  };
  for (const Case& c : kCases) {
    // All the rows share the same assertions, so the name is what tells which one failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.chunks), c.keys);
  }
}

// Follows one decoder through two held sequences, the first completed by later bytes and the
// second by Flush.
TEST(KeyDecoder, HoldsTheStartOfASequenceUntilFlushed) {
  KeyDecoder decoder;
  decoder.Feed("a\x1b");
  EXPECT_TRUE(decoder.KeyReady());
  EXPECT_EQ(decoder.Next(), C('a'));
  // The held ESC must not show up as ready, or the caller would take Esc before the rest of an
  // arrow key arrives.
  EXPECT_FALSE(decoder.Ready());
  EXPECT_TRUE(decoder.Partial());  // the back end now waits kEscapeTimeoutMs
  decoder.Feed("[");
  // ESC [ is still only a prefix, so the second byte must not release it.
  EXPECT_TRUE(decoder.Partial());
  decoder.Feed("B");
  // The final byte completes the sequence at once, with no Flush needed.
  EXPECT_FALSE(decoder.Partial());
  EXPECT_EQ(decoder.Next(), X(scan::kDown));
  decoder.Feed("\x1b");
  decoder.Flush();
  EXPECT_FALSE(decoder.Partial());
  EXPECT_EQ(decoder.Next(), C(27));
  // Exactly one Esc came out, and nothing is left over from the earlier arrow.
  EXPECT_EQ(decoder.Next(), std::nullopt);
}

TEST(KeyDecoder, KeyReadyIgnoresUntypableCharacters) {
  KeyDecoder decoder;
  // 80h is a continuation byte with no lead byte before it. No later byte could complete it, so it
  // is reported without waiting for Flush.
  decoder.Feed("\x80");
  EXPECT_TRUE(decoder.Ready());
  EXPECT_FALSE(decoder.KeyReady());
  decoder.Feed("x");
  // The untypable event is still at the front of the queue, so KeyReady has to look past it to
  // find the "x".
  EXPECT_TRUE(decoder.KeyReady());
  // Finding a key further back does not reorder anything: the untypable event still comes out
  // first.
  EXPECT_EQ(decoder.Next(), kUntypable);
  EXPECT_EQ(decoder.Next(), C('x'));
}

}  // namespace
}  // namespace platform
