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
// The index is written to a new file with a unique name in the index's own
// directory, pushed to the disk, and renamed over `path` only when complete,
// so a crash or a failure never leaves an empty or half-built index and
// the old one stays as it was.
#ifndef TABLE_REINDEX_H_
#define TABLE_REINDEX_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "table/error_sink.h"
#include "table/record_fields.h"

namespace table {

// Builds the index file `path` (".NDX" added when missing, an existing file
// of that name in another case replaced) from `expression` over records 1
// to fields.RecordCount(), read with ReadRecordAt. The key's type and
// length come from KeyInfo: a single numeric or date field makes a numeric
// key (date keys hold day numbers), anything else a character key of the
// summed field lengths. Reports error 601 with the expression, and creates
// or changes no file, when the expression is not a key of field names, its
// key is longer than 100 bytes, or it is longer than the 99 characters the
// index header holds. A numeric key text that is no number
// reports error 501 with the text. `progress(context, record)` is called
// after each record when given. Returns false after a reported failure (a
// failed record read or file write leaves the old index in place).
bool ReindexFile(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                 const std::string& path, std::string_view expression,
                 void (*progress)(void* context, int32_t record) = nullptr,
                 void* context = nullptr);

}  // namespace table

#endif  // TABLE_REINDEX_H_
