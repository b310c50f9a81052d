// The table as NDJSON: one JSON object a line (UTF-8, LF line ends), keys
// "_recno" (the record number), "_deleted" (true when marked deleted) and
// the field names. C: a string without trailing blanks; N and F: a JSON
// number with the stored digits (a "+", leading zeros and a bare point
// dropped, as JSON has no such numbers), null when blank, a string when the
// field holds no number (asterisks); D: "YYYY-MM-DD", null when blank or no
// date; L: true, false or null; M: the memo's text, "" for none; I, B
// (Visual FoxPro), O and Y: JSON numbers (as --csv writes them), T and @:
// "YYYY-MM-DD HH:MM:SS[.mmm]"; V: a string; binary memos, Q and _NullFlags:
// a string of hex digits; a null field, or an empty binary one: null. Other
// field types: a string without trailing blanks.
#ifndef TABLE_JSON_WRITER_H_
#define TABLE_JSON_WRITER_H_

#include <vector>

#include "table/field_text.h"
#include "table/row_encoder.h"

namespace table {

class JsonWriter : public RowEncoder {
 public:
  void Begin(TableFile& table, std::string& out) override;
  void Row(TableFile& table, std::string& out) override;
  void End(std::string& out) override;

 private:
  std::vector<std::string> keys_;  // '"NAME":' for each field
  std::string value_;              // one field's text, reused
  const ByteSet special_ = SpecialBytes("\"\\");
};

// Appends `text` (UTF-8) as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace table

#endif  // TABLE_JSON_WRITER_H_
