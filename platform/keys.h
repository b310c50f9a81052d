// A key press as a (character code, scan code) pair: an ordinary key is its
// character, a Unicode code point (control codes included: Enter 13, Esc 27,
// Backspace 8, Tab 9, Ctrl-A..Ctrl-Z 1..26; a typed "é" is U+00E9 whatever
// the terminal's character set); an extended key has character code 0 and is
// told apart by its scan code (F1 59, Home 71, Up 72, ...). Whoever stores a
// typed character in a code page converts it there (platform/cp437.h's
// TypedCp437 for the screen's own texts).
#ifndef PLATFORM_KEYS_H_
#define PLATFORM_KEYS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Key {
  char32_t code = 0;  // the character, a code point; 0 for an extended key
  uint8_t scan = 0;   // the scan code of an extended key, else 0

  static constexpr Key Char(char32_t c) { return Key{c, 0}; }
  // Only a char32_t makes a character key: a CP437 code taken as a code
  // point would be another character above 127.
  template <typename T>
  static Key Char(T) = delete;
  static constexpr Key Extended(uint8_t s) { return Key{0, s}; }
  constexpr bool extended() const { return code == 0; }
  bool operator==(const Key&) const = default;
};

// Character codes of the control keys.
namespace ch {
constexpr char32_t kBackspace = 8;
constexpr char32_t kTab = 9;
constexpr char32_t kEnter = 13;
constexpr char32_t kCtrlO = 15;
constexpr char32_t kEsc = 27;
constexpr char32_t kCtrlC = 3;
constexpr char32_t kCtrlW =
    23;  // read as Ctrl-End by the viewer, for terminals that cannot send it
constexpr char32_t kCtrlY = 25;
}  // namespace ch

// Scan codes of the extended keys.
namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kF2 = 60;
constexpr uint8_t kF3 = 61;
constexpr uint8_t kF4 = 62;
constexpr uint8_t kF5 = 63;
constexpr uint8_t kF6 = 64;
constexpr uint8_t kF7 = 65;
constexpr uint8_t kF8 = 66;
constexpr uint8_t kF9 = 67;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;
constexpr uint8_t kCtrlEnd = 117;
constexpr uint8_t kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119;
constexpr uint8_t kCtrlPgUp = 132;
}  // namespace scan

// The key named by a key-script token without its angle brackets
// ("Enter", "F3", "C-A", "S-Tab", "lt"); nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

// A readable name of a key for messages and tests ("F3", "Up", "'a'").
std::string KeyName(Key key);

}  // namespace platform

#endif  // PLATFORM_KEYS_H_
