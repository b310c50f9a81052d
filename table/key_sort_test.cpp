/*
 * Checks both key sorts on small hand-made lists and on thousands of random keys. Buffer joins
 * equal-length strings into the layout the sorts take, and the two reference functions sort key
 * numbers with whole-key comparisons over the same bytes. The stable order is also checked against
 * written-out results, while the quicksort order is compared only with what SortArray gives.
 */
#include "table/key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "table/sort_order.h"

namespace table {
namespace {

// Keys of equal length joined into one buffer.
std::vector<uint8_t> Buffer(const std::vector<std::string>& keys) {
  std::vector<uint8_t> bytes;
  for (const std::string& k : keys) bytes.insert(bytes.end(), k.begin(), k.end());
  return bytes;
}

// The reference orders: std::stable_sort, and SortArray over the key
// numbers, both by memcmp of the keys.
std::vector<uint32_t> StableReference(const std::vector<uint8_t>& bytes, size_t key_length) {
  // Starting from 0, 1, 2... makes a stable sort leave equal keys in ascending key number.
  std::vector<uint32_t> order(bytes.size() / key_length);
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return std::memcmp(&bytes[a * key_length], &bytes[b * key_length], key_length) < 0;
  });
  return order;
}

std::vector<uint32_t> SortArrayReference(const std::vector<uint8_t>& bytes, size_t key_length) {
  std::vector<uint32_t> order(bytes.size() / key_length);
  // The start order matters here: where a quicksort leaves equal keys depends on where they began.
  for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
  SortArray(std::span<uint32_t>(order), SortOrder(true), [&](uint32_t k) {
    // string_view compares char as unsigned char, so "\x80" sorts after "A" here just as under
    // memcmp.
    return std::string_view(reinterpret_cast<const char*>(&bytes[k * key_length]), key_length);
  });
  return order;
}

TEST(KeySortTest, TableOfCases) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    size_t key_length;
    std::vector<uint32_t> want;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 5, {}},
      {"one key", {"abc"}, 3, {0}},
      {"ties in key-number order", {"b", "a", "b", "a", "b"}, 1, {1, 3, 0, 2, 4}},
      {"all equal", {"xyzxyzxyz", "xyzxyzxyz", "xyzxyzxyz"}, 9, {0, 1, 2}},
      {"differ only in the last byte past 16",
       {"Name 12345678901234Z", "Name 12345678901234A", "Name 12345678901234M"},
       20,
       {1, 2, 0}},
      {"differ at byte 8", {"ABCDEFGHb", "ABCDEFGHa", "ABCDEFGHb"}, 9, {1, 0, 2}},
      {"unsigned bytes", {"\xff", "\x01", "\x80", " "}, 1, {1, 3, 2, 0}},
      {"exactly eight bytes", {"bbbbbbbb", "aaaaaaaa", "bbbbbbbb"}, 8, {1, 0, 2}},
      {"a run of equal prefixes among others",
       {"Name 1  b", "Name 2  a", "Name 1  a", "Name 1  b", "Name 0  z"},
       9,
       {4, 2, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = Buffer(c.keys);
    EXPECT_EQ(SortKeysStable(bytes, c.key_length), c.want) << c.name;
    // `want` does not apply to this sort, which may order ties differently.
    EXPECT_EQ(SortKeysLikeSortArray(bytes, c.key_length), SortArrayReference(bytes, c.key_length))
        << c.name;
  }
}

// Many ties and long shared prefixes, at lengths around the 8-byte steps.
TEST(KeySortTest, RandomKeysMatchTheReferenceSorts) {
  // mt19937 gives the same sequence for a seed on every platform, so a failing key set can be
  // reproduced.
  std::mt19937 random(4321);
  for (size_t key_length : {1u, 3u, 8u, 9u, 16u, 20u, 33u, 100u}) {
    // Two letters in three places make only 8 endings for 3000 keys, which forces long runs of
    // ties; 26 letters make 17576.
    for (int alphabet : {2, 26}) {
      const size_t count = 3000;
      std::vector<uint8_t> bytes(count * key_length, 'P');
      for (size_t i = 0; i < count; ++i) {
        // Only the last three bytes vary, so most keys share a long prefix.
        for (size_t b = key_length > 3 ? key_length - 3 : 0; b < key_length; ++b)
          bytes[i * key_length + b] = uint8_t('A' + random() % uint32_t(alphabet));
        // About one key in seven gets an arbitrary first byte, so some keys differ at the front
        // and by bytes above 7Fh.
        if (random() % 7 == 0) bytes[i * key_length] = uint8_t(random() % 256);
      }
      SCOPED_TRACE(testing::Message() << "length " << key_length << ", alphabet " << alphabet);
      EXPECT_EQ(SortKeysStable(bytes, key_length), StableReference(bytes, key_length));
      EXPECT_EQ(SortKeysLikeSortArray(bytes, key_length), SortArrayReference(bytes, key_length));
    }
  }
}

}  // namespace
}  // namespace table
