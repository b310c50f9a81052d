// Test helper: small dBase III tables built and read byte by byte, so that
// the program tests do not depend on the engine they test, and the place
// where those tests find the built program.
//
//   OFFSET  SIZE  DESCRIPTION (table header)
//      0      1   version: 03h, 83h with a memo file
//      1      3   date of last update: year - 1900, month, day
//      4      4   record count, little-endian
//      8      2   header length = 32 + 32 x fields + 1
//     10      2   record length = 1 + the field lengths
//     12     20   zero
// Field descriptors of 32 bytes follow (name 11, type 1, 4 zero, length 1,
// decimals 1, 14 zero), then 0Dh, the records, and one 1Ah.
#ifndef VIEWER_DBF_FIXTURE_H_
#define VIEWER_DBF_FIXTURE_H_

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace viewer::fixture {

struct Field {
  std::string name;
  char type = 'C';
  int length = 10;
  int decimals = 0;
};

struct Record {
  bool deleted = false;
  std::vector<std::string> values;  // one per field; padded by the field's type
};

inline void PutLE16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}
inline void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}
inline uint32_t GetLE32(const std::vector<uint8_t>& in, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[at + i];
  return v;
}
inline uint32_t GetLE16(const std::vector<uint8_t>& in, size_t at) {
  return in[at] | (in[at + 1] << 8);
}

// The value as stored: numbers and memo block numbers right-aligned, the
// rest left-aligned; cut to the field's length.
inline std::string Stored(const Field& field, std::string value) {
  if (value.size() > size_t(field.length)) value.resize(field.length);
  size_t pad = field.length - value.size();
  if (field.type == 'N' || field.type == 'M') return std::string(pad, ' ') + value;
  return value + std::string(pad, ' ');
}

inline std::vector<uint8_t> BuildDbf(const std::vector<Field>& fields,
                                     const std::vector<Record>& records, bool memo = false) {
  size_t header_length = 32 + 32 * fields.size() + 1;
  size_t record_length = 1;
  for (const Field& f : fields) record_length += f.length;
  std::vector<uint8_t> out(header_length, 0);
  out[0] = memo ? 0x83 : 0x03;
  out[1] = 124;
  out[2] = 1;
  out[3] = 2;
  PutLE32(out, 4, uint32_t(records.size()));
  PutLE16(out, 8, uint32_t(header_length));
  PutLE16(out, 10, uint32_t(record_length));
  for (size_t i = 0; i < fields.size(); ++i) {
    size_t at = 32 + 32 * i;
    for (size_t c = 0; c < fields[i].name.size() && c < 10; ++c) out[at + c] = fields[i].name[c];
    out[at + 11] = uint8_t(fields[i].type);
    out[at + 16] = uint8_t(fields[i].length);
    out[at + 17] = uint8_t(fields[i].decimals);
  }
  out[header_length - 1] = 0x0D;
  for (const Record& r : records) {
    out.push_back(r.deleted ? '*' : ' ');
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = Stored(fields[i], i < r.values.size() ? r.values[i] : "");
      out.insert(out.end(), v.begin(), v.end());
    }
  }
  out.push_back(0x1A);
  return out;
}

// A memo file holding `memos` one after the other from block 1; each memo
// text is taken as it is (line ends included) and closed by one 1Ah. The
// first block number of each memo is appended to *starts.
inline std::vector<uint8_t> BuildDbt(const std::vector<std::string>& memos,
                                     std::vector<int>* starts) {
  std::vector<uint8_t> out(512, 0);
  for (const std::string& memo : memos) {
    starts->push_back(int(out.size() / 512));
    out.insert(out.end(), memo.begin(), memo.end());
    out.push_back(0x1A);
    out.resize((out.size() + 511) / 512 * 512, 0);
  }
  PutLE32(out, 0, uint32_t(out.size() / 512));
  return out;
}

// A memo's text as stored from block `start`, up to its 1Ah.
inline std::string MemoAt(const std::vector<uint8_t>& dbt, int start) {
  std::string text;
  for (size_t i = size_t(start) * 512; i < dbt.size() && dbt[i] != 0x1A; ++i) text += char(dbt[i]);
  return text;
}

struct Table {
  uint32_t count = 0;  // record count from the header
  uint8_t date[3] = {0, 0, 0};
  std::vector<std::string> records;  // raw records, deletion flag first
  bool ends_with_eof = false;        // one 1Ah right after the last record
  size_t size = 0;
};

inline Table ReadDbf(const std::vector<uint8_t>& in) {
  Table t;
  if (in.size() < 32) return t;
  t.size = in.size();
  t.count = GetLE32(in, 4);
  for (int i = 0; i < 3; ++i) t.date[i] = in[1 + i];
  size_t header = GetLE16(in, 8), length = GetLE16(in, 10);
  for (uint32_t r = 0; r < t.count; ++r) {
    size_t at = header + r * length;
    if (at + length > in.size()) break;
    t.records.emplace_back(in.begin() + at, in.begin() + at + length);
  }
  size_t end = header + t.count * length;
  t.ends_with_eof = end < in.size() && in[end] == 0x1A;
  return t;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The build directory: RADIO_BINARY_DIR, else the one this test binary lies
// in (tests/ under it).
inline std::string BinaryDir() {
  if (const char* dir = std::getenv("RADIO_BINARY_DIR"); dir != nullptr && *dir != '\0') return dir;
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : self.parent_path().parent_path().string();
}

}  // namespace viewer::fixture

#endif  // VIEWER_DBF_FIXTURE_H_
