// Where the table meets the index code: TableIndex over IndexFile, key
// texts from key expressions (formula.h), and the building of a new index
// (reindex.h).
#include <memory>
#include <optional>
#include <string>

#include "table/dates.h"
#include "table/formula.h"
#include "table/index_file.h"
#include "table/reindex.h"
#include "table/table_index.h"

namespace table {
namespace {

// Owns the IndexFile and passes calls straight to it; only Damage and KeyOf do work of their own.
// The compiled key expression lives beside the index, so its lifetime is the same.
class NdxTableIndex : public TableIndex {
 public:
  explicit NdxTableIndex(std::unique_ptr<IndexFile> index) : index_(std::move(index)) {}
  const std::string& path() const override { return index_->path(); }
  std::string KeyExpression() const override { return index_->expression(); }
  bool numeric() const override { return index_->numeric(); }
  int32_t Skip(int code) override { return index_->Skip(code); }
  bool eof() const override { return index_->eof(); }
  bool FindRecord(int32_t n, std::string_view key) override { return index_->FindRecord(n, key); }
  int32_t Seek(std::string_view key, bool* exact) override { return index_->Seek(key, exact); }
  void Update(std::string_view key, int32_t r, int32_t c,
              std::optional<std::string_view> old_key) override {
    index_->Update(key, r, c, old_key);
  }
  void Flush() override { index_->Flush(); }
  std::string Damage() override {
    // Only faults of the tree's shape count; an independent writer may
    // order or fill its pages otherwise than this engine does.
    std::string problem = index_->CheckInvariants().message();
    // The faults are told apart by the text of the message, so the wording of IndexFile's
    // invariant messages is part of this contract. A match returns the whole message; anything
    // else, the good case included, gives "".
    for (const char* structural : {"(1)", "(4)", "unreadable"})
      if (problem.find(structural) != std::string::npos) return problem;
    return "";
  }
  // Later calls reuse the formula compiled against the first call's fields, so each call must pass
  // records of the same table layout.
  std::string KeyOf(RecordFields& fields) override {
    // The expression is taken apart once, on first use.
    if (!formula_) formula_.emplace(fields, index_->expression());
    std::string value = formula_->Evaluate(fields, nullptr);
    // A numeric index over a lone date field is keyed by day number, so the date's text is turned
    // into that number and handed on as decimal digits. The test for 0 comes first because 0 means
    // the expression is not a single field, and there is then no field to ask for its type.
    if (index_->numeric() && formula_->single_field() != 0 &&
        fields.Field(formula_->single_field()).type == 'D')
      return std::to_string(TextToDayNumber(value));
    return value;
  }

 private:
  std::unique_ptr<IndexFile> index_;
  std::optional<CompiledFormula> formula_;
};

}  // namespace

std::unique_ptr<TableIndex> OpenTableIndex(platform::FileSystem& files, ErrorSink& sink,
                                           const std::string& path) {
  // A failed open comes back as null, so callers must test the result before using it.
  std::unique_ptr<IndexFile> index = IndexFile::Open(files, path, sink);
  if (!index) return nullptr;
  return std::make_unique<NdxTableIndex>(std::move(index));
}

std::string KeyText(RecordFields& fields, std::string_view expression, bool numeric) {
  return IndexKeyText(fields, expression, numeric);
}

bool KeyExpressionUsable(RecordFields& fields, std::string_view expression) {
  return FormulaUsable(fields, expression);
}

bool BuildIndex(platform::FileSystem& files, ErrorSink& sink, RecordFields& fields,
                const std::string& path, std::string_view expression, Progress* progress,
                const std::string& commit_record) {
  return ReindexFile(files, sink, fields, path, expression, progress, commit_record);
}

std::unique_ptr<TableIndexBuilder> NewTableIndexBuilder(ErrorSink& sink, RecordFields& fields,
                                                        std::string_view expression) {
  return IndexBuilder::Create(sink, fields, expression);
}

}  // namespace table
