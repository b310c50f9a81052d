// The .NDX index file format: the header page, node pages and their
// entries, and the two key forms with their order.
//
// Everything here is pure code over bytes, shared by the index reader and
// writer (index_file), the bulk builder (reindex) and the tests. Nothing
// here reads a file or reports; a header that contradicts the format is
// answered with a text that says what is wrong.
//
// An index is a sequence of 512-byte pages; page p lies at offset p x 512,
// all integers are little-endian. Page 0 is the header:
//
//   OFFSET  SIZE  DESCRIPTION
//      0      4   root page number (1 in a new index)
//      4      4   next free page number, the page count (2 in a new index)
//      8      4   reserved, 0
//     12      2   key length in bytes (8 for numeric keys)
//     14      2   maximum entries per page: 504 div entry size
//     16      2   key type: 0 character, 1 numeric (numbers and dates)
//     18      2   entry size: key length + 8, rounded up to a multiple of 4
//     20      4   reserved, 0
//     24    100   key expression, ASCII, ended by a NUL
//    124    388   not used, 0
//
// A node page (1 and up):
//
//   OFFSET  SIZE        DESCRIPTION
//      0      4         number of keys; only the low 16 bits are the count,
//                       the high 16 bits are kept as found (0 in new pages)
//      4    entry size  entries 1, 2, ... in key order
//
// An entry:
//
//   OFFSET      SIZE        DESCRIPTION
//      0          4         child page number; 0 in a leaf
//      4          4         record number of the table; 0 in a branch
//      8       key length   the key
//   8 + key length  rest    fill up to the entry size, not interpreted
//
// A page is a leaf when the child of its first entry is 0, else a branch. A
// leaf holds exactly its number of keys entries. A branch holds that many
// keyed entries and one more after them that carries only a child (the
// child-only entry; its key bytes mean nothing). The key of a keyed branch
// entry is the greatest key under its child. A page holds at most the
// maximum entries, the child-only entry included.
//
// Key forms: a character key is the key text blank-padded or cut to the key
// length and compares byte by byte as unsigned bytes. A numeric key is the
// little-endian IEEE 754 double of the key text and compares by
// CompareKeyReals. Date keys are numeric keys holding the day number.
#ifndef TABLE_NDX_FORMAT_H_
#define TABLE_NDX_FORMAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "table/byte_order.h"

namespace table::ndx {

using ByteView = std::span<const uint8_t>;

constexpr size_t kPageSize = 512;
// The working page: one page plus room for one entry over the maximum.
constexpr size_t kWorkPageSize = 768;

// Header offsets.
constexpr size_t kRootOffset = 0;
constexpr size_t kNextFreeOffset = 4;
constexpr size_t kKeyLengthOffset = 12;
constexpr size_t kMaxEntriesOffset = 14;
constexpr size_t kKeyTypeOffset = 16;
constexpr size_t kEntrySizeOffset = 18;
constexpr size_t kExpressionOffset = 24;
constexpr size_t kExpressionSize = 100;

// Node page offsets.
constexpr size_t kKeyCountSize = 4;
constexpr size_t kEntriesOffset = kKeyCountSize;
constexpr size_t kChildOffset = 0;
constexpr size_t kRecordOffset = 4;
constexpr size_t kKeyOffset = 4 + 4;
// The space of a page that entries may take: 512 - 4, and 504 as the
// maximum-entries rule reckons it.
constexpr size_t kEntrySpace = kPageSize - kKeyCountSize;
constexpr size_t kCreateEntrySpace = 504;

constexpr int kKeyTypeCharacter = 0;
constexpr int kKeyTypeNumeric = 1;
constexpr int kNumericKeyLength = 8;
// The longest character key accepted (and built by Reindex).
constexpr int kMaxKeyLength = 100;

// The header as the program uses it.
struct Header {
  uint32_t root = 1;
  uint32_t next_free = 2;
  uint16_t key_length = 0;
  uint16_t max_entries = 0;
  uint16_t key_type = kKeyTypeCharacter;
  uint16_t entry_size = 0;
  std::string expression;  // up to its NUL, blanks removed at both ends
  bool numeric() const { return key_type == kKeyTypeNumeric; }
};

// The entry size for a key length: key length + 8 rounded up to 4.
constexpr int EntrySizeFor(int key_length) { return (key_length + 8 + 3) / 4 * 4; }

// The header of a new index. `key_type` is the field type character of the
// key: 'N' and 'D' make a numeric key of length 8, anything else a character
// key of `key_length`. REQUIRES: 1 <= key_length <= kMaxKeyLength for a
// character key.
Header NewHeader(std::string_view expression, int key_length, char key_type);

// Writes `header` into a 512-byte page: every field at its offset, the
// expression cut to 99 bytes and followed by a NUL. Bytes not named in the
// layout are left as they are, so a header read from a file keeps them.
// REQUIRES: `page` has kPageSize bytes.
void EncodeHeader(const Header& header, uint8_t* page);

// Reads and checks a header page. `file_pages` is the file's size in whole
// pages. The header is sound when 1 <= key length
// <= 100 (exactly 8 for a numeric key), key type 0 or 1, entry size = key
// length + 8 rounded up to 4, 2 <= maximum entries and maximum x entry size
// <= 508, 1 <= root < next free <= file pages, a NUL in the expression area.
// Returns ok and fills *out when the header is sound; otherwise a Corruption
// whose message names the first fault ("key length 0", ...).
platform::Status DecodeHeader(ByteView page, uint64_t file_pages, Header* out);

// The shape of the entries of one index.
struct Layout {
  int key_length = 0;
  int entry_size = 0;
  int max_entries = 0;
  bool numeric = false;
  static Layout Of(const Header& header) {
    return Layout{header.key_length, header.entry_size, header.max_entries, header.numeric()};
  }
};

// A node page in a buffer: the working page (kWorkPageSize bytes, room for
// one entry over the maximum) or a cached page (kPageSize bytes). Entries
// are numbered from 1. The view checks nothing; callers check counts and
// child numbers against the header before they trust them, and never pass
// an entry number whose entry lies beyond the buffer.
class Node {
 public:
  Node(uint8_t* bytes, size_t size, const Layout& layout)
      : bytes_(bytes), size_(size), layout_(layout) {}

