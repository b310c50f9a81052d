#include "viewer/print_job.h"

#include <gtest/gtest.h>

#include <string>

namespace viewer {
namespace {

std::string Print(const std::vector<PrintColumn>& columns, int records) {
  std::string out;
  PrintPager pager(columns, [&out](std::string_view piece) { out += piece; });
  pager.Heading();
  for (int i = 1; i <= records; ++i) pager.Record({std::to_string(i % 10), "abcdef"});
  return out;
}

TEST(PrintPagerTest, ColumnsTakeTheWiderOfNameAndField) {
  std::string out = Print({{"NUMBER", 1}, {"CITY", 6}}, 2);
  EXPECT_EQ(out,
            "NUMBER CITY   \r\n\r\n"
            "1      abcdef \r\n"
            "2      abcdef \r\n");
}

// UTF-8 texts hold fewer characters than bytes: columns line up by what
// they show (a wide character takes two), and a single-byte page keeps its
// bytes as written.
TEST(PrintPagerTest, MultiByteColumnsLineUpByDisplayColumns) {
  auto utf8 = table::CodePage::Named("utf-8");
  ASSERT_TRUE(utf8.ok());
  const auto print = [](const table::CodePage& page) {
    std::string out;
    PrintPager pager(
        {{"NAMÉ", 8}, {"N", 1}}, [&out](std::string_view piece) { out += piece; },
        PrintMeasure(page));
    pager.Heading();
    pager.Record({"Café   ", "1"});  // 7 characters in 8 bytes
    pager.Record({"日本  ", "2"});   // 4 columns in 8 bytes
    pager.Record({"plain   ", "3"});
    return out;
  };
  EXPECT_EQ(print(*utf8),
            "NAMÉ     N \r\n\r\n"
            "Café     1 \r\n"
            "日本     2 \r\n"
            "plain    3 \r\n");
  // cp437 has no É as UTF-8 bytes: the name's two bytes count as two.
  EXPECT_EQ(print(table::CodePage()),
            "NAMÉ    N \r\n\r\n"
            "Café    1 \r\n"
            "日本   2 \r\n"
            "plain    3 \r\n");
}

TEST(PrintPagerTest, PagesOf57LinesWithFormFeedsBetween) {
  struct Case {
    int records;
    std::vector<int> lines_per_page;
  } const kCases[] = {
      {0, {0}}, {1, {1}}, {56, {56}}, {57, {57, 0}}, {58, {57, 1}}, {120, {57, 57, 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.records);
    std::string out = Print({{"N", 1}, {"CITY", 6}}, c.records);
    // Split into pages at form feeds; none at the start or the end.
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = out.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(out.substr(start, ff - start));
    pages.push_back(out.substr(start));
    ASSERT_EQ(pages.size(), c.lines_per_page.size());
    for (size_t p = 0; p < pages.size(); ++p) {
      const std::string& page = pages[p];
      ASSERT_EQ(page.rfind("N CITY   \r\n\r\n", 0), 0u) << "page " << p;
      int lines = 0;
      for (size_t i = 0; i + 1 < page.size(); ++i)
        if (page[i] == '\r' && page[i + 1] == '\n') ++lines;
      EXPECT_EQ(lines - 2, c.lines_per_page[p]) << "page " << p;
      // Every line end is CR LF: no bare LF anywhere.
      for (size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\n') {
          EXPECT_EQ(page[i - 1], '\r');
        }
      }
    }
  }
}

}  // namespace
}  // namespace viewer
