// Exports: every record of a table, in the order of its master index when
// it has one, written by a RowEncoder (CSV, NDJSON, SQL) to a stream.
//
// The walk holds one record and one output buffer of about 64 KiB, so its
// memory stays the same whatever the table's size. Failures to read a
// record are reported to the table's sink (see TableFile::GetRecord): an
// index entry of a record the table does not have is passed over; in
// physical order the walk ends at a record it cannot read.
#ifndef TABLE_TABLE_EXPORT_H_
#define TABLE_TABLE_EXPORT_H_

#include <cstdint>
#include <ostream>

#include "table/progress_meter.h"
#include "table/row_encoder.h"
#include "table/table_file.h"

namespace table {

// Writes `table` (open, indexes set) through `encoder` to `out`; progress on
// `*progress` when it is not null. Returns false when `out` failed (the
// caller reports it); the number of records written goes to *rows.
bool ExportTable(TableFile& table, RowEncoder& encoder, std::ostream& out, ProgressMeter* progress,
                 int64_t* rows);

}  // namespace table

#endif  // TABLE_TABLE_EXPORT_H_
