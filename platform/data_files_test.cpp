#include "platform/data_files.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DataFiles, CandidatesInOrderEachOnce) {
  struct Case {
    DataDirectories dirs;
    std::vector<std::string> expected;
  } const kCases[] = {
      {{"/home/u/.local/share/x", "/usr/share/x", "../share/x", "/usr/bin"},
       {"F", "/home/u/.local/share/x/F", "/usr/share/x/F", "/usr/bin/F"}},  // /usr/share/x once
      {{"/data/x", "/usr/local/share/x", "../share/x", "/opt/p/bin"},
       {"F", "/data/x/F", "/usr/local/share/x/F", "/opt/p/share/x/F", "/opt/p/bin/F"}},
      // Nothing known but the name.
      {{"", "", "", ""}, {"F"}},
      // Trailing slashes and dots do not make a place new.
      {{"/d/x/", "/d/x", "", "/d/x/."}, {"F", "/d/x/F"}},
      // A program run from its build tree.
      {{"/h/.local/share/x", "/usr/local/share/x", "../share/x", "/src/build"},
       {"F", "/h/.local/share/x/F", "/usr/local/share/x/F", "/src/share/x/F", "/src/build/F"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dirs.user + "|" + c.dirs.program);
    EXPECT_EQ(DataFileCandidates("F", c.dirs), c.expected);
  }
}

}  // namespace
}  // namespace platform
