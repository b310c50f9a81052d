/*
 * Translates between keys and their names in both directions from one table, with rules for the
 * regular families that the table leaves out. KeyFromName and KeyName both search the table first,
 * so its entries win over those rules. The two are not exact inverses: "C-M" yields code 13, which
 * is named "Enter".
 */
#include "platform/keys.h"

#include <array>

#include "platform/cp437.h"

namespace platform {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// F9 and F10 are not in the table; both functions handle them in code. No key appears twice, so
// the order of the entries does not affect a lookup.
constexpr std::array<NamedKey, 32> kNamedKeys = {{
    {"Enter", Key::Char(ch::kEnter)},
    {"Esc", Key::Char(ch::kEsc)},
    {"Tab", Key::Char(ch::kTab)},
    {"S-Tab", Key::Extended(scan::kShiftTab)},
    {"BS", Key::Char(ch::kBackspace)},
    {"Del", Key::Extended(scan::kDel)},
    {"Ins", Key::Extended(scan::kIns)},
    {"Home", Key::Extended(scan::kHome)},
    {"End", Key::Extended(scan::kEnd)},
    {"PgUp", Key::Extended(scan::kPgUp)},
    {"PgDn", Key::Extended(scan::kPgDn)},
    {"Up", Key::Extended(scan::kUp)},
    {"Down", Key::Extended(scan::kDown)},
    {"Left", Key::Extended(scan::kLeft)},
    {"Right", Key::Extended(scan::kRight)},
    {"C-Home", Key::Extended(scan::kCtrlHome)},
    {"C-End", Key::Extended(scan::kCtrlEnd)},
    {"C-PgUp", Key::Extended(scan::kCtrlPgUp)},
    {"C-PgDn", Key::Extended(scan::kCtrlPgDn)},
    {"C-Left", Key::Extended(scan::kCtrlLeft)},
    {"C-Right", Key::Extended(scan::kCtrlRight)},
    {"lt", Key::Char(U'<')},
    {"gt", Key::Char(U'>')},
    {"Space", Key::Char(U' ')},
    {"F1", Key::Extended(scan::kF1)},
    {"F2", Key::Extended(scan::kF1 + 1)},
    {"F3", Key::Extended(scan::kF1 + 2)},
    {"F4", Key::Extended(scan::kF1 + 3)},
    {"F5", Key::Extended(scan::kF1 + 4)},
    {"F6", Key::Extended(scan::kF1 + 5)},
    {"F7", Key::Extended(scan::kF1 + 6)},
    {"F8", Key::Extended(scan::kF1 + 7)},
}};

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) return named.key;
  if (name == "F9") return Key::Extended(scan::kF1 + 8);
  if (name == "F10") return Key::Extended(scan::kF10);
  // Capitals only: "C-A" is 1 and "C-Z" is 26, while "C-a" is unknown.
  if (name.size() == 3 && name[0] == 'C' && name[1] == '-' && name[2] >= 'A' && name[2] <= 'Z')
    return Key::Char(static_cast<char32_t>(name[2] - 'A' + 1));
  return std::nullopt;
}

std::string KeyName(Key key) {
  // Space and ">" are skipped so that they fall through to the quoted form below, while "<" keeps
  // its name "lt".
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key && named.name != "Space" && named.name != "gt")
      return std::string(named.name);
  if (key.extended()) {
    // In practice this serves F9 and F10: scan code 67 gives 67 - 59 + 1 = 9.
    if (key.scan >= scan::kF1 && key.scan <= scan::kF10)
      return "F" + std::to_string(key.scan - scan::kF1 + 1);
    return "scan " + std::to_string(key.scan);
  }
  // Codes 8, 9 and 13 never get here, as the table has already named them BS, Tab and Enter.
  if (key.code >= 1 && key.code <= 26)
    return std::string("C-") + static_cast<char>('A' + key.code - 1);
  // Leaves out 127 and the C1 controls 80h to 9Fh, which have no visible form and are given as
  // numbers below.
  if ((key.code >= 32 && key.code < 127) || (key.code >= 0xA0 && key.code <= 0x10FFFF)) {
    std::string name = "'";
    AppendUtf8(name, key.code);
    return name + "'";
  }
  return "code " + std::to_string(static_cast<uint32_t>(key.code));
}

}  // namespace platform
