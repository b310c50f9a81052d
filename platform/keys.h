// A key press as a (character code, scan code) pair: an ordinary key is its character code
// (ASCII or CP437, control codes included: Enter 13, Esc 27, Backspace 8,
// Tab 9, Ctrl-A..Ctrl-Z 1..26); an extended key has character code 0 and is
// told apart by its scan code (F1 59, Home 71, Up 72, ...).
#ifndef PLATFORM_KEYS_H_
#define PLATFORM_KEYS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Key {
  uint8_t code = 0;  // the character; 0 for an extended key
  uint8_t scan = 0;  // the scan code of an extended key, else 0

  static constexpr Key Char(uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(uint8_t s) { return Key{0, s}; }
  constexpr bool extended() const { return code == 0; }
  bool operator==(const Key&) const = default;
};

// Character codes of the control keys.
namespace ch {
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kCtrlO = 15;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kCtrlW = 23;  // read as Ctrl-End by the viewer, for terminals that cannot send it
constexpr uint8_t kCtrlY = 25;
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
