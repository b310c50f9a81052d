// Test helpers: small dBase III tables and memo files made byte by byte, and
// scratch directories on the machine's own files. This is the one builder of
// table and memo bytes for the tests and benchmarks of every folder; it does
// not use the engine's codec, so that a fault there cannot hide in both.
#ifndef TABLE_TABLE_FIXTURE_H_
#define TABLE_TABLE_FIXTURE_H_

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/test_files.h"

namespace table::testing {

struct FieldSpec {
  std::string name;
  char type;
  int length;
  int decimals = 0;
};

// The date of last update as stored: year - 1900, month, day.
struct StoredDate {
  uint8_t year = 99;
  uint8_t month = 12;
  uint8_t day = 31;
};

// 1 (the deletion flag) + the field lengths.
inline int RecordLength(const std::vector<FieldSpec>& fields) {
  int length = 1;
  for (const FieldSpec& f : fields) length += f.length;
  return length;
}

// The header of a table of `count` records: 32 header bytes, the
// descriptors (names cut to 11 bytes), 0Dh. Each record has
// `extra_record_bytes` bytes past its last field.
inline std::vector<uint8_t> TableHeaderBytes(const std::vector<FieldSpec>& fields, uint32_t count,
                                             bool memo = false, int extra_record_bytes = 0,
                                             StoredDate date = {}) {
  int record_length = RecordLength(fields) + extra_record_bytes;
  int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::vector<uint8_t> out(static_cast<size_t>(header_length), 0);
  out[0] = memo ? 0x83 : 0x03;
  out[1] = date.year;
  out[2] = date.month;
  out[3] = date.day;
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  out[8] = static_cast<uint8_t>(header_length);
  out[9] = static_cast<uint8_t>(header_length >> 8);
  out[10] = static_cast<uint8_t>(record_length);
  out[11] = static_cast<uint8_t>(record_length >> 8);
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* d = &out[32 + 32 * i];
    for (size_t k = 0; k < fields[i].name.size() && k < 11; ++k)
      d[k] = static_cast<uint8_t>(fields[i].name[k]);
    d[11] = static_cast<uint8_t>(fields[i].type);
    d[16] = static_cast<uint8_t>(fields[i].length);
    d[17] = static_cast<uint8_t>(fields[i].decimals);
  }
  out[static_cast<size_t>(header_length - 1)] = 0x0D;
  return out;
}

// The bytes of a table: header, descriptors, 0Dh, the records (each given
// as the field bytes after the deletion flag, prefixed by '*' or ' '), 1Ah.
inline std::vector<uint8_t> TableBytes(const std::vector<FieldSpec>& fields,
                                       const std::vector<std::string>& records, bool memo = false,
                                       int extra_record_bytes = 0, StoredDate date = {}) {
  const int record_length = RecordLength(fields) + extra_record_bytes;
  std::vector<uint8_t> out = TableHeaderBytes(fields, static_cast<uint32_t>(records.size()), memo,
                                              extra_record_bytes, date);
  for (const std::string& r : records) {
    std::string bytes = r;
    bytes.resize(static_cast<size_t>(record_length), ' ');
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.push_back(0x1A);
  return out;
}

// A memo file: block 0 with `next_free`, then each text in its own run of
// blocks, ended by `end` bytes (dBase III writes two 1Ah). *starts gets the
// first block of each text.
inline std::vector<uint8_t> MemoBytes(const std::vector<std::string>& texts,
                                      std::vector<int>* starts = nullptr,
                                      const std::string& end = "\x1A\x1A", int next_free = -1) {
  std::vector<uint8_t> out(512, 0);
  for (const std::string& text : texts) {
    if (starts != nullptr) starts->push_back(static_cast<int>(out.size() / 512));
    std::string bytes = text + end;
    bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  uint32_t free =
      next_free >= 0 ? static_cast<uint32_t>(next_free) : static_cast<uint32_t>(out.size() / 512);
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(free >> (8 * i));
  return out;
}

// A memo field's text: the block number right-aligned in 10 characters.
inline std::string MemoRef(int block) {
  std::string s = std::to_string(block);
  return std::string(10 - s.size(), ' ') + s;
}

inline std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A new, empty directory on the machine's own files, for what the in-memory
// files cannot show (access rights, symbolic links): `stem` and six random
// characters, under RADIO_BINARY_DIR or else the system's temporary
// directory. Empty when it cannot be made; the caller removes it.
inline std::string MakeScratchDirectory(const std::string& stem) {
  const char* base = std::getenv("RADIO_BINARY_DIR");
  return base != nullptr ? platform::testing::MakeTempDirectory(stem, base)
                         : platform::testing::MakeTempDirectory(stem);
}

}  // namespace table::testing

#endif  // TABLE_TABLE_FIXTURE_H_
