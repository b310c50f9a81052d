/*
 * Appends CSV rows in two passes, so that a bad value anywhere leaves the table as it was. The
 * first maps the header to columns, then encodes each row into a copy of the blank record in one
 * buffer, setting memo texts aside with their row and field. A problem is counted and checking
 * goes on, so one run can show several. Only with a count of zero does the second pass write the
 * memos, put their references into the buffer and append the records. Both value encoders return
 * an empty string for success and leave the field blank for an empty value.
 */
#include "table/csv_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "table/csv_reader.h"
#include "table/dates.h"
#include "table/field_text.h"
#include "table/field_types.h"
#include "table/table_text.h"
#include "table/text_helpers.h"

namespace table {
namespace {

// What a CSV column feeds.
struct Column {
  enum class Kind { kField, kRecordNumber, kDeletedFlag } kind = Kind::kField;
  // 0 means no field. A kField column keeps it only where the header was reported as wrong, and
  // AppendCsv then returns before it reads a row.
  int field = 0;  // for kField
};

// A memo text waiting for its record.
struct PendingMemo {
  // Counted from 0 over the rows put in the buffer, not over CSV lines, so row times the record
  // length is where the record starts.
  int64_t row;
  int field;
  std::vector<std::string> lines;  // in the table's code page
};

std::string FieldTitle(const CodePage& page, const FieldInfo& field) {
  std::string title = page.ToUtf8(field.name) + " " + std::string(1, field.type);
  if (field.type == 'C' || field.type == 'N' || field.type == 'F') {
    title += "(" + std::to_string(field.length);
    if (field.decimals > 0) title += "," + std::to_string(field.decimals);
    title += ")";
  }
  return title;
}

// Puts the CSV `value` of a field into `area` (the field's bytes, blank), or
// says why it cannot. Memo texts go to *memo_lines instead.
std::string EncodeValue(const CodePage& page, const FieldInfo& field, std::string_view value,
                        char* area, std::vector<std::string>* memo_lines, std::string* scratch) {
  const size_t length = static_cast<size_t>(field.length);
  switch (field.type) {
    case 'N':
    case 'F': {
      std::string_view number = WithoutBlanks(value);
      if (number.empty()) return "";
      // Asterisks are what a field holds when its number did not fit; --csv
      // writes them as they are.
      const bool overflow = number.find_first_not_of('*') == std::string_view::npos;
      if (!overflow && !IsStoredNumber(number))
        return "\"" + std::string(value) + "\" is not a number";
      if (number.size() > length)
        return "number " + std::string(number) + " is too wide for " + FieldTitle(page, field);
      // Right-aligned: 2.5 in a field of 7 bytes starts at 7 - 3 = 4, and the blanks already in
      // the area fill the front.
      std::copy(number.begin(), number.end(), area + (length - number.size()));
      return "";
    }
    case 'D': {
      if (WithoutBlanks(value).empty()) return "";
      auto digits = [&](size_t at, size_t n) {
        for (size_t i = at; i < at + n; ++i)
          if (value[i] < '0' || value[i] > '9') return false;
        return true;
      };
      // The size is tested first, which keeps the indexes after it in range, and the digit tests
      // come before std::stoi, which throws on text that is no number.
      const bool form = value.size() == 10 && value[4] == '-' && value[7] == '-' && digits(0, 4) &&
                        digits(5, 2) && digits(8, 2);
      if (form) {
        const int year = std::stoi(std::string(value.substr(0, 4)));
        const int month = std::stoi(std::string(value.substr(5, 2)));
        const int day = std::stoi(std::string(value.substr(8, 2)));
        // 1999-02-29 has the form but is no real date; it falls through to the same message as a
        // wrong form.
        if (ValidDate(month, day, year)) {
          const char stored[8] = {value[0], value[1], value[2], value[3],
                                  value[5], value[6], value[8], value[9]};
          std::copy(stored, stored + 8, area);
          return "";
        }
      }
      return "\"" + std::string(value) + "\" is not a date of the form YYYY-MM-DD";
    }
    case 'L': {
      if (value.empty()) return "";
      static constexpr std::string_view kLetters = "TtFfYyNn?";
      if (value.size() != 1 || kLetters.find(value[0]) == std::string_view::npos)
        return "\"" + std::string(value) + "\" is not one of T, F, Y, N, ?";
      area[0] = static_cast<char>(platform::AsciiUpper(static_cast<uint8_t>(value[0])));
      return "";
    }
    case 'M': {
      memo_lines->clear();
      if (value.empty()) return "";
      size_t start = 0;
      // Splits at line feeds before converting, since the code page has no bytes for one. A text
      // that ends in a line feed gives an empty last line: start then equals the size, which
      // substr still accepts.
      for (;;) {
        size_t end = value.find('\n', start);
        std::string_view line = value.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!page.FromUtf8(line, scratch))
          return "the memo has a character that code page " + page.name() + " lacks";
        memo_lines->push_back(*scratch);
        if (end == std::string_view::npos) break;
        start = end + 1;
      }
      return "";
    }
    default: {
      if (!page.FromUtf8(value, scratch))
        return "a character that code page " + page.name() + " lacks";
      // The limit applies to the converted bytes: é is two bytes in the UTF-8 value but one in a
      // cp437 field.
      if (scratch->size() > length)
        return "text of " + std::to_string(scratch->size()) + " characters is too long for " +
               FieldTitle(page, field);
      std::copy(scratch->begin(), scratch->end(), area);
      return "";
    }
  }
}

// The values of the binary types as --csv writes them, encoded into `area`
// (the field's blank bytes; an empty value leaves them): I, B, O, Y, T and
// @ as numbers and date-times, _NullFlags as hex digits (so the null bits
// of --csv's output come back with it). Binary memos and Q take no value.
// nullopt for the other types (the text path); else "" or the problem.
std::optional<std::string> EncodeTypedValue(const FieldInfo& field, Dialect dialect,
                                            std::string_view value, char* area) {
  const FieldKind kind = KindOf(field.type, dialect);
  const std::string quoted = "\"" + std::string(value) + "\"";
  // Sorts the kinds: the four with a fixed size leave the switch for the blank and length tests
  // they share, the rest are answered here.
  switch (kind) {
    case FieldKind::kInteger:
    case FieldKind::kDouble:
    case FieldKind::kCurrency:
    case FieldKind::kDateTime:
      break;
    case FieldKind::kNullFlags: {
      if (value.empty()) return "";
      std::string bytes;
      for (size_t i = 0; i + 1 < value.size(); i += 2) {
        auto digit = [](char c) {
          return c >= '0' && c <= '9'   ? c - '0'
                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                        : -1;
        };
        const int high = digit(value[i]), low = digit(value[i + 1]);
        if (high < 0 || low < 0) break;
        bytes += static_cast<char>(high * 16 + low);
      }
      // A wrong digit, or an odd one at the end, leaves fewer bytes than the digits call for: 0F1
      // gives one byte, and 1 * 2 is not 3. A good pair such as 0F gives 0 * 16 + 15.
      if (bytes.size() * 2 != value.size() || bytes.size() != static_cast<size_t>(field.length))
        return quoted + " is not " + std::to_string(field.length) + " bytes in hex digits";
      std::copy(bytes.begin(), bytes.end(), area);
      return "";
    }
    case FieldKind::kBinaryMemo:
    case FieldKind::kVarBinary:
      if (value.empty()) return "";
      return "binary values are not taken from CSV";
    default:
      return std::nullopt;
  }
  if (WithoutBlanks(value).empty()) return "";
  // The encoders below get a pointer and no length, so the field must have exactly the size of its
  // kind. An empty value has returned already and passes whatever the size.
  if (field.length != FixedSize(kind))
    return "a field of " + std::to_string(field.length) + " bytes holds no value of its type";
  switch (kind) {
    case FieldKind::kInteger:
      if (std::optional<int32_t> v = ParseInteger(value)) {
        EncodeInteger(*v, dialect, area);
        return "";
      }
      return quoted + " is not a whole number of 32 bits";
    case FieldKind::kDouble:
      if (std::optional<double> v = ParseDouble(value)) {
        EncodeDouble(*v, dialect, area);
        return "";
      }
      return quoted + " is not a number";
    case FieldKind::kCurrency:
      if (std::optional<int64_t> v = ParseCurrency(value)) {
        EncodeCurrency(*v, area);
        return "";
      }
      return quoted + " is not a number with at most four decimals";
    // Only kDateTime gets here, as the first switch returned for the other kinds.
    default:
      if (std::optional<DateTime> v = ParseDateTime(value)) {
        EncodeDateTime(*v, dialect, area);
        return "";
      }
      return quoted + " is not a date and time of the form YYYY-MM-DD HH:MM:SS";
  }
}

}  // namespace

