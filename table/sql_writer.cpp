/*
 * Writes a table as an SQL script in three stages: Begin emits CREATE TABLE and prepares the
 * INSERT line, Row is called once per record, and End closes what the last row left open. The row
 * counter alone decides where statements and transactions begin and end, so the calls must come in
 * that order. Names and texts go through one quoting routine that doubles the quote character.
 */
#include "table/sql_writer.h"

#include <algorithm>
#include <charconv>

#include "platform/file.h"
#include "table/field_text.h"
#include "table/quoted_values.h"

namespace table {
namespace {

// PostgreSQL's largest NUMERIC precision.
constexpr int kMaxPrecision = 1000;

// Copies whole runs up to and including each quote, then adds the second one. For it's with a
// single quote, the loop appends it' and another ', and the tail s follows, giving 'it''s'.
void AppendQuotedDoubling(std::string& out, std::string_view text, char quote) {
  out += quote;
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    out.append(text.data() + run, i + 1 - run);
    out += quote;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += quote;
}

// Only the last extension goes: A.B.DBF gives A.B. A name whose only dot comes first is kept
// whole, so the result does not become empty.
std::string TableNameOf(const std::string& path) {
  std::string name = platform::BaseName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ColumnType(const FieldInfo& field, Dialect dialect) {
  switch (KindOf(field.type, dialect)) {
    case FieldKind::kInteger:
      return "INTEGER";
    case FieldKind::kDouble:
      return "DOUBLE PRECISION";
    case FieldKind::kCurrency:
      return "NUMERIC(19,4)";
    case FieldKind::kDateTime:
      return "TIMESTAMP";
    case FieldKind::kVarCharacter:
      // PostgreSQL rejects VARCHAR(0), hence at least 1.
      return "VARCHAR(" + std::to_string(std::max(field.length, 1)) + ")";
    default:
      break;
  }
  switch (field.type) {
    case 'C':
      return "VARCHAR(" + std::to_string(std::max(field.length, 1)) + ")";
    case 'N':
    case 'F': {
      // A field of length 5 with 2 decimals may hold 99999, which NUMERIC(5,2) would refuse, as it
      // leaves three digits before the point; NUMERIC(7,2) leaves five.
      const int precision = std::clamp(field.length + field.decimals, 1, kMaxPrecision);
      const int scale = std::min(field.decimals, precision);
      return "NUMERIC(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
    }
    case 'D':
      return "DATE";
    case 'L':
      return "BOOLEAN";
    default:
      return "TEXT";
  }
}

}  // namespace

void AppendSqlIdentifier(std::string& out, std::string_view name) {
  AppendQuotedDoubling(out, name, '"');
}

void AppendSqlString(std::string& out, std::string_view text) {
  AppendQuotedDoubling(out, text, '\'');
}

namespace {

// A stored value that is no value of its type is NULL: a column of the
// type takes nothing else.
constexpr QuotedSyntax kSqlSyntax = {"NULL", '\'', AppendSqlString, true};

}  // namespace

void SqlWriter::Begin(TableFile& table, std::string& out) {
  std::string name;
  AppendSqlIdentifier(name, TableNameOf(table.path()));
  out += "CREATE TABLE " + name + " (\n  \"_recno\" INTEGER,\n  \"_deleted\" BOOLEAN";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    value_.clear();
    table.code_page().AppendUtf8(value_, table.Field(f).name);
    out += ",\n  ";
    AppendSqlIdentifier(out, value_);
    out += ' ';
    out += ColumnType(table.Field(f), table.header().dialect);
  }
  out += "\n);\n";
  // Kept for Row, which repeats it at the start of each group of rows. Resetting the counter lets
  // the same writer begin another table.
  insert_ = "INSERT INTO " + name + " VALUES\n";
  rows_ = 0;
}

void SqlWriter::Row(TableFile& table, std::string& out) {
  // Tested before the row is counted, so BEGIN comes ahead of rows 1, 5001 and so on.
  // kRowsPerTransaction must stay a multiple of kRowsPerInsert: a new INSERT starts only on the
  // latter's count, and a row after COMMIT would otherwise start with a comma.
  if (rows_ % kRowsPerTransaction == 0) out += "BEGIN;\n";
  out += rows_ % kRowsPerInsert == 0 ? insert_ : std::string(",\n");
  ++rows_;
  char number[16];
  auto [end, error] = std::to_chars(number, number + sizeof number, table.current_record());
  out += '(';
  out.append(number, end);
  out += table.deleted() ? ",TRUE" : ",FALSE";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    out += ',';
    const std::string_view raw = table.RawField(f);
    if (AppendTypedValue(table, f, kSqlSyntax, value_, out)) continue;
    switch (table.Field(f).type) {
      case 'N':
      case 'F': {
        const std::string_view text = WithoutBlanks(raw);
        // The number goes out unquoted, so any other text would break the statement.
        if (IsStoredNumber(text)) {
          out += text;
        } else {
          out += "NULL";
        }
        break;
      }
      case 'D': {
        // Room for the quote, the 10 characters of the date and the closing quote at index 11,
        // with no terminating zero.
        char iso[12];
        iso[0] = '\'';
        // Year 0 is no year in SQL.
        if (ReadStoredDate(raw, iso + 1) == StoredDate::kValid &&
            std::string_view(iso + 1, 4) != "0000") {
          iso[11] = '\'';
          out.append(iso, sizeof iso);
        } else {
          out += "NULL";
        }
        break;
      }
      case 'L': {
        // Indexed by the result of ReadStoredLogical, so the words must keep the order of its
        // values.
        static constexpr const char* kWords[] = {"TRUE", "FALSE", "NULL"};
        out += kWords[static_cast<int>(ReadStoredLogical(raw))];
        break;
      }
      case 'M':
        AppendSqlString(out, MemoExportText(table, f));
        break;
      default:
        AppendQuotedText(table, WithoutTrailingBlanks(raw), kSqlSyntax, special_, value_, out);
        break;
    }
  }
  out += ')';
  if (rows_ % kRowsPerInsert == 0 || rows_ % kRowsPerTransaction == 0) out += ";\n";
  if (rows_ % kRowsPerTransaction == 0) out += "COMMIT;\n";
}

// After 250 rows both lines are written; after 200 the INSERT is already closed and only COMMIT is
// due; after 0 or 5000 nothing is open.
void SqlWriter::End(std::string& out) {
  if (rows_ % kRowsPerInsert != 0) out += ";\n";
  if (rows_ % kRowsPerTransaction != 0) out += "COMMIT;\n";
}

}  // namespace table
