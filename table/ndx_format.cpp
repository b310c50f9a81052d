/*
 * Converts index headers, node entries and numeric keys to and from their page bytes. A header,
 * new or decoded, supplies the layout by which Node finds and moves entries in a caller's buffer.
 * A numeric key goes from text to a double, then to 8 stored bytes, which are compared in place or
 * turned into a form that memcmp can order.
 */
#include "table/ndx_format.h"

#include <bit>
#include <cassert>
#include <cmath>

#include "table/number_text.h"

namespace table::ndx {

Header NewHeader(std::string_view expression, int key_length, char key_type) {
  Header header;
  header.root = 1;
  header.next_free = 2;
  if (key_type == 'N' || key_type == 'D') {
    header.key_type = kKeyTypeNumeric;
    header.key_length = kNumericKeyLength;
  } else {
    assert(key_length >= 1 && key_length <= kMaxKeyLength);
    header.key_type = kKeyTypeCharacter;
    header.key_length = uint16_t(key_length);
  }
  header.entry_size = uint16_t(EntrySizeFor(header.key_length));
  // For numeric keys this is 504 / 16 = 31; the longest key, 100 bytes, makes entries of 108 and
  // leaves 4.
  header.max_entries = uint16_t(kCreateEntrySpace / header.entry_size);
  header.expression = std::string(expression.substr(0, kExpressionSize - 1));
  return header;
}

void EncodeHeader(const Header& header, uint8_t* page) {
  assert(header.entry_size != 0 && header.max_entries != 0);
  PutLE32(page + kRootOffset, header.root);
  PutLE32(page + kNextFreeOffset, header.next_free);
  PutLE16(page + kKeyLengthOffset, header.key_length);
  PutLE16(page + kMaxEntriesOffset, header.max_entries);
  PutLE16(page + kKeyTypeOffset, header.key_type);
  PutLE16(page + kEntrySizeOffset, header.entry_size);
  size_t n = std::min(header.expression.size(), kExpressionSize - 1);
  std::memcpy(page + kExpressionOffset, header.expression.data(), n);
  page[kExpressionOffset + n] = 0;
}

namespace {

std::string TrimBlanks(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

platform::Status DecodeHeader(ByteView page, uint64_t file_pages, Header* out) {
  if (page.size() < kPageSize) return platform::Status::Corruption("header page short");
  const uint8_t* p = page.data();
  Header h;
  h.root = GetLE32(p + kRootOffset);
  h.next_free = GetLE32(p + kNextFreeOffset);
  h.key_length = GetLE16(p + kKeyLengthOffset);
  h.max_entries = GetLE16(p + kMaxEntriesOffset);
  h.key_type = GetLE16(p + kKeyTypeOffset);
  h.entry_size = GetLE16(p + kEntrySizeOffset);
  if (h.key_type != kKeyTypeCharacter && h.key_type != kKeyTypeNumeric)
    return platform::Status::Corruption("key type " + std::to_string(h.key_type));
  if (h.key_length < 1 || h.key_length > kMaxKeyLength)
    return platform::Status::Corruption("key length " + std::to_string(h.key_length));
  if (h.numeric() && h.key_length != kNumericKeyLength)
    return platform::Status::Corruption("numeric key length " + std::to_string(h.key_length));
  if (h.entry_size != EntrySizeFor(h.key_length))
    return platform::Status::Corruption("entry size " + std::to_string(h.entry_size));
  // The product is formed in size_t. With 16-byte entries 31 pass (496), while 32 would need 512
  // and run past the page.
  if (h.max_entries < 2 || size_t(h.max_entries) * h.entry_size > kEntrySpace)
    return platform::Status::Corruption("maximum entries " + std::to_string(h.max_entries));
  // Together with the next test this puts the root inside the file: page 0 is the header, and
  // next_free is at most file_pages.
  if (h.root < 1 || h.root >= h.next_free)
    return platform::Status::Corruption("root page " + std::to_string(h.root));
  if (h.next_free > file_pages)
    return platform::Status::Corruption("next free page " + std::to_string(h.next_free));
  const uint8_t* expression = p + kExpressionOffset;
  const void* nul = std::memchr(expression, 0, kExpressionSize);
  if (nul == nullptr) return platform::Status::Corruption("key expression without end");
  size_t length = size_t(static_cast<const uint8_t*>(nul) - expression);
  h.expression = TrimBlanks({reinterpret_cast<const char*>(expression), length});
  *out = std::move(h);
  return platform::Status::Ok();
}

void Node::SetEntry(int i, uint32_t child, uint32_t record, const uint8_t* key) {
  uint8_t* e = Entry(i);
  PutLE32(e + kChildOffset, child);
  PutLE32(e + kRecordOffset, record);
  std::memcpy(e + kKeyOffset, key, size_t(layout_.key_length));
  // A 10-byte key sits in a 20-byte entry, so 20 - 8 - 10 = 2 fill bytes are cleared.
  std::memset(e + kKeyOffset + layout_.key_length, 0,
              size_t(layout_.entry_size - int(kKeyOffset) - layout_.key_length));
}

// Like CloseGap and MoveToFront, this moves bytes only: entry i keeps its old content until it is
// written, and the key count is left to the caller.
void Node::OpenGap(int i, int last) {
  assert(last + 1 <= Capacity());
  if (last >= i)
    std::memmove(Entry(i + 1), Entry(i), size_t(last - i + 1) * size_t(layout_.entry_size));
}

void Node::CloseGap(int i, int last) {
  if (last > i) std::memmove(Entry(i), Entry(i + 1), size_t(last - i) * size_t(layout_.entry_size));
}

void Node::MoveToFront(int first, int last) {
  if (first > 1 && last >= first)
    std::memmove(Entry(1), Entry(first), size_t(last - first + 1) * size_t(layout_.entry_size));
}

// Sorts the characters into three digit strings in one pass and converts at the end. "1.5E-3"
// gives whole "1", fraction "5" and exponent "3" with a minus, so -3 goes to DecimalDigitsValue. A
// later sign replaces an earlier one, and so does a later error position: "12x " gives 12 with
// position 4.
KeyReal TextToKeyReal(std::string_view text) {
  KeyReal result;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string whole;     // digits before the "."
  std::string fraction;  // digits after it
  std::string exponent;  // digits after the exponent letter, at most 9 kept
  bool negative = false;
  bool exponent_negative = false;
  bool in_fraction = false;
  bool in_exponent = false;
  bool exponent_too_long = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      if (in_exponent) {
        // Dropped so that they do not use up the nine digits kept: E0000000005 is 5.
        if (exponent.empty() && c == '0') continue;  // leading zeros say nothing
        if (exponent.size() < 9)
          exponent += c;
        else
          exponent_too_long = true;
      } else if (in_fraction) {
        fraction += c;
      } else {
        whole += c;
      }
    } else if (c == '.') {
      in_fraction = true;
    } else if (c == 'E' || c == 'e') {
      in_exponent = true;
    } else if (c == '+' || c == '-') {
      (in_exponent ? exponent_negative : negative) = c == '-';
    } else {
      result.error_position = int(i) + 1;
    }
  }
  // An empty digit string ends here too, so blank text gives zero, and the exponent does not
  // matter.
  if ((whole + fraction).find_first_not_of('0') == std::string::npos) {
    result.value = negative ? -0.0 : 0.0;
    return result;
  }
  int64_t e = 0;
  for (char c : exponent) e = e * 10 + (c - '0');  // at most 9 digits: no overflow
  if (exponent_too_long) e = kMaxDecimalExponent;
  const double value = DecimalDigitsValue(whole, fraction, exponent_negative ? -e : e);
  result.value = negative ? -value : value;
  return result;
}

std::array<uint8_t, 8> KeyBytesOfReal(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  std::array<uint8_t, 8> out;
  // Shifting gives the same bytes on any host: 1.0 ends in F0h 3Fh, with its sign in byte 7.
  for (int i = 0; i < 8; ++i) out[size_t(i)] = uint8_t(bits >> (8 * i));
  return out;
}

double RealOfKeyBytes(const uint8_t* key) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | key[i];
  return std::bit_cast<double>(bits);
}

