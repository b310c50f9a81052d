#include "platform/data_files.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DataFiles, CandidatesInOrderEachOnce) {
  struct Case {
    DataDirectories dirs;
    std::vector<std::string> expected;
  } const kCases[] = {
      {{"", "/home/u", "/usr/share/x", "../share/x", "/usr/bin"},
       {"F", "/home/u/.local/share/x/F", "/usr/share/x/F", "/usr/bin/F"}},  // once
      {{"/data", "/home/u", "/usr/local/share/x", "../share/x", "/opt/p/bin"},
       {"F", "/data/x/F", "/usr/local/share/x/F", "/opt/p/share/x/F", "/opt/p/bin/F"}},
      // A relative XDG_DATA_HOME is ignored; nothing is known but the name.
      {{"rel", "/h", "", "", ""}, {"F", "/h/.local/share/x/F"}},
      {{"", "", "", "", ""}, {"F"}},
      // Trailing slashes and dots do not make a place new.
      {{"/d/", "/h", "/d/x/", "", "/d/x/."}, {"F", "/d/x/F"}},
      // A program run from its build tree.
      {{"", "/h", "/usr/local/share/x", "../share/x", "/src/build"},
       {"F", "/h/.local/share/x/F", "/usr/local/share/x/F", "/src/share/x/F", "/src/build/F"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dirs.xdg_data_home + "|" + c.dirs.program);
    EXPECT_EQ(DataFileCandidates("x", "F", c.dirs), c.expected);
  }
}

}  // namespace
}  // namespace platform
