// bravik in a real terminal (tmux), in a UTF-8 locale and in the C locale:
// the contest screen's frames and texts readable in both, as a person sees
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tmux_pane.h"

namespace {

using platform::testing::TmuxPane;

TEST(BravikTerminal, FramesAndTextAreReadableInUtf8AndInTheCLocale) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* locale;  // the environment bravik runs in
    const char* frame;   // the top of the log window and of SECTIONS NEEDED
  } const kCases[] = {
      {"LANG=C.UTF-8", "\u2557\u2554\u2550\u2550\u2550\u2550\u2550\u2550 SECTIONS NEEDED"},
      {"LANG=C.UTF-8 LC_ALL=C", "\u2510\u250c\u2500\u2500\u2500\u2500\u2500\u2500 SECTIONS NEEDED"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    TmuxPane pane;
    pane.Start(std::string(c.locale) + " " + TmuxPane::Quote(BRAVIK_PROGRAM) + " --seed 1");
    pane.WaitFor("Are you a HAM Radio Operator?");
    pane.Type("N");
    pane.Keys("Enter");
    pane.WaitFor("DO YOU NEED INSTRUCTIONS");
    pane.Keys("Enter");
    std::vector<std::string> rows = pane.WaitFor("SECTIONS NEEDED");
    ASSERT_GE(rows.size(), 23u);
    EXPECT_NE(rows[1].find(c.frame), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("CT    EMASS ME    NH    RI"), std::string::npos) << rows[2];
    pane.WaitFor("WHICH BAND ?");
    pane.Type("40");
    pane.Keys("Enter");
    rows = pane.WaitFor("QRU?");
    bool prompt = false;  // at the start of its row, beside the STATUS box
    for (const std::string& row : rows) prompt = prompt || row.rfind("QRU?", 0) == 0;
    EXPECT_TRUE(prompt);
  }
}

}  // namespace