int CompareKeyReals(const uint8_t* a, const uint8_t* b) {
  bool a_negative = (a[7] & 0x80) != 0;
  bool b_negative = (b[7] & 0x80) != 0;
  // Negative zero therefore sorts before positive zero, though the two are equal as doubles.
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  int result = 0;
  for (int i = 7; i >= 0; --i) {
    if (a[i] != b[i]) {
      result = a[i] < b[i] ? -1 : 1;
      break;
    }
  }
  // For -1 and -2 byte 7 is BFh and C0h, so the bytes alone would put -1 first; the reversal makes
  // it the greater.
  return a_negative ? -result : result;
}

std::string CharacterKey(std::string_view text, int key_length) {
  std::string key(text.substr(0, size_t(key_length)));
  key.resize(size_t(key_length), ' ');
  return key;
}

// Puts the sign byte first, as memcmp starts there. Negatives are inverted so that larger
// magnitudes come first, and the rest get the top bit set to follow them: -2.0 starts with 3Fh,
// -1.0 with 40h, 1.0 with BFh.
std::array<uint8_t, 8> OrderedBytesOfNumericKey(const uint8_t* key) {
  std::array<uint8_t, 8> out;
  bool negative = (key[7] & 0x80) != 0;
  for (int i = 0; i < 8; ++i) {
    uint8_t b = key[7 - i];
    out[size_t(i)] = negative ? uint8_t(~b) : b;
  }
  if (!negative) out[0] ^= 0x80;
  return out;
}

}  // namespace table::ndx