  // The number of keys: the low 16 bits of the first 4 bytes.
  int KeyCount() const { return GetLE16(bytes_); }
  // Sets the low 16 bits, keeping the high 16 bits as they are.
  void SetKeyCount(int count) { PutLE16(bytes_, uint16_t(count)); }
  bool IsLeaf() const { return Child(1) == 0; }
  // Entries in use: the keys, plus the child-only entry of a branch.
  int EntryCount() const { return KeyCount() + (IsLeaf() ? 0 : 1); }
  // How many entries the buffer has room for.
  int Capacity() const { return int((size_ - kEntriesOffset) / size_t(layout_.entry_size)); }

  uint8_t* Entry(int i) const {
    return bytes_ + kEntriesOffset + size_t(i - 1) * size_t(layout_.entry_size);
  }
  uint32_t Child(int i) const { return GetLE32(Entry(i) + kChildOffset); }
  uint32_t Record(int i) const { return GetLE32(Entry(i) + kRecordOffset); }
  const uint8_t* Key(int i) const { return Entry(i) + kKeyOffset; }
  std::string_view KeyText(int i) const {
    return {reinterpret_cast<const char*>(Key(i)), size_t(layout_.key_length)};
  }

  // Writes entry i: child, record and key; the fill bytes become zeros.
  void SetEntry(int i, uint32_t child, uint32_t record, const uint8_t* key);
  void SetKey(int i, const uint8_t* key) {
    std::memcpy(Entry(i) + kKeyOffset, key, size_t(layout_.key_length));
  }
  // Moves entries i .. last one place toward the end, making room at i.
  // REQUIRES: last + 1 <= Capacity().
  void OpenGap(int i, int last);
  // Moves entries i + 1 .. last one place toward the front (entry i goes).
  void CloseGap(int i, int last);
  // Moves entries first .. last to the front (entry first becomes entry 1).
  void MoveToFront(int first, int last);

 private:
  uint8_t* bytes_;
  size_t size_;
  Layout layout_;
};

// A numeric key text as a double, and the place of the last character that
// is not part of a number (1-based; 0: none).
struct KeyReal {
  double value = 0;
  int error_position = 0;
};

// Leading blanks are skipped; then digits, "." (starts the fraction), "E" or
// "e" (starts the exponent) and "+" or "-" (the sign of the mantissa before
// the exponent letter, of the exponent after it) are read; any other
// character, a trailing blank included, sets the error position to its
// place and is otherwise ignored. The decimal value is converted to the
// nearest double; blanks only, or no non-zero digit, give zero (negative
// zero when a "-" was read). Too large an exponent gives an infinity, too
// small a one zero.
KeyReal TextToKeyReal(std::string_view text);

// The 8 key bytes of a double, little-endian.
std::array<uint8_t, 8> KeyBytesOfReal(double value);
double RealOfKeyBytes(const uint8_t* key);

// Numeric key order: when the sign bits (bit 7 of byte 7) differ the
// negative value is smaller; otherwise bytes 7 down to 0 compare as
// unsigned bytes, the result reversed for two negative values. -1, 0 or 1.
int CompareKeyReals(const uint8_t* a, const uint8_t* b);

// The order of two keys of `layout`: byte by byte for character keys,
// CompareKeyReals for numeric keys. -1, 0 or 1.
inline int CompareKeys(const Layout& layout, const uint8_t* a, const uint8_t* b) {
  if (layout.numeric) return CompareKeyReals(a, b);
  int c = std::memcmp(a, b, size_t(layout.key_length));
  return (c > 0) - (c < 0);
}

// The stored form of a key text that is not numeric: blank-padded or cut to
// the key length.
std::string CharacterKey(std::string_view text, int key_length);

// 8 bytes that compare with memcmp as the numeric key compares with
// CompareKeyReals (for sorting numeric keys in bulk).
std::array<uint8_t, 8> OrderedBytesOfNumericKey(const uint8_t* key);

}  // namespace table::ndx

#endif  // TABLE_NDX_FORMAT_H_
