#include "viewer/record_search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

#include "table/dates.h"
#include "table/field_text.h"
#include "table/number_text.h"
#include "table/table_index.h"
#include "table/text_helpers.h"

namespace viewer {
namespace {

// The fields an expression names, by the words in it that are field names.
std::set<int> FieldsNamed(const table::TableFile& table, std::string_view expression) {
  std::set<int> fields;
  size_t i = 0;
  while (i < expression.size()) {
    const auto c = static_cast<unsigned char>(expression[i]);
    if (!std::isalpha(c) && c != '_') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < expression.size() &&
           (std::isalnum(static_cast<unsigned char>(expression[end])) || expression[end] == '_'))
      ++end;
    // A function's name is followed by its parenthesis.
    const bool call = end < expression.size() && expression[end] == '(';
    if (int number = table.FieldIndex(expression.substr(i, end - i)); number != 0 && !call)
      fields.insert(number);
    i = end;
  }
  return fields;
}

// A text looked for with letter case ignored, as the table's code page
// gives letter case (as Select does). Find tries it on every field of every
// record, so the needle is folded once and, byte by byte through a table of
// upper-case bytes, a place is tried only where its first byte matches: in
// a single-byte code page every byte is a character; in UTF-8 and
// double-byte ones a needle of ASCII is looked for so too (their other
// characters have no ASCII bytes in UTF-8), one with other letters by
// folding each text whole.
class FoldedNeedle {
 public:
  FoldedNeedle(const table::CodePage& page, std::string_view text) : page_(page) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    whole_texts_ = page.kind() != table::CodePageKind::kSingleByte && !ascii;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<uint8_t>(b);
      upper_[size_t(b)] = page.kind() == table::CodePageKind::kSingleByte ? page.UpperByte(byte)
                          : b >= 'a' && b <= 'z'                          ? uint8_t(b - 32)
                                                                          : byte;
    }
    if (whole_texts_) {
      whole_needle_ = page.UpperText(text);
      return;
    }
    for (char c : text) folded_.push_back(upper_[static_cast<uint8_t>(c)]);
    if (!folded_.empty())
      for (int b = 0; b < 256; ++b) starts_[size_t(b)] = upper_[size_t(b)] == folded_[0];
  }

  bool In(std::string_view haystack) const {
    if (whole_texts_) return page_.UpperText(haystack).find(whole_needle_) != std::string::npos;
    const size_t m = folded_.size();
    if (m == 0) return true;
    if (haystack.size() < m) return false;
    const auto* s = reinterpret_cast<const uint8_t*>(haystack.data());
    const size_t last = haystack.size() - m;
    for (size_t i = 0; i <= last; ++i) {
      if (!starts_[s[i]]) continue;
      size_t k = 1;
      while (k < m && upper_[s[i + k]] == folded_[k]) ++k;
      if (k == m) return true;
    }
    return false;
  }

 private:
  table::CodePage page_;
  bool whole_texts_ = false;
  std::string whole_needle_;
  std::array<uint8_t, 256> upper_{};
  std::vector<uint8_t> folded_;
  std::array<bool, 256> starts_{};
};

// Where each field lies in the record buffer, found once for a whole Find.
struct FieldSpan {
  int number;
  size_t offset;
  size_t length;
  bool memo;
  bool typed;  // table::HasTypedValue: searched by its value as the form shows it
};

std::vector<FieldSpan> FieldSpans(const table::TableFile& table) {
  std::vector<FieldSpan> spans;
  for (int n = 1; n <= table.FieldCount(); ++n) {
    const table::FieldInfo& field = table.Field(n);
    spans.push_back({n, static_cast<size_t>(field.offset), static_cast<size_t>(field.length),
                     field.type == 'M', table::HasTypedValue(table, n)});
  }
  return spans;
}