int64_t AppendCsv(TableFile& table, std::istream& csv, const std::string& csv_name, ErrorSink& sink,
                  ProgressMeter* progress) {
  CsvReader reader(csv);
  std::vector<std::string> row;
  platform::Status status;
  int reports = 0;
  // Counts every problem but passes on only the first 20. The count then tells whether to append
  // at all and how many were held back: 23 problems give 3 more not shown.
  auto report = [&](int code, const std::string& detail) {
    if (reports++ < kMaxCsvReports) sink.Report(code, csv_name + " " + detail);
  };
  if (!reader.Next(&row, &status)) {
    if (!status.ok())
      report(kErrorCsvValue, status.message());
    else
      report(kErrorCsvColumn, "line 1: no header row naming the fields");
    return 0;
  }
  // The header.
  std::vector<Column> columns(row.size());
  std::vector<bool> named(static_cast<size_t>(table.FieldCount()) + 1, false);
  for (size_t c = 0; c < row.size(); ++c) {
    const std::string name = UpperCase(row[c]);
    const std::string where = "line 1, column " + std::to_string(c + 1) + ": ";
    if (name == "_RECNO") {
      columns[c].kind = Column::Kind::kRecordNumber;
      continue;
    }
    if (name == "_DELETED") {
      columns[c].kind = Column::Kind::kDeletedFlag;
      continue;
    }
    std::string stored;
    // A name that the code page cannot hold cannot be a field's name, so it counts as not found.
    int field = table.code_page().FromUtf8(row[c], &stored) ? table.FieldIndex(stored) : 0;
    // Visual FoxPro's system field is stored in mixed case, as --csv names it.
    if (field == 0 && table.header().null_flags_field != 0 &&
        table.Field(table.header().null_flags_field).name == stored)
      field = table.header().null_flags_field;
    if (field == 0) {
      report(kErrorCsvColumn, where + "the table has no field named \"" + row[c] + "\"");
      continue;
    }
    if (named[static_cast<size_t>(field)]) {
      report(kErrorCsvColumn, where + "field " + row[c] + " is named twice");
      continue;
    }
    named[static_cast<size_t>(field)] = true;
    columns[c].field = field;
  }
  // Without a sound header no row could be matched to its fields, so none is read.
  if (reports > 0) return 0;

  // Every row, checked and encoded.
  const size_t length = static_cast<size_t>(table.record_length());
  const std::string blank = table.BlankRecordBytes();
  std::string records;
  std::vector<PendingMemo> memos;
  std::vector<std::string> memo_lines;
  std::string scratch;
  int64_t rows = 0;
  if (progress != nullptr) progress->Start("check", 0);
  while (reader.Next(&row, &status)) {
    // Made only for a report: most rows have none.
    auto line = [&] { return "line " + std::to_string(reader.line()); };
    // With a single column the same empty value is a real row and gives a record of its own.
    if (row.size() == 1 && row[0].empty() && columns.size() > 1) continue;  // an empty line
    if (row.size() != columns.size()) {
      report(kErrorCsvValue, line() + ": " + std::to_string(row.size()) +
                                 " values, the header has " + std::to_string(columns.size()));
      continue;
    }
    records += blank;
    // Found anew for each row, because adding to the buffer can move its bytes. Byte 0 of a record
    // is the deleted flag, and field.offset counts from that byte.
    char* record = records.data() + records.size() - length;
    for (size_t c = 0; c < row.size(); ++c) {
      const std::string& value = row[c];
      if (columns[c].kind == Column::Kind::kRecordNumber) continue;
      if (columns[c].kind == Column::Kind::kDeletedFlag) {
        if (value == "*") {
          record[0] = static_cast<char>(kDeletedFlag);
        } else if (!value.empty() && value != " ") {
          report(kErrorCsvValue, line() + ", column " + std::to_string(c + 1) + " (_deleted): \"" +
                                     value + "\" is not \"*\" or a blank");
        }
        continue;
      }
      const FieldInfo& field = table.Field(columns[c].field);
      // EncodeValue clears the lines only for a memo, so without this a later field of the row
      // would queue the last memo again under its own number.
      memo_lines.clear();
      // nullopt sends the value to the text encoder, while an empty string means it is done, so
      // the optional itself is tested and not its text.
      std::optional<std::string> typed =
          EncodeTypedValue(field, table.header().dialect, value, record + field.offset);
      std::string problem = typed ? *typed
                                  : EncodeValue(table.code_page(), field, value,
                                                record + field.offset, &memo_lines, &scratch);
      if (!problem.empty()) {
        report(kErrorCsvValue, line() + ", column " + std::to_string(c + 1) + " (" +
                                   table.code_page().ToUtf8(field.name) + "): " + problem);
      } else if (!memo_lines.empty()) {
        memos.push_back(PendingMemo{rows, columns[c].field, memo_lines});
      }
    }
    ++rows;
    if (progress != nullptr) progress->Step(rows);
  }
  if (progress != nullptr) progress->Finish();
  // A read error, such as a quoted field left open, ends the loop just as the end of the text
  // does. Reported here, it also keeps the sound rows before it out.
  if (!status.ok()) report(kErrorCsvValue, status.message());
  if (reports > kMaxCsvReports)
    sink.Report(kErrorCsvValue, csv_name + ": " + std::to_string(reports - kMaxCsvReports) +
                                    " more problems not shown");
  if (reports > 0) return 0;

  // At this point every row is sound. The memos go first (a memo whose
  // record never comes is only a block nobody points to), then the records,
  // which AppendRecords writes at once when no index needs them one by one.
  if (progress != nullptr) progress->Start("append", rows);
  for (PendingMemo& memo : memos) {
    table.ReadMemo("");
    table.memo_lines().lines.clear();
    for (std::string& text : memo.lines)
      table.memo_lines().lines.push_back(MemoLine{std::move(text), kHardLineEnd});
    const std::string reference = table.WriteMemo();
    const FieldInfo& field = table.Field(memo.field);
    // Row 2 of 40-byte records with the memo at offset 30 gets its reference at 2 * 40 + 30 = 110.
    // The smaller of both sizes keeps the copy within the field.
    std::copy_n(reference.begin(), std::min(reference.size(), static_cast<size_t>(field.length)),
                records.begin() + static_cast<int64_t>(memo.row) * int64_t(length) + field.offset);
  }
  const int32_t count_before = table.record_count();
  // In pieces, so that the progress line moves.
  const int64_t per_piece = table.index_count() > 0 ? 1024 : rows;
  for (int64_t r = 0; r < rows; r += per_piece) {
    const int64_t n = std::min(per_piece, rows - r);
    table.AppendRecords(std::string_view(records).substr(size_t(r) * length, size_t(n) * length));
    if (progress != nullptr) progress->Step(table.record_count() - count_before);
    // Fewer records than asked for ends the loop: later rows would otherwise follow a gap.
    if (table.record_count() - count_before != r + n) break;  // reported
  }
  // Taken from the table and not from the number of rows, so a piece that stopped halfway still
  // gives the true count.
  const int64_t appended = table.record_count() - count_before;
  if (progress != nullptr) progress->Finish();
  return appended;
}

}  // namespace table
