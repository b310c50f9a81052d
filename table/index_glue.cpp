// Where the table meets the index code: TableIndex over IndexFile, key
// texts from key expressions, and the building of a new index.
#include <memory>
#include <string>
#include <vector>

#include "table/dates.h"
#include "table/index_file.h"
#include "table/table_index.h"
#include "table/text_helpers.h"

namespace table {
namespace {

class NdxTableIndex : public TableIndex {
 public:
  explicit NdxTableIndex(std::unique_ptr<IndexFile> index) : index_(std::move(index)) {}
  const std::string& path() const override { return index_->path(); }
  std::string KeyExpression() const override { return index_->expression(); }
  bool numeric() const override { return index_->numeric(); }
  int32_t Skip(int code) override { return index_->Skip(code); }
  bool eof() const override { return index_->eof(); }
  bool FindRecord(int32_t n, std::string_view key) override { return index_->FindRecord(n, key); }
  void Update(std::string_view key, int32_t r, int32_t c,
              std::optional<std::string_view> old_key) override {
    index_->Update(key, r, c, old_key);
  }
  void Flush() override { index_->Flush(); }

 private:
  std::unique_ptr<IndexFile> index_;
};

// One term of a formula: a field name, a quoted literal, or blank.
struct Term {
  enum Kind { kField, kLiteral, kBlank, kBad } kind = kBad;
  int field = 0;
  std::string literal;
};

Term ParseTerm(RecordFields& fields, std::string_view text) {
  Term term;
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    term.kind = Term::kBlank;
    return term;
  }
  if (text[first] == '"') {
    std::string value = TrimRight(text.substr(first + 1));
    if (!value.empty() && value.back() == '"') value.pop_back();
    term.kind = Term::kLiteral;
    term.literal = value;
    return term;
  }
  term.field = fields.FieldIndex(text);
  term.kind = term.field != 0 ? Term::kField : Term::kBad;
  return term;
}

// Splits a formula into its terms as written.
std::vector<std::string> SplitTerms(std::string_view text) {
  std::vector<std::string> terms;
  std::string rest(text);
  while (!rest.empty()) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos) plus = rest.size();
    terms.push_back(rest.substr(0, plus));
    rest.erase(0, std::min(plus + 1, rest.size()));
    rest = TrimLeft(rest);
  }
  return terms;
}

// The value of a formula; `type` ends as the type of the last field term.
std::string EvaluateFormula(RecordFields& fields, std::string_view text, char* type,
                            bool report) {
  std::string value;
  for (const std::string& written : SplitTerms(text)) {
    Term term = ParseTerm(fields, written);
    switch (term.kind) {
      case Term::kField:
        value += fields.RawField(term.field);
        if (type != nullptr) *type = fields.Field(term.field).type;
        break;
      case Term::kLiteral:
        value += term.literal;
        break;
      case Term::kBlank:
        break;
      case Term::kBad:
        if (report)
          fields.sink().Report(kErrorFormula,
                               std::string(text) + " (" + written + ")");
        break;
    }
  }
  if (value.size() > 255) value.resize(255);
  return value;
}

// The single field of a key expression, or 0 when it has several terms.
int SingleField(RecordFields& fields, std::string_view expression) {
  std::vector<std::string> terms = SplitTerms(TrimRight(expression));
  if (terms.size() != 1) return 0;
  return fields.FieldIndex(terms[0]);
}

}  // namespace

std::unique_ptr<TableIndex> OpenTableIndex(platform::FileSystem& files, ErrorSink& sink,
                                           const std::string& path) {
  std::unique_ptr<IndexFile> index = IndexFile::Open(files, path, sink);
  if (!index) return nullptr;
  return std::make_unique<NdxTableIndex>(std::move(index));
}

std::string KeyText(RecordFields& fields, std::string_view expression, bool numeric) {
  char type = ' ';
  std::string value = EvaluateFormula(fields, expression, &type, true);
  // Date keys are day numbers, but only in a numeric index of one date field.
  if (numeric) {
    int single = SingleField(fields, expression);
    if (single != 0 && fields.Field(single).type == 'D')
      value = std::to_string(TextToDayNumber(value));
  }
  return value;
}

bool KeyExpressionUsable(RecordFields& fields, std::string_view expression) {
  for (const std::string& written : SplitTerms(expression))
    if (ParseTerm(fields, written).kind == Term::kBad) return false;
  return true;
}

bool BuildIndex(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                const std::string& path, std::string_view expression,
                void (*progress)(void* context, int32_t record), void* context) {
  // The key's type and length: the field's for one field, "C" and the sum
  // of the lengths for several; only field names count.
  char type = '*';
  int length = 0;
  for (const std::string& written : SplitTerms(TrimRight(expression))) {
    int field = fields.FieldIndex(written);
    if (field == 0) {
      length = 0;
      break;
    }
    type = type == '*' ? fields.Field(field).type : 'C';
    length += fields.Field(field).length;
  }
  bool numeric = type == 'N' || type == 'D';
  if (length == 0 || (!numeric && length > static_cast<int>(ndx::kMaxKeyLength))) {
    sink.Report(kErrorFormula, std::string(expression));
    return false;
  }
  // The new index is built beside the old one and renamed over it at the end.
  std::string temp;
  for (int k = 1; k <= 1000; ++k) {
    temp = path + "." + std::to_string(k) + ".tmp.NDX";
    if (!files.Exists(temp)) break;
  }
  std::unique_ptr<IndexFile> index =
      IndexFile::Create(files, temp, expression, length, type, sink);
  if (!index) return false;
  for (int32_t n = 1; n <= fields.RecordCount(); ++n) {
    if (!fields.ReadRecordAt(n)) {
      index.reset();
      files.Remove(temp);
      return false;
    }
    index->Update(KeyText(fields, expression, numeric), n, -1);
    if (progress != nullptr) progress(context, n);
  }
  bool flushed = index->Flush();
  index.reset();
  if (!flushed) {
    files.Remove(temp);
    return false;
  }
  int result = files.Rename(temp, path);
  if (result != platform::kIoOk) {
    sink.Fatal(result, path.substr(0, 64));
    files.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace table
