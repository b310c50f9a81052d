#include "platform/key_decoder.h"

#include <cstdint>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kCrByte = 0x0D;
constexpr uint8_t kLfByte = 0x0A;
constexpr uint8_t kDelByte = 0x7F;

struct Sequence {
  std::string_view bytes;  // the whole sequence, ESC included
  Key key;
};

constexpr Key F(int n) { return Key::Extended(static_cast<uint8_t>(scan::kF1 + n - 1)); }
constexpr Key X(uint8_t s) { return Key::Extended(s); }

// Every escape sequence that is a key. Terminals: x = xterm and its kin
// (VTE, konsole, kitty, alacritty, tmux, screen), r = rxvt, l = the Linux
// console, v = VT100/VT220 and xterm with the cursor or keypad keys in
// application mode.
constexpr Sequence kSequences[] = {
    {"\x1b[A", X(scan::kUp)},           // x l
    {"\x1b[B", X(scan::kDown)},         // x l
    {"\x1b[C", X(scan::kRight)},        // x l
    {"\x1b[D", X(scan::kLeft)},         // x l
    {"\x1bOA", X(scan::kUp)},           // v
    {"\x1bOB", X(scan::kDown)},         // v
    {"\x1bOC", X(scan::kRight)},        // v
    {"\x1bOD", X(scan::kLeft)},         // v
    {"\x1b[H", X(scan::kHome)},         // x
    {"\x1b[F", X(scan::kEnd)},          // x
    {"\x1bOH", X(scan::kHome)},         // v
    {"\x1bOF", X(scan::kEnd)},          // v
    {"\x1b[1~", X(scan::kHome)},        // l, screen, tmux
    {"\x1b[4~", X(scan::kEnd)},         // l, screen, tmux
    {"\x1b[7~", X(scan::kHome)},        // r
    {"\x1b[8~", X(scan::kEnd)},         // r
    {"\x1b[2~", X(scan::kIns)},         // all
    {"\x1b[3~", X(scan::kDel)},         // all
    {"\x1b[5~", X(scan::kPgUp)},        // all
    {"\x1b[6~", X(scan::kPgDn)},        // all
    {"\x1b[Z", X(scan::kShiftTab)},     // x r (l: ESC Tab, decoded on its own)
    {"\x1bOM", Key::Char(ch::kEnter)},  // v: keypad Enter
    // v: the other keypad keys in application mode (PuTTY can be set to it,
    // and a program may leave a terminal in it) type what they show.
    {"\x1bOp", Key::Char(U'0')},
    {"\x1bOq", Key::Char(U'1')},
    {"\x1bOr", Key::Char(U'2')},
    {"\x1bOs", Key::Char(U'3')},
    {"\x1bOt", Key::Char(U'4')},
    {"\x1bOu", Key::Char(U'5')},
    {"\x1bOv", Key::Char(U'6')},
    {"\x1bOw", Key::Char(U'7')},
    {"\x1bOx", Key::Char(U'8')},
    {"\x1bOy", Key::Char(U'9')},
    {"\x1bOn", Key::Char(U'.')},
    {"\x1bOj", Key::Char(U'*')},
    {"\x1bOk", Key::Char(U'+')},
    {"\x1bOl", Key::Char(U',')},
    {"\x1bOm", Key::Char(U'-')},
    {"\x1bOo", Key::Char(U'/')},
    {"\x1bOX", Key::Char(U'=')},
    {"\x1bOP", F(1)},                    // x v
    {"\x1bOQ", F(2)},                    // x v
    {"\x1bOR", F(3)},                    // x v
    {"\x1bOS", F(4)},                    // x v
    {"\x1b[11~", F(1)},                  // r, VT220
    {"\x1b[12~", F(2)},                  // r, VT220
    {"\x1b[13~", F(3)},                  // r, VT220
    {"\x1b[14~", F(4)},                  // r, VT220
    {"\x1b[15~", F(5)},                  // all but l
    {"\x1b[[A", F(1)},                   // l
    {"\x1b[[B", F(2)},                   // l
    {"\x1b[[C", F(3)},                   // l
    {"\x1b[[D", F(4)},                   // l
    {"\x1b[[E", F(5)},                   // l
    {"\x1b[17~", F(6)},                  // all
    {"\x1b[18~", F(7)},                  // all
    {"\x1b[19~", F(8)},                  // all
    {"\x1b[20~", F(9)},                  // all
    {"\x1b[21~", F(10)},                 // all
    {"\x1b[1;5H", X(scan::kCtrlHome)},   // x
    {"\x1b[1;5F", X(scan::kCtrlEnd)},    // x
    {"\x1b[1;5~", X(scan::kCtrlHome)},   // screen, tmux
    {"\x1b[4;5~", X(scan::kCtrlEnd)},    // screen, tmux
    {"\x1b[7^", X(scan::kCtrlHome)},     // r
    {"\x1b[8^", X(scan::kCtrlEnd)},      // r
    {"\x1b[1;5D", X(scan::kCtrlLeft)},   // x
    {"\x1b[1;5C", X(scan::kCtrlRight)},  // x
    {"\x1b[5;5~", X(scan::kCtrlPgUp)},   // x
    {"\x1b[6;5~", X(scan::kCtrlPgDn)},   // x
    {"\x1b[5^", X(scan::kCtrlPgUp)},     // r
    {"\x1b[6^", X(scan::kCtrlPgDn)},     // r
    {"\x1bOd", X(scan::kCtrlLeft)},      // r
    {"\x1bOc", X(scan::kCtrlRight)},     // r
};

