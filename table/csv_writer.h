// The table as CSV (RFC 4180, UTF-8, CR LF line ends): a header row
// "_recno,_deleted,<field names>", then one row a record: its number, "*"
// when it is marked deleted (else a blank), then each field: C without
// trailing blanks, N without blanks, D as YYYY-MM-DD (blank: empty; a text
// that is no date: as stored), L as T, F or ?, M as its text with line
// feeds; I, B (Visual FoxPro), O and Y as numbers (B and O the shortest
// decimal that reads back the same, Y with four decimals), T and @ as
// YYYY-MM-DD HH:MM:SS (.mmm when the milliseconds are not 0), V as text,
// binary memos (G, P, dBase's B), Q and _NullFlags as hex digits; a null
// or empty binary value as an empty cell. A value with a comma, a quote or
// a line end is quoted.
#ifndef TABLE_CSV_WRITER_H_
#define TABLE_CSV_WRITER_H_

#include "table/field_text.h"
#include "table/row_encoder.h"

namespace table {

class CsvWriter : public RowEncoder {
 public:
  void Begin(TableFile& table, std::string& out) override;
  void Row(TableFile& table, std::string& out) override;
  void End(std::string& out) override;

 private:
  std::string value_;                            // one field's text, reused
  const ByteSet special_ = SpecialBytes(",\"");  // and CR, LF: they are below 20h
};

}  // namespace table

#endif  // TABLE_CSV_WRITER_H_
