// Finding records for the form and the grid: Seek by the master index's
// key, Find a text in the fields and memos, and the records a move lands on
// when deleted records are hidden.
//
// Each works on the table it is given and leaves the record found as the
// table's current record; nothing here draws or reads keys, except that
// Find asks `stop` now and then whether to give up (the screen's ESC).
#ifndef VIEWER_RECORD_SEARCH_H_
#define VIEWER_RECORD_SEARCH_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_file.h"

namespace viewer {

enum class SeekOutcome {
  kEqual,     // on the first record whose key is equal
  kNearest,   // no equal key: on the first record with a greater one
  kNotFound,  // every key is less; the record buffer is as it was, the index
              // stands nowhere until the next GetRecord(n)
  kNoIndex,   // no index is open
  kBadValue,  // the text is no value of the key's type (a number, a date)
};

struct SeekResult {
  SeekOutcome outcome = SeekOutcome::kNotFound;
  int32_t record = 0;
};

// The key text of the master index for `typed` (table text): the typed
// value stands in the key expression's field and the expression converts
// it as it converts the field (a date typed MM/DD/YY, a number as a
// number); an expression of several fields takes the typed text as it is.
// Nothing for a number or date that cannot be read. The record buffer is
// as it was afterwards.
std::optional<std::string> SeekKeyText(table::TableFile& table, std::string_view typed);

// Seeks `typed` in the master index: one descent of the index.
SeekResult Seek(table::TableFile& table, std::string_view typed);
// Seek without reading the record: *page gets up to `count` records in
// index order from the one found, for TableFile::ReadRecords (empty unless
// a record was found). The record buffer is as it was.
SeekResult SeekPage(table::TableFile& table, std::string_view typed, int count,
                    std::vector<int32_t>* page);

enum class FindOutcome { kFound, kNotFound, kStopped };

struct FindResult {
  FindOutcome outcome = FindOutcome::kNotFound;
  int32_t record = 0;
};

// Looks for `text` (table text, letter case ignored as the table's code
// page gives it) in every field as stored and in every memo, record by
// record in the table's order from the record after `from` (the first when
// 0), wrapping at the end once; with `skip_deleted` records marked deleted
// are passed over. `progress(n)` is called every kFindProgressStep records
// with the number searched and stops the search when it returns true. Not found or stopped: the
// record `from` is current again.
constexpr int kFindProgressStep = 4096;
FindResult Find(table::TableFile& table, std::string_view text, int32_t from, bool skip_deleted,
                const std::function<bool(int64_t searched)>& progress);

// Whether record `text` names is one of the table's: a whole number 1..count.
std::optional<int32_t> RecordNumberOf(const table::TableFile& table, std::string_view text);

// Moves with `step` (table::kNext, kPrevious, kFirst, kLast) and on past
// deleted records when `skip_deleted`: the record reached, 0 when the move
// found none (the table may then stand on another record).
int32_t MoveSkipping(table::TableFile& table, int32_t step, bool skip_deleted);

// The record shown for `record` when deleted records are hidden with
// `skip_deleted`: itself, else the next shown, else the one before; 0 when
// none is shown or `record` is not in the table. The table stands on it.
int32_t VisibleRecord(table::TableFile& table, int32_t record, bool skip_deleted);

}  // namespace viewer

#endif  // VIEWER_RECORD_SEARCH_H_
