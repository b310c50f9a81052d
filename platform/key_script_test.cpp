#include "platform/key_script.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

ScriptEvent K(Key key) { return {ScriptEvent::Kind::kKey, key}; }
ScriptEvent C(char32_t c) { return K(Key::Char(c)); }

TEST(KeyScript, TokensCharactersAndLineEnds) {
  struct Case {
    const char* script;
    std::vector<ScriptEvent> events;
  } const kCases[] = {
      {"CQ\n", {C('C'), C('Q'), C('\r')}},
      {"a\r\nb\rc", {C('a'), C('\r'), C('b'), C('\r'), C('c')}},
      {"<F1><F10><S-Tab>", {K(Key::Extended(59)), K(Key::Extended(68)), K(Key::Extended(15))}},
      {"<C-A><C-Z><Esc><BS>", {C(1), C(26), C(27), C(8)}},
      {"<Up><C-End><C-Home>", {K(Key::Extended(72)), K(Key::Extended(117)), K(Key::Extended(119))}},
      {"<lt>x<", {C('<'), C('x'), C('<')}},
      {"<nothing>", {C('<'), C('n'), C('o'), C('t'), C('h'), C('i'), C('n'), C('g'), C('>')}},
      {"x<dump>", {C('x'), {ScriptEvent::Kind::kDump, Key{}}}},
      // Characters are code points, in code page 437 or not; a byte that is
      // no UTF-8 is taken as Latin-1, C1 controls and NUL as nothing.
      {"\u00e9\u2550\u20ac\u4e2d", {C(U'\u00e9'), C(U'\u2550'), C(U'\u20ac'), C(U'\u4e2d')}},
      {"a\xE9"
       "b\x82"
       "c",
       {C('a'), C(U'\u00e9'), C('b'), C('c')}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(ParseKeyScript(c.script), c.events);
  }
}

}  // namespace
}  // namespace platform
