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
