#include "table/key_sort.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace table {

namespace {

// The sorts move 16-byte items: eight key bytes as a big-endian number, so
// that one integer comparison decides most pairs without touching the key
// buffer, and the key number.
struct Item {
  uint64_t prefix;
  uint32_t key;
};

// Bytes [offset, offset + 8) of a key as a big-endian number; bytes past
// the key's end count as 0 (every key has the same length, so they never
// decide).
uint64_t PrefixAt(const uint8_t* key, size_t key_length, size_t offset) {
  uint64_t v = 0;
  for (size_t i = offset; i < offset + 8; ++i) v = v << 8 | (i < key_length ? key[i] : 0);
  return v;
}

// Sorts items[0, n), whose keys agree on their first `offset` bytes, by the
// rest of their keys and then by key number. Each round sorts by the next
// eight bytes; only runs that still agree go on to the following eight, so
// keys sharing long prefixes cost one more linear round each, not a
// comparison through the key buffer at every step.
void SortFrom(Item* items, size_t n, const uint8_t* keys, size_t key_length, size_t offset) {
  for (size_t i = 0; i < n; ++i)
    items[i].prefix = PrefixAt(keys + size_t(items[i].key) * key_length, key_length, offset);
  const bool last = offset + 8 >= key_length;
  bool all_equal = true;
  for (size_t i = 1; i < n && all_equal; ++i) all_equal = items[i].prefix == items[0].prefix;
  if (!all_equal || last) {
    std::sort(items, items + n, [](const Item& a, const Item& b) {
      return a.prefix != b.prefix ? a.prefix < b.prefix : a.key < b.key;
    });
  }
  if (last) return;
  for (size_t run = 0; run < n;) {
    size_t end = run + 1;
    while (end < n && items[end].prefix == items[run].prefix) ++end;
    if (end - run > 1) SortFrom(items + run, end - run, keys, key_length, offset + 8);
    run = end;
  }
}

std::vector<Item> FirstItems(std::span<const uint8_t> keys, size_t key_length) {
  assert(key_length > 0 && keys.size() % key_length == 0);
  std::vector<Item> items(keys.size() / key_length);
  for (size_t i = 0; i < items.size(); ++i)
    items[i] = {PrefixAt(keys.data() + i * key_length, key_length, 0), uint32_t(i)};
  return items;
}

std::vector<uint32_t> KeyNumbers(const std::vector<Item>& items) {
  std::vector<uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].key;
  return order;
}

}  // namespace

std::vector<uint32_t> SortKeysStable(std::span<const uint8_t> keys, size_t key_length) {
  std::vector<Item> items = FirstItems(keys, key_length);
  if (items.size() > 1) SortFrom(items.data(), items.size(), keys.data(), key_length, 0);
  return KeyNumbers(items);
}

std::vector<uint32_t> SortKeysLikeSortArray(std::span<const uint8_t> keys, size_t key_length) {
  std::vector<Item> items = FirstItems(keys, key_length);
  const uint8_t* bytes = keys.data();
  // Three-way bytewise comparison: the prefix, then the bytes after it.
  auto compare = [bytes, key_length](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    if (key_length <= 8) return 0;
    return std::memcmp(bytes + size_t(a.key) * key_length + 8,
                       bytes + size_t(b.key) * key_length + 8, key_length - 8);
  };
  // SortArray's loop, step for step: middle pivot, Hoare-style scan, the
  // smaller part first (here through an explicit stack), the larger looped.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> pending;
  if (items.size() > 1) pending.emplace_back(0, std::ptrdiff_t(items.size()) - 1);
  while (!pending.empty()) {
    auto [lo, hi] = pending.back();
    pending.pop_back();
    while (lo < hi) {
      std::ptrdiff_t i = lo, j = hi;
      const Item pivot = items[size_t((lo + hi) / 2)];
      do {
        while (compare(items[size_t(i)], pivot) < 0) ++i;
        while (compare(pivot, items[size_t(j)]) < 0) --j;
        if (i <= j) {
          std::swap(items[size_t(i)], items[size_t(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - lo < hi - i) {
        if (lo < j) pending.emplace_back(lo, j);
        lo = i;
      } else {
        if (i < hi) pending.emplace_back(i, hi);
        hi = j;
      }
    }
  }
  return KeyNumbers(items);
}

}  // namespace table
