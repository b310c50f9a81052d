// Building an index file from a key expression over every record of a
// table, by sorting all keys and writing the tree bottom up.
//
// The result holds the same entries in the same key order as inserting the
// records one at a time in physical order would give (equal keys in record
// order), keeps every rule of the format (ndx_format.h: page layout, key
// counts, header), and takes later inserts and deletions as usual; only the
// shape of the tree differs: leaves and branches are filled evenly, each
// branch with at least two children. Deleted records are indexed like any
// other.
//
// The index is written to a new file beside the old one and put in place
// through a FileCommit (file_commit.h).
#ifndef TABLE_REINDEX_H_
#define TABLE_REINDEX_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "table/error_sink.h"
#include "table/formula.h"
#include "table/ndx_format.h"
#include "table/progress.h"
#include "table/record_fields.h"
#include "table/table_index.h"

namespace table {

// The keys of an index under construction, gathered record by record from
// the record buffer of a RecordFields, and written as a whole new index
// file. Pack gathers the keys of the records it keeps while it copies them;
// ReindexFile reads every record.
class IndexBuilder : public TableIndexBuilder {
 public:
  // A builder for `expression` over the fields of `fields`. The key's type
  // and length come from KeyInfo: a single numeric or date field makes a
  // numeric key (date keys hold day numbers), anything else a character key
  // of the summed field lengths. nullptr after reporting error 601 with the
  // expression when it is not a key of field names, its key is longer than
  // 100 bytes, or it is longer than the 99 characters the header holds.
  static std::unique_ptr<IndexBuilder> Create(ErrorSink& sink, RecordFields& fields,
                                              std::string_view expression);
  // Adds the key of the record now in `fields`' buffer as the next record
  // (records are numbered 1, 2, ... in the order they are added). A numeric
  // key text that is no number reports error 501 with the text.
  void AddCurrent(RecordFields& fields) override;
  int64_t record_count() const { return record_count_; }
  // Writes the index file `path`, created or emptied, and pushes it to the
  // disk. Reports and returns false on failure (the file may be left half
  // written: it is a new file the caller removes).
  bool WriteFile(platform::FileSystem& files, const std::string& path) override;

  // Implementation details.
  IndexBuilder(ErrorSink& sink, RecordFields& fields, std::string_view expression, int key_length,
               char key_type);

 private:
  ErrorSink& sink_;
  std::string expression_;
  ndx::Header header_;
  ndx::Layout layout_;
  CompiledFormula formula_;
  bool date_key_;
  std::vector<uint8_t> keys_;  // every key, in record order
  int64_t record_count_ = 0;
  std::string text_;  // the key text of the record being added
};

// Builds the index file `path` (".NDX" added when missing, an existing file
// of that name in another case replaced) from `expression` over records 1
// to fields.RecordCount(), read with ReadRecordAt, and puts it in place
// through a FileCommit whose record is `commit_record` ("": beside the
// index), so that a crash or a failure never leaves an empty or half-built
// index. Reports error 601 as IndexBuilder::Create does, and creates or
// changes no file then. `progress` (may be null) sees every record. Returns
// false after a reported failure (a failed record read or file write leaves
// the old index in place).
bool ReindexFile(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                 const std::string& path, std::string_view expression, Progress* progress = nullptr,
                 const std::string& commit_record = "");

}  // namespace table

#endif  // TABLE_REINDEX_H_
