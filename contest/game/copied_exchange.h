// The exchange as an operator types it into a logger in copy mode: serial,
// precedence, call, check and section in any order, as the common loggers
// take them ("123 A K1ABC 68 NNJ", "68 NNJ 123A K1ABC").
//
// The words are told apart by their form: a number with a precedence letter
// after it ("123A") is the serial; a lone A or B is the precedence and a
// number just before it the serial; a word of letters and digits is the
// call; a section name (as the game writes it, with or without its dot,
// dash or blank: "M.DC", "MDC", "E BAY", "EBAY") is the section; of the
// numbers left, the first is the serial and the last the check when the
// serial is not known yet, else the one left is the check. Case does not
// matter. Pure; an entry that leaves a part missing, gives one twice or
// holds another word is refused (nullopt).
#ifndef CONTEST_GAME_COPIED_EXCHANGE_H_
#define CONTEST_GAME_COPIED_EXCHANGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bravik {

struct CopiedExchange {
  int32_t serial = 0;      // 1 and up
  std::string precedence;  // "A" or "B"
  std::string call;        // upper case, letters, digits and '/'
  int32_t check = 0;       // 0-99
  int32_t section = 0;     // section index 0-74

  bool operator==(const CopiedExchange&) const = default;
};

std::optional<CopiedExchange> parseCopiedExchange(std::string_view typed);

}  // namespace bravik

#endif  // CONTEST_GAME_COPIED_EXCHANGE_H_
