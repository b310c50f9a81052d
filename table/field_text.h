// The values of a record's fields as texts for the export formats (CSV,
// NDJSON, SQL): what each stored field means, written without temporary
// strings into a caller's output buffer.
//
// Stored bytes are in the table's code page (TableFile::code_page); every
// function here that writes text writes it as UTF-8 (code 0 as a blank, so
// no control character but the line feeds of memo texts ever reaches an
// export). Nothing here reports failures: a
// stored value that is not what its type says comes back as a kind the
// caller decides about.
#ifndef TABLE_FIELD_TEXT_H_
#define TABLE_FIELD_TEXT_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "table/field_types.h"
#include "table/table_file.h"

namespace table {

// A set of bytes, as a table indexed by the byte.
using ByteSet = std::array<bool, 256>;
// The bytes an export must look at before it copies a text as it is: those
// below 20h and above 7Eh (their UTF-8 may differ) and `also`.
ByteSet SpecialBytes(std::string_view also);
// Appends `text` unchanged and returns true when it holds none of
// `special`; else appends nothing and returns false. The fast path of every
// export: most texts are plain ASCII.
inline bool AppendIfPlain(std::string& out, std::string_view text, const ByteSet& special) {
  for (char c : text)
    if (special[static_cast<uint8_t>(c)]) return false;
  out.append(text);
  return true;
}

// Without leading / trailing blanks (views into `text`).
std::string_view WithoutTrailingBlanks(std::string_view text);
std::string_view WithoutBlanks(std::string_view text);

// What a date field holds.
enum class StoredDate { kBlank, kValid, kInvalid };
// Reads a stored date (YYYYMMDD); for kValid writes "YYYY-MM-DD" into
// iso[0..9].
StoredDate ReadStoredDate(std::string_view raw, char iso[10]);

// What a logical field holds: T/t/Y/y true, F/f/N/n false, anything else unknown.
enum class StoredLogical { kTrue, kFalse, kUnknown };
StoredLogical ReadStoredLogical(std::string_view raw);

// Whether `text` (blanks removed) is a decimal number as a numeric field
// stores one: an optional sign, digits with at most one point (one digit at
// least), an optional exponent.
bool IsStoredNumber(std::string_view text);

// Appends a stored number (IsStoredNumber) in the stricter JSON grammar:
// no "+", no leading zeros, a digit on both sides of the point.
void AppendJsonNumber(std::string& out, std::string_view number);

// A memo's text for an export, in UTF-8: a hard line end is a line feed, a
// soft one joins the lines with a blank (none after a blank or a hyphen),
// and an empty last line is no line. "" for no memo.
std::string MemoExportText(TableFile& table, int field);

// A field of the current record as the exports write the values that
// dBase III has no type for, and the nulls (field_types.h).
struct TypedValue {
  enum class Form {
    kUntyped,   // C, N, F, D, L, a text memo, an unknown type: not null, the export's own path
    kNull,      // null, or an empty binary value: CSV empty, JSON null, SQL NULL
    kNumber,    // `text` a decimal number (I, B, O, Y)
    kDateTime,  // `text` "YYYY-MM-DD HH:MM:SS[.mmm]"
    kText,      // `text` table text (V)
    kBytes,     // `text` the bytes (binary memos, Q, _NullFlags)
    kInvalid,   // `text` the stored bytes, which are no value of the type
  };
  Form form = Form::kUntyped;
  std::string text;
};
TypedValue TypedFieldValue(TableFile& table, int field);
// Whether TypedFieldValue can give field n more than kUntyped: it has a null
// bit or a type beyond C, N, F, D, L and M. The exports' fast test.
bool HasTypedValue(const TableFile& table, int field);

// What the record form and the browse grid show of field n beyond the old
// types: the value (I, B, O, Y, T, @, V), "(binary, N bytes)" for binary
// memos, Q and _NullFlags, "" for null; nullopt for C, N, F, D, L, M and
// unknown types that are not null (the screens' own forms).
std::optional<std::string> TypedScreenText(TableFile& table, int field);

}  // namespace table

#endif  // TABLE_FIELD_TEXT_H_
