// The decoder that turns the bytes a terminal sends into keys (platform/keys.h).
//
// Pure and table-driven: no I/O, no clock. The terminal back end feeds it
// whatever read() returned (a key sequence may arrive split over several
// reads) and takes decoded keys out. It understands:
//   - printable ASCII, and UTF-8 turned into the character's code point; a
//     malformed UTF-8 sequence (or a C1 control) comes out as an Untypable
//     event, so the back end can ring the bell. A terminal in a single-byte
//     character set (terminal_charset.h) has each byte of 80h or more read
//     as that set's character, untypable where the set has none;
//   - CR and LF as Enter (an LF right after a CR is the same Enter), 127 and
//     8 as Backspace, 9 Tab, 1-26 the Ctrl-letters, 28-31 themselves;
//   - escape sequences of xterm, rxvt, the Linux console, VT220 and
//     screen/tmux for F1-F10, the arrows, Home, End, PgUp, PgDn, Ins, Del,
//     Shift-Tab and the Ctrl forms of Home, End, PgUp, PgDn, Left and Right,
//     and the keypad's Enter, digits and signs in application mode as the
//     characters they type (the table kSequences in key_decoder.cpp lists
//     them all);
//   - a lone ESC as the Esc key: an ESC that more bytes may still follow is
//     held until the back end says, after a short wait (kEscapeTimeoutMs),
//     that nothing more came (Flush);
//   - any other well-formed escape sequence (CSI or SS3) is swallowed whole,
//     never typed as text. ESC followed by a byte that starts no sequence is
//     Esc and then that byte's own key (how terminals send Alt-x), except
//     ESC Tab: the Linux console's Shift-Tab.
#ifndef PLATFORM_KEY_DECODER_H_
#define PLATFORM_KEY_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keys.h"
#include "platform/terminal_charset.h"

namespace platform {

// How long the back end waits for the rest of a sequence before it takes
// what it has (a lone ESC) as typed.
constexpr int kEscapeTimeoutMs = 40;

struct DecodedInput {
  enum class Kind {
    kKey,        // `key` was typed
    kUntypable,  // malformed UTF-8, or a C1 control
  };
  Kind kind = Kind::kKey;
  Key key;
  bool operator==(const DecodedInput&) const = default;
};

class KeyDecoder {
 public:
  // Reads the terminal's bytes in `charset` (UTF-8 by default).
  explicit KeyDecoder(TerminalCharset charset = {}) : charset_(std::move(charset)) {}

  // Adds bytes read from the terminal and decodes every complete key in them.
  void Feed(std::string_view bytes);
  // Takes the held start of a sequence as complete: after the timeout, a
  // lone ESC is the Esc key, ESC "[" and ESC "O" are Esc and the character,
  // a longer unfinished escape sequence is dropped, and an unfinished UTF-8
  // character is untypable.
  void Flush();

  // The next decoded input, in the order typed; nothing when none is ready.
  std::optional<DecodedInput> Next();
  // True when Next() has something.
  bool Ready() const { return !ready_.empty(); }
  // True when a real key (not only untypable events) is ready.
  bool KeyReady() const;
  // True when the start of a sequence is held, waiting for more bytes or
  // for Flush().
  bool Partial() const { return !held_.empty(); }

 private:
  // Decodes from the front of held_ as far as possible.
  void Decode(bool flushing);
  // Each decodes the key that starts `rest` (an ESC, a byte of 80h or more,
  // any other byte), emits what it typed and returns the bytes it used;
  // nothing when the key is unfinished and more bytes may still come
  // (never when `flushing`).
  std::optional<size_t> DecodeEscape(std::string_view rest, bool flushing);
  std::optional<size_t> DecodeUtf8(std::string_view rest, bool flushing);
  // `after_cr`: the byte before was CR (an LF after it is the same Enter).
  void DecodeByte(uint8_t b, bool after_cr);
  void Emit(DecodedInput input) { ready_.push_back(input); }
  void EmitKey(Key key) { Emit({DecodedInput::Kind::kKey, key}); }

  TerminalCharset charset_;
  std::string held_;                // bytes not yet decoded: an unfinished sequence
  std::deque<DecodedInput> ready_;  // decoded, not yet taken
  bool after_cr_ = false;           // the last byte decoded was CR
};

}  // namespace platform

#endif  // PLATFORM_KEY_DECODER_H_