std::optional<Key> LookUpSequence(std::string_view bytes) {
  for (const Sequence& s : kSequences)
    if (s.bytes == bytes) return s.key;
  return std::nullopt;
}

constexpr bool IsParameterByte(uint8_t b) { return b >= 0x30 && b <= 0x3F; }
// Final bytes of CSI and SS3 sequences as keys send them. The intermediate
// range 0x20-0x2F is taken as final too: rxvt ends its Shift forms with "$".
constexpr bool IsFinalByte(uint8_t b) { return b >= 0x20 && b <= 0x7E; }
constexpr bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte opens; 0 when it opens none.
constexpr int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  Decode(/*flushing=*/false);
}

void KeyDecoder::Flush() { Decode(/*flushing=*/true); }

std::optional<DecodedInput> KeyDecoder::Next() {
  if (ready_.empty()) return std::nullopt;
  DecodedInput input = ready_.front();
  ready_.pop_front();
  return input;
}

bool KeyDecoder::KeyReady() const {
  for (const DecodedInput& input : ready_)
    if (input.kind == DecodedInput::Kind::kKey) return true;
  return false;
}

void KeyDecoder::Decode(bool flushing) {
  size_t i = 0;  // bytes of held_ consumed
  while (i < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(i);
    const uint8_t b = static_cast<uint8_t>(rest[0]);
    const bool after_cr = after_cr_;
    after_cr_ = false;
    std::optional<size_t> used;
    if (b == kEscByte) {
      used = DecodeEscape(rest, flushing);
    } else if (b >= 0x80 && charset_.utf8()) {
      used = DecodeUtf8(rest, flushing);
    } else if (b >= 0x80) {
      if (std::optional<char32_t> ch = charset_.Decode(b))
        EmitKey(Key::Char(*ch));
      else
        Emit({DecodedInput::Kind::kUntypable, Key{}});
      used = 1;
    } else {
      DecodeByte(b, after_cr);
      used = 1;
    }
    if (!used) break;  // wait: more may follow
    i += *used;
  }
  held_.erase(0, i);
}

std::optional<size_t> KeyDecoder::DecodeEscape(std::string_view rest, bool flushing) {
  auto byte = [rest](size_t k) { return static_cast<uint8_t>(rest[k]); };
  const size_t n = rest.size();
  if (n == 1) {
    if (!flushing) return std::nullopt;
    EmitKey(Key::Char(ch::kEsc));
    return 1;
  }
  const uint8_t introducer = byte(1);
  if (introducer == ch::kTab) {
    // The Linux console's Shift-Tab: ESC and Tab.
    EmitKey(Key::Extended(scan::kShiftTab));
    return 2;
  }
  if (introducer != '[' && introducer != 'O') {
    // ESC and a byte that opens no sequence: Esc, then that byte itself.
    EmitKey(Key::Char(ch::kEsc));
    return 1;
  }
  size_t j = 2;  // the byte after the introducer
  if (j == n) {
    if (!flushing) return std::nullopt;
    // Esc typed and then "[" or "O" before the timeout.
    EmitKey(Key::Char(ch::kEsc));
    EmitKey(Key::Char(char32_t{introducer}));
    return n;
  }
  if (introducer == '[' && byte(j) == '[') {
    // The Linux console's F1-F5: ESC [ [ and one letter.
    ++j;
    if (j == n) {
      if (!flushing) return std::nullopt;
      return n;  // an unfinished sequence: dropped
    }
  } else {
    while (j < n && IsParameterByte(byte(j))) ++j;
    if (j == n) {
      if (!flushing) return std::nullopt;
      return n;
    }
    // Not a sequence after all: drop what was read of it and decode the
    // byte that broke it on its own.
    if (!IsFinalByte(byte(j))) return j;
  }
  // At this point rest[0..j] is one complete sequence.
  if (std::optional<Key> key = LookUpSequence(rest.substr(0, j + 1))) EmitKey(*key);
  return j + 1;
}

std::optional<size_t> KeyDecoder::DecodeUtf8(std::string_view rest, bool flushing) {
  auto byte = [rest](size_t k) { return static_cast<uint8_t>(rest[k]); };
  const size_t n = rest.size();
  const uint8_t lead = byte(0);
  const size_t length = static_cast<size_t>(Utf8Length(lead));
  if (length == 0) {
    Emit({DecodedInput::Kind::kUntypable, Key{}});
    return 1;
  }
  size_t j = 1;
  while (j < n && j < length && IsContinuation(byte(j))) ++j;
  if (j < length) {
    if (j == n && !flushing) return std::nullopt;  // the rest has not arrived yet
    // Cut short by another byte (or by the timeout): malformed.
    Emit({DecodedInput::Kind::kUntypable, Key{}});
    return j;
  }
  char32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < j; ++k) code = (code << 6) | (byte(k) & 0x3F);
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid =
      code >= kLeast[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  // The C1 controls (U+0080-U+009F) are no characters to type.
  if (valid && code >= 0xA0)
    EmitKey(Key::Char(code));
  else
    Emit({DecodedInput::Kind::kUntypable, Key{}});
  return j;
}

void KeyDecoder::DecodeByte(uint8_t b, bool after_cr) {
  if (b == kCrByte) {
    EmitKey(Key::Char(ch::kEnter));
    after_cr_ = true;
  } else if (b == kLfByte) {
    if (!after_cr) EmitKey(Key::Char(ch::kEnter));  // CR LF is one Enter
  } else if (b == kDelByte || b == ch::kBackspace) {
    EmitKey(Key::Char(ch::kBackspace));
  } else if (b != 0) {  // NUL (Ctrl-Space) is no key
    EmitKey(Key::Char(char32_t{b}));
  }
}

}  // namespace platform
