// Appending the rows of a CSV text to a table (--append-csv).
//
// The first row names the table's fields (in any case) in any order; a
// field it does not name stays blank. Two more columns may appear, as
// --csv writes them: "_recno" (ignored) and "_deleted" ("*" marks the new
// record deleted, a blank or nothing leaves it live). Values are UTF-8:
//   C  the text, at most the field's length in bytes of the table's code page
//   N  a decimal number (sign, digits, a point, an exponent) no wider than
//      the field, stored right-aligned as written (asterisks, the mark of
//      a number that did not fit, too); empty: blank
//   D  YYYY-MM-DD, a real date; empty: no date
//   L  one of T, F, Y, N, ? in either case; empty: blank
//   M  the memo's text, its lines ended by line feeds; empty: no memo
//
// Everything is read and checked before anything is written: a row that
// cannot be appended is reported (code kErrorCsvValue, or kErrorCsvColumn
// for a header that names no field), up to kMaxCsvReports of them, and
// then nothing is appended. The rows are then appended in order through
// TableFile::PutRecord, which keeps every open index in step, as the
// record form's Append does. Memory holds the checked records (their
// bytes) and the memo texts until they are written.
#ifndef TABLE_CSV_IMPORT_H_
#define TABLE_CSV_IMPORT_H_

#include <cstdint>
#include <istream>
#include <string>

#include "table/error_sink.h"
#include "table/progress_meter.h"
#include "table/table_file.h"

namespace table {

constexpr int kErrorCsvValue = 920;   // a CSV value its field cannot hold
constexpr int kErrorCsvColumn = 921;  // a CSV column that names no field
constexpr int kMaxCsvReports = 20;

// Appends the rows of `csv` (named `csv_name` in reports) to `table`, which
// is open with its indexes set; failures go to `sink`. Returns the number
// of records appended (0 after a reported failure).
int64_t AppendCsv(TableFile& table, std::istream& csv, const std::string& csv_name, ErrorSink& sink,
                  ProgressMeter* progress);

}  // namespace table

#endif  // TABLE_CSV_IMPORT_H_
