// What a table needs from one of its open index files.
//
// TableFile keeps its open indexes behind this interface: the master index
// gives GetRecord its order, and every PutRecord keeps each index in step.
// The implementation over the .NDX index file lives in index_glue.cpp, the
// one place where the table meets the index code; tests may give a table
// their own implementation.
#ifndef TABLE_TABLE_INDEX_H_
#define TABLE_TABLE_INDEX_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "table/error_sink.h"
#include "table/progress.h"
#include "table/record_fields.h"

namespace table {

class TableIndex {
 public:
  virtual ~TableIndex() = default;

  // The index file's path.
  virtual const std::string& path() const = 0;
  // The key expression from the index header.
  virtual std::string KeyExpression() const = 0;
  // True for a numeric key (numeric and date fields).
  virtual bool numeric() const = 0;
  // Moves: -1 next, -2 previous, -3 first, -4 last. Returns the record
  // number of the entry reached, 0 when there is none; sets eof().
  virtual int32_t Skip(int code) = 0;
  virtual bool eof() const = 0;
  // Positions on the entry of record n, whose key text (as Update takes
  // it) is `key`. False when the index has no entry for n.
  virtual bool FindRecord(int32_t n, std::string_view key) = 0;
  // Positions on the first entry whose key is not less than `key` (a key
  // text as KeyOf gives it); returns its record number, 0 when every key
  // is less. *exact tells an equal key from the next greater one.
  virtual int32_t Seek(std::string_view key, bool* exact) = 0;
  // Keeps the index in step after record r was written; c is the number
  // the caller of PutRecord passed (r == c: a rewrite; -1: insert only).
  // For a rewrite, `old_key` is the record's key text before the write
  // when known (so its entry is found by key rather than by a walk).
  virtual void Update(std::string_view key, int32_t r, int32_t c,
                      std::optional<std::string_view> old_key) = 0;
  // Writes every changed page.
  virtual void Flush() = 0;
  // What keeps the tree from being walked (a page outside the file, a
  // loop, a page that cannot be read), "" when nothing does.
  virtual std::string Damage() { return ""; }
  // The key text of the current record of `fields` for this index: the
  // key expression's value, a single date field as its day number in a
  // numeric index.
  virtual std::string KeyOf(RecordFields& fields) = 0;
};

// Opens the index file `path` (its name as found on disk). Reports and
// returns nullptr when it cannot be opened or its header is not sound.
std::unique_ptr<TableIndex> OpenTableIndex(platform::FileSystem& files, ErrorSink& sink,
                                           const std::string& path);

// The key text of the current record for an index of `expression`
// (numeric: whether the index has a numeric key): the formula's value,
// with a single date field's value turned into its day number. Reports
// error 601 for terms it cannot evaluate.
std::string KeyText(RecordFields& fields, std::string_view expression, bool numeric);

// Whether every term of `expression` can be evaluated over `fields`.
bool KeyExpressionUsable(RecordFields& fields, std::string_view expression);

// Builds the index file `path` (the name with its extension) from
// `expression` over every record of `fields`, replacing a file of that
// name only when the build succeeded, through a FileCommit whose record is
// `commit_record`. Reports and returns false on failure. `progress` (may
// be null) sees every record.
bool BuildIndex(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                const std::string& path, std::string_view expression, Progress* progress,
                const std::string& commit_record);

// Gathers the keys of the index of `expression` record by record and
// writes them as a new index file (reindex.h's IndexBuilder, for Pack).
class TableIndexBuilder {
 public:
  virtual ~TableIndexBuilder() = default;
  // Adds the key of the record in `fields`' buffer as the next record.
  virtual void AddCurrent(RecordFields& fields) = 0;
  // Writes the new index file `path`; reports and returns false on failure.
  virtual bool WriteFile(platform::FileSystem& files, const std::string& path) = 0;
};
// nullptr after reporting error 601 when `expression` is no usable key.
std::unique_ptr<TableIndexBuilder> NewTableIndexBuilder(ErrorSink& sink, RecordFields& fields,
                                                        std::string_view expression);

}  // namespace table

#endif  // TABLE_TABLE_INDEX_H_
