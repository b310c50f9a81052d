// The values the NDJSON and SQL exports write alike: both quote their
// strings and have a word for null, and differ only in those and in what
// they make of a stored value that is no value of its type.
#ifndef TABLE_QUOTED_VALUES_H_
#define TABLE_QUOTED_VALUES_H_

#include <string>
#include <string_view>

#include "table/field_text.h"
#include "table/table_file.h"

namespace table {

// One export's syntax for the values it shares with the other.
struct QuotedSyntax {
  std::string_view null_word;  // "null", "NULL"
  char quote;                  // what a plain text is copied between
  // Appends UTF-8 text as a quoted string, escaped as the format wants.
  void (*append_string)(std::string& out, std::string_view utf8);
  bool invalid_as_null;  // kInvalid as null_word, else as its text
};

// Appends field n's value when TypedFieldValue gives it one (not kUntyped)
// and returns true; else appends nothing and returns false, and the field
// is the writer's to write by its type. `scratch` is reused.
bool AppendTypedValue(TableFile& table, int field, const QuotedSyntax& syntax, std::string& scratch,
                      std::string& out);

// Appends `text` (table text) as a quoted string: as it is when it holds
// none of `special`, else converted to UTF-8 and escaped. `scratch` is reused.
void AppendQuotedText(TableFile& table, std::string_view text, const QuotedSyntax& syntax,
                      const ByteSet& special, std::string& scratch, std::string& out);

}  // namespace table

#endif  // TABLE_QUOTED_VALUES_H_
