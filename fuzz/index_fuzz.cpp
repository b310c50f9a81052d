// Fuzzes opening an index file and everything the table does with one:
// walking it both ways, finding keys and records, and the writes of record
// updates (rewrites that move entries, appends that split pages), all on a
// file in memory. A corrupted index must be reported, never crash, hang,
// or read or write out of range.
//
// Input: the index file's bytes. The bytes after the header page also
// choose the keys that are looked up and written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "table/error_sink.h"
#include "table/index_file.h"

namespace {

class NullSink : public table::ErrorSink {
 public:
  void Report(int, std::string_view) override {}
};

// A key text made from a few input bytes: characters, or a number.
std::string KeyText(const uint8_t* data, size_t size, size_t at, bool numeric) {
  if (size == 0) return "";
  uint8_t b = data[at % size];
  if (numeric) return std::to_string(int(b) - 128) + (b & 1 ? ".5" : "");
  std::string text;
  for (size_t i = 0; i < size_t(b % 12); ++i) text.push_back(char(data[(at + i + 1) % size]));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::MemoryFileSystem files;
  files.Bytes("F.NDX").assign(data, data + size);
  NullSink sink;
  std::unique_ptr<table::IndexFile> index = table::IndexFile::Open(files, "F", sink);
  if (!index) return 0;
  const bool numeric = index->numeric();
  int steps = 0;
  for (index->First(); !index->eof() && steps < 2000; index->Next()) ++steps;
  for (index->Last(); steps < 4000; ++steps) {
    int32_t before = index->current_record();
    if (index->Previous() == before) break;
  }
  for (size_t i = 0; i < 8; ++i) {
    std::string key = KeyText(data, size, 512 + i * 7, numeric);
    int32_t record = index->Find(key);
    index->FindRecord(record != 0 ? record : int32_t(i + 1), key);
    index->Next();
    index->Previous();
  }
  for (size_t i = 0; i < 24; ++i) {
    std::string key = KeyText(data, size, 600 + i * 5, numeric);
    std::string old_key = KeyText(data, size, 700 + i * 3, numeric);
    int32_t record = int32_t(i % 6) + 1;
    if (i % 3 == 0) {
      index->Update(key, record, record, old_key);  // a rewrite
    } else if (i % 3 == 1) {
      index->Update(key, 1000 + int32_t(i), 0);  // an append
    } else {
      index->Remove(record, old_key);
    }
  }
  for (index->First(), steps = 0; !index->eof() && steps < 2000; index->Next()) ++steps;
  (void)index->CheckInvariants();
  index->Close();
  return 0;
}