// Whether a field of the record buffer holds the text: each field as
// stored, a memo field by its memo's text, a binary type by its value as
// the form shows it.
bool RecordHolds(table::TableFile& table, const std::vector<FieldSpan>& spans,
                 const FoldedNeedle& needle) {
  const std::string& record = table.record();
  for (const FieldSpan& span : spans) {
    if (span.offset + span.length > record.size()) continue;
    const std::string_view bytes(record.data() + span.offset, span.length);
    const int n = span.number;
    if (span.memo) {
      if (table::TrimLeft(table::TrimRight(bytes)).empty()) continue;
      if (needle.In(table.StoredMemoText(bytes))) return true;
    } else if (span.typed) {
      // The binary types hold their values as the form shows them; binary
      // bytes hold no text.
      const table::FieldKind kind = table::KindOf(table.Field(n).type, table.header().dialect);
      if (kind == table::FieldKind::kBinaryMemo || kind == table::FieldKind::kVarBinary ||
          kind == table::FieldKind::kNullFlags)
        continue;
      const table::TypedValue value = table::TypedFieldValue(table, n);
      using Form = table::TypedValue::Form;
      if (value.form == Form::kUntyped
              ? needle.In(bytes)
              : (value.form == Form::kNumber || value.form == Form::kDateTime ||
                 value.form == Form::kText) &&
                    needle.In(value.text))
        return true;
    } else if (needle.In(bytes)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> SeekKeyText(table::TableFile& table, std::string_view typed) {
  table::TableIndex* index = table.master_index();
  if (index == nullptr) return std::nullopt;
  const std::set<int> fields = FieldsNamed(table, index->KeyExpression());
  if (fields.size() != 1) return std::string(typed);
  const int number = *fields.begin();
  const std::string saved = table.record();
  switch (table.Field(number).type) {
    case 'D': {
      std::string stored = table::EnteredDateToDbf(typed, "");
      if (stored.empty()) return std::nullopt;
      table.FieldPutN(number, stored);
      break;
    }
    case 'N': {
      std::optional<double> value = table::ParseDecimal(table::TrimLeft(table::TrimRight(typed)));
      if (!value) return std::nullopt;
      table.NumberPutN(number, *value);
      break;
    }
    default:
      table.FieldPutN(number, typed);
      break;
  }
  std::string key = index->KeyOf(table);
  table.record() = saved;
  return key;
}

SeekResult Seek(table::TableFile& table, std::string_view typed) {
  std::vector<int32_t> page;
  const SeekResult result = SeekPage(table, typed, 1, &page);
  if (result.record > 0) table.GetRecord(result.record);
  return result;
}

SeekResult SeekPage(table::TableFile& table, std::string_view typed, int count,
                    std::vector<int32_t>* page) {
  page->clear();
  if (table.master_index() == nullptr) return {SeekOutcome::kNoIndex, 0};
  std::optional<std::string> key = SeekKeyText(table, typed);
  if (!key) return {SeekOutcome::kBadValue, 0};
  bool exact = false;
  *page = table.SeekRecords(*key, count, &exact);
  if (page->empty()) return {SeekOutcome::kNotFound, 0};
  return {exact ? SeekOutcome::kEqual : SeekOutcome::kNearest, page->front()};
}

int32_t MoveSkipping(table::TableFile& table, int32_t step, bool skip_deleted) {
  const bool relative = step == table::kNext || step == table::kPrevious;
  const int32_t before = table.current_record();
  table.GetRecord(step);
  if (table.eof() || table.current_record() < 1) return 0;
  if (relative && table.current_record() == before) return 0;
  const int32_t onward =
      (step == table::kNext || step == table::kFirst) ? table::kNext : table::kPrevious;
  while (skip_deleted && table.deleted()) {
    const int32_t at = table.current_record();
    table.GetRecord(onward);
    if (table.eof() || table.current_record() == at) return 0;
  }
  return table.current_record();
}

int32_t VisibleRecord(table::TableFile& table, int32_t record, bool skip_deleted) {
  if (record < 1) return 0;
  table.GetRecord(record);
  if (table.current_record() != record) return 0;
  if (!skip_deleted || !table.deleted()) return record;
  if (int32_t after = MoveSkipping(table, table::kNext, true)) return after;
  table.GetRecord(record);
  return MoveSkipping(table, table::kPrevious, true);
}

FindResult Find(table::TableFile& table, std::string_view text, int32_t from, bool skip_deleted,
                const std::function<bool(int64_t searched)>& progress) {
  bool wrapped = from < 1;  // from nothing: one pass from the first record
  int32_t record = 0;
  if (from >= 1) {
    table.GetRecord(from);
    record = MoveSkipping(table, table::kNext, skip_deleted);
  }
  if (record == 0) {
    wrapped = true;
    record = MoveSkipping(table, table::kFirst, skip_deleted);
  }
  FindResult result;
  int64_t searched = 0;
  const FoldedNeedle needle(table.code_page(), text);
  const std::vector<FieldSpan> spans = FieldSpans(table);
  while (record != 0) {
    if (RecordHolds(table, spans, needle)) return {FindOutcome::kFound, record};
    if (++searched % kFindProgressStep == 0 && progress && progress(searched)) {
      result.outcome = FindOutcome::kStopped;
      break;
    }
    if (wrapped && record == from) break;
    int32_t next = MoveSkipping(table, table::kNext, skip_deleted);
    if (next == 0 && !wrapped) {
      wrapped = true;
      next = MoveSkipping(table, table::kFirst, skip_deleted);
    }
    record = next;
  }
  if (from >= 1) table.GetRecord(from);
  return result;
}

std::optional<int32_t> RecordNumberOf(const table::TableFile& table, std::string_view text) {
  std::string digits = table::TrimLeft(table::TrimRight(text));
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int32_t number = std::stoi(digits);
  if (number < 1 || number > table.record_count()) return std::nullopt;
  return number;
}

}  // namespace viewer
