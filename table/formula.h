// Formulas: the one kind of expression the program understands, and the
// key texts of index entries made from them.
//
// A formula is a list of terms joined by "+"; its value is the
// concatenation of the terms' texts. A term is a field name (upper-cased,
// trailing blanks removed, compared with the stored names; its value is the
// field's bytes exactly as stored, full length), a literal (first non-blank
// character a double quote: the text after it, trailing blanks removed, one
// closing quote removed), or blank (empty). There are no other operators,
// no parentheses and no functions. Key expressions are formulas of field
// names only.
//
// Everything works over RecordFields (record_fields.h), so no table file is
// needed. A term that is none of the three reports error 601 to
// fields.sink() with the text: the formula, " (", the term as written, ")";
// it contributes nothing and evaluation goes on.
#ifndef TABLE_FORMULA_H_
#define TABLE_FORMULA_H_

#include <string>
#include <string_view>
#include <vector>

#include "table/record_fields.h"

namespace table {

// The longest formula value.
constexpr size_t kMaxFormulaValue = 255;

// The value of `text` over the current record. `*type` is set to the type
// of each field term in turn (so it ends as the last one's) and left as the
// caller set it when there is none. `type` may be null.
std::string Formula(RecordFields& fields, std::string_view text, char* type);

// The type and length of a key expression.
struct KeyShape {
  char type = '*';  // the single field's type, 'C' for several fields
  int length = 0;   // the sum of the field lengths; 0: not a valid key
  bool numeric() const { return type == 'N' || type == 'D'; }
};
// Every term must name a field; a literal or an unknown name gives length 0.
KeyShape KeyInfo(const RecordFields& fields, std::string_view expression);

// Whether every term of `text` is a field name, a literal or blank, so that
// evaluating it reports nothing.
bool FormulaUsable(const RecordFields& fields, std::string_view text);

// A formula taken apart once, to be evaluated over many records.
class CompiledFormula {
 public:
  CompiledFormula(const RecordFields& fields, std::string_view text);

  // As Formula(fields, text, type), over the fields it was compiled with.
  std::string Evaluate(RecordFields& fields, char* type) const;
  // As Evaluate, into `*value` (reusing its storage).
  void EvaluateInto(RecordFields& fields, char* type, std::string* value) const;

  // The expression is one field term and nothing else: its number, else 0.
  int single_field() const { return single_field_; }
  bool usable() const { return usable_; }

 private:
  struct Term {
    enum class Kind { kField, kLiteral, kBlank, kBad } kind = Kind::kBad;
    int field = 0;
    std::string text;  // the literal's value, or the term as written when bad
  };
  std::string formula_;
  std::vector<Term> terms_;
  int single_field_ = 0;
  bool usable_ = true;
};

// The key text of the current record for an index of `expression` with a
// numeric key (`numeric_index`) or a character key: the formula's value;
// in a numeric index whose key is one date field, the decimal day number
// of that date instead ("-1" for a blank or invalid date). A character key
// whose last field is a date keeps the date's text.
std::string IndexKeyText(RecordFields& fields, std::string_view expression, bool numeric_index);

}  // namespace table

#endif  // TABLE_FORMULA_H_
