// tablepen in a real terminal (tmux), in a UTF-8 locale and in the C locale:
// frames and text readable in both, as a person sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tmux_pane.h"
#include "viewer/dbf_fixture.h"

namespace viewer {
namespace {

using platform::testing::TmuxPane;

bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

TEST(TablepenTerminal, FramesAndTextAreReadableInUtf8AndInTheCLocale) {
  if (!TmuxPane::Available()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* locale;  // the environment tablepen runs in
    const char* corner;  // the form's frame, top left
    const char* name;    // the NAME field, "Caf\x82 M\x81ller" in the table
  } const kCases[] = {
      {"LANG=C.UTF-8", "\u2552\u2550\u2550", "NAME: Caf\u00e9 M\u00fcller"},
      {"LANG=C.UTF-8 LC_ALL=C", "\u250c\u2500\u2500", "NAME: Caf? M?ller"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    TmuxPane pane;
    fixture::WriteFile((pane.dir() / "T.DBF").string(),
                       fixture::BuildDbf({{"NAME", 'C', 20}}, {{false, {"Caf\x82 M\x81ller"}}}));
    pane.Start(std::string(c.locale) + " " + TmuxPane::Quote(fixture::BinaryDir() + "/tablepen") +
               " T.DBF");
    std::vector<std::string> rows = pane.WaitFor("Press any Key to continue");
    EXPECT_TRUE(Shows(rows, c.corner));
    pane.Keys("Enter");
    pane.Keys("Enter");
    rows = pane.WaitFor("NAME:");
    EXPECT_TRUE(Shows(rows, c.name));
    EXPECT_EQ(rows[0].substr(0, 9), c.corner);
    pane.Keys("Escape");
  }
}

}  // namespace
}  // namespace viewer
