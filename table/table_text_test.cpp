#include "table/table_text.h"

#include <gtest/gtest.h>

namespace table {
namespace {

// Every byte crosses unchanged between a table and the screen, both ways,
// and reaches standard output as the character the screen shows.
TEST(TableText, TablesAreCodePage437) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(TableToScreen(all), all);
  EXPECT_EQ(ScreenToTable(TableToScreen(all)), all);
  EXPECT_EQ(TableToUtf8("M\x81ller \xE1"), "M\xC3\xBCller \xC3\x9F");  // Müller ß
  EXPECT_EQ(TableToUtf8("\xB3\xDB"), "\xE2\x94\x82\xE2\x96\x88");      // │█
  EXPECT_EQ(TableToUtf8(""), "");
  for (int c = 32; c < 256; ++c) EXPECT_EQ(ScreenCharToTable(static_cast<uint8_t>(c)), c);
}

}  // namespace
}  // namespace table
