// Key scripts: the text that drives a program in place of a keyboard.
//
// A script is UTF-8. Printable characters type themselves (a key carries the
// character's code point), a newline is Enter (CR, LF and CR LF each count once), and a token
// in angle brackets names another key: <Enter> <Esc> <Tab> <S-Tab> <BS>
// <Del> <Ins> <Home> <End> <PgUp> <PgDn> <Up> <Down> <Left> <Right>
// <C-Home> <C-End> <F1>..<F10> <C-A>..<C-Z>, <lt> for a literal "<". The
// token <dump> asks for the screen to be written to the dump output at that
// point. A "<" that does not open a known token types itself.
#ifndef PLATFORM_KEY_SCRIPT_H_
#define PLATFORM_KEY_SCRIPT_H_

#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

struct ScriptEvent {
  enum class Kind { kKey, kDump };
  Kind kind = Kind::kKey;
  Key key;
  bool operator==(const ScriptEvent&) const = default;
};

std::vector<ScriptEvent> ParseKeyScript(std::string_view text);

}  // namespace platform

#endif  // PLATFORM_KEY_SCRIPT_H_
