// Sorting fixed-size keys held in one contiguous buffer, without a string
// or an allocation per key.
//
// A key buffer holds `count` keys of `key_length` bytes each, key i at
// bytes [i * key_length, (i + 1) * key_length). Keys are ordered bytewise,
// as unsigned bytes (memcmp). Both sorts return the order as key numbers
// (0-based positions in the buffer) and leave the buffer unchanged; they
// cannot fail.
#ifndef TABLE_KEY_SORT_H_
#define TABLE_KEY_SORT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace table {

// The key numbers of `keys` in key order, equal keys in ascending key
// number (the order an index keeps for equal keys: record order).
// REQUIRES: key_length > 0, keys.size() a multiple of key_length, fewer
// than 2^32 keys.
std::vector<uint32_t> SortKeysStable(std::span<const uint8_t> keys, size_t key_length);

// The key numbers of `keys` in ascending key order as SortArray
// (sort_order.h) puts them with an ascending SortOrder: the same quicksort
// partition scheme, so equal keys come out in exactly the order SortArray
// gives them for items in key-number order. Same REQUIRES as above.
std::vector<uint32_t> SortKeysLikeSortArray(std::span<const uint8_t> keys, size_t key_length);

}  // namespace table

#endif  // TABLE_KEY_SORT_H_
