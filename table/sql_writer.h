// The table as an SQL script that SQLite and PostgreSQL both load as it is:
//
//   CREATE TABLE "<table name>" ("_recno" INTEGER, "_deleted" BOOLEAN, <fields>);
//   BEGIN;
//   INSERT INTO "<table name>" VALUES (...),(...);   -- kRowsPerInsert rows
//   COMMIT;                                          -- every kRowsPerTransaction
//
// The table name is the file's name without its extension; names are
// quoted identifiers (a '"' in one doubled). Columns: C as VARCHAR(length);
// N and F as NUMERIC(length + decimals, decimals), room for every text the
// field can hold; D as DATE; L as BOOLEAN; I as INTEGER; B (Visual FoxPro)
// and O as DOUBLE PRECISION; Y as NUMERIC(19,4); T and @ as TIMESTAMP; V as
// VARCHAR(length); M, binary memos (as hex digits) and other types as TEXT.
// A null field is NULL. Values:
// texts as for --csv between single quotes (a quote in one doubled; no
// other character is special in either dialect's standard strings, and no
// control character but a line feed ever appears); numbers as stored; NULL
// for a blank number or date, a number field holding no number, a text
// that is no date, and an L that is neither true nor false.
#ifndef TABLE_SQL_WRITER_H_
#define TABLE_SQL_WRITER_H_

#include <cstdint>

#include "table/field_text.h"
#include "table/row_encoder.h"

namespace table {

constexpr int64_t kRowsPerInsert = 100;
constexpr int64_t kRowsPerTransaction = 5000;

class SqlWriter : public RowEncoder {
 public:
  void Begin(TableFile& table, std::string& out) override;
  void Row(TableFile& table, std::string& out) override;
  void End(std::string& out) override;

 private:
  std::string insert_;  // 'INSERT INTO "name" VALUES\n'
  std::string value_;   // one field's text, reused
  const ByteSet special_ = SpecialBytes("'");
  int64_t rows_ = 0;
};

// Appends `name` (UTF-8) as a quoted SQL identifier.
void AppendSqlIdentifier(std::string& out, std::string_view name);
// Appends `text` (UTF-8) as an SQL string literal.
void AppendSqlString(std::string& out, std::string_view text);

}  // namespace table

#endif  // TABLE_SQL_WRITER_H_
