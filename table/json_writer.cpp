/*
 * Turns each table record into one line of JSON. Begin escapes the field names once, and Row then
 * sets these keys before the values, so Begin must have run for the same table before the first
 * Row. Values go first to the shared typed-value code; what that does not take is written here by
 * field type. End adds nothing, since the lines have no enclosing array.
 */
#include "table/json_writer.h"

#include <charconv>

#include "table/field_text.h"
#include "table/quoted_values.h"

namespace table {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    // Bytes that need no escape are copied in whole runs, and UTF-8 bytes from 80h up are among
    // them.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

namespace {

// A stored value that is no value of its type is written as its text.
constexpr QuotedSyntax kJsonSyntax = {"null", '"', AppendJsonString, false};

}  // namespace

void JsonWriter::Begin(TableFile& table, std::string&) {
  keys_.clear();
  for (int f = 1; f <= table.FieldCount(); ++f) {
    std::string name;
    table.code_page().AppendUtf8(name, table.Field(f).name);
    // The comma can be part of each key because _recno and _deleted always come before the first
    // field.
    std::string key = ",";
    AppendJsonString(key, name);
    key += ':';
    keys_.push_back(std::move(key));
  }
}

void JsonWriter::Row(TableFile& table, std::string& out) {
  char number[16];
  auto [end, error] = std::to_chars(number, number + sizeof number, table.current_record());
  out += "{\"_recno\":";
  out.append(number, end);
  out += table.deleted() ? ",\"_deleted\":true" : ",\"_deleted\":false";
  for (int f = 1; f <= table.FieldCount(); ++f) {
    out += keys_[static_cast<size_t>(f - 1)];
    const std::string_view raw = table.RawField(f);
    if (AppendTypedValue(table, f, kJsonSyntax, value_, out)) continue;
    switch (table.Field(f).type) {
      case 'N':
      case 'F': {
        const std::string_view text = WithoutBlanks(raw);
        if (text.empty()) {
          out += "null";
        } else if (IsStoredNumber(text)) {
          AppendJsonNumber(out, text);
        } else {
          AppendQuotedText(table, text, kJsonSyntax, special_, value_, out);
        }
        break;
      }
      case 'D': {
        // Ten characters of date between two quotes fill the 12 bytes exactly.
        char iso[12];
        iso[0] = '"';
        if (ReadStoredDate(raw, iso + 1) == StoredDate::kValid) {
          iso[11] = '"';
          out.append(iso, sizeof iso);
        } else {
          out += "null";
        }
        break;
      }
      case 'L': {
        static constexpr const char* kWords[] = {"true", "false", "null"};
        // The order of kWords must follow the values of the enum that ReadStoredLogical returns.
        out += kWords[static_cast<int>(ReadStoredLogical(raw))];
        break;
      }
      case 'M':
        AppendJsonString(out, MemoExportText(table, f));
        break;
      default:
        AppendQuotedText(table, WithoutTrailingBlanks(raw), kJsonSyntax, special_, value_, out);
        break;
    }
  }
  out += "}\n";
}

void JsonWriter::End(std::string&) {}

}  // namespace table
