#include "table/sort_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace table {
namespace {

TEST(SortOrderTest, BothDirections) {
  std::vector<std::string> items = {"B", "A", "C", "A", ""};
  SortArray(std::span<std::string>(items), SortOrder(true));
  EXPECT_EQ(items, (std::vector<std::string>{"", "A", "A", "B", "C"}));
  SortArray(std::span<std::string>(items), SortOrder(false));
  EXPECT_EQ(items, (std::vector<std::string>{"C", "B", "A", "A", ""}));
}

TEST(SortOrderTest, LargeInputsSortAndKeepTheirPartitionOrder) {
  // Items carry a tag so that the order of equal keys can be checked against
  // the plain recursive form of the same partition scheme.
  struct Item {
    std::string key;
    int tag;
  };
  std::vector<Item> items;
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    items.push_back({std::string(1, static_cast<char>('a' + (seed >> 16) % 7)), i});
  }
  std::vector<Item> reference = items;
  SortOrder order(true);
  auto key = [](const Item& item) -> std::string_view { return item.key; };
  SortArray(std::span<Item>(items), order, key);
  // The plain recursive form.
  struct Plain {
    static void Sort(std::vector<Item>& a, long lo, long hi, const SortOrder& order) {
      long i = lo, j = hi;
      Item pivot = a[(lo + hi) / 2];
      do {
        while (order.Compare(a[i].key, pivot.key) < 0) ++i;
        while (order.Compare(pivot.key, a[j].key) < 0) --j;
        if (i <= j) std::swap(a[i++], a[j--]);
      } while (i <= j);
      if (lo < j) Sort(a, lo, j, order);
      if (i < hi) Sort(a, i, hi, order);
    }
  };
  Plain::Sort(reference, 0, static_cast<long>(reference.size()) - 1, order);
  ASSERT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const Item& a, const Item& b) { return a.key < b.key; }));
  for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].tag, reference[i].tag) << i;
  // Already sorted input (the deep case for a naive recursion) stays sorted.
  std::vector<std::string> sorted;
  for (int i = 0; i < 20000; ++i) sorted.push_back(std::to_string(100000 + i));
  std::vector<std::string> copy = sorted;
  SortArray(std::span<std::string>(copy), order);
  EXPECT_EQ(copy, sorted);
}

}  // namespace
}  // namespace table
