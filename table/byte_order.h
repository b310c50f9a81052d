// Little-endian integers in the table engine's files: the one set of
// helpers the .DBF, .DBT and .NDX codecs read and write their numbers with.
//
// REQUIRES for each: `p` points at 2 or 4 bytes (as the name says) that the
// caller has checked lie inside its buffer.
#ifndef TABLE_BYTE_ORDER_H_
#define TABLE_BYTE_ORDER_H_

#include <cstdint>

namespace table {

inline uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace table

#endif  // TABLE_BYTE_ORDER_H_
