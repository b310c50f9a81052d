// The sort direction object and the quicksort over texts.
//
// SortOrder compares two texts by CompareText and answers in its direction;
// a descendant may override Compare. SortArray is a quicksort with a fixed
// partition scheme (middle element as pivot, Hoare-style scan), so the
// order in which equal texts come out is the same on every run and
// platform; it is not stable. It recurses into the smaller part and loops
// over the larger, so its stack depth stays below log2(count) frames.
#ifndef TABLE_SORT_ORDER_H_
#define TABLE_SORT_ORDER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace table {

class SortOrder {
 public:
  explicit SortOrder(bool ascending = true) { Init(ascending); }
  virtual ~SortOrder() = default;

  // Sets the direction (also on an existing object).
  void Init(bool ascending) {
    ascending_ = ascending;
    greater_ = ascending ? 1 : -1;
    smaller_ = ascending ? -1 : 1;
  }
  // 0 for equal texts, otherwise the result of this direction for a
  // greater or smaller `a`.
  virtual int Compare(std::string_view a, std::string_view b) const;

  bool ascending() const { return ascending_; }

 private:
  bool ascending_ = true;
  int greater_ = 1;
  int smaller_ = -1;
};

// Sorts `items` by the text `key(item)` in the order `order`. `key` returns
// something convertible to std::string_view.
template <class T, class KeyOf>
void SortArray(std::span<T> items, const SortOrder& order, KeyOf key) {
  if (items.size() < 2) return;
  std::ptrdiff_t lo = 0, hi = static_cast<std::ptrdiff_t>(items.size()) - 1;
  while (lo < hi) {
    std::ptrdiff_t i = lo, j = hi;
    T pivot = items[static_cast<size_t>((lo + hi) / 2)];
    std::string_view pivot_key = key(pivot);
    do {
      while (order.Compare(key(items[static_cast<size_t>(i)]), pivot_key) < 0) ++i;
      while (order.Compare(pivot_key, key(items[static_cast<size_t>(j)])) < 0) --j;
      if (i <= j) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // At this point lo..j and i..hi are the two parts still to sort.
    if (j - lo < hi - i) {
      if (lo < j)
        SortArray(items.subspan(static_cast<size_t>(lo), static_cast<size_t>(j - lo + 1)), order,
                  key);
      lo = i;
    } else {
      if (i < hi)
        SortArray(items.subspan(static_cast<size_t>(i), static_cast<size_t>(hi - i + 1)), order,
                  key);
      hi = j;
    }
  }
}

// Sorts texts.
inline void SortArray(std::span<std::string> items, const SortOrder& order) {
  SortArray(items, order, [](const std::string& s) -> std::string_view { return s; });
}

}  // namespace table

#endif  // TABLE_SORT_ORDER_H_
