/*
 * Checks how ItemReader cuts text into items and which items it refuses, running whole texts
 * through nextString and calling the reader directly for number ranges and bad items.
 */
#include "contest/files/item_reader.h"

#include <gtest/gtest.h>

namespace bravik {
namespace {

// Stops when nextString gives nothing, so a bad item ends the list just as the end of the text
// does.
std::vector<std::string> items(std::string_view text) {
  ItemReader reader(text);
  std::vector<std::string> items;
  while (std::optional<std::string> item = reader.nextString()) items.push_back(*item);
  return items;
}

// The 1Ah case splits its literal because the hex escape would otherwise take in the C after it.
TEST(ItemReader, SeparatorsQuotesAndLineEnds) {
  struct Case {
    const char* name;
    std::string_view text;
    std::vector<std::string> items;
  } const kCases[] = {
      {"commas and LF", "A,B\nC", {"A", "B", "C"}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"lone CR", "A\rB", {"A", "B"}},
      {"leading blanks dropped, trailing too", "  A B  ,C", {"A B", "C"}},
      {"quotes keep blanks and commas", "\" A,B \",C", {" A,B ", "C"}},
      {"empty item between commas", "A,,B", {"A", "", "B"}},
      {"blank lines skipped", "A\r\n\r\nB", {"A", "B"}},
      {"1Ah ends the file",
       std::string_view("A,B\x1A"
                        "C,D",
                        7),
       {"A", "B"}},
      {"44 blanks quoted",
       "\"                                            \"",
       {std::string(44, ' ')}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(items(c.text), c.items);
  }
}

TEST(ItemReader, WholeNumbers) {
  // One reader serves every call, so the expectations stand in the order of the items.
  ItemReader reader("12, -3 ,+4,1.5,\"7\",X,100,");
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), 12);
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), -3);
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), 4);
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), std::nullopt);  // fraction
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), std::nullopt);  // quoted
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), std::nullopt);  // word
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), std::nullopt);  // out of range
  EXPECT_EQ(reader.nextWholeNumber(-10, 99), std::nullopt);  // end of file
}

TEST(ItemReader, UnclosedQuoteAndOverlongItemsFail) {
  EXPECT_EQ(ItemReader("\"open").next(), std::nullopt);
  std::string longest(kMaxItemLength, 'A');
  EXPECT_EQ(ItemReader(longest).nextString(), longest);
  // The joined string is a temporary of 256 characters that lives to the end of the full
  // expression, so the reader's view stays valid during the call.
  EXPECT_EQ(ItemReader(longest + "A").nextString(), std::nullopt);
}

}  // namespace
}  // namespace bravik
