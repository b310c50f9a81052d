/*
 * Appends field values and text to an export's output, with the caller's QuotedSyntax supplying
 * the null word, the quote and the escaping.
 */
#include "table/quoted_values.h"

namespace table {

bool AppendTypedValue(TableFile& table, int field, const QuotedSyntax& syntax, std::string& scratch,
                      std::string& out) {
  if (!HasTypedValue(table, field)) return false;
  const TypedValue typed = TypedFieldValue(table, field);
  using Form = TypedValue::Form;
  if (typed.form == Form::kUntyped) return false;
  scratch.clear();
  if (typed.form == Form::kNull || (typed.form == Form::kInvalid && syntax.invalid_as_null)) {
    out += syntax.null_word;
  } else if (typed.form == Form::kNumber) {
    out += typed.text;
  } else if (typed.form == Form::kBytes) {
    AppendHex(scratch, typed.text);
    syntax.append_string(out, scratch);
  } else {
    // A kInvalid value also comes here when the syntax does not turn it into null.
    table.code_page().AppendUtf8(scratch, typed.text);
    syntax.append_string(out, scratch);
  }
  return true;
}

void AppendQuotedText(TableFile& table, std::string_view text, const QuotedSyntax& syntax,
                      const ByteSet& special, std::string& scratch, std::string& out) {
  out += syntax.quote;
  if (AppendIfPlain(out, text, special)) {
    out += syntax.quote;
    return;
  }
  // Takes back the opening quote, since append_string writes its own. This relies on AppendIfPlain
  // adding nothing when it returns false.
  out.pop_back();
  scratch.clear();
  table.code_page().AppendUtf8(scratch, text);
  syntax.append_string(out, scratch);
}

}  // namespace table
