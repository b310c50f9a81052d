// The interface between the record walk of an export (table_export.h) and
// the formats it writes (csv_writer.h, json_writer.h, sql_writer.h).
//
// An encoder appends text to the caller's buffer; the walk writes the
// buffer out in large pieces. Encoders read the current record of the table
// they are given and never move it. Nothing here fails.
#ifndef TABLE_ROW_ENCODER_H_
#define TABLE_ROW_ENCODER_H_

#include <string>

#include "table/table_file.h"

namespace table {

class RowEncoder {
 public:
  virtual ~RowEncoder() = default;
  // What comes before the first record (a header row, a CREATE TABLE).
  virtual void Begin(TableFile& table, std::string& out) = 0;
  // The current record of `table`.
  virtual void Row(TableFile& table, std::string& out) = 0;
  // What comes after the last record.
  virtual void End(std::string& out) = 0;
};

}  // namespace table

#endif  // TABLE_ROW_ENCODER_H_
