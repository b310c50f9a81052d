/*
 * Splits a formula at its plus signs, classifies each term once against the field list, then
 * builds the value by appending the terms' texts. Formula and FormulaUsable compile a temporary
 * CompiledFormula, while KeyInfo walks the same split terms itself and accepts field names only.
 * Compiling reports nothing; a bad term reaches the sink only on evaluation.
 */
#include "table/formula.h"

#include "table/dates.h"
#include "table/error_sink.h"
#include "table/text_helpers.h"

namespace table {

namespace {

// The terms of a formula as written: split at each "+", leading blanks
// removed from what follows a "+".
std::vector<std::string_view> SplitTerms(std::string_view text) {
  std::vector<std::string_view> terms;
  std::string_view rest = text;
  // A final plus adds no term, but two in a row do: A+ gives just A, while A++B gives A, an empty
  // term and B.
  while (!rest.empty()) {
    size_t plus = rest.find('+');
    if (plus == std::string_view::npos) plus = rest.size();
    terms.push_back(rest.substr(0, plus));
    // Without a plus, plus + 1 would run past the end, which remove_prefix does not allow.
    rest.remove_prefix(std::min(plus + 1, rest.size()));
    size_t first = rest.find_first_not_of(' ');
    rest.remove_prefix(first == std::string_view::npos ? rest.size() : first);
  }
  return terms;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

CompiledFormula::CompiledFormula(const RecordFields& fields, std::string_view text)
    : formula_(text) {
  for (std::string_view written : SplitTerms(text)) {
    Term term;
    size_t first = written.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      term.kind = Term::Kind::kBlank;
    } else if (written[first] == '"') {
      std::string_view value = WithoutTrailingBlanks(written.substr(first + 1));
      // Blanks after the closing quote are already gone, those inside it stay. The empty check
      // guards back() when the term is a lone quote.
      if (!value.empty() && value.back() == '"') value.remove_suffix(1);
      term.kind = Term::Kind::kLiteral;
      term.text = std::string(value);
    } else if (int field = fields.FieldIndex(written); field != 0) {
      term.kind = Term::Kind::kField;
      term.field = field;
    } else {
      term.kind = Term::Kind::kBad;
      term.text = std::string(written);
      usable_ = false;
    }
    terms_.push_back(std::move(term));
  }
  // Any second term, even a blank one, leaves this 0.
  if (terms_.size() == 1 && terms_[0].kind == Term::Kind::kField) single_field_ = terms_[0].field;
}

void CompiledFormula::EvaluateInto(RecordFields& fields, char* type, std::string* value) const {
  value->clear();
  for (const Term& term : terms_) {
    switch (term.kind) {
      case Term::Kind::kField:
        value->append(fields.RawField(term.field));
        if (type != nullptr) *type = fields.Field(term.field).type;
        break;
      case Term::Kind::kLiteral:
        value->append(term.text);
        break;
      case Term::Kind::kBlank:
        break;
      case Term::Kind::kBad:
        fields.sink().Report(kErrorFormula, formula_ + " (" + term.text + ")");
        break;
    }
  }
  // The cut comes after the loop, so bad terms beyond the limit are still reported.
  if (value->size() > kMaxFormulaValue) value->resize(kMaxFormulaValue);
}

std::string CompiledFormula::Evaluate(RecordFields& fields, char* type) const {
  std::string value;
  EvaluateInto(fields, type, &value);
  return value;
}

std::string Formula(RecordFields& fields, std::string_view text, char* type) {
  return CompiledFormula(fields, text).Evaluate(fields, type);
}

bool FormulaUsable(const RecordFields& fields, std::string_view text) {
  return CompiledFormula(fields, text).usable();
}

KeyShape KeyInfo(const RecordFields& fields, std::string_view expression) {
  KeyShape shape;
  for (std::string_view written : SplitTerms(WithoutTrailingBlanks(expression))) {
    int field = fields.FieldIndex(written);
    if (field == 0) {
      // The type may already be set here, as for NAME+"x", so only length tells a valid key.
      shape.length = 0;
      return shape;
    }
    const FieldInfo& info = fields.Field(field);
    // '*' marks the first field; each later one forces 'C', so AMOUNT+BORN gives 'C' although
    // neither field is a character field.
    shape.type = shape.type == '*' ? info.type : 'C';
    shape.length += info.length;
  }
  return shape;
}

std::string IndexKeyText(RecordFields& fields, std::string_view expression, bool numeric_index) {
  CompiledFormula formula(fields, expression);
  std::string value = formula.Evaluate(fields, nullptr);
  // The test for 0 comes first because 0 means no single field and must not reach Field().
  if (numeric_index && formula.single_field() != 0 &&
      fields.Field(formula.single_field()).type == 'D')
    return std::to_string(TextToDayNumber(value));
  return value;
}

}  // namespace table
