/*
 * Writes a table as CSV text appended to the caller's string: Begin adds the header row, and Row
 * adds the record the table currently stands on. In Row each field starts with its comma and then
 * takes one of two ways: finished cells go straight to the output and continue with the next
 * field, while other text is gathered in value_ and quoted by AppendCsvField after the switch.
 */
#include "table/csv_writer.h"

#include <charconv>

#include "table/field_text.h"

namespace table {
namespace {

void AppendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    // The run includes the quote itself and the next line adds its double, so a"b becomes "a""b".
    out.append(text.data() + run, i + 1 - run);
    out += '"';
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

}  // namespace

void CsvWriter::Begin(TableFile& table, std::string& out) {
  out += "_recno,_deleted";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    value_.clear();
    table.code_page().AppendUtf8(value_, table.Field(f).name);
    out += ',';
    AppendCsvField(out, value_);
  }
  out += "\r\n";
}

void CsvWriter::Row(TableFile& table, std::string& out) {
  char number[16];
  auto [end, error] = std::to_chars(number, number + sizeof number, table.current_record());
  out.append(number, end);
  out += table.deleted() ? ",*" : ", ";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    out += ',';
    const std::string_view raw = table.RawField(f);
    value_.clear();
    if (HasTypedValue(table, f)) {
      TypedValue typed = TypedFieldValue(table, f);
      using Form = TypedValue::Form;
      // An untyped result falls through to the switch on the field type, with value_ still empty.
      // A form that none of the branches below names writes nothing after the comma, which leaves
      // an empty cell.
      if (typed.form != Form::kUntyped) {
        if (typed.form == Form::kNumber || typed.form == Form::kDateTime) {
          out += typed.text;
        } else if (typed.form == Form::kText) {
          table.code_page().AppendUtf8(value_, typed.text);
          AppendCsvField(out, value_);
        } else if (typed.form == Form::kBytes || typed.form == Form::kInvalid) {
          AppendHex(out, typed.text);
        }
        continue;
      }
    }
    switch (table.Field(f).type) {
      case 'N':
      case 'F':
        // True means the cell is already in the output; otherwise the text is converted to UTF-8
        // and may need quotes.
        if (AppendIfPlain(out, WithoutBlanks(raw), special_)) continue;
        table.code_page().AppendUtf8(value_, WithoutBlanks(raw));
        break;
      case 'D': {
        char iso[10];
        switch (ReadStoredDate(raw, iso)) {
          case StoredDate::kBlank:
            // Leaves only the inner switch; value_ is empty, so the cell is too.
            break;
          case StoredDate::kValid:
            // iso has no room for a terminating zero, so its length is given.
            out.append(iso, sizeof iso);
            continue;
          case StoredDate::kInvalid:
            table.code_page().AppendUtf8(value_, WithoutTrailingBlanks(raw));
            break;
        }
        break;
      }
      case 'L': {
        static constexpr char kLetters[] = {'T', 'F', '?'};
        // The letters must stay in the order of the values ReadStoredLogical returns, which serve
        // as the index.
        out += kLetters[static_cast<int>(ReadStoredLogical(raw))];
        continue;
      }
      case 'M':
        value_ = MemoExportText(table, f);
        break;
      default:
        if (AppendIfPlain(out, WithoutTrailingBlanks(raw), special_)) continue;
        table.code_page().AppendUtf8(value_, WithoutTrailingBlanks(raw));
        break;
    }
    AppendCsvField(out, value_);
  }
  out += "\r\n";
}

void CsvWriter::End(std::string&) {}

}  // namespace table
