// Test helper for the program tests: tables and memo files given as fields
// and values, built by the one byte builder of table/table_fixture.h (which
// does not use the engine those tests run), read back byte by byte, and the
// place where those tests find the built program.
#ifndef VIEWER_DBF_FIXTURE_H_
#define VIEWER_DBF_FIXTURE_H_

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/test_files.h"
#include "table/table_fixture.h"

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

// A table last updated 2024-01-02 holding `records`.
inline std::vector<uint8_t> BuildDbf(const std::vector<Field>& fields,
                                     const std::vector<Record>& records, bool memo = false) {
  std::vector<table::testing::FieldSpec> specs;
  for (const Field& f : fields) specs.push_back({f.name, f.type, f.length, f.decimals});
  std::vector<std::string> raw;
  for (const Record& r : records) {
    std::string bytes(1, r.deleted ? '*' : ' ');
    for (size_t i = 0; i < fields.size(); ++i)
      bytes += Stored(fields[i], i < r.values.size() ? r.values[i] : "");
    raw.push_back(bytes);
  }
  return table::testing::TableBytes(specs, raw, memo, 0, {124, 1, 2});
}

// A memo file holding `memos` one after the other from block 1; each memo
// text is taken as it is (line ends included) and closed by one 1Ah. The
// first block number of each memo is appended to *starts.
inline std::vector<uint8_t> BuildDbt(const std::vector<std::string>& memos,
                                     std::vector<int>* starts) {
  return table::testing::MemoBytes(memos, starts, "\x1A");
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

// A new, empty directory for one test: `stem` and six random characters
// under the system's temporary directory, removed with all it holds when
// the object goes. path() is empty when it could not be made.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& stem) {
    path_ = platform::testing::MakeTempDirectory(stem);
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace viewer::fixture

#endif  // VIEWER_DBF_FIXTURE_H_
